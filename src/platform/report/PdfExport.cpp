// The PDF export writes the page content itself: a long book spends most of its time in a
// general-purpose painter otherwise. Texts are placed glyph by glyph from the font's own metrics,
// each font embedded once as a subset of the glyphs the document uses (Type 0, Identity-H) with a
// ToUnicode map, so the Vietnamese text stays selectable and searchable. Texts that wrap are
// broken into lines as the painter breaks them, and those layouts are kept for the next page.
// A report holding rich text goes through the painter (QPdfWriter) as before.
//
// A year's book is thousands of pages of the same few looks, so what a look writes (its colours,
// font, frame strokes) is formatted once, characters map to glyphs through a table per face, and
// the pages are built in one reused buffer and compressed by one reused compressor.
#include <libdeflate.h>

#include <QHash>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>
#include <QtEndian>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"

namespace rpt {

namespace {

QPageLayout layoutOf(const PreparedReport& r, int page)
{
    QSizeF s = r.pageSize(page);
    const bool landscape = s.width() > s.height();
    if (landscape) s.transpose();
    return QPageLayout(QPageSize(s, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("Không ghi được tệp %1: %2").arg(path, why);
}

// The painter's way, for reports with rich text.
bool paintedPdf(const PreparedReport& report, QSaveFile& file, const QString& path, QString* error,
                const QString& title, const ExportProgress& progress)
{
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("vuk"));
    if (!title.isEmpty()) writer.setTitle(title);
    if (report.pageCount() > 0) writer.setPageLayout(layoutOf(report, 0));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error) *error = QStringLiteral("Không tạo được tệp PDF %1").arg(path);
        return false;
    }
    for (int i = 0; i < report.pageCount(); ++i) {
        if (progress && !progress(i, report.pageCount())) {
            p.end();
            if (error) *error = QStringLiteral("Đã dừng");
            return false;
        }
        if (i > 0) {
            writer.setPageLayout(layoutOf(report, i));
            writer.newPage();
        }
        paintPage(&p, report, i, QPointF(), writer.resolution(), writer.resolution());
    }
    p.end();
    return true;
}

constexpr double kPtPerMm = 72.0 / 25.4;

// Deflate takes most of the time of a long book. libdeflate's fastest level deflates a year's book's
// pages in half the time zlib's fastest levels take, a few per cent larger than zlib's level 2.
constexpr int kDeflateLevel = 1;

quint16 be16(const QByteArray& t, int at)
{
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}
quint32 be32(const QByteArray& t, int at)
{
    return at + 4 <= t.size() ? qFromBigEndian<quint32>(t.constData() + at) : 0;
}

// Bytes appended without a check per character: a page's content, an object, the file's next bytes.
class Buf {
public:
    Q_ALWAYS_INLINE char* room(size_t k)
    {
        if (n_ + k > b_.size()) [[unlikely]]
            b_.resize(std::max(2 * b_.size(), n_ + k + 4096));
        return b_.data() + n_;
    }
    void grewTo(char* end) { n_ = size_t(end - b_.data()); }
    Q_ALWAYS_INLINE void add(const char* s, size_t k)
    {
        std::memcpy(room(k), s, k);
        n_ += k;
    }
    void add(const QByteArray& s) { add(s.constData(), size_t(s.size())); }
    void add(const Buf& s) { add(s.data(), s.size()); }
    template <size_t N>
    Q_ALWAYS_INLINE void add(const char (&s)[N])
    {
        add(s, N - 1);
    }
    Q_ALWAYS_INLINE void add(char ch)
    {
        *room(1) = ch;
        ++n_;
    }
    void add(qint64 v)
    {
        char d[24];
        int n = 0;
        const bool neg = v < 0;
        quint64 u = neg ? 0 - quint64(v) : quint64(v);
        do {
            d[n++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        char* p = room(25);
        if (neg) *p++ = '-';
        while (n) *p++ = d[--n];
        grewTo(p);
    }
    void add(int v) { add(qint64(v)); }
    const char* data() const { return b_.data(); }
    size_t size() const { return n_; }
    bool isEmpty() const { return n_ == 0; }
    void clear() { n_ = 0; }
    void swap(Buf& o) noexcept
    {
        b_.swap(o.b_);
        std::swap(n_, o.n_);
    }
    QByteArray bytes() const { return QByteArray(data(), qsizetype(n_)); }

private:
    std::vector<char> b_;
    size_t n_ = 0;
};

// llround(x), without the library call.
long long rounded(double x)
{
    if (!(std::abs(x) < 1e15)) return std::llround(x);
    const double t = std::trunc(x);
    const double d = x - t;  // exact at this size
    return static_cast<long long>(t) + (d >= 0.5 ? 1 : d <= -0.5 ? -1 : 0);
}

// Writes a number with at most 3 decimals, without exponent; returns its end.
char* formatTo(char* p, double v)
{
    long long m = rounded(v * 1000.0);
    if (m < 0) {
        *p++ = '-';
        m = -m;
    }
    char d[24];
    int n = 0;
    long long ip = m / 1000;
    const int frac = static_cast<int>(m % 1000);
    do {
        d[n++] = char('0' + ip % 10);
        ip /= 10;
    } while (ip);
    while (n) *p++ = d[--n];
    if (frac) {
        *p++ = '.';
        *p++ = char('0' + frac / 100);
        if (frac % 100) {
            *p++ = char('0' + frac / 10 % 10);
            if (frac % 10) *p++ = char('0' + frac % 10);
        }
    }
    return p;
}

// The same coordinates come back on every row and page: the text of the last number of each slot
// is kept (at most 32 KB a thread).
char* numTo(char* p, double v)
{
    struct Slot {
        quint64 bits = ~quint64(0);  // a NaN no product gives
        char n = 0;
        char s[23];
    };
    static thread_local Slot recent[1024];
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    Slot& e = recent[(bits * 0x9E3779B97F4A7C15ull) >> 54];
    if (e.bits == bits) {
        std::memcpy(p, e.s, sizeof e.s);
        return p + e.n;
    }
    char* end = formatTo(p, v);
    if (end - p <= int(sizeof e.s)) {
        e.bits = bits;
        e.n = char(end - p);
        std::memcpy(e.s, p, size_t(end - p));
    }
    return end;
}

void num(Buf& out, double v)
{
    out.grewTo(numTo(out.room(32), v));
}

// A number formatted once for several places.
struct Num {
    char s[32];
    int n;
    explicit Num(double v) : n(int(numTo(s, v) - s)) {}
};

// Two hexadecimal digits for each byte value.
const struct HexPairs {
    char d[512];
    HexPairs()
    {
        for (int i = 0; i < 256; ++i) {
            d[2 * i] = "0123456789ABCDEF"[i >> 4];
            d[2 * i + 1] = "0123456789ABCDEF"[i & 15];
        }
    }
} kHex;

Q_ALWAYS_INLINE void hex4(char* p, quint16 v)
{
    std::memcpy(p, kHex.d + 2 * (v >> 8), 2);
    std::memcpy(p + 2, kHex.d + 2 * (v & 255), 2);
}

void hex4(Buf& out, quint16 v)
{
    char* p = out.room(4);
    hex4(p, v);
    out.grewTo(p + 4);
}

// "r g b rg" (fill) or "r g b RG" (stroke), with the line's end.
QByteArray colorOp(const QColor& col, bool stroke)
{
    Buf c;
    num(c, col.redF());
    c.add(' ');
    num(c, col.greenF());
    c.add(' ');
    num(c, col.blueF());
    if (stroke)
        c.add(" RG\n");
    else
        c.add(" rg\n");
    return c.bytes();
}

// One embedded face: its tables, metrics and the glyphs used so far.
struct PdfFont {
    QRawFont raw;
    QByteArray glyf, loca, head, hhea, hmtx, maxp;
    int upem = 1000, numGlyphs = 0, numHMetrics = 0;
    bool longLoca = false;
    double ascent = 0, descent = 0, leading = 0;  // in em
    std::map<quint16, QString> used;              // glyph -> the text it stands for
    int objFont = 0;
    QByteArray resName, baseName;
    std::vector<qint32> glyphOf;   // UTF-16 unit (no surrogate) -> glyph; -1 until asked
    std::vector<double> advances;  // glyph -> advance in em
    int page = -1;                 // the last page whose resources name it

    double advance(quint16 g) const  // in em
    {
        if (g < advances.size()) return advances[g];
        const int i = g < numHMetrics ? g : numHMetrics - 1;
        return i < 0 ? 0 : be16(hmtx, i * 4) / double(upem);
    }
    quint32 glyphOffset(int g) const { return longLoca ? be32(loca, g * 4) : be16(loca, g * 2) * 2u; }
};

struct Line {
    std::vector<quint16> glyphs;
    double width = 0;  // em
};

struct Layout {
    std::vector<Line> lines;
};

// How a line is stroked, each part of the graphics state apart, so that a frame whose sides differ
// only in their dashes sets only the dashes between them.
struct Stroke {
    QByteArray color;  // "r g b RG\n"
    QByteArray width;  // "w w "
    QByteArray dash;   // "[...] 0 d "
};

// What a look writes, formatted once: all but the coordinates.
struct LookOps {
    bool ready = false;
    bool fontAsked = false;
    PdfFont* font = nullptr;
    double size = 10;
    QByteArray fill;                  // a text's background
    QByteArray textColor;             // fill colour of its glyphs
    QByteArray select;                // "/Fn size Tf"
    Stroke underline;                 // stroke colour, width and style of an underline
    Stroke top, bottom, left, right;  // the frame's sides
    Stroke pen;                       // lines and rectangles
    QByteArray rectFill;
};

// zlib format, as qCompress writes it less its length prefix; 0 when the compressor failed.
size_t deflateTo(libdeflate_compressor* z, const char* data, size_t len, std::vector<unsigned char>& out)
{
    if (!z) return 0;
    const size_t bound = libdeflate_zlib_compress_bound(z, len);
    if (out.size() < bound) out.resize(bound);
    return libdeflate_zlib_compress(z, data, len, out.data(), out.size());
}

// The pages' contents compressed on threads of their own while the next pages are built, handed
// back in page order: compressing is about half of a long book's export. The bytes are the same
// as one compressor's.
class PageDeflaters {
public:
    struct Page {
        int content = 0, dict = 0;  // object numbers
        Buf data, head;             // the content, and the page's dictionary to follow it
        std::vector<unsigned char> z;
        size_t zLen = 0;
        bool done = false;
    };

    explicit PageDeflaters(int threads)
    {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { run(); });
    }
    ~PageDeflaters()
    {
        {
            const std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    PageDeflaters(const PageDeflaters&) = delete;
    PageDeflaters& operator=(const PageDeflaters&) = delete;

    int threads() const { return int(workers_.size()); }
    // A page to fill, its buffers reused from one written before.
    std::unique_ptr<Page> blank()
    {
        if (free_.empty()) return std::make_unique<Page>();
        std::unique_ptr<Page> p = std::move(free_.back());
        free_.pop_back();
        p->data.clear();
        p->head.clear();
        p->zLen = 0;
        p->done = false;
        return p;
    }
    void submit(std::unique_ptr<Page> p)
    {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_);
            todo_.push_back(p.get());
            order_.push_back(std::move(p));
            // A compressor at work takes the next page itself; an idle one is woken for a few at a
            // time (a wake-up costs about as much as building a short page).
            wake = todo_.size() >= kWakeBatch;
        }
        if (wake) work_.notify_one();
    }
    size_t pending() const { return order_.size(); }  // only the writer's thread changes it
    // The first page submitted, once compressed.
    Page& first()
    {
        std::unique_lock<std::mutex> lock(m_);
        Page* p = order_.front().get();
        if (!p->done) {
            // pages short of a batch wait for no one
            if (!todo_.empty()) work_.notify_all();
            done_.wait(lock, [p] { return p->done; });
        }
        return *p;
    }
    void recycleFirst()
    {
        const std::lock_guard<std::mutex> lock(m_);
        free_.push_back(std::move(order_.front()));
        order_.pop_front();
    }

private:
    static constexpr size_t kWakeBatch = 4;

    void run()
    {
        libdeflate_compressor* z = libdeflate_alloc_compressor(kDeflateLevel);
        for (;;) {
            Page* p = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_);
                work_.wait(lock, [this] { return stop_ || !todo_.empty(); });
                if (stop_) break;
                p = todo_.front();
                todo_.pop_front();
            }
            const size_t n = deflateTo(z, p->data.data(), p->data.size(), p->z);
            {
                const std::lock_guard<std::mutex> lock(m_);
                p->zLen = n;
                p->done = true;
            }
            done_.notify_all();
        }
        if (z) libdeflate_free_compressor(z);
    }

    std::vector<std::thread> workers_;
    std::mutex m_;
    std::condition_variable work_, done_;
    std::deque<Page*> todo_;
    std::deque<std::unique_ptr<Page>> order_;  // submitted, in page order
    std::vector<std::unique_ptr<Page>> free_;
    bool stop_ = false;
};

class Writer {
public:
    Writer(QIODevice* dev) : dev_(dev), z_(libdeflate_alloc_compressor(kDeflateLevel)) {}
    ~Writer()
    {
        if (z_) libdeflate_free_compressor(z_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool write(const PreparedReport& rep, const QString& title, const ExportProgress& progress,
               QString* error);

private:
    int newObj() { return ++lastObj_; }
    void beginObj(int n)
    {
        if (int(offsets_.size()) <= n) offsets_.resize(n + 1, 0);
        offsets_[n] = pos_;
        putInt(n);
        put(" 0 obj\n");
    }
    void put(const char* b, size_t n)
    {
        out_.add(b, n);
        pos_ += qint64(n);
        if (out_.size() >= (1u << 20)) flush();
    }
    void put(const QByteArray& b) { put(b.constData(), size_t(b.size())); }
    void put(const Buf& b) { put(b.data(), b.size()); }
    template <size_t N>
    void put(const char (&s)[N])
    {
        put(s, N - 1);
    }
    // Integers go through put() too, so the position stays right.
    void putInt(qint64 v)
    {
        const size_t before = out_.size();
        out_.add(v);
        pos_ += qint64(out_.size() - before);
    }
    void flush()
    {
        if (!out_.isEmpty()) dev_->write(out_.data(), qint64(out_.size()));
        out_.clear();
    }
    void stream(int n, const char* data, size_t len, const QByteArray& extra = {});
    // A stream object of `data` compressed into zBuf (zLen bytes; 0: compressed here the slow way).
    void compressed(int n, const char* data, size_t len, const std::vector<unsigned char>& zBuf, size_t zLen,
                    const QByteArray& extra = {});
    // Writes the first page handed to the compressors, once it is compressed.
    void writeFirstPage();
    void stream(int n, const QByteArray& data, const QByteArray& extra = {})
    {
        stream(n, data.constData(), size_t(data.size()), extra);
    }

    LookOps& opsOf(int look, const ItemLook& L);
    PdfFont* fontOf(const QFont& f);
    const Layout& layoutOf(int look, const ItemLook& L, PdfFont* font, const QString& text, double widthPt);
    void shape(Line& l, PdfFont* font, const QChar* s, int len);
    void text(Buf& c, LookOps& ops, const ItemLook& L, int look, const QRectF& r, const QString& s);
    void segments(Buf& c, const FrameLine& l, QPointF a, QPointF b);
    void line(Buf& c, const Stroke& head, const FrameLine& l, QPointF a, QPointF b)
    {
        setStroke(c, head);
        segments(c, l, a, b);
    }
    void fill(Buf& c, const QRectF& r, const QByteArray& color)
    {
        set(c, state_.fill, color);
        rect(c, r);
        c.add(" re f\n");
    }
    // The sides of a box (top, bottom, left, right, as the painter draws them) with their strokes.
    void frame(Buf& c, const QRectF& r, const std::array<const FrameLine*, 4>& sides,
               const std::array<const Stroke*, 4>& heads);
    void picture(Buf& c, const PreparedReport& rep, const PreparedItem& it, const ItemLook& L);
    void writeFont(PdfFont& f);
    double X(double mm) const { return mm * kPtPerMm; }
    // A box in mm as "x y w h" from its bottom-left corner in points.
    void rect(Buf& c, const QRectF& r) const
    {
        num(c, X(r.left()));
        c.add(' ');
        num(c, Y(r.bottom()));
        c.add(' ');
        num(c, r.width() * kPtPerMm);
        c.add(' ');
        num(c, r.height() * kPtPerMm);
    }
    double Y(double mm) const { return pageH_ - mm * kPtPerMm; }

    // What the page's content has set so far of the graphics state: an operator that would set the
    // same again is left out. Unknown at the start of each page; what a clip's q and Q enclose is undone.
    struct State {
        QByteArray fill, font;
        Stroke stroke;
        bool flatEnds = false;         // "0 J": every line has flat ends
        const Stroke* last = nullptr;  // the stroke set last, when nothing changed it since
    };
    static void set(Buf& c, QByteArray& now, const QByteArray& want)
    {
        if (now == want) return;
        c.add(want);
        now = want;
    }
    void setStroke(Buf& c, const Stroke& want)
    {
        // A table's cells draw their sides with the same few strokes, one after the other.
        if (state_.last == &want) return;
        state_.last = &want;
        set(c, state_.stroke.color, want.color);
        set(c, state_.stroke.width, want.width);
        if (!state_.flatEnds) {
            c.add("0 J ");
            state_.flatEnds = true;
        }
        set(c, state_.stroke.dash, want.dash);
    }

    QIODevice* dev_;
    Buf out_;
    State state_;
    qint64 pos_ = 0;
    int lastObj_ = 0;
    std::vector<qint64> offsets_;
    libdeflate_compressor* z_;
    std::vector<unsigned char> zOut_;
    std::unique_ptr<PageDeflaters> deflaters_;  // none for a short report
    double pageH_ = 0;
    int page_ = 0;
    QHash<QString, int> fontKeys_;
    std::vector<std::unique_ptr<PdfFont>> fonts_;
    std::vector<LookOps> looks_;      // by look + 1 (items without a look first)
    QHash<QString, Layout> layouts_;  // wrapped texts, by look, width and text
    Layout single_{{Line()}};         // a text on one line, shaped anew for each item
    QHash<int, int> imageObjs_;       // prepared image -> XObject
    Buf pageFonts_, pageImages_;
    std::set<int> pageImageSet_;
};

void Writer::stream(int n, const char* data, size_t len, const QByteArray& extra)
{
    const size_t zLen = deflateTo(z_, data, len, zOut_);
    compressed(n, data, len, zOut_, zLen, extra);
}

void Writer::compressed(int n, const char* data, size_t len, const std::vector<unsigned char>& zBuf,
                        size_t zLen, const QByteArray& extra)
{
    const char* z = reinterpret_cast<const char*>(zBuf.data());
    QByteArray fallback;
    if (!zLen) {
        fallback = qCompress(reinterpret_cast<const uchar*>(data), qsizetype(len), kDeflateLevel).mid(4);
        z = fallback.constData();
        zLen = size_t(fallback.size());
    }
    beginObj(n);
    put("<< /Length ");
    putInt(qint64(zLen));
    put(" /Filter /FlateDecode");
    put(extra);
    put(" >>\nstream\n");
    put(z, zLen);
    put("\nendstream\nendobj\n");
}

void Writer::writeFirstPage()
{
    PageDeflaters::Page& p = deflaters_->first();
    compressed(p.content, p.data.data(), p.data.size(), p.z, p.zLen);
    beginObj(p.dict);
    put(p.head);
    deflaters_->recycleFirst();
}

PdfFont* Writer::fontOf(const QFont& f)
{
    // One embedding per face, whatever the sizes it prints at.
    const QString key = f.family() + QLatin1Char('|') + QString::number(f.weight()) + QLatin1Char('|') +
                        QString::number(int(f.style()));
    auto it = fontKeys_.constFind(key);
    if (it != fontKeys_.constEnd()) return fonts_[*it].get();
    auto font = std::make_unique<PdfFont>();
    font->raw = QRawFont::fromFont(f);
    PdfFont& p = *font;
    p.head = p.raw.fontTable("head");
    p.hhea = p.raw.fontTable("hhea");
    p.hmtx = p.raw.fontTable("hmtx");
    p.maxp = p.raw.fontTable("maxp");
    p.loca = p.raw.fontTable("loca");
    p.glyf = p.raw.fontTable("glyf");
    if (!p.raw.isValid() || p.head.size() < 54 || p.hhea.size() < 36 || p.glyf.isEmpty() || p.loca.isEmpty())
        return nullptr;
    p.upem = be16(p.head, 18);
    if (p.upem <= 0) p.upem = 1000;
    p.longLoca = be16(p.head, 50) != 0;
    p.numGlyphs = be16(p.maxp, 4);
    p.numHMetrics = be16(p.hhea, 34);
    p.ascent = qint16(be16(p.hhea, 4)) / double(p.upem);
    p.descent = -qint16(be16(p.hhea, 6)) / double(p.upem);
    p.leading = std::max(0, int(qint16(be16(p.hhea, 8)))) / double(p.upem);
    p.glyphOf.assign(0x10000, -1);
    std::vector<double> adv(size_t(p.numGlyphs));
    for (int g = 0; g < p.numGlyphs; ++g) adv[size_t(g)] = p.advance(quint16(g));
    p.advances = std::move(adv);
    const int n = int(fonts_.size());
    p.resName = "F" + QByteArray::number(n + 1);
    QByteArray tag(6, 'A');
    for (int i = 0, v = n; i < 6; ++i, v /= 26) tag[5 - i] = char('A' + v % 26);
    QByteArray ps = p.raw.familyName().toLatin1() + '-' + p.raw.styleName().toLatin1();
    ps.replace(' ', "");
    for (char& ch : ps)
        if (ch == '(' || ch == ')' || ch == '/' || ch == '[' || ch == ']' || ch == '<' || ch == '>' ||
            ch == '%')
            ch = '_';
    p.baseName = tag + '+' + ps;
    p.objFont = newObj();
    fontKeys_.insert(key, n);
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

LookOps& Writer::opsOf(int look, const ItemLook& L)
{
    const size_t at = size_t(look + 1);
    if (looks_.size() <= at) {
        looks_.resize(at + 1);
        state_.last = nullptr;  // the strokes moved
    }
    LookOps& o = looks_[at];
    if (o.ready) return o;
    o.ready = true;
    o.size = L.font.pointSizeF() > 0 ? L.font.pointSizeF() : 10;
    if (L.look.fill.isValid()) o.fill = colorOp(L.look.fill, false);
    o.textColor = colorOp(L.look.textColor, false);
    const auto widthOp = [](double w) {
        Buf c;
        num(c, w);
        c.add(" w ");
        return c.bytes();
    };
    o.underline = Stroke{colorOp(L.look.textColor, true), widthOp(o.size * 0.05), "[] 0 d "};
    // As the painter draws a line at 1200 dpi: never thinner than one dot, flat ends, dashes in widths.
    const auto head = [&widthOp](const FrameLine& l) {
        const double w = std::max(l.width, 72.0 / 1200.0);
        Buf c;
        const auto dash = [&c](std::initializer_list<double> lengths) {
            c.add("[");
            for (const double* d = lengths.begin(); d != lengths.end(); ++d) {
                if (d != lengths.begin()) c.add(' ');
                num(c, *d);
            }
            c.add("] 0 d ");
        };
        switch (l.style) {
            case LineStyle::Dash:
                dash({4 * w, 2 * w});
                break;
            case LineStyle::Dot:
                dash({w, 2 * w});
                break;
            case LineStyle::DashDot:
                dash({4 * w, 2 * w, w, 2 * w});
                break;
            case LineStyle::DashDotDot:
                dash({4 * w, 2 * w, w, 2 * w, w, 2 * w});
                break;
            default:
                c.add("[] 0 d ");
        }
        return Stroke{colorOp(l.color, true), widthOp(w), c.bytes()};
    };
    const Frame& f = L.look.frame;
    o.top = head(f.top);
    o.bottom = head(f.bottom);
    o.left = head(f.left);
    o.right = head(f.right);
    o.pen = head(L.pen);
    if (L.fill.isValid()) o.rectFill = colorOp(L.fill, false);
    return o;
}

void Writer::shape(Line& l, PdfFont* font, const QChar* s, int len)
{
    l.glyphs.resize(size_t(len));
    l.width = 0;
    quint16* out = l.glyphs.data();
    for (int i = 0; i < len; ++i) {
        const char16_t u = s[i].unicode();
        if (QChar::isSurrogate(u)) {
            // A pair gives one glyph: the face maps the whole text as it stands.
            const QString part(s, len);
            const QList<quint32> gs = font->raw.glyphIndexesForString(part);
            l.glyphs.resize(size_t(gs.size()));
            int ci = 0;
            for (qsizetype k = 0; k < gs.size(); ++k) {
                const quint32 g = gs[k];
                l.glyphs[size_t(k)] = quint16(g);
                const int w = ci < part.size() && part.at(ci).isHighSurrogate() ? 2 : 1;
                if (g && !font->used.count(quint16(g))) font->used.emplace(quint16(g), part.mid(ci, w));
                ci += w;
            }
            break;
        }
        qint32& known = font->glyphOf[u];
        if (known < 0) {
            // Each glyph remembers its text for the ToUnicode map.
            const QList<quint32> gs = font->raw.glyphIndexesForString(QString(QChar(u)));
            const quint32 g = gs.isEmpty() ? 0 : gs[0];
            known = qint32(quint16(g));
            if (g && !font->used.count(quint16(g))) font->used.emplace(quint16(g), QString(QChar(u)));
        }
        out[i] = quint16(known);
    }
    // The width the painter aligns by leaves out the spaces at the end.
    int end = int(l.glyphs.size());
    while (end > 0 && len >= end && s[end - 1].isSpace()) --end;
    for (int i = 0; i < end; ++i) l.width += font->advance(l.glyphs[size_t(i)]);
}

const Layout& Writer::layoutOf(int look, const ItemLook& L, PdfFont* font, const QString& s, double widthPt)
{
    const QString key =
        QString::number(look) + QLatin1Char('|') + QString::number(widthPt, 'f', 2) + QLatin1Char('|') + s;
    auto it = layouts_.find(key);
    if (it != layouts_.end()) return *it;
    Layout out;
    // Broken as the painter breaks it, at a size large enough that hinting does not matter.
    const double size = L.font.pointSizeF() > 0 ? L.font.pointSizeF() : 10;
    constexpr int kPx = 1000;
    QFont f(L.font);
    f.setPixelSize(kPx);
    QString t = s;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout tl(t, f);
    QTextOption opt;
    opt.setWrapMode(L.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    tl.setTextOption(opt);
    tl.beginLayout();
    for (;;) {
        QTextLine ln = tl.createLine();
        if (!ln.isValid()) break;
        ln.setLineWidth(widthPt * kPx / size);
        int len = ln.textLength();
        // The break character itself prints nothing.
        while (len > 0 && (t.at(ln.textStart() + len - 1) == QChar::LineSeparator)) --len;
        out.lines.emplace_back();
        shape(out.lines.back(), font, s.constData() + ln.textStart(), len);
    }
    tl.endLayout();
    if (layouts_.size() > 20000) layouts_.clear();
    return *layouts_.insert(key, std::move(out));
}

void Writer::text(Buf& c, LookOps& ops, const ItemLook& L, int look, const QRectF& r, const QString& s)
{
    if (!ops.fontAsked) {
        ops.fontAsked = true;
        ops.font = fontOf(L.font);
        if (ops.font) {
            Buf b;
            b.add('/');
            b.add(ops.font->resName);
            b.add(' ');
            num(b, ops.size);
            b.add(" Tf\n");
            ops.select = b.bytes();
        }
    }
    PdfFont* font = ops.font;
    if (!font) return;
    const double size = ops.size;
    const QRectF inner = r.adjusted(kTextPadX, kTextPadY, -kTextPadX, -kTextPadY);
    const double wPt = inner.width() * kPtPerMm;
    const Layout* lay = &single_;
    if (!s.contains(QLatin1Char('\n'))) {
        shape(single_.lines[0], font, s.constData(), int(s.size()));
        if (L.wordWrap && single_.lines[0].width * size > wPt + 0.01) lay = &layoutOf(look, L, font, s, wPt);
    } else {
        lay = &layoutOf(look, L, font, s, wPt);
    }
    const double lineH = (font->ascent + font->descent) * size;
    const double lead = font->leading * size;
    const double height = double(lay->lines.size()) * (lineH + lead);
    double top = inner.top() * kPtPerMm;
    const double hPt = inner.height() * kPtPerMm;
    if (L.look.valign == VAlign::Center)
        top += (hPt - height) / 2;
    else if (L.look.valign == VAlign::Bottom)
        top += hPt - height;
    double widest = 0;
    for (const Line& l : lay->lines) widest = std::max(widest, l.width * size);
    const bool clip = widest > wPt + 0.01 || height > hPt + 0.01;
    State saved;
    if (clip) {
        saved = state_;
        c.add("q ");
        num(c, X(inner.left()));
        c.add(' ');
        num(c, Y(inner.bottom()));
        c.add(' ');
        num(c, wPt);
        c.add(' ');
        num(c, hPt);
        c.add(" re W n\n");
    }
    if (font->page != page_) {
        font->page = page_;
        pageFonts_.add('/');
        pageFonts_.add(font->resName);
        pageFonts_.add(' ');
        pageFonts_.add(font->objFont);
        pageFonts_.add(" 0 R ");
    }
    set(c, state_.fill, ops.textColor);
    c.add("BT\n");
    set(c, state_.font, ops.select);
    // Where each line starts: its top below the leading, its left by the alignment.
    const auto place = [&](const Line& l, double& y) {
        y += lead;
        double x = inner.left() * kPtPerMm;
        if (L.look.halign == HAlign::Right)
            x += wPt - l.width * size;
        else if (L.look.halign == HAlign::Center)
            x += (wPt - l.width * size) / 2;
        return x;
    };
    double y = top;
    for (const Line& l : lay->lines) {
        const double x = place(l, y);
        const double base = pageH_ - (y + font->ascent * size);
        c.add("1 0 0 1 ");
        num(c, x);
        c.add(' ');
        num(c, base);
        c.add(" Tm <");
        char* p = c.room(4 * l.glyphs.size());
        for (quint16 g : l.glyphs) {
            hex4(p, g);
            p += 4;
        }
        c.grewTo(p);
        c.add("> Tj\n");
        y += lineH;
    }
    c.add("ET\n");
    if (L.look.underline) {
        y = top;
        for (const Line& l : lay->lines) {
            const double x = place(l, y);
            const double w = l.width * size;
            const double under = pageH_ - (y + font->ascent * size + size * 0.1);
            setStroke(c, ops.underline);
            num(c, x);
            c.add(' ');
            num(c, under);
            c.add(" m ");
            num(c, x + w);
            c.add(' ');
            num(c, under);
            c.add(" l S\n");
            y += lineH;
        }
    }
    if (clip) {
        c.add("Q\n");
        state_ = saved;
    }
}

void Writer::segments(Buf& c, const FrameLine& l, QPointF a, QPointF b)
{
    auto seg = [&](QPointF p, QPointF q) {
        num(c, X(p.x()));
        c.add(' ');
        num(c, Y(p.y()));
        c.add(" m ");
        num(c, X(q.x()));
        c.add(' ');
        num(c, Y(q.y()));
        c.add(" l S\n");
    };
    if (l.style == LineStyle::Double) {
        const double w = std::max(l.width, 72.0 / 1200.0);
        const double off = w * 1.5 / 2 / kPtPerMm;  // mm
        const bool horizontal = std::abs(a.y() - b.y()) < std::abs(a.x() - b.x());
        const QPointF d = horizontal ? QPointF(0, off) : QPointF(off, 0);
        seg(a - d, b - d);
        seg(a + d, b + d);
        return;
    }
    seg(a, b);
}

void Writer::frame(Buf& c, const QRectF& r, const std::array<const FrameLine*, 4>& sides,
                   const std::array<const Stroke*, 4>& heads)
{
    // A box's sides share their four coordinates.
    struct Edges {
        Num left, right, top, bottom;
    };
    std::optional<Edges> e;
    const auto put = [&c](const Num& n) { c.add(n.s, size_t(n.n)); };
    for (int i = 0; i < 4; ++i) {
        const FrameLine& l = *sides[size_t(i)];
        if (!l.visible) continue;
        const QPointF a = i == 3 ? r.topRight() : i == 1 ? r.bottomLeft() : r.topLeft();
        const QPointF b = i == 0 ? r.topRight() : i == 2 ? r.bottomLeft() : r.bottomRight();
        setStroke(c, *heads[size_t(i)]);
        if (l.style == LineStyle::Double) {
            segments(c, l, a, b);
            continue;
        }
        if (!e) e.emplace(Edges{Num(X(r.left())), Num(X(r.right())), Num(Y(r.top())), Num(Y(r.bottom()))});
        put(i == 3 ? e->right : e->left);
        c.add(' ');
        put(i == 1 ? e->bottom : e->top);
        c.add(" m ");
        put(i == 2 ? e->left : e->right);
        c.add(' ');
        put(i == 0 ? e->top : e->bottom);
        c.add(" l S\n");
    }
}

void Writer::picture(Buf& c, const PreparedReport& rep, const PreparedItem& it, const ItemLook& L)
{
    if (it.image < 0) return;
    const QImage& img = rep.image(it.image);
    if (img.isNull()) return;
    int obj = imageObjs_.value(it.image, 0);
    if (!obj) {
        // Flattened onto white, as it shows on paper.
        QImage rgb(img.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            QPainter p(&rgb);
            p.drawImage(0, 0, img);
        }
        QByteArray data;
        data.reserve(rgb.width() * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        obj = newObj();
        stream(obj, data,
               " /Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height " +
                   QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8");
        imageObjs_.insert(it.image, obj);
    }
    if (pageImageSet_.insert(obj).second) {
        pageImages_.add("/Im");
        pageImages_.add(obj);
        pageImages_.add(' ');
        pageImages_.add(obj);
        pageImages_.add(" 0 R ");
    }
    const QRectF r = it.rect;
    const QRectF target = pictureTarget(r, img, L.scale, 1, 1);
    c.add("q ");
    rect(c, r);
    c.add(" re W n ");
    num(c, target.width() * kPtPerMm);
    c.add(" 0 0 ");
    num(c, target.height() * kPtPerMm);
    c.add(' ');
    num(c, X(target.left()));
    c.add(' ');
    num(c, Y(target.bottom()));
    c.add(" cm /Im");
    c.add(obj);
    c.add(" Do Q\n");
}

void Writer::writeFont(PdfFont& f)
{
    // The glyphs the pages use and the ones they are built of.
    std::set<int> keep{0};
    std::vector<int> todo;
    for (const auto& [g, _] : f.used) todo.push_back(g);
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        if (g >= f.numGlyphs || !keep.insert(g).second) continue;
        const quint32 at = f.glyphOffset(g), end = f.glyphOffset(g + 1);
        if (end <= at || at + 10 > quint32(f.glyf.size())) continue;
        if (qint16(be16(f.glyf, int(at))) >= 0) continue;
        int p = int(at) + 10;
        for (;;) {
            const quint16 flags = be16(f.glyf, p);
            todo.push_back(be16(f.glyf, p + 2));
            p += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                p += 2;
            else if (flags & 0x40)
                p += 4;
            else if (flags & 0x80)
                p += 8;
            if (!(flags & 0x20) || p >= int(end)) break;
        }
    }
    QByteArray glyf, loca;
    for (int g = 0; g <= f.numGlyphs; ++g) {
        char b[4];
        qToBigEndian<quint32>(quint32(glyf.size()), b);
        loca.append(b, 4);
        if (g == f.numGlyphs || !keep.count(g)) continue;
        const quint32 at = f.glyphOffset(g), end = f.glyphOffset(g + 1);
        if (end > at && end <= quint32(f.glyf.size())) {
            glyf.append(f.glyf.constData() + at, end - at);
            while (glyf.size() % 4) glyf.append('\0');
        }
    }
    QByteArray head = f.head;
    qToBigEndian<quint16>(1, head.data() + 50);  // long offsets
    qToBigEndian<quint32>(0, head.data() + 8);   // checksum adjustment: not kept
    std::vector<std::pair<QByteArray, QByteArray>> tables = {{"cvt ", f.raw.fontTable("cvt ")},
                                                             {"fpgm", f.raw.fontTable("fpgm")},
                                                             {"glyf", glyf},
                                                             {"head", head},
                                                             {"hhea", f.hhea},
                                                             {"hmtx", f.hmtx},
                                                             {"loca", loca},
                                                             {"maxp", f.maxp},
                                                             {"prep", f.raw.fontTable("prep")}};
    tables.erase(
        std::remove_if(tables.begin(), tables.end(), [](const auto& t) { return t.second.isEmpty(); }),
        tables.end());
    QByteArray file;
    auto u16 = [&](quint16 v) {
        char b[2];
        qToBigEndian(v, b);
        file.append(b, 2);
    };
    auto u32 = [&](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        file.append(b, 4);
    };
    const int nt = int(tables.size());
    int pow2 = 1, log2 = 0;
    while (pow2 * 2 <= nt) {
        pow2 *= 2;
        ++log2;
    }
    u32(0x00010000);
    u16(quint16(nt));
    u16(quint16(pow2 * 16));
    u16(quint16(log2));
    u16(quint16(nt * 16 - pow2 * 16));
    quint32 offset = 12 + 16 * nt;
    for (const auto& [tag, data] : tables) {
        file.append(tag);
        quint32 sum = 0;
        for (int i = 0; i < data.size(); i += 4) {
            quint32 v = 0;
            for (int k = 0; k < 4; ++k) v = (v << 8) | (i + k < data.size() ? quint8(data[i + k]) : 0);
            sum += v;
        }
        u32(sum);
        u32(offset);
        u32(quint32(data.size()));
        offset += (data.size() + 3) & ~3;
    }
    for (const auto& [tag, data] : tables) {
        file.append(data);
        while (file.size() % 4) file.append('\0');
    }

    const int objDesc = newObj(), objFile = newObj(), objCid = newObj(), objMap = newObj();
    stream(objFile, file, " /Length1 " + QByteArray::number(file.size()));
    auto em = [&](double v) { return QByteArray::number(qRound(v * 1000)); };
    const double scale = 1000.0 / f.upem;
    QByteArray d = "<< /Type /FontDescriptor /FontName /" + f.baseName + " /Flags 4 /FontBBox [";
    for (int i = 0; i < 4; ++i)
        d += ' ' + QByteArray::number(qRound(qint16(be16(f.head, 36 + 2 * i)) * scale));
    d += " ] /ItalicAngle " + QByteArray(f.raw.style() == QFont::StyleNormal ? "0" : "-12") + " /Ascent " +
         em(f.ascent) + " /Descent -" + em(f.descent) + " /CapHeight " + em(f.ascent) +
         " /StemV 80 /FontFile2 " + QByteArray::number(objFile) + " 0 R >>\nendobj\n";
    beginObj(objDesc);
    put(d);
    QByteArray w = "[";
    for (const auto& [g, _] : f.used) w += ' ' + QByteArray::number(g) + " [" + em(f.advance(g)) + ']';
    w += " ]";
    beginObj(objCid);
    put("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + f.baseName +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
        QByteArray::number(objDesc) + " 0 R /CIDToGIDMap /Identity /DW 0 /W " + w + " >>\nendobj\n");
    Buf cmap;
    cmap.add(
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    std::vector<std::pair<quint16, QString>> maps(f.used.begin(), f.used.end());
    for (size_t i = 0; i < maps.size(); i += 100) {
        const size_t n = std::min<size_t>(100, maps.size() - i);
        cmap.add(qint64(n));
        cmap.add(" beginbfchar\n");
        for (size_t k = i; k < i + n; ++k) {
            cmap.add('<');
            hex4(cmap, maps[k].first);
            cmap.add("> <");
            for (QChar ch : maps[k].second) hex4(cmap, ch.unicode());
            cmap.add(">\n");
        }
        cmap.add("endbfchar\n");
    }
    cmap.add("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    stream(objMap, cmap.data(), cmap.size());
    beginObj(f.objFont);
    put("<< /Type /Font /Subtype /Type0 /BaseFont /" + f.baseName +
        " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(objCid) + " 0 R] /ToUnicode " +
        QByteArray::number(objMap) + " 0 R >>\nendobj\n");
}

QByteArray pdfText(const QString& s)
{
    Buf out;
    out.add("<FEFF");
    for (QChar ch : s) hex4(out, ch.unicode());
    out.add('>');
    return out.bytes();
}

bool Writer::write(const PreparedReport& rep, const QString& title, const ExportProgress& progress,
                   QString* error)
{
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    const int cores = int(std::thread::hardware_concurrency());
    if (rep.pageCount() > 2 && cores > 1)
        deflaters_ = std::make_unique<PageDeflaters>(std::clamp(cores - 1, 1, 4));
    const int objCatalog = newObj(), objPages = newObj(), objInfo = newObj();
    std::vector<int> pageObjs;
    static const ItemLook none;
    Buf c, page;
    for (int i = 0; i < rep.pageCount(); ++i) {
        if (progress && !progress(i, rep.pageCount())) {
            if (error) *error = QStringLiteral("Đã dừng");
            return false;
        }
        const PageRef pg = rep.page(i);
        page_ = i;
        pageH_ = pg->size.height() * kPtPerMm;
        pageFonts_.clear();
        pageImages_.clear();
        pageImageSet_.clear();
        c.clear();
        state_ = State();
        for (const PreparedItem& it : pg->items) {
            const ItemLook& L = it.look >= 0 ? rep.look(it.look) : none;
            LookOps& ops = opsOf(it.look, L);
            switch (it.kind) {
                case PreparedItem::Text:
                case PreparedItem::RichText: {
                    if (!ops.fill.isEmpty()) fill(c, it.rect, ops.fill);
                    if (!it.text.isEmpty()) text(c, ops, L, it.look, it.rect, it.text);
                    const Frame& f = L.look.frame;
                    if (f.any())
                        frame(c, it.rect, {&f.top, &f.bottom, &f.left, &f.right},
                              {&ops.top, &ops.bottom, &ops.left, &ops.right});
                    break;
                }
                case PreparedItem::Line:
                    line(c, ops.pen, L.pen, it.rect.topLeft(), it.rect.bottomRight());
                    break;
                case PreparedItem::Rect: {
                    const QRectF& r = it.rect;
                    if (!ops.rectFill.isEmpty()) fill(c, r, ops.rectFill);
                    if (L.pen.visible)
                        frame(c, r, {&L.pen, &L.pen, &L.pen, &L.pen},
                              {&ops.pen, &ops.pen, &ops.pen, &ops.pen});
                    break;
                }
                case PreparedItem::Picture:
                    picture(c, rep, it, L);
                    break;
            }
        }
        const int objPage = newObj(), objContent = newObj();
        std::unique_ptr<PageDeflaters::Page> job;
        if (deflaters_) {
            job = deflaters_->blank();
            job->content = objContent;
            job->dict = objPage;
            job->data.swap(c);  // the page's content goes; the buffer of one written before comes
        } else {
            stream(objContent, c.data(), c.size());
        }
        page.clear();
        page.add("<< /Type /Page /Parent ");
        page.add(objPages);
        page.add(" 0 R /MediaBox [0 0 ");
        num(page, pg->size.width() * kPtPerMm);
        page.add(' ');
        num(page, pageH_);
        page.add("] /Resources << /ProcSet [/PDF /Text /ImageC] /Font << ");
        page.add(pageFonts_);
        page.add(">> /XObject << ");
        page.add(pageImages_);
        page.add(">> >> /Contents ");
        page.add(objContent);
        page.add(" 0 R >>\nendobj\n");
        pageObjs.push_back(objPage);
        if (job) {
            job->head.swap(page);
            deflaters_->submit(std::move(job));
            // A few pages in hand for each compressor, the oldest written as soon as it is done.
            while (deflaters_->pending() > size_t(2 * deflaters_->threads())) writeFirstPage();
        } else {
            beginObj(objPage);
            put(page);
        }
    }
    while (deflaters_ && deflaters_->pending()) writeFirstPage();
    deflaters_.reset();
    for (const auto& f : fonts_) writeFont(*f);
    beginObj(objPages);
    Buf kids;
    kids.add("<< /Type /Pages /Count ");
    kids.add(qint64(pageObjs.size()));
    kids.add(" /Kids [");
    for (int p : pageObjs) {
        kids.add(p);
        kids.add(" 0 R ");
    }
    kids.add("] >>\nendobj\n");
    put(kids);
    beginObj(objCatalog);
    put("<< /Type /Catalog /Pages " + QByteArray::number(objPages) + " 0 R >>\nendobj\n");
    beginObj(objInfo);
    put("<< /Creator " + pdfText(QStringLiteral("vuk")) + " /Producer " + pdfText(QStringLiteral("vuk")) +
        (title.isEmpty() ? QByteArray() : " /Title " + pdfText(title)) + " >>\nendobj\n");
    const qint64 xref = pos_;
    Buf x;
    x.add("xref\n0 ");
    x.add(lastObj_ + 1);
    x.add("\n0000000000 65535 f \n");
    offsets_.resize(size_t(lastObj_) + 1, 0);
    for (int i = 1; i <= lastObj_; ++i) {
        char* p = x.room(48);
        const int n = std::snprintf(p, 48, "%010lld 00000 n \n", static_cast<long long>(offsets_[size_t(i)]));
        x.grewTo(p + n);
    }
    x.add("trailer\n<< /Size ");
    x.add(lastObj_ + 1);
    x.add(" /Root ");
    x.add(objCatalog);
    x.add(" 0 R /Info ");
    x.add(objInfo);
    x.add(" 0 R >>\nstartxref\n");
    x.add(xref);
    x.add("\n%%EOF\n");
    put(x);
    flush();
    return true;
}

bool hasRichText(const PreparedReport& r)
{
    return r.hasItemsOf(PreparedItem::RichText);
}

}  // namespace

bool exportPdf(const PreparedReport& report, const QString& path, QString* error, const QString& title,
               const ExportProgress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = cannotWrite(path, file.errorString());
        return false;
    }
    bool ok;
    try {
        if (hasRichText(report)) {
            ok = paintedPdf(report, file, path, error, title, progress);
        } else {
            Writer w(&file);
            ok = w.write(report, title, progress, error);
        }
    } catch (const PageFileError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        ok = false;
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace rpt
