#pragma once
// The template model: pages of bands holding positioned objects, and named styles.
// Geometry is in millimetres (objects relative to their band's top-left corner), font sizes
// and line widths in points. The XML form is documented in REPORTS/README.md.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/DataSource.h"
#include "platform/report/Expression.h"

namespace rpt {

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };
enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };

struct FrameLine {
    bool visible = false;
    double width = 0.5;  // points
    LineStyle style = LineStyle::Solid;
    QColor color = Qt::black;
};

struct Frame {
    FrameLine left, top, right, bottom;
    void setAll(bool visible) { left.visible = top.visible = right.visible = bottom.visible = visible; }
    bool any() const { return left.visible || top.visible || right.visible || bottom.visible; }
};

struct Appearance {
    QString fontFamily = QStringLiteral("Times New Roman");
    double fontSize = 10;
    bool bold = false, italic = false, underline = false;
    QColor textColor = Qt::black;
    QColor fill;  // invalid: transparent
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    Frame frame;
};

// What an object sets itself, over its style.
struct AppearanceOverride {
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline;
    std::optional<QColor> textColor, fill;
    std::optional<HAlign> halign;
    std::optional<VAlign> valign;
    std::optional<Frame> frame;
    void applyTo(Appearance* a) const;
};

struct Style {
    QString name;
    Appearance look;
};

class Band;

// Columns declared once and referred to by objects (col, span) instead of left and width. A
// column is a fixed width in mm or a share of what the fixed ones leave of the width the grid is
// laid over (the page's printable width unless the grid or an include says otherwise).
class Grid {
public:
    struct Column {
        QString name;
        double mm = 0;     // fixed width, when share is 0
        double share = 0;  // "2*": two parts of the remaining width
    };
    QString name;
    double width = 0;  // mm the grid spans; 0: the width it is laid over
    std::vector<Column> columns;

    int count() const { return static_cast<int>(columns.size()); }
    // 0-based index of a column given by name or by 1-based number; -1 when there is none.
    int indexOf(const QString& nameOrNumber) const;
    // Makes a column a fixed width (code: a report that hides a column gives it 0).
    void setWidth(int column, double mm);
    // Left edges of the columns and the right edge of the last one, over `available` mm.
    std::vector<double> edges(double available) const;
};

class ReportObject {
public:
    enum Kind { MemoKind, LineKind, RectKind, PictureKind, RichTextKind };
    enum class Stretch { None, Grow, MaxHeight };

    explicit ReportObject(Kind k) : kind(k) {}
    virtual ~ReportObject() = default;

    const Kind kind;
    QString name;
    QRectF geometry;  // mm, relative to the band
    bool visible = true;
    QString style;  // name of a Style; empty for none
    AppearanceOverride look;
    Stretch stretch = Stretch::None;
    Band* band = nullptr;
    int sourceLine = 0;

    // Placement on a grid: left and width come from columns [col, col + span) of `grid`, laid
    // over gridWidth mm (0: the grid's own or the page's width) starting gridLeft mm into the band.
    const Grid* grid = nullptr;
    int col = -1, span = 1;
    double gridLeft = 0, gridWidth = 0;
    // Placement on the band's rows: top and height from rows [row, row + rowSpan).
    int row = -1, rowSpan = 1;

    // Evaluated for each print: visibility, style name, bold, italic, underline.
    std::shared_ptr<const Expression> visibleIf, styleExpr, boldIf, italicIf, underlineIf;

    void setLeft(double mm) { geometry.moveLeft(mm); }
    void setTop(double mm) { geometry.moveTop(mm); }
    void setWidth(double mm) { geometry.setWidth(mm); }
    void setHeight(double mm) { geometry.setHeight(mm); }
};

class Memo : public ReportObject {
public:
    Memo() : ReportObject(MemoKind) {}

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The memo shows one field of a registered source, as "[ds."field"]" would.
    void setDataBinding(const QString& dataSet, const QString& field);
    const QString& dataSet() const { return dataSet_; }
    const QString& dataField() const { return dataField_; }

    QString displayFormat;
    bool hideZero = false;
    bool wordWrap = true;
    bool allowExpressions = true;

    // Parsed text; a text set by code that does not parse is shown literally.
    const std::vector<TextSegment>& segments() const;
    bool segmentsValid() const;

private:
    QString text_, dataSet_, dataField_;
    mutable std::vector<TextSegment> segments_;
    mutable bool parsed_ = false, valid_ = true;
};

class LineObject : public ReportObject {
public:
    LineObject() : ReportObject(LineKind) {}
    FrameLine pen{true};  // from (left, top) to (left + width, top + height)
};

class RectObject : public ReportObject {
public:
    RectObject() : ReportObject(RectKind) {}
    FrameLine pen{true};
    QColor fill;
};

class Picture : public ReportObject {
public:
    enum class Scale { Stretch, KeepAspect, Center };
    Picture() : ReportObject(PictureKind) {}
    QImage image;
    Scale scale = Scale::KeepAspect;
};

// A limited rich text: the HTML subset Qt's text document reads; [expressions] allowed.
class RichText : public ReportObject {
public:
    RichText() : ReportObject(RichTextKind) {}
    QString html;
};

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    PageFooter,
    Summary,
    Data,
    DataHeader,
    DataFooter,
    Group,  // holds a group header and footer and one data band (or an inner group)
    GroupHeader,
    GroupFooter,
    Child
};

class Band {
public:
    BandType type = BandType::Data;
    QString name;
    double height = 0;
    bool visible = true;
    bool stretch = false;
    bool keepTogether = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;    // page header and footer
    bool reprintOnNewPage = false;   // data and group headers
    bool printIfDetailEmpty = true;  // data bands with details
    int sourceLine = 0;

    // Expressions evaluated each time the band prints: visibleIf hides it; styleExpr, boldIf,
    // italicIf and underlineIf apply to each of its memos that sets none of its own.
    std::shared_ptr<const Expression> visibleIf, styleExpr, boldIf, italicIf, underlineIf;
    // Heights of the band's rows (mm), for objects placed with row/rowSpan (multi-row headings).
    std::vector<double> rows;
    const Grid* grid = nullptr;  // the grid its objects' col/span refer to

    std::vector<std::unique_ptr<ReportObject>> objects;
    std::unique_ptr<Band> child;  // printed right after this band

    // Data bands: rows come from the source named dataSet. A nested (detail) band shows the
    // rows whose detailFields equal the masterFields of its master's current row.
    QString dataSet;
    QStringList masterFields, detailFields;
    Band* master = nullptr;

    // Data bands: header, footer; group bands: group header, group footer.
    std::unique_ptr<Band> header, footer;
    // Data bands: nested detail data bands and groups, printed after each row in this order.
    // Group bands: exactly one item, the data band or inner group it groups.
    std::vector<std::unique_ptr<Band>> details;

    // Group bands: a new group starts when this expression changes from one row to the next.
    QString condition;
    std::shared_ptr<const Expression> conditionExpr;
};

struct Page {
    QString name;
    double width = 210, height = 297;  // mm, as printed (landscape already applied)
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    int columns = 1;
    double columnWidth = 0;  // 0: the printable width shared out
    double columnGap = 0;
    int copies = 1;  // the whole page is produced this many times
    bool visible = true;
    const Grid* grid = nullptr;  // default grid of its bands
    // N-up: `nUp` pages of this size printed on one sheet of sheetWidth x sheetHeight mm (two A5
    // receipts on an A4 sheet), placed down the sheet, or across when they fit side by side.
    int nUp = 1;
    double sheetWidth = 0, sheetHeight = 0;

    double printableWidth() const { return width - marginLeft - marginRight; }
    double columnAreaWidth() const;  // a data column's width (the printable width for one column)

    std::unique_ptr<Band> title, pageHeader, columnHeader, pageFooter, summary;
    std::vector<std::unique_ptr<Band>> body;  // data bands and groups, in order
};

struct Variable {
    QString name;
    QString expression;  // evaluated when used; empty when a plain value was set
    QVariant value;
    std::shared_ptr<const Expression> parsed;
};

// What a template says a data source holds: its name and fields with their kinds. Preparing
// does not need it; the template check fills declared sources with generated rows.
struct SourceDecl {
    QString name;
    struct Field {
        QString name;
        FieldKind kind = FieldKind::Text;
    };
    std::vector<Field> fields;
};

struct Template {
    QString name;
    QString fileName;
    std::vector<std::unique_ptr<Style>> styles;
    std::vector<Variable> variables;
    std::vector<std::unique_ptr<Grid>> grids;  // named ones first; blocks add unnamed ones
    std::vector<SourceDecl> sources;
    std::vector<std::unique_ptr<Page>> pages;

    void clear();
    Grid* findGrid(const QString& name) const;
    Page* findPage(const QString& name) const;
    // Places every grid-bound object from its grid and rows (after a width changed).
    void layout();
    Style* findStyle(const QString& name) const;
    ReportObject* findObject(const QString& name) const;
    Band* findBand(const QString& name) const;
    // Every band of the template (including children, headers, footers), depth first.
    std::vector<Band*> allBands() const;
    // Every expression of the template with what holds it: variables, then band by band the group
    // condition, the band's and each object's conditions (all with no band), memo and rich texts
    // (with their band).
    void forEachExpression(const std::function<void(const Expression&, const Band*)>& fn) const;
    // The fields of the named source the template reads (upper case, each once): in any of its
    // expressions or as a detail band's link. A form reads only these when it can choose.
    QStringList fieldsOf(const QString& dataSet) const;
    Appearance resolve(const ReportObject& o) const;
};

// Inner padding of text memos, mm.
constexpr double kTextPadX = 0.6;
constexpr double kTextPadY = 0.3;

}  // namespace rpt
