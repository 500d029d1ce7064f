#include "platform/report/PreparedReport.h"

#include <QDataStream>
#include <QTemporaryFile>
#include <atomic>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

namespace rpt {

namespace {

// A page of a day's voucher or a month's book stays in memory; a year's book goes to the file.
std::atomic<int> gPagesInMemory{64};

// Pages decoded from the file and kept for the next read: the painter, the preview and the exports
// read a page several times in a row.
constexpr size_t kCached = 4;

// ---- the page's bytes in the file --------------------------------------------------------

// A std::string grows in place: a page of a long book is some thousand small appends.
class Out {
public:
    std::string buf;
    void u8(quint8 v) { buf.push_back(static_cast<char>(v)); }
    void var(quint64 v)
    {
        while (v >= 0x80) {
            u8(static_cast<quint8>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<quint8>(v));
    }
    void i64(qint64 v) { var((static_cast<quint64>(v) << 1) ^ static_cast<quint64>(v >> 63)); }
    template <class T>
    void raw(T v)
    {
        buf.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void text(const QString& s)
    {
        // Numbers and dates are ASCII: their UTF-8 is their characters, with no conversion.
        const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
        const qsizetype n = s.size();
        qsizetype k = 0;
        while (k < n && p[k] < 0x80) ++k;
        if (k == n) {
            var(static_cast<quint64>(n));
            for (k = 0; k < n; ++k) buf.push_back(static_cast<char>(p[k]));
            return;
        }
        const QByteArray u = s.toUtf8();
        var(static_cast<quint64>(u.size()));
        buf.append(u.constData(), static_cast<size_t>(u.size()));
    }
};

class In {
public:
    In(const char* p, qsizetype n) : p_(p), end_(p + n) {}
    quint8 u8()
    {
        need(1);
        return static_cast<quint8>(*p_++);
    }
    quint64 var()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = u8();
            v |= static_cast<quint64>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        throw PageFileError("Tệp tạm của các trang báo cáo bị hỏng");
    }
    qint64 i64()
    {
        const quint64 z = var();
        return static_cast<qint64>((z >> 1) ^ (~(z & 1) + 1));
    }
    template <class T>
    T raw()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    QString text()
    {
        const auto n = static_cast<qsizetype>(var());
        need(n);
        QString s = QString::fromUtf8(p_, n);
        p_ += n;
        return s;
    }

private:
    void need(qsizetype n)
    {
        if (end_ - p_ < n) throw PageFileError("Tệp tạm của các trang báo cáo bị hỏng");
    }
    const char* p_;
    const char* end_;
};

enum ItemFlags : quint8 { FloatRect = 1, HasText = 2, HasValue = 4, Pending = 8 };
enum ValueTag : quint8 { VBool, VNumber, VNumberText, VString, VDate, VDateTime };

bool exactFloat(double d)
{
    return static_cast<double>(static_cast<float>(d)) == d;
}

void putValue(Out& o, const Value& v)
{
    switch (v.type()) {
        case Value::Bool:
            o.u8(VBool);
            o.u8(v.toBool() ? 1 : 0);
            break;
        case Value::Number: {
            const Decimal d = v.number();
            try {
                const qint64 m = d.mantissa();
                o.u8(VNumber);
                o.i64(m);
                o.u8(static_cast<quint8>(d.scale()));
            } catch (const std::overflow_error&) {
                o.u8(VNumberText);
                o.text(d.toString());
            }
            break;
        }
        case Value::String:
            o.u8(VString);
            o.text(v.string());
            break;
        case Value::Date:
            o.u8(VDate);
            o.i64(v.dateTime().date().toJulianDay());
            break;
        case Value::DateTime: {
            QByteArray b;
            QDataStream s(&b, QIODevice::WriteOnly);
            s << v.dateTime();
            o.u8(VDateTime);
            o.var(static_cast<quint64>(b.size()));
            o.buf.append(b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        case Value::Null:
            break;
    }
}

Value getValue(In& in)
{
    switch (in.u8()) {
        case VBool:
            return Value(in.u8() != 0);
        case VNumber: {
            const qint64 m = in.i64();
            return Value(Decimal(m, in.u8()));
        }
        case VNumberText:
            return Value(Decimal::fromString(in.text()));
        case VString:
            return Value(in.text());
        case VDate:
            return Value(QDate::fromJulianDay(in.i64()));
        case VDateTime: {
            const auto n = static_cast<qsizetype>(in.var());
            QByteArray b;
            b.resize(n);
            for (qsizetype k = 0; k < n; ++k) b[k] = static_cast<char>(in.u8());
            QDataStream s(b);
            QDateTime dt;
            s >> dt;
            return Value(dt);
        }
    }
    throw PageFileError("Tệp tạm của các trang báo cáo bị hỏng");
}

std::string encode(const PreparedPage& pg)
{
    Out o;
    o.buf.reserve(pg.items.size() * 40 + 16);
    o.var(pg.items.size());
    for (const PreparedItem& it : pg.items) {
        const QRectF& r = it.rect;
        const bool f =
            exactFloat(r.x()) && exactFloat(r.y()) && exactFloat(r.width()) && exactFloat(r.height());
        const quint8 flags = (f ? FloatRect : 0) | (it.text.isEmpty() ? 0 : HasText) |
                             (it.value.isNull() ? 0 : HasValue) | (it.pending < 0 ? 0 : Pending);
        o.u8(it.kind);
        o.u8(flags);
        o.var(static_cast<quint64>(it.look + 1));
        o.var(static_cast<quint64>(it.source + 1));
        o.var(static_cast<quint64>(it.image + 1));
        if (f) {
            o.raw(static_cast<float>(r.x()));
            o.raw(static_cast<float>(r.y()));
            o.raw(static_cast<float>(r.width()));
            o.raw(static_cast<float>(r.height()));
        } else {
            o.raw(r.x());
            o.raw(r.y());
            o.raw(r.width());
            o.raw(r.height());
        }
        if (flags & HasText) o.text(it.text);
        if (flags & HasValue) putValue(o, it.value);
        if (flags & Pending) o.var(static_cast<quint64>(it.pending));
    }
    return o.buf;
}

void decode(const QByteArray& bytes, PreparedPage* pg)
{
    In in(bytes.constData(), bytes.size());
    const auto n = static_cast<size_t>(in.var());
    pg->items.resize(n);
    for (PreparedItem& it : pg->items) {
        it.kind = static_cast<PreparedItem::Kind>(in.u8());
        const quint8 flags = in.u8();
        it.look = static_cast<int>(in.var()) - 1;
        it.source = static_cast<int>(in.var()) - 1;
        it.image = static_cast<int>(in.var()) - 1;
        if (flags & FloatRect) {
            const float x = in.raw<float>(), y = in.raw<float>(), w = in.raw<float>(), h = in.raw<float>();
            it.rect = QRectF(x, y, w, h);
        } else {
            const double x = in.raw<double>(), y = in.raw<double>(), w = in.raw<double>(),
                         h = in.raw<double>();
            it.rect = QRectF(x, y, w, h);
        }
        if (flags & HasText) it.text = in.text();
        if (flags & HasValue) it.value = getValue(in);
        if (flags & Pending) it.pending = static_cast<int>(in.var());
    }
}

}  // namespace

struct PreparedReport::Store {
    QTemporaryFile file;
    qint64 end = 0;
    std::deque<std::pair<qint64, PageRef>> cache;  // by offset, most recent first
};

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;
PreparedReport::PreparedReport(PreparedReport&&) noexcept = default;
PreparedReport& PreparedReport::operator=(PreparedReport&&) noexcept = default;

PreparedReport::PreparedReport(const PreparedReport& o)
    : index_(o.index_),
      store_(o.store_),
      pending_(o.pending_),
      totalPages_(o.totalPages_),
      looks_(o.looks_),
      sources_(o.sources_),
      images_(o.images_)
{
    memory_.reserve(o.memory_.size());
    for (const auto& pg : o.memory_) memory_.push_back(pg ? std::make_shared<PreparedPage>(*pg) : nullptr);
}

PreparedReport& PreparedReport::operator=(const PreparedReport& o)
{
    if (this != &o) *this = PreparedReport(o);
    return *this;
}

int PreparedReport::pagesInMemory()
{
    return gPagesInMemory.load();
}
void PreparedReport::setPagesInMemory(int pages)
{
    gPagesInMemory.store(std::max(0, pages));
}

PageRef PreparedReport::page(int i) const
{
    if (memory_[i]) return memory_[i];
    const Entry& e = index_[i];
    auto& cache = store_->cache;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->first == e.offset) {
            if (it != cache.begin()) {
                auto hit = std::move(*it);
                cache.erase(it);
                cache.push_front(std::move(hit));
            }
            return cache.front().second;
        }
    QFile& f = store_->file;
    if (!f.seek(e.offset)) throw PageFileError("Không đọc lại được tệp tạm của các trang báo cáo");
    const QByteArray bytes = f.read(e.length);
    if (bytes.size() != e.length) throw PageFileError("Không đọc lại được tệp tạm của các trang báo cáo");
    auto pg = std::make_shared<PreparedPage>();
    pg->size = e.size;
    pg->landscape = e.landscape;
    decode(bytes, pg.get());
    if (e.pending) finish(*pg, i);
    cache.emplace_front(e.offset, pg);
    if (cache.size() > kCached) cache.pop_back();
    return pg;
}

void PreparedReport::spill(int i)
{
    if (!store_) {
        store_ = std::make_shared<Store>();
        if (!store_->file.open()) throw PageFileError("Không tạo được tệp tạm cho các trang báo cáo");
    }
    const std::string bytes = encode(*memory_[i]);
    const auto size = static_cast<qint64>(bytes.size());
    QFile& f = store_->file;
    if (!f.seek(store_->end) || f.write(bytes.data(), size) != size)
        throw PageFileError("Không ghi được các trang báo cáo vào tệp tạm (đĩa đầy?)");
    for (const PreparedItem& it : memory_[i]->items) {
        index_[i].kinds |= static_cast<quint8>(1u << it.kind);
        if (it.pending >= 0) index_[i].pending = true;
    }
    index_[i].offset = store_->end;
    index_[i].length = size;
    store_->end += size;
    memory_[i].reset();
}

void PreparedReport::finish(PreparedPage& page, int index) const
{
    if (!pending_) return;
    auto& items = page.items;
    size_t kept = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        PreparedItem& it = items[k];
        if (it.pending >= 0 && !pending_->finish(it, index, totalPages_)) continue;
        if (kept != k) items[kept] = std::move(it);
        ++kept;
    }
    items.resize(kept);
}

void PreparedReport::finishPending(std::shared_ptr<const PendingTexts> pending, int totalPages)
{
    pending_ = std::move(pending);
    totalPages_ = totalPages;
    if (store_) store_->cache.clear();  // read before the total was known
    for (int i = 0; i < pageCount(); ++i)
        if (memory_[i]) finish(*memory_[i], i);
}

PreparedPage& PreparedReport::addPage(QSizeF size, bool landscape)
{
    const int n = pageCount();
    // Past the window every finished page goes to the file; the one being laid out stays here.
    if (counting_)
        for (int i = n - 1; i >= 0 && memory_[i]; --i) memory_[i].reset();
    else if (n >= pagesInMemory())
        for (int i = n - 1; i >= 0 && memory_[i]; --i) spill(i);
    index_.push_back(Entry{size, landscape});
    auto pg = std::make_shared<PreparedPage>();
    pg->size = size;
    pg->landscape = landscape;
    memory_.push_back(pg);
    return *pg;
}

bool PreparedReport::hasItemsOf(PreparedItem::Kind kind) const
{
    for (int p = 0; p < pageCount(); ++p) {
        if (!memory_[p]) {
            if (index_[p].kinds & (1u << kind)) return true;
            continue;
        }
        for (const PreparedItem& it : memory_[p]->items)
            if (it.kind == kind) return true;
    }
    return false;
}

PreparedPage& PreparedReport::lastPage()
{
    return *memory_.back();
}

void PreparedReport::clearPages()
{
    index_.clear();
    memory_.clear();
    store_.reset();
    pending_.reset();
    totalPages_ = 0;
}

QStringList PreparedReport::texts(int page) const
{
    QStringList out;
    const PageRef pg = this->page(page);
    for (const PreparedItem& it : pg->items)
        if (it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText) out << it.text;
    return out;
}

std::vector<ItemRef> PreparedReport::items(const QString& objectName, int page) const
{
    std::vector<ItemRef> out;
    for (int p = 0; p < pageCount(); ++p) {
        if (page >= 0 && p != page) continue;
        const PageRef pg = this->page(p);
        for (const PreparedItem& it : pg->items)
            if (it.source >= 0 && sources_[it.source].object.compare(objectName, Qt::CaseInsensitive) == 0)
                out.emplace_back(pg, &it);
    }
    return out;
}

QStringList PreparedReport::textsOf(const QString& objectName, int page) const
{
    QStringList out;
    for (const ItemRef& it : items(objectName, page)) out << it->text;
    return out;
}

const QString& PreparedReport::objectName(const PreparedItem& item) const
{
    static const QString none;
    return item.source >= 0 ? sources_[item.source].object : none;
}

int PreparedReport::findText(const QString& text) const
{
    for (int p = 0; p < pageCount(); ++p) {
        const PageRef pg = page(p);
        for (const PreparedItem& it : pg->items)
            if (it.text == text) return p;
    }
    return -1;
}

void PreparedReport::clear()
{
    clearPages();
    counting_ = false;
    looks_.clear();
    sources_.clear();
    images_.clear();
}

}  // namespace rpt
