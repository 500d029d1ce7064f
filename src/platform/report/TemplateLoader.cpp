/*
 * Turns the XML of a report into a filled Template in one forward pass. Control descends with the
 * elements: loadTemplate runs a Loader, which goes from the report through pages, bands and groups
 * to the objects, each step consuming its element before it returns. Names are looked up as they
 * are met, so styles and grids have to be declared before whatever uses them. The current band and
 * grid travel in two members that nested bands save and restore. An include starts a second Loader
 * over a blocks file that fills the same Template and band. Problems are thrown as LoadFailure and
 * become one message at the top.
 */
#include "platform/report/TemplateLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace rpt {

namespace {

// Thrown by value from any depth of the descent, so the nested readers have no error codes to pass
// back. The line and column count within `file`, so whoever fills in one must keep it matched with
// the other.
struct LoadFailure {
    QString message;
    qint64 line, column;
    QString file;  // empty: the template itself
};

// A file name of the templates folder, matched without regard to case; empty when there is none
// or the name tries to leave the folder.
QString fileInFolder(const QString& dir, const QString& name)
{
    // The leading dot check covers "..", which contains no separator, and hidden files along with
    // it.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) return {};
    const QDir d(dir);
    // An exact match is tried first; the folder is listed only when that finds nothing, as happens
    // on a case-sensitive file system when "BLOCKS.XML" is asked for and "blocks.xml" is stored.
    if (d.exists(name)) return d.filePath(name);
    for (const QString& e : d.entryList(QDir::Files))
        if (e.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(e);
    return {};
}

// One Loader reads one XML text, entered through run for a template or readBlock for a blocks
// file. It serves a single call, because the reader moves forward and is not rewound. The Template
// and the target band belong to the caller and must outlive it.
class Loader {
public:
    Loader(const QByteArray& xml, const QString& fileName, Template* t, const QString& blockDir)
        : r_(xml), file_(fileName), t_(t), blockDir_(blockDir)
    {
    }

    void run()
    {
        // Steps over the XML declaration, comments and the like until the root element; readReport
        // then consumes everything inside it.
        while (!r_.atEnd()) {
            r_.readNext();
            if (r_.isStartElement()) {
                if (r_.name() != QLatin1String("report"))
                    fail(QStringLiteral("phần tử gốc phải là <report>, gặp <%1>").arg(r_.name()));
                readReport();
                break;
            }
        }
        // The stream reader does not throw. On malformed XML readNextStartElement just returns
        // false, so the nested loops end as if their elements had closed, and the error is first
        // noticed here.
        if (r_.hasError()) fail(r_.errorString());
        if (t_->pages.empty() && !r_.hasError()) fail(QStringLiteral("mẫu không có trang nào (<page>)"));
        // Has to come last: includes may have raised band heights and added grids up to the end of
        // the reading. A failure thrown earlier skips it.
        t_->layout();
    }

    QString formatError(const LoadFailure& f) const
    {
        return QStringLiteral("%1, dòng %2, cột %3: %4")
            .arg(f.file.isEmpty() ? file_ : f.file)
            .arg(f.line)
            .arg(f.column)
            .arg(f.message);
    }

    // Reads block `name` of a blocks file into `target`, offset by (left, top), its columns laid
    // over `width` mm (0: what the band leaves right of `left`), each named object's name followed
    // by `suffix` (a second copy of a heading). Returns the block's height.
    double readBlock(const QString& name, Band* target, double left, double top, double width,
                     const QString& suffix)
    {
        // Stays -1 until a block with the wanted name is met, which is how readInclude tells a
        // missing block from one without a height attribute, whose height is 0.
        double height = -1;
        while (!r_.atEnd()) {
            r_.readNext();
            if (!r_.isStartElement()) continue;
            if (r_.name() != QLatin1String("blocks"))
                fail(QStringLiteral("phần tử gốc của tệp khối phải là <blocks>, gặp <%1>").arg(r_.name()));
            checkAttributes({});
            while (r_.readNextStartElement()) {
                if (r_.name() == QLatin1String("style")) {
                    // The styles of a blocks file are added to the template before the objects
                    // below them are read, so readCommon can find them. A second include of the
                    // same file finds them already present and adds nothing.
                    auto st = readStyleElement();
                    if (!t_->findStyle(st->name))
                        t_->styles.push_back(std::move(st));  // the template's own wins
                } else if (r_.name() == QLatin1String("block")) {
                    checkAttributes({"name", "height", "columns"});
                    // Names are compared without regard to case. The contents of other blocks are
                    // skipped unread, so a bad element or attribute inside them is reported only
                    // when that block is itself included.
                    if (str("name").compare(name, Qt::CaseInsensitive) != 0) {
                        r_.skipCurrentElement();
                        continue;
                    }
                    height = num("height", 0);
                    // A Loader made for an include starts with no grid, so objects placed by col
                    // in a block need the block's own columns; the grid of the including band is
                    // not visible here. The saved value is put back so that one block's columns do
                    // not reach the next.
                    const Grid* saved = curGrid_;
                    if (has("columns")) {
                        auto g = std::make_unique<Grid>();
                        g->columns = parseColumns(str("columns"));
                        curGrid_ = g.get();
                        // Moving the unique_ptr leaves the Grid at the same address, so curGrid_
                        // and the pointers kept in the objects stay valid as the vector grows. The
                        // grid has no name and goes at the end, behind the named ones.
                        t_->grids.push_back(std::move(g));
                    }
                    // Makes readCommon check row and rowSpan against the rows of the including
                    // band, since a block has no rows of its own.
                    curBand_ = target;
                    while (r_.readNextStartElement()) {
                        // Only plain objects are accepted, so a block cannot hold an include, and
                        // files cannot include each other in a loop.
                        if (!isObjectElement())
                            fail(QStringLiteral("phần tử không hợp lệ <%1> trong <block>").arg(r_.name()));
                        auto o = readObject();
                        // The band pointer is the including band's, not something local to the
                        // block; the object ends up in that band's list just like one written
                        // there directly.
                        o->band = target;
                        if (!o->name.isEmpty()) o->name += suffix;
                        // A freely placed object moves both ways: with left 100 and top 5, one at
                        // (10, 2) lands at (110, 7). For an object on a grid the horizontal offset
                        // travels in gridLeft instead, since its col and span, not its geometry,
                        // say where it stands; only top is added here.
                        o->geometry.translate(o->grid ? 0 : left, top);
                        if (o->grid) {
                            o->gridLeft = left;
                            o->gridWidth = width;
                        }
                        target->objects.push_back(std::move(o));
                    }
                    curGrid_ = saved;
                } else {
                    fail(QStringLiteral("phần tử không hợp lệ <%1> trong <blocks>").arg(r_.name()));
                }
            }
            break;
        }
        if (r_.hasError()) fail(r_.errorString());
        return height;
    }

private:
    // Being noreturn lets methods such as flag and lineStyle end in a call to it without a return
    // value. The position is the reader's current one, which for attribute errors is at the start
    // tag just read.
    [[noreturn]] void fail(const QString& msg)
    {
        throw LoadFailure{msg, r_.lineNumber(), r_.columnNumber(), {}};
    }
    // For errors found after the body or the children were consumed, when the reader already
    // stands at the end tag. Callers save the line and column of the start tag beforehand.
    [[noreturn]] void failAt(const QString& msg, qint64 line, qint64 col)
    {
        throw LoadFailure{msg, line, col, {}};
    }

    // Rejects an unknown attribute, so a misspelt name is reported instead of silently leaving a
    // default in force. The comparison is case-sensitive. It looks at the current start tag, so it
    // has to run before any child or text is read.
    void checkAttributes(std::initializer_list<const char*> allowed)
    {
        for (const QXmlStreamAttribute& a : r_.attributes()) {
            bool ok = false;
            for (const char* n : allowed)
                if (a.name() == QLatin1String(n)) ok = true;
            if (!ok) fail(QStringLiteral("thuộc tính không hợp lệ '%1' của <%2>").arg(a.name(), r_.name()));
        }
    }
    // Attributes are available only while the reader stands on a start tag. Once readElementText,
    // skipCurrentElement or readNextStartElement has moved on they are gone, which is why the
    // element readers fetch their attributes first.
    bool has(const char* n) const { return r_.attributes().hasAttribute(QLatin1String(n)); }
    QString str(const char* n, const QString& def = {}) const
    {
        return has(n) ? r_.attributes().value(QLatin1String(n)).toString() : def;
    }
    double num(const char* n, double def)
    {
        if (!has(n)) return def;
        bool ok = false;
        double v = str(n).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("giá trị số không hợp lệ '%1' của thuộc tính %2")
                     .arg(str(n), QLatin1String(n)));
        return v;
    }
    bool flag(const char* n, bool def)
    {
        if (!has(n)) return def;
        QString v = str(n).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes")) return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no")) return false;
        fail(QStringLiteral("giá trị không hợp lệ '%1' của thuộc tính %2 (true/false)")
                 .arg(str(n), QLatin1String(n)));
    }
    // Takes whatever QColor understands, such as "#ff0000" or "red". There is no default, so
    // callers test has() first; a missing attribute would give an invalid colour and fail.
    QColor color(const char* n)
    {
        QColor c(str(n).trimmed());
        if (!c.isValid()) fail(QStringLiteral("màu không hợp lệ '%1'").arg(str(n)));
        return c;
    }
    LineStyle lineStyle(const QString& v)
    {
        QString s = v.trimmed().toLower();
        if (s == QLatin1String("solid")) return LineStyle::Solid;
        if (s == QLatin1String("dash")) return LineStyle::Dash;
        if (s == QLatin1String("dot")) return LineStyle::Dot;
        if (s == QLatin1String("dashdot")) return LineStyle::DashDot;
        if (s == QLatin1String("dashdotdot")) return LineStyle::DashDotDot;
        if (s == QLatin1String("double")) return LineStyle::Double;
        fail(QStringLiteral("kiểu đường không hợp lệ '%1'").arg(v));
    }
    // Never returns null: a parse error is thrown with the parser's own text, so an expression
    // that cannot be parsed stops the load and not the later printing.
    std::shared_ptr<const Expression> expr(const QString& text)
    {
        QString src = text.trimmed();
        if (src.startsWith(u'[') && src.endsWith(u']')) src = src.mid(1, src.size() - 2);
        QString err;
        auto e = Expression::parse(src, &err);
        if (!e) fail(QStringLiteral("biểu thức '%1': %2").arg(src, err));
        return e;
    }

// Placement and condition names that readCommon and readConditions read for every kind of object.
// A name missing here is refused by checkAttributes before those methods can see it.
#define PLACEMENT_ATTRS \
    "col", "span", "row", "rowSpan", "visibleIf", "styleExpr", "boldIf", "italicIf", "underlineIf"
// Has to list each name that readAppearance looks for, including the side names it builds at run
// time. It serves styles, memo and rich; the other objects admit only the few names they spell out
// themselves.
#define APPEARANCE_ATTRS                                                                                \
    "font", "size", "bold", "italic", "underline", "color", "fill", "align", "valign", "frame",         \
        "frameWidth", "frameStyle", "frameColor", "frameLeftStyle", "frameTopStyle", "frameRightStyle", \
        "frameBottomStyle", "frameLeftWidth", "frameTopWidth", "frameRightWidth", "frameBottomWidth"

    // Reads appearance attributes over `base` (the style's frame for objects).
    void readAppearance(AppearanceOverride* o, const Frame& baseFrame)
    {
        // Only attributes that are present are stored, leaving the other overrides unset. That is
        // what lets an object change one property and take the remaining ones from its style.
        if (has("font")) o->fontFamily = str("font");
        if (has("size")) o->fontSize = num("size", 10);
        if (has("bold")) o->bold = flag("bold", false);
        if (has("italic")) o->italic = flag("italic", false);
        if (has("underline")) o->underline = flag("underline", false);
        if (has("color")) o->textColor = color("color");
        if (has("fill")) o->fill = color("fill");
        if (has("align")) {
            QString a = str("align").trimmed().toLower();
            if (a == QLatin1String("left"))
                o->halign = HAlign::Left;
            else if (a == QLatin1String("center"))
                o->halign = HAlign::Center;
            else if (a == QLatin1String("right"))
                o->halign = HAlign::Right;
            else if (a == QLatin1String("justify"))
                o->halign = HAlign::Justify;
            else
                fail(QStringLiteral("canh lề không hợp lệ '%1'").arg(a));
        }
        if (has("valign")) {
            QString a = str("valign").trimmed().toLower();
            if (a == QLatin1String("top"))
                o->valign = VAlign::Top;
            else if (a == QLatin1String("center"))
                o->valign = VAlign::Center;
            else if (a == QLatin1String("bottom"))
                o->valign = VAlign::Bottom;
            else
                fail(QStringLiteral("canh lề dọc không hợp lệ '%1'").arg(a));
        }
        // Same order as `lines` below; the two arrays are indexed together, so they have to be
        // changed together.
        static const char* sides[] = {"Left", "Top", "Right", "Bottom"};
        bool anyFrame = has("frame") || has("frameWidth") || has("frameStyle") || has("frameColor");
        for (const char* s : sides) {
            anyFrame = anyFrame ||
                       has(QStringLiteral("frame%1Style").arg(QLatin1String(s)).toLatin1().constData()) ||
                       has(QStringLiteral("frame%1Width").arg(QLatin1String(s)).toLatin1().constData());
        }
        // Without a frame attribute the override stays unset. With even one, a whole Frame is
        // stored, so everything not mentioned must first be copied from baseFrame.
        if (!anyFrame) return;
        Frame f = baseFrame;
        FrameLine* lines[] = {&f.left, &f.top, &f.right, &f.bottom};
        if (has("frame")) {
            QString v = str("frame").trimmed().toLower();
            // A frame attribute replaces the inherited sides instead of adding to them: over a
            // base with all four sides, "left, bottom" leaves just those two. "none" and a blank
            // value stop here with every side off, and "all" counts only as the whole value, not
            // inside a list.
            f.setAll(false);
            if (v == QLatin1String("all")) {
                f.setAll(true);
            } else if (v != QLatin1String("none") && !v.isEmpty()) {
                for (const QString& part :
                     v.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
                    if (part == QLatin1String("left"))
                        f.left.visible = true;
                    else if (part == QLatin1String("top"))
                        f.top.visible = true;
                    else if (part == QLatin1String("right"))
                        f.right.visible = true;
                    else if (part == QLatin1String("bottom"))
                        f.bottom.visible = true;
                    else
                        fail(QStringLiteral("cạnh khung không hợp lệ '%1'").arg(part));
                }
            }
        }
        // The common values go to all four lines first so that the side values below can override
        // them. With frameWidth 0.5 and frameBottomWidth 2, the left, top and right lines get 0.5
        // and the bottom line ends at 2. Visibility is not touched: a width alone does not show a
        // side.
        for (FrameLine* l : lines) {
            if (has("frameWidth")) l->width = num("frameWidth", 0.5);
            if (has("frameStyle")) l->style = lineStyle(str("frameStyle"));
            if (has("frameColor")) l->color = color("frameColor");
        }
        for (int i = 0; i < 4; ++i) {
            // Kept in named variables because constData points into the array, which has to live
            // through both the has and the str or num call.
            QByteArray st = QStringLiteral("frame%1Style").arg(QLatin1String(sides[i])).toLatin1();
            QByteArray wd = QStringLiteral("frame%1Width").arg(QLatin1String(sides[i])).toLatin1();
            if (has(st.constData())) lines[i]->style = lineStyle(str(st.constData()));
            if (has(wd.constData())) lines[i]->width = num(wd.constData(), 0.5);
        }
        o->frame = f;
    }

    void readReport()
    {
        checkAttributes({"name"});
        t_->name = str("name");
        // The elements may come in any order as far as this loop cares, but pages look up styles
        // and grids while being read, so those have to precede them.
        while (r_.readNextStartElement()) {
            if (r_.name() == QLatin1String("style")) {
                readStyle();
            } else if (r_.name() == QLatin1String("variable")) {
                readVariable();
            } else if (r_.name() == QLatin1String("grid")) {
                readGrid();
            } else if (r_.name() == QLatin1String("dataset")) {
                readSourceDecl();
            } else if (r_.name() == QLatin1String("page")) {
                readPage();
            } else {
                fail(QStringLiteral("phần tử không hợp lệ <%1> trong <report>").arg(r_.name()));
            }
        }
    }

    // Shared by templates and blocks files; the caller decides whether the style is added. The
    // attributes are applied over a default look with a default frame, so a style does not build
    // on another style.
    std::unique_ptr<Style> readStyleElement()
    {
        checkAttributes({"name", APPEARANCE_ATTRS});
        auto s = std::make_unique<Style>();
        s->name = str("name");
        if (s->name.isEmpty()) fail(QStringLiteral("kiểu chữ thiếu tên"));
        AppearanceOverride o;
        readAppearance(&o, Frame());
        o.applyTo(&s->look);
        // Styles carry everything in attributes. Skipping to the end tag is still needed, since
        // the caller's loop expects the element to be consumed.
        r_.skipCurrentElement();
        return s;
    }

    void readStyle()
    {
        t_->styles.push_back(readStyleElement());
    }

    // "STT:8, NGAY:18, DIEN_GIAI:3*, TIEN:28, *": optional name, then mm or a share ("*" is 1*).
    std::vector<Grid::Column> parseColumns(const QString& spec)
    {
        // With the example above, "STT:8" gives a column named STT of 8 mm, "DIEN_GIAI:3*" one
        // with share 3, and the final "*" an unnamed one with share 1. Spaces separate items, so
        // "STT: 8" breaks into "STT:" and "8", and the first fails for lack of a width.
        std::vector<Grid::Column> cols;
        for (const QString& item :
             spec.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
            Grid::Column c;
            QString w = item;
            const int colon = item.indexOf(u':');
            if (colon >= 0) {
                c.name = item.left(colon);
                w = item.mid(colon + 1);
            }
            bool ok = true;
            if (w.endsWith(u'*')) {
                const QString n = w.chopped(1);
                c.share = n.isEmpty() ? 1 : n.toDouble(&ok);
                // A share must be above zero, while a fixed width of 0 mm is allowed below.
                ok = ok && c.share > 0;
            } else {
                c.mm = w.toDouble(&ok);
                ok = ok && c.mm >= 0;
            }
            if (!ok) fail(QStringLiteral("độ rộng cột không hợp lệ '%1'").arg(item));
            cols.push_back(c);
        }
        if (cols.empty()) fail(QStringLiteral("lưới không có cột nào"));
        return cols;
    }

    void readGrid()
    {
        checkAttributes({"name", "columns", "width"});
        auto g = std::make_unique<Grid>();
        g->name = str("name");
        if (g->name.isEmpty()) fail(QStringLiteral("lưới (grid) thiếu tên"));
        // Pages and bands refer to grids by name, so a repeated name would make the reference
        // ambiguous.
        if (t_->findGrid(g->name)) fail(QStringLiteral("lưới '%1' đã khai báo").arg(g->name));
        g->columns = parseColumns(str("columns"));
        g->width = num("width", 0);
        r_.skipCurrentElement();
        // Named grids are kept ahead of the unnamed ones from blocks. With grids A and an unnamed
        // one present, B is inserted at index 1, giving A, B, unnamed. readPage relies on this
        // when it takes the front grid as the only named one.
        t_->grids.insert(t_->grids.begin() + namedGrids(), std::move(g));
    }
    int namedGrids() const
    {
        int n = 0;
        for (const auto& g : t_->grids) n += !g->name.isEmpty();
        return n;
    }

    // <dataset name="rDS" fields="NGAY_CT:date, SO_CT, TIEN:number"/>
    void readSourceDecl()
    {
        checkAttributes({"name", "fields"});
        SourceDecl d;
        d.name = str("name");
        if (d.name.isEmpty()) fail(QStringLiteral("<dataset> thiếu tên"));
        for (const QString& item :
             str("fields").split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
            SourceDecl::Field f;
            const int colon = item.indexOf(u':');
            f.name = colon >= 0 ? item.left(colon) : item;
            // A field without a colon is text. "TIEN:" with nothing after the colon is not,
            // because the empty kind matches none of the three and fails.
            const QString kind = colon >= 0 ? item.mid(colon + 1).toLower() : QStringLiteral("text");
            if (kind == QLatin1String("text"))
                f.kind = FieldKind::Text;
            else if (kind == QLatin1String("number"))
                f.kind = FieldKind::Number;
            else if (kind == QLatin1String("date"))
                f.kind = FieldKind::Date;
            else
                fail(QStringLiteral("kiểu trường không hợp lệ '%1' (text, number, date)").arg(kind));
            d.fields.push_back(f);
        }
        r_.skipCurrentElement();
        t_->sources.push_back(std::move(d));
    }

    // Null means the attribute is absent; an attribute that is present yields a parsed expression
    // or an error.
    std::shared_ptr<const Expression> optExpr(const char* attr)
    {
        return has(attr) ? expr(str(attr)) : nullptr;
    }
    // A template because it fills both bands and report objects, which carry the same five
    // condition members.
    template <class T>
    void readConditions(T* x)
    {
        x->visibleIf = optExpr("visibleIf");
        x->styleExpr = optExpr("styleExpr");
        x->boldIf = optExpr("boldIf");
        x->italicIf = optExpr("italicIf");
        x->underlineIf = optExpr("underlineIf");
    }
    // Guards readObject, whose last branch takes whatever is left as rich. A new kind of object
    // needs its name here and a branch there.
    bool isObjectElement() const
    {
        const auto n = r_.name();
        return n == QLatin1String("memo") || n == QLatin1String("line") || n == QLatin1String("rect") ||
               n == QLatin1String("picture") || n == QLatin1String("rich");
    }

    void readInclude(Band* b)
    {
        checkAttributes({"block", "file", "left", "top", "width", "suffix"});
        const QString block = str("block");
        if (block.isEmpty()) fail(QStringLiteral("<include> thiếu tên khối (block)"));
        const QString file = str("file", QStringLiteral("BLOCKS.XML"));
        const QString path = fileInFolder(blockDir_, file);
        if (path.isEmpty())
            fail(QStringLiteral("không tìm thấy tệp khối '%1' trong %2").arg(file, blockDir_));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("không mở được tệp khối '%1'").arg(path));
        const double left = num("left", 0), top = num("top", 0), width = num("width", 0);
        // The second Loader has its own reader, so this one stays on the include tag, and the
        // attributes and position remain usable. It shares the Template and is given the blocks
        // file's path as its file name, for messages and relative picture paths.
        Loader sub(f.readAll(), path, t_, blockDir_);
        double h;
        try {
            h = sub.readBlock(block, b, left, top, width, str("suffix"));
        } catch (LoadFailure& e) {
            // The position thrown belongs to the blocks file, so its path is attached before the
            // failure passes through the outer Loader, which would otherwise report its own file.
            // Catching by reference makes the bare throw carry the change.
            if (e.file.isEmpty()) e.file = path;
            throw;
        }
        // Thrown outside the try, so this failure names the including file and the position of the
        // include tag.
        if (h < 0) fail(QStringLiteral("tệp khối '%1' không có khối '%2'").arg(file, block));
        // The band grows to hold the block and never shrinks: height 10 with top 5 and a block of
        // 12 becomes 17, while a band of 30 stays 30.
        b->height = std::max(b->height, top + h);
        r_.skipCurrentElement();
    }

    void readVariable()
    {
        checkAttributes({"name", "value"});
        Variable v;
        v.name = str("name");
        if (v.name.isEmpty()) fail(QStringLiteral("biến thiếu tên"));
        // Taken before readElementText moves the reader to the end tag, so a bad expression is
        // reported where the variable begins.
        const qint64 line = r_.lineNumber(), col = r_.columnNumber();
        v.expression = has("value") ? str("value") : QString();
        QString body = r_.readElementText();
        if (!has("value") && !body.trimmed().isEmpty()) v.expression = body;
        // A variable with no expression, or a blank one, is kept with `parsed` left null and is
        // not an error.
        if (!v.expression.trimmed().isEmpty()) {
            QString err;
            v.parsed = Expression::parse(v.expression, &err);
            if (!v.parsed) failAt(QStringLiteral("biến %1: %2").arg(v.name, err), line, col);
        }
        t_->variables.push_back(std::move(v));
    }

    void readPage()
    {
        checkAttributes({"name", "size", "width", "height", "orientation", "left", "top", "right", "bottom",
                         "columns", "columnWidth", "columnGap", "copies", "visible", "grid", "nUp", "sheet",
                         "sheetOrientation"});
        auto p = std::make_unique<Page>();
        p->name = str("name");
        paperSize(str("size", QStringLiteral("A4")), &p->width, &p->height);
        // The named size only supplies defaults. Size A4 with width 100 gives a page of 100 by
        // 297.
        p->width = num("width", p->width);
        p->height = num("height", p->height);
        QString orient = str("orientation", QStringLiteral("portrait")).trimmed().toLower();
        if (orient == QLatin1String("landscape")) {
            p->landscape = true;
            // Swapped only when still upright, so width 297 and height 210 given together with
            // landscape are not turned back. Portrait does not swap at all.
            if (p->width < p->height) std::swap(p->width, p->height);
        } else if (orient != QLatin1String("portrait")) {
            fail(QStringLiteral("hướng giấy không hợp lệ '%1'").arg(orient));
        }
        p->marginLeft = num("left", 10);
        p->marginTop = num("top", 10);
        p->marginRight = num("right", 10);
        p->marginBottom = num("bottom", 10);
        // Fractions are cut off, so 2.9 columns become 2 and 0.5 becomes 0, which the check below
        // refuses.
        p->columns = static_cast<int>(num("columns", 1));
        p->columnWidth = num("columnWidth", 0);
        p->columnGap = num("columnGap", 0);
        p->copies = static_cast<int>(num("copies", 1));
        p->visible = flag("visible", true);
        if (p->columns < 1 || p->copies < 1) fail(QStringLiteral("số cột và số bản phải từ 1 trở lên"));
        // Something must remain between the margins in both directions; margins that exactly use
        // up the paper are refused too.
        if (p->width <= p->marginLeft + p->marginRight || p->height <= p->marginTop + p->marginBottom)
            fail(QStringLiteral("lề trang lớn hơn khổ giấy"));
        if (has("grid")) {
            p->grid = t_->findGrid(str("grid"));
            if (!p->grid)
                fail(QStringLiteral("lưới '%1' chưa khai báo (khai báo <grid> trước <page>)")
                         .arg(str("grid")));
        } else if (namedGrids() == 1) {
            // A template with one named grid need not repeat its name on each page. With several
            // named grids and no grid attribute the page has none, and col then works only in
            // bands that name a grid.
            p->grid = t_->grids.front().get();
        }
        p->nUp = static_cast<int>(num("nUp", 1));
        if (p->nUp < 1) fail(QStringLiteral("nUp phải từ 1 trở lên"));
        if (p->nUp > 1) {
            paperSize(str("sheet", QStringLiteral("A4")), &p->sheetWidth, &p->sheetHeight);
            const QString so = str("sheetOrientation", QStringLiteral("portrait")).trimmed().toLower();
            if (so == QLatin1String("landscape")) {
                if (p->sheetWidth < p->sheetHeight) std::swap(p->sheetWidth, p->sheetHeight);
            } else if (so != QLatin1String("portrait")) {
                fail(QStringLiteral("hướng giấy không hợp lệ '%1'").arg(so));
            }
            // Whole pages that fit side by side and one above another. A landscape A5 page, 210 x
            // 148 mm, on an upright A4 sheet gives 1 across and 2 down, enough for nUp 2; upright
            // A5 gives 1 by 1 and fails. The added 0.01 mm keeps a page that fits exactly from
            // being lost to floating-point rounding. Pages are not rotated to fit.
            const int across = static_cast<int>((p->sheetWidth + 0.01) / p->width);
            const int down = static_cast<int>((p->sheetHeight + 0.01) / p->height);
            if (across * down < p->nUp)
                fail(QStringLiteral("%1 trang %2 x %3 mm không vừa một tờ %4 x %5 mm")
                         .arg(p->nUp)
                         .arg(p->width)
                         .arg(p->height)
                         .arg(p->sheetWidth)
                         .arg(p->sheetHeight));
        }
        // The starting grid for the bands of this page, replacing whatever the page before left
        // behind.
        curGrid_ = p->grid;
        while (r_.readNextStartElement()) {
            const auto n = r_.name();
            // For bands a page may hold once. The slot is tested before reading, so a duplicate is
            // reported at its own start tag. Data bands and groups may repeat instead and go into
            // `body` in document order.
            auto single = [&](std::unique_ptr<Band>& slot, BandType type) {
                if (slot) fail(QStringLiteral("trang đã có <%1>").arg(n));
                slot = readBand(type, nullptr);
            };
            if (n == QLatin1String("reportTitle"))
                single(p->title, BandType::ReportTitle);
            else if (n == QLatin1String("pageHeader"))
                single(p->pageHeader, BandType::PageHeader);
            else if (n == QLatin1String("columnHeader"))
                single(p->columnHeader, BandType::ColumnHeader);
            else if (n == QLatin1String("pageFooter"))
                single(p->pageFooter, BandType::PageFooter);
            else if (n == QLatin1String("summary"))
                single(p->summary, BandType::Summary);
            else if (n == QLatin1String("data"))
                p->body.push_back(readBand(BandType::Data, nullptr));
            else if (n == QLatin1String("group"))
                p->body.push_back(readGroup(nullptr));
            else
                fail(QStringLiteral("phần tử không hợp lệ <%1> trong <page>").arg(n));
        }
        t_->pages.push_back(std::move(p));
    }

    // Sizes are in millimetres and upright, with the width the smaller; the callers turn them for
    // landscape. Case and surrounding spaces do not matter, so "a4" is accepted.
    void paperSize(const QString& name, double* w, double* h)
    {
        const QString size = name.trimmed().toUpper();
        if (size == QLatin1String("A4")) {
            *w = 210;
            *h = 297;
        } else if (size == QLatin1String("A3")) {
            *w = 297;
            *h = 420;
        } else if (size == QLatin1String("A5")) {
            *w = 148;
            *h = 210;
        } else if (size == QLatin1String("LETTER")) {
            *w = 215.9;
            *h = 279.4;
        } else {
            fail(QStringLiteral("khổ giấy không hợp lệ '%1'").arg(size));
        }
    }

    // `master` is the data band around the group, or null directly under a page. It is handed on
    // unchanged to the header, footer and detail, so a data band inside the group links to that
    // outer data band and not to the group.
    std::unique_ptr<Band> readGroup(Band* master)
    {
        checkAttributes({"name", "condition", "keepTogether", "startNewPage", "reprintOnNewPage"});
        auto g = std::make_unique<Band>();
        g->type = BandType::Group;
        g->sourceLine = static_cast<int>(r_.lineNumber());
        g->name = str("name");
        g->condition = str("condition");
        if (g->condition.trimmed().isEmpty()) fail(QStringLiteral("nhóm thiếu điều kiện (condition)"));
        // The condition is parsed now and the text is kept beside it; a blank one has already been
        // refused.
        g->conditionExpr = expr(g->condition);
        g->keepTogether = flag("keepTogether", false);
        g->startNewPage = flag("startNewPage", false);
        g->reprintOnNewPage = flag("reprintOnNewPage", false);
        // The missing data band is known only after the children are consumed, when the reader has
        // left the start tag.
        const qint64 line = r_.lineNumber(), col = r_.columnNumber();
        while (r_.readNextStartElement()) {
            const auto n = r_.name();
            if (n == QLatin1String("header")) {
                if (g->header) fail(QStringLiteral("nhóm đã có <header>"));
                g->header = readBand(BandType::GroupHeader, master);
            } else if (n == QLatin1String("footer")) {
                if (g->footer) fail(QStringLiteral("nhóm đã có <footer>"));
                g->footer = readBand(BandType::GroupFooter, master);
            } else if (n == QLatin1String("data") || n == QLatin1String("group")) {
                // One data band or one nested group, not both. Deeper grouping is written by
                // nesting, each group holding the next.
                if (!g->details.empty()) fail(QStringLiteral("nhóm chỉ chứa một dải dữ liệu hoặc một nhóm"));
                g->details.push_back(n == QLatin1String("data") ? readBand(BandType::Data, master)
                                                                : readGroup(master));
            } else {
                fail(QStringLiteral("phần tử không hợp lệ <%1> trong <group>").arg(n));
            }
        }
        if (g->details.empty()) failAt(QStringLiteral("nhóm thiếu dải dữ liệu (<data>)"), line, col);
        return g;
    }

    // Reads every band except the group itself, calling itself for children, headers, footers and
    // details. `master` is the enclosing data band and is needed only for masterFields, but other
    // band types pass it down as well.
    std::unique_ptr<Band> readBand(BandType type, Band* master)
    {
        const bool data = type == BandType::Data;
#define BAND_ATTRS                                                                                       \
    "name", "height", "visible", "stretch", "keepTogether", "startNewPage", "grid", "rows", "visibleIf", \
        "styleExpr", "boldIf", "italicIf", "underlineIf"
        // The two lists differ so that an attribute which means nothing for the band type, such as
        // dataset on a header, is refused.
        if (data)
            checkAttributes({BAND_ATTRS, "dataset", "masterFields", "detailFields", "printIfDetailEmpty"});
        else
            checkAttributes({BAND_ATTRS, "printOnFirstPage", "reprintOnNewPage"});
        auto b = std::make_unique<Band>();
        b->type = type;
        b->sourceLine = static_cast<int>(r_.lineNumber());
        b->name = str("name");
        for (const QString& item :
             str("rows").split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
            bool ok = false;
            const double h = item.toDouble(&ok);
            if (!ok || h < 0) fail(QStringLiteral("chiều cao hàng không hợp lệ '%1'").arg(item));
            b->rows.push_back(h);
        }
        // Rows "6, 6, 8" make a band of 20 when height is absent; an explicit height takes
        // precedence even if it differs from the sum. Includes read further down may still raise
        // it.
        double rowsHeight = 0;
        for (double h : b->rows) rowsHeight += h;
        b->height = num("height", rowsHeight);
        if (b->height < 0) fail(QStringLiteral("chiều cao dải âm"));
        readConditions(b.get());
        // Inherited from the enclosing band or page unless the band names its own grid, in which
        // case the name must already be declared.
        b->grid = curGrid_;
        if (has("grid")) {
            b->grid = t_->findGrid(str("grid"));
            if (!b->grid) fail(QStringLiteral("lưới '%1' chưa khai báo").arg(str("grid")));
        }
        // Saved before the children are read and restored at the end, so that a band's own grid
        // does not leak into its siblings. A throw skips the restoring, which does no harm because
        // the Loader is not used for reading afterwards.
        const Grid* savedGrid = curGrid_;
        Band* savedBand = curBand_;
        curGrid_ = b->grid;
        b->visible = flag("visible", true);
        b->stretch = flag("stretch", false);
        b->keepTogether = flag("keepTogether", false);
        b->startNewPage = flag("startNewPage", false);
        if (!data) {
            b->printOnFirstPage = flag("printOnFirstPage", true);
            b->reprintOnNewPage = flag("reprintOnNewPage", false);
        } else {
            b->dataSet = str("dataset");
            if (b->dataSet.isEmpty()) fail(QStringLiteral("dải dữ liệu thiếu nguồn dữ liệu (dataset)"));
            auto fields = [](const QString& s) {
                QStringList l;
                for (const QString& f : s.split(u',', Qt::SkipEmptyParts)) l << f.trimmed();
                return l;
            };
            b->masterFields = fields(str("masterFields"));
            b->detailFields = fields(str("detailFields"));
            // The two lists pair up by position: "A,B" with "X,Y" links A to X and B to Y, so a
            // difference in length leaves a field without a partner.
            if (b->masterFields.size() != b->detailFields.size())
                fail(QStringLiteral("masterFields và detailFields phải có cùng số trường"));
            if (!b->masterFields.isEmpty() && !master)
                fail(QStringLiteral("dải có masterFields phải nằm trong một dải dữ liệu chính"));
            b->printIfDetailEmpty = flag("printIfDetailEmpty", true);
            // A nested data band without masterFields gets no master: it is placed inside the
            // other band but not linked to its record.
            b->master = b->masterFields.isEmpty() ? nullptr : master;
        }
        // The Band stays at this address when its unique_ptr is moved to the caller, so objects
        // and details may keep the raw pointer.
        Band* self = b.get();
        while (r_.readNextStartElement()) {
            const auto n = r_.name();
            // Set before each child, since readCommon checks col and row against these two and an
            // include or nested band reads them too.
            curBand_ = self;
            curGrid_ = self->grid;
            if (n == QLatin1String("include")) {
                readInclude(self);
            } else if (n == QLatin1String("child")) {
                if (b->child) fail(QStringLiteral("dải đã có <child>"));
                // Headers, footers and children get this band's own master, whereas nested data
                // bands and groups get this band as theirs. A child may contain a further child,
                // forming a chain.
                b->child = readBand(BandType::Child, master);
            } else if (data && n == QLatin1String("header")) {
                if (b->header) fail(QStringLiteral("dải đã có <header>"));
                b->header = readBand(BandType::DataHeader, master);
            } else if (data && n == QLatin1String("footer")) {
                if (b->footer) fail(QStringLiteral("dải đã có <footer>"));
                b->footer = readBand(BandType::DataFooter, master);
            } else if (data && n == QLatin1String("data")) {
                b->details.push_back(readBand(BandType::Data, self));
            } else if (data && n == QLatin1String("group")) {
                b->details.push_back(readGroup(self));
            } else if (isObjectElement()) {
                auto o = readObject();
                o->band = self;
                b->objects.push_back(std::move(o));
            } else {
                fail(QStringLiteral("phần tử không hợp lệ <%1> trong dải").arg(n));
            }
        }
        curGrid_ = savedGrid;
        curBand_ = savedBand;
        return b;
    }

    // Reads what all objects share. For kinds that do not admit style, stretch or the appearance
    // names, checkAttributes has already refused those, so the lookups here simply yield defaults.
    void readCommon(ReportObject* o, const Frame& baseFrame)
    {
        o->sourceLine = static_cast<int>(r_.lineNumber());
        o->name = str("name");
        o->geometry = QRectF(num("left", 0), num("top", 0), num("width", 0), num("height", 0));
        if (o->geometry.width() < 0 || o->geometry.height() < 0)
            fail(QStringLiteral("kích thước đối tượng âm"));
        // Column and row placement are independent: an object may take its horizontal place from
        // col and still give top and height in millimetres, or the other way round.
        if (has("col")) {
            if (has("left") || has("width"))
                fail(QStringLiteral("đối tượng đặt theo cột (col) không ghi left, width"));
            if (!curGrid_) fail(QStringLiteral("col cần một lưới (<grid> của mẫu, grid của trang hoặc dải)"));
            o->grid = curGrid_;
            o->col = curGrid_->indexOf(str("col"));
            if (o->col < 0) fail(QStringLiteral("lưới không có cột '%1'").arg(str("col")));
            o->span = static_cast<int>(num("span", 1));
            // Columns are counted from 0 here. In a grid of 5, col index 3 with span 2 ends at 5
            // and fits; span 3 would end at 6 and fails.
            if (o->span < 1 || o->col + o->span > curGrid_->count())
                fail(QStringLiteral("span %1 từ cột '%2' vượt quá %3 cột của lưới")
                         .arg(o->span)
                         .arg(str("col"))
                         .arg(curGrid_->count()));
        } else if (has("span")) {
            fail(QStringLiteral("span cần col"));
        }
        if (has("row")) {
            if (has("top") || has("height"))
                fail(QStringLiteral("đối tượng đặt theo hàng (row) không ghi top, height"));
            const int rows = curBand_ ? static_cast<int>(curBand_->rows.size()) : 0;
            // Written from 1 in the template and stored from 0. Row 2 with rowSpan 2 becomes index
            // 1 and needs at least 3 rows; a band without rows accepts no row at all.
            o->row = static_cast<int>(num("row", 1)) - 1;
            o->rowSpan = static_cast<int>(num("rowSpan", 1));
            if (o->row < 0 || o->rowSpan < 1 || o->row + o->rowSpan > rows)
                fail(QStringLiteral("hàng %1 (rowSpan %2) ngoài %3 hàng của dải (rows)")
                         .arg(o->row + 1)
                         .arg(o->rowSpan)
                         .arg(rows));
        } else if (has("rowSpan")) {
            fail(QStringLiteral("rowSpan cần row"));
        }
        readConditions(o);
        o->visible = flag("visible", true);
        o->style = str("style");
        if (!o->style.isEmpty() && !t_->findStyle(o->style))
            fail(QStringLiteral("kiểu chữ '%1' chưa khai báo (khai báo <style> trước <page>)").arg(o->style));
        QString st = str("stretch", QStringLiteral("none")).trimmed().toLower();
        if (st == QLatin1String("grow"))
            o->stretch = ReportObject::Stretch::Grow;
        else if (st == QLatin1String("max"))
            o->stretch = ReportObject::Stretch::MaxHeight;
        else if (st != QLatin1String("none"))
            fail(QStringLiteral("stretch không hợp lệ '%1' (none/grow/max)").arg(st));
        readAppearance(&o->look, baseFrame);
    }

    // A line or rectangle is drawn with its pen, so the pen is made visible whatever the Frame
    // defaults are.
    void readPen(FrameLine* pen)
    {
        pen->visible = true;
        pen->width = num("lineWidth", 0.5);
        if (has("lineStyle")) pen->style = lineStyle(str("lineStyle"));
        if (has("lineColor")) pen->color = color("lineColor");
    }

    std::unique_ptr<ReportObject> readObject()
    {
        const auto n = r_.name();
        const qint64 line = r_.lineNumber(), col = r_.columnNumber();
        Frame baseFrame;
        // Taking the style's frame as the base lets an object with only frameBottomWidth keep the
        // sides its style shows. An unknown style gives a default frame here and is reported by
        // readCommon.
        if (Style* s = t_->findStyle(str("style"))) baseFrame = s->look.frame;
        if (n == QLatin1String("memo")) {
            checkAttributes({"name", "left", "top", "width", "height", "visible", "style", "stretch", "text",
                             "format", "hideZero", "wordWrap", "allowExpressions", "dataset", "field",
                             PLACEMENT_ATTRS, APPEARANCE_ATTRS});
            auto m = std::make_unique<Memo>();
            readCommon(m.get(), baseFrame);
            m->displayFormat = str("format");
            m->hideZero = flag("hideZero", false);
            m->wordWrap = flag("wordWrap", true);
            m->allowExpressions = flag("allowExpressions", true);
            // Everything needed from the attributes is fetched before readElementText leaves the
            // start tag. That call also raises a reader error when the element contains child
            // elements.
            QString ds = str("dataset"), field = str("field"), attrText = str("text");
            const bool hasText = has("text");
            QString body = r_.readElementText();
            // A binding needs both names and takes the place of any text. Without one, the text
            // attribute is preferred over the element body, even when the attribute is empty.
            if (!ds.isEmpty() || !field.isEmpty()) {
                if (ds.isEmpty() || field.isEmpty())
                    failAt(QStringLiteral("memo cần cả dataset và field"), line, col);
                m->setDataBinding(ds, field);
            } else {
                m->setText(hasText ? attrText : body);
            }
            // Parsed only to find syntax errors while the position is known; the segments are
            // thrown away. With allowExpressions off the text is not checked, so brackets may
            // stand in it freely.
            if (m->allowExpressions) {
                std::vector<TextSegment> segs;
                QString err;
                if (!parseTextTemplate(m->text(), &segs, &err))
                    failAt(QStringLiteral("memo %1: %2").arg(m->name, err), line, col);
            }
            return m;
        }
        if (n == QLatin1String("line")) {
            checkAttributes({"name", "left", "top", "width", "height", "visible", "lineWidth", "lineStyle",
                             "lineColor", PLACEMENT_ATTRS});
            auto l = std::make_unique<LineObject>();
            readCommon(l.get(), baseFrame);
            readPen(&l->pen);
            r_.skipCurrentElement();
            return l;
        }
        if (n == QLatin1String("rect")) {
            checkAttributes({"name", "left", "top", "width", "height", "visible", "lineWidth", "lineStyle",
                             "lineColor", "fill", "stretch", PLACEMENT_ATTRS});
            auto rc = std::make_unique<RectObject>();
            readCommon(rc.get(), baseFrame);
            readPen(&rc->pen);
            if (has("fill")) rc->fill = color("fill");
            // readCommon has also stored the fill attribute as an appearance override. It is
            // dropped so that the rectangle's own `fill` is the single place holding it.
            rc->look.fill.reset();
            r_.skipCurrentElement();
            return rc;
        }
        if (n == QLatin1String("picture")) {
            checkAttributes(
                {"name", "left", "top", "width", "height", "visible", "file", "scale", PLACEMENT_ATTRS});
            auto p = std::make_unique<Picture>();
            readCommon(p.get(), baseFrame);
            QString sc = str("scale", QStringLiteral("keepAspect")).trimmed().toLower();
            if (sc == QLatin1String("stretch"))
                p->scale = Picture::Scale::Stretch;
            else if (sc == QLatin1String("keepaspect"))
                p->scale = Picture::Scale::KeepAspect;
            else if (sc == QLatin1String("center"))
                p->scale = Picture::Scale::Center;
            else
                fail(QStringLiteral("scale không hợp lệ '%1'").arg(sc));
            QString file = str("file");
            QString body = r_.readElementText().trimmed();
            if (!file.isEmpty()) {
                // A relative path starts from the folder of the file being read, so a picture in a
                // block is looked up beside the blocks file and not beside the template.
                QString path =
                    QFileInfo(file).isAbsolute() ? file : QFileInfo(file_).absolutePath() + u'/' + file;
                if (!p->image.load(path))
                    failAt(QStringLiteral("không đọc được ảnh '%1'").arg(file), line, col);
            } else if (!body.isEmpty()) {
                // Used only when no file is named. fromBase64 skips characters outside its
                // alphabet, so line breaks in the embedded text do no harm. With neither a file
                // nor a body the image stays empty without an error.
                if (!p->image.loadFromData(QByteArray::fromBase64(body.toLatin1())))
                    failAt(QStringLiteral("ảnh nhúng không hợp lệ"), line, col);
            }
            return p;
        }
        checkAttributes({"name", "left", "top", "width", "height", "visible", "style", "stretch",
                         PLACEMENT_ATTRS, APPEARANCE_ATTRS});
        auto rt = std::make_unique<RichText>();
        readCommon(rt.get(), baseFrame);
        // Child elements are an error to readElementText, so the HTML has to be escaped or wrapped
        // in CDATA in the template.
        rt->html = r_.readElementText();
        std::vector<TextSegment> segs;
        QString err;
        if (!parseTextTemplate(rt->html, &segs, &err))
            failAt(QStringLiteral("rich %1: %2").arg(rt->name, err), line, col);
        return rt;
    }

    QXmlStreamReader r_;
    // Used in error messages and as the starting point for relative picture paths.
    QString file_;
    Template* t_;
    QString blockDir_;
    // Null outside a band, in which case readCommon counts no rows.
    Band* curBand_ = nullptr;
    // Points into the Template's grids, or is null when no grid applies; it is never owned here.
    const Grid* curGrid_ = nullptr;
};

}  // namespace

bool loadTemplate(const QByteArray& xml, const QString& fileName, Template* out, QString* error,
                  const QString& blockDir)
{
    // The old contents go before anything is read, so a failed load does not keep the former
    // template. After a false result `out` holds whatever was read up to the failure and should
    // not be used.
    out->clear();
    out->fileName = fileName;
    // Declared outside the try because the handler still needs it to name the file in the message.
    Loader l(xml, fileName, out, blockDir);
    try {
        l.run();
    } catch (const LoadFailure& f) {
        // `error` may be null, and it is left untouched on success. Only LoadFailure is caught;
        // other exceptions, such as running out of memory, pass to the caller.
        if (error) *error = l.formatError(f);
        return false;
    }
    return true;
}

}  // namespace rpt
