#pragma once
// A prepared report: pages of positioned items, ready to paint, print or export. Positions
// are millimetres from the page's top-left corner. Items point at shared looks (font, frame,
// alignment), so memory grows with the items on the pages and nothing else.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/Template.h"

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
    int value = -1;   // Text showing one number or date alone: index into PreparedReport::values()
    QRectF rect;
    QString text;  // Text: the shown text ("\n" between lines); RichText: HTML
};

struct PreparedPage {
    QSizeF size;  // mm
    bool landscape = false;
    std::vector<PreparedItem> items;
};

struct ItemSource {
    QString object;  // template object name
    QString band;    // name of the band that printed it
    QString format;  // the memo's display format
};

class PreparedReport {
public:
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const PreparedPage& page(int i) const { return pages_[i]; }
    const ItemLook& look(int i) const { return looks_[i]; }
    const ItemSource& source(int i) const { return sources_[i]; }
    const QImage& image(int i) const { return images_[i]; }
    const Value& value(int i) const { return values_[i]; }
    // The number or date an item shows, when it shows one value alone; nullptr otherwise.
    const Value* valueOf(const PreparedItem& item) const
    {
        return item.value >= 0 ? &values_[item.value] : nullptr;
    }
    bool isEmpty() const { return pages_.empty(); }

    // Texts of a page in print order; items of the named object on one page or all pages.
    QStringList texts(int page) const;
    std::vector<const PreparedItem*> items(const QString& objectName, int page = -1) const;
    QStringList textsOf(const QString& objectName, int page = -1) const;
    const QString& objectName(const PreparedItem& item) const;
    // Page of the first item whose text equals `text`; -1 when none.
    int findText(const QString& text) const;

    // Used by the engine.
    std::vector<PreparedPage>& pagesRef() { return pages_; }
    std::vector<ItemLook>& looksRef() { return looks_; }
    std::vector<ItemSource>& sourcesRef() { return sources_; }
    std::vector<QImage>& imagesRef() { return images_; }
    std::vector<Value>& valuesRef() { return values_; }
    void clear();

private:
    std::vector<PreparedPage> pages_;
    std::vector<ItemLook> looks_;
    std::vector<ItemSource> sources_;
    std::vector<QImage> images_;
    std::vector<Value> values_;
};

}  // namespace rpt
