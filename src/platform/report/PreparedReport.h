#pragma once
// A prepared report: pages of positioned items, ready to paint, print or export. Positions
// are millimetres from the page's top-left corner. Items point at shared looks (font, frame,
// alignment). A long report keeps only the page being laid out in memory: finished pages go to
// a temporary file, removed with the report, and come back one at a time when read, so memory
// stays the same whether the report has ten pages or ten thousand.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/report/Template.h"
#include "platform/report/Value.h"

namespace rpt {

struct ItemLook {
    Appearance look;
    QFont font;  // resolved to an installed family with Vietnamese glyphs
    bool wordWrap = true;
    FrameLine pen;  // lines and rectangles
    QColor fill;
    Picture::Scale scale = Picture::Scale::KeepAspect;
};

struct PreparedItem {
    enum Kind : quint8 { Text, Line, Rect, Picture, RichText };
    Kind kind = Text;
    int look = -1;    // index into PreparedReport::looks()
    int source = -1;  // index into PreparedReport::sources()
    int image = -1;   // Picture: index into PreparedReport::images()
    QRectF rect;
    QString text;  // Text: the shown text ("\n" between lines); RichText: HTML
    Value value;   // Text showing one number or date alone: that value; Null otherwise
    // Set by the engine on an item whose text or visibility waits for the total of pages (its
    // rule in PendingTexts); a page read back never holds one.
    int pending = -1;
};

// Finishes the items a one-pass preparation left waiting for the total of pages. A page is
// finished when it is read back, so the file keeps the marked items and nothing is rewritten.
class PendingTexts {
public:
    virtual ~PendingTexts() = default;
    // Fills in a marked item of the 0-based `page`; false when the item is not shown after all.
    virtual bool finish(PreparedItem& item, int page, int totalPages) const = 0;
};

struct PreparedPage {
    QSizeF size;  // mm
    bool landscape = false;
    std::vector<PreparedItem> items;
    // What paging adds, for an export that writes the pages as one table: on a page that continues
    // its template page's run, the page header, column header and repeated headers above bodyTop;
    // on any page, the page footer from footerTop down (-1: none shown).
    bool continues = false;
    double bodyTop = 0;
    double footerTop = -1;
    bool addedByPaging(const PreparedItem& it) const
    {
        return (continues && it.rect.bottom() <= bodyTop + 1e-6) ||
               (footerTop >= 0 && it.rect.top() >= footerTop - 1e-6);
    }
};

// A page read back; it stays valid as long as it is held, whatever else is read meanwhile.
using PageRef = std::shared_ptr<const PreparedPage>;

// One item of a page, holding its page.
class ItemRef {
public:
    ItemRef(PageRef page, const PreparedItem* item) : page_(std::move(page)), item_(item) {}
    const PreparedItem* operator->() const { return item_; }
    const PreparedItem& operator*() const { return *item_; }
    const PreparedItem* get() const { return item_; }

private:
    PageRef page_;
    const PreparedItem* item_;
};

// The temporary file of the pages cannot be written or read back (a full disk).
struct PageFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ItemSource {
    QString object;  // template object name
    QString band;    // name of the band that printed it
    QString format;  // the memo's display format
};

class PreparedReport {
public:
    PreparedReport();
    ~PreparedReport();
    // A copy shares the pages already in the file (they never change) and copies the others.
    PreparedReport(const PreparedReport& o);
    PreparedReport& operator=(const PreparedReport& o);
    PreparedReport(PreparedReport&&) noexcept;
    PreparedReport& operator=(PreparedReport&&) noexcept;

    int pageCount() const { return static_cast<int>(index_.size()); }
    PageRef page(int i) const;
    // A page's size and orientation without reading its items.
    QSizeF pageSize(int i) const { return index_[i].size; }
    bool landscape(int i) const { return index_[i].landscape; }
    const ItemLook& look(int i) const { return looks_[i]; }
    const ItemSource& source(int i) const { return sources_[i]; }
    const QImage& image(int i) const { return images_[i]; }
    // The number or date an item shows, when it shows one value alone; nullptr otherwise.
    const Value* valueOf(const PreparedItem& item) const
    {
        return item.value.isNull() ? nullptr : &item.value;
    }
    bool isEmpty() const { return index_.empty(); }
    // Whether any page holds an item of that kind.
    bool hasItemsOf(PreparedItem::Kind kind) const;

    // Texts of a page in print order; items of the named object on one page or all pages.
    QStringList texts(int page) const;
    std::vector<ItemRef> items(const QString& objectName, int page = -1) const;
    QStringList textsOf(const QString& objectName, int page = -1) const;
    const QString& objectName(const PreparedItem& item) const;
    // Page of the first item whose text equals `text`; -1 when none.
    int findText(const QString& text) const;

    // Used by the engine: pages are added at the end and only the last one is written to.
    PreparedPage& addPage(QSizeF size, bool landscape);
    PreparedPage& lastPage();
    void clearPages();
    // While counting (the first of two passes, for the total of pages) finished pages are dropped.
    void setCounting(bool counting) { counting_ = counting; }
    // The total of pages is known: the marked items of the pages in memory are finished now, those
    // in the file as each page is read.
    void finishPending(std::shared_ptr<const PendingTexts> pending, int totalPages);
    std::vector<ItemLook>& looksRef() { return looks_; }
    std::vector<ItemSource>& sourcesRef() { return sources_; }
    std::vector<QImage>& imagesRef() { return images_; }
    void clear();

    // Pages a report keeps in memory before it moves its finished pages to a file.
    static int pagesInMemory();
    static void setPagesInMemory(int pages);

private:
    struct Entry {
        QSizeF size;
        bool landscape = false;
        bool continues = false;  // the page's paging marks, kept here once its items are in the file
        double bodyTop = 0;
        double footerTop = -1;
        qint64 offset = -1;  // in the file; -1 while in memory
        qint64 length = 0;
        quint8 kinds = 0;      // kinds of the items, one bit each, once in the file
        bool pending = false;  // it holds items waiting for the total of pages
    };
    struct Store;
    void spill(int page);
    void finish(PreparedPage& page, int index) const;

    std::vector<Entry> index_;
    std::vector<std::shared_ptr<PreparedPage>> memory_;  // null once a page is in the file
    std::shared_ptr<Store> store_;
    bool counting_ = false;
    std::shared_ptr<const PendingTexts> pending_;
    int totalPages_ = 0;
    std::vector<ItemLook> looks_;
    std::vector<ItemSource> sources_;
    std::vector<QImage> images_;
};

}  // namespace rpt
