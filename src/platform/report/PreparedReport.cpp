/*
 * Holds the pages of a prepared report, keeping recent ones in memory and moving older ones to a
 * temporary file. addPage() starts a page and, once the report passes the limit, has spill()
 * encode the finished ones; page() then hands back either the page in memory or one decoded from
 * the file. index_ and memory_ run in parallel, a null in memory_ marking a page that has left
 * memory. Items that wait for the page total are completed by finishPending() for pages in memory
 * and at read time for the others.
 */
#include "platform/report/PreparedReport.h"

#include <QDataStream>
#include <atomic>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/report/SpoolFile.h"

namespace rpt {

namespace {

// A page of a day's voucher or a month's book stays in memory; a year's book goes to the file.
std::atomic<int> gPagesInMemory{64};

// Pages decoded from the file and kept for the next read: the painter, the preview and the exports
// read a page several times in a row.
constexpr size_t kCached = 4;

// ---- the page's bytes in the file --------------------------------------------------------

SpoolFile::Messages pageMessages()
{
    return {QStringLiteral("Không tạo được tệp tạm cho các trang báo cáo"),
            QStringLiteral("Không ghi được các trang báo cáo vào tệp tạm (đĩa đầy?)"),
            QStringLiteral("Không đọc lại được tệp tạm của các trang báo cáo"),
            QStringLiteral("Tệp tạm của các trang báo cáo bị hỏng")};
}

// One byte per item tells decode() which optional parts follow, so absent parts take no space. A
// value of 3 means a float rectangle and a text, with no value and no pending number.
enum ItemFlags : quint8 { FloatRect = 1, HasText = 2, HasValue = 4, Pending = 8 };
enum ValueTag : quint8 { VBool, VNumber, VNumberText, VString, VDate, VDateTime };

bool exactFloat(double d)
{
    // 0.5 survives the trip through float and passes; 0.1 does not, so its rectangle is stored in
    // doubles.
    return static_cast<double>(static_cast<float>(d)) == d;
}

void putValue(SpoolOut& o, const Value& v)
{
    switch (v.type()) {
        case Value::Bool:
            o.u8(VBool);
            o.u8(v.toBool() ? 1 : 0);
            break;
        case Value::Number: {
            const Decimal d = v.number();
            try {
                // Read before the tag is written: if the mantissa overflows, nothing has been
                // output yet and the text form can start cleanly.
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
            o.string(b.constData(), b.size());
            break;
        }
        // Writes not even a tag. encode() leaves HasValue off for a null value, so getValue() is
        // never called for one.
        case Value::Null:
            break;
    }
}

Value getValue(SpoolIn& in, const SpoolFile& file)
{
    switch (in.u8()) {
        case VBool:
            return Value(in.u8() != 0);
        case VNumber: {
            // Read in its own statement because C++ does not fix the order in which arguments are
            // evaluated, and the mantissa precedes the scale in the file.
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
            qsizetype n = 0;
            const char* b = in.string(&n);
            // fromRawData() does not copy, so the bytes must stay in place until the date has been
            // read.
            QDataStream s(QByteArray::fromRawData(b, n));
            QDateTime dt;
            s >> dt;
            return Value(dt);
        }
    }
    // Reached on an unknown tag. There is no value to return here, so damaged() must not come
    // back.
    file.damaged();
}

template <class T>
void putRect(SpoolOut& o, const QRectF& r)
{
    const T v[] = {static_cast<T>(r.x()), static_cast<T>(r.y()), static_cast<T>(r.width()),
                   static_cast<T>(r.height())};
    o.raw(v, sizeof v);
}

template <class T>
QRectF getRect(SpoolIn& in)
{
    T v[4];
    in.raw(v, sizeof v);
    return QRectF(v[0], v[1], v[2], v[3]);
}

std::string encode(const PreparedPage& pg)
{
    SpoolOut o;
    o.bytes.reserve(pg.items.size() * 40 + 16);
    o.var(pg.items.size());
    for (const PreparedItem& it : pg.items) {
        const QRectF& r = it.rect;
        const bool f =
            exactFloat(r.x()) && exactFloat(r.y()) && exactFloat(r.width()) && exactFloat(r.height());
        const quint8 flags = (f ? FloatRect : 0) | (it.text.isEmpty() ? 0 : HasText) |
                             (it.value.isNull() ? 0 : HasValue) | (it.pending < 0 ? 0 : Pending);
        o.u8(it.kind);
        o.u8(flags);
        // Shifted by one so that -1, meaning none, becomes 0 and fits an unsigned number; 4 is
        // stored as 5. decode() subtracts it again.
        o.var(static_cast<quint64>(it.look + 1));
        o.var(static_cast<quint64>(it.source + 1));
        o.var(static_cast<quint64>(it.image + 1));
        if (f)
            putRect<float>(o, r);
        else
            putRect<double>(o, r);
        if (flags & HasText) o.text(it.text);
        if (flags & HasValue) putValue(o, it.value);
        if (flags & Pending) o.var(static_cast<quint64>(it.pending));
    }
    // A member of a local object is not moved on return by itself; without std::move the whole
    // buffer would be copied.
    return std::move(o.bytes);
}

// Must read the fields in exactly the order encode() writes them, since the bytes carry no field
// names. The page's size and band positions are not among them; page() takes those from the index.
void decode(const QByteArray& bytes, const SpoolFile& file, PreparedPage* pg)
{
    SpoolIn in(bytes, file);
    const auto n = static_cast<size_t>(in.var());
    pg->items.resize(n);
    for (PreparedItem& it : pg->items) {
        it.kind = static_cast<PreparedItem::Kind>(in.u8());
        const quint8 flags = in.u8();
        it.look = static_cast<int>(in.var()) - 1;
        it.source = static_cast<int>(in.var()) - 1;
        it.image = static_cast<int>(in.var()) - 1;
        it.rect = flags & FloatRect ? getRect<float>(in) : getRect<double>(in);
        if (flags & HasText) it.text = in.text();
        if (flags & HasValue) it.value = getValue(in, file);
        if (flags & Pending) it.pending = static_cast<int>(in.var());
    }
}

}  // namespace

struct PreparedReport::Store {
    SpoolFile file{pageMessages()};
    // Keyed by offset rather than page number because copies of a report share the store, and
    // after copying each may spill a different page under the same number.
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
    // Pages in memory are cloned because they can still be changed; spilled ones are shared
    // through store_. Nulls are copied too, to keep positions in step with index_.
    for (const auto& pg : o.memory_) memory_.push_back(pg ? std::make_shared<PreparedPage>(*pg) : nullptr);
}

PreparedReport& PreparedReport::operator=(const PreparedReport& o)
{
    // The copy is completed before the move, so a failure while copying leaves this report as it
    // was.
    if (this != &o) *this = PreparedReport(o);
    return *this;
}

int PreparedReport::pagesInMemory()
{
    return gPagesInMemory.load();
}
void PreparedReport::setPagesInMemory(int pages)
{
    // With 0, every page except the one being laid out goes to the file.
    gPagesInMemory.store(std::max(0, pages));
}

// The number must be in range, and a page that is not in memory must have been spilled, as its
// bytes are found through the index.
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
    const QByteArray bytes = store_->file.read(e.offset, e.length);
    auto pg = std::make_shared<PreparedPage>();
    pg->size = e.size;
    pg->landscape = e.landscape;
    pg->continues = e.continues;
    pg->bodyTop = e.bodyTop;
    pg->footerTop = e.footerTop;
    decode(bytes, store_->file, pg.get());
    // Done before caching, so later hits need no second pass. Until finishPending() has supplied
    // the texts, finish() leaves the page unchanged.
    if (e.pending) finish(*pg, i);
    cache.emplace_front(e.offset, pg);
    // A page dropped here lives on while a caller still holds its PageRef.
    if (cache.size() > kCached) cache.pop_back();
    return pg;
}

void PreparedReport::spill(int i)
{
    if (!store_) store_ = std::make_shared<Store>();
    const std::string bytes = encode(*memory_[i]);
    // Comes before any change to the index, so if it throws the page is still in memory and its
    // entry untouched.
    const qint64 offset = store_->file.append(bytes);  // a full disk fails the preparation here
    for (const PreparedItem& it : memory_[i]->items) {
        // One bit per kind, so kind 3 sets 8; hasItemsOf() can then answer without reading the
        // file. Kinds must stay below 8 to fit.
        index_[i].kinds |= static_cast<quint8>(1u << it.kind);
        if (it.pending >= 0) index_[i].pending = true;
    }
    index_[i].offset = offset;
    index_[i].length = static_cast<qint64>(bytes.size());
    index_[i].continues = memory_[i]->continues;
    index_[i].bodyTop = memory_[i]->bodyTop;
    index_[i].footerTop = memory_[i]->footerTop;
    memory_[i].reset();
}

void PreparedReport::finish(PreparedPage& page, int index) const
{
    if (!pending_) return;
    auto& items = page.items;
    size_t kept = 0;
    // Compacts in place: if the second of three items is refused, the third moves into its slot
    // and the list shrinks to two.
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

// Use the returned reference only until the next addPage(), which may spill or drop that page.
PreparedPage& PreparedReport::addPage(QSizeF size, bool landscape)
{
    // The loops below walk back to the first page already gone. With a limit of 64, adding the
    // 65th page spills all 64 before it; the 66th then spills just one.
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
    // Needs at least one page. The last page is always in memory, since addPage() only removes
    // those before it.
    return *memory_.back();
}

void PreparedReport::clearPages()
{
    index_.clear();
    memory_.clear();
    // Gives up only this report's share; a copy can go on reading its spilled pages.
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

// A negative page searches the whole report. Each result carries its page reference, so the item
// stays valid after the page leaves the cache.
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
    // Static, so that a reference can be returned for an item without a source.
    static const QString none;
    return item.source >= 0 ? sources_[item.source].object : none;
}

// Matches an item's whole text, case included, and returns the first page counted from 0, or -1.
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
    // Pages go first because their items refer to sources_ by index; clearPages() alone keeps the
    // tables.
    clearPages();
    counting_ = false;
    looks_.clear();
    sources_.clear();
    images_.clear();
}

}  // namespace rpt
