#include "platform/report/TemplateLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace rpt {

namespace {

struct LoadFailure {
    QString message;
    qint64 line, column;
};

class Loader {
public:
    Loader(const QByteArray& xml, const QString& fileName, Template* t) : r_(xml), file_(fileName), t_(t) {}

    void run()
    {
        while (!r_.atEnd()) {
            r_.readNext();
            if (r_.isStartElement()) {
                if (r_.name() != QLatin1String("report"))
                    fail(QStringLiteral("phần tử gốc phải là <report>, gặp <%1>").arg(r_.name()));
                readReport();
                break;
            }
        }
        if (r_.hasError()) fail(r_.errorString());
        if (t_->pages.empty() && !r_.hasError()) fail(QStringLiteral("mẫu không có trang nào (<page>)"));
    }

    QString formatError(const LoadFailure& f) const
    {
        return QStringLiteral("%1, dòng %2, cột %3: %4").arg(file_).arg(f.line).arg(f.column).arg(f.message);
    }

private:
    [[noreturn]] void fail(const QString& msg) { throw LoadFailure{msg, r_.lineNumber(), r_.columnNumber()}; }
    [[noreturn]] void failAt(const QString& msg, qint64 line, qint64 col)
    {
        throw LoadFailure{msg, line, col};
    }

    void checkAttributes(std::initializer_list<const char*> allowed)
    {
        for (const QXmlStreamAttribute& a : r_.attributes()) {
            bool ok = false;
            for (const char* n : allowed)
                if (a.name() == QLatin1String(n)) ok = true;
            if (!ok) fail(QStringLiteral("thuộc tính không hợp lệ '%1' của <%2>").arg(a.name(), r_.name()));
        }
    }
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
    std::shared_ptr<const Expression> expr(const QString& text)
    {
        QString src = text.trimmed();
        if (src.startsWith(u'[') && src.endsWith(u']')) src = src.mid(1, src.size() - 2);
        QString err;
        auto e = Expression::parse(src, &err);
        if (!e) fail(QStringLiteral("biểu thức '%1': %2").arg(src, err));
        return e;
    }

#define APPEARANCE_ATTRS                                                                                \
    "font", "size", "bold", "italic", "underline", "color", "fill", "align", "valign", "frame",         \
        "frameWidth", "frameStyle", "frameColor", "frameLeftStyle", "frameTopStyle", "frameRightStyle", \
        "frameBottomStyle", "frameLeftWidth", "frameTopWidth", "frameRightWidth", "frameBottomWidth"

    // Reads appearance attributes over `base` (the style's frame for objects).
    void readAppearance(AppearanceOverride* o, const Frame& baseFrame)
    {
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
        static const char* sides[] = {"Left", "Top", "Right", "Bottom"};
        bool anyFrame = has("frame") || has("frameWidth") || has("frameStyle") || has("frameColor");
        for (const char* s : sides) {
            anyFrame = anyFrame ||
                       has(QStringLiteral("frame%1Style").arg(QLatin1String(s)).toLatin1().constData()) ||
                       has(QStringLiteral("frame%1Width").arg(QLatin1String(s)).toLatin1().constData());
        }
        if (!anyFrame) return;
        Frame f = baseFrame;
        FrameLine* lines[] = {&f.left, &f.top, &f.right, &f.bottom};
        if (has("frame")) {
            QString v = str("frame").trimmed().toLower();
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
        for (FrameLine* l : lines) {
            if (has("frameWidth")) l->width = num("frameWidth", 0.5);
            if (has("frameStyle")) l->style = lineStyle(str("frameStyle"));
            if (has("frameColor")) l->color = color("frameColor");
        }
        for (int i = 0; i < 4; ++i) {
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
        while (r_.readNextStartElement()) {
            if (r_.name() == QLatin1String("style")) {
                readStyle();
            } else if (r_.name() == QLatin1String("variable")) {
                readVariable();
            } else if (r_.name() == QLatin1String("page")) {
                readPage();
            } else {
                fail(QStringLiteral("phần tử không hợp lệ <%1> trong <report>").arg(r_.name()));
            }
        }
    }

    void readStyle()
    {
        checkAttributes({"name", APPEARANCE_ATTRS});
        auto s = std::make_unique<Style>();
        s->name = str("name");
        if (s->name.isEmpty()) fail(QStringLiteral("kiểu chữ thiếu tên"));
        AppearanceOverride o;
        readAppearance(&o, Frame());
        o.applyTo(&s->look);
        t_->styles.push_back(std::move(s));
        r_.skipCurrentElement();
    }

    void readVariable()
    {
        checkAttributes({"name", "value"});
        Variable v;
        v.name = str("name");
        if (v.name.isEmpty()) fail(QStringLiteral("biến thiếu tên"));
        const qint64 line = r_.lineNumber(), col = r_.columnNumber();
        v.expression = has("value") ? str("value") : QString();
        QString body = r_.readElementText();
        if (!has("value") && !body.trimmed().isEmpty()) v.expression = body;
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
                         "columns", "columnWidth", "columnGap", "copies", "visible"});
        auto p = std::make_unique<Page>();
        p->name = str("name");
        QString size = str("size", QStringLiteral("A4")).trimmed().toUpper();
        if (size == QLatin1String("A4")) {
            p->width = 210;
            p->height = 297;
        } else if (size == QLatin1String("A3")) {
            p->width = 297;
            p->height = 420;
        } else if (size == QLatin1String("A5")) {
            p->width = 148;
            p->height = 210;
        } else if (size == QLatin1String("LETTER")) {
            p->width = 215.9;
            p->height = 279.4;
        } else
            fail(QStringLiteral("khổ giấy không hợp lệ '%1'").arg(size));
        p->width = num("width", p->width);
        p->height = num("height", p->height);
        QString orient = str("orientation", QStringLiteral("portrait")).trimmed().toLower();
        if (orient == QLatin1String("landscape")) {
            p->landscape = true;
            if (p->width < p->height) std::swap(p->width, p->height);
        } else if (orient != QLatin1String("portrait")) {
            fail(QStringLiteral("hướng giấy không hợp lệ '%1'").arg(orient));
        }
        p->marginLeft = num("left", 10);
        p->marginTop = num("top", 10);
        p->marginRight = num("right", 10);
        p->marginBottom = num("bottom", 10);
        p->columns = static_cast<int>(num("columns", 1));
        p->columnWidth = num("columnWidth", 0);
        p->columnGap = num("columnGap", 0);
        p->copies = static_cast<int>(num("copies", 1));
        p->visible = flag("visible", true);
        if (p->columns < 1 || p->copies < 1) fail(QStringLiteral("số cột và số bản phải từ 1 trở lên"));
        if (p->width <= p->marginLeft + p->marginRight || p->height <= p->marginTop + p->marginBottom)
            fail(QStringLiteral("lề trang lớn hơn khổ giấy"));
        while (r_.readNextStartElement()) {
            const auto n = r_.name();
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

    std::unique_ptr<Band> readGroup(Band* master)
    {
        checkAttributes({"name", "condition", "keepTogether", "startNewPage", "reprintOnNewPage"});
        auto g = std::make_unique<Band>();
        g->type = BandType::Group;
        g->sourceLine = static_cast<int>(r_.lineNumber());
        g->name = str("name");
        g->condition = str("condition");
        if (g->condition.trimmed().isEmpty()) fail(QStringLiteral("nhóm thiếu điều kiện (condition)"));
        g->conditionExpr = expr(g->condition);
        g->keepTogether = flag("keepTogether", false);
        g->startNewPage = flag("startNewPage", false);
        g->reprintOnNewPage = flag("reprintOnNewPage", false);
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

    std::unique_ptr<Band> readBand(BandType type, Band* master)
    {
        const bool data = type == BandType::Data;
        if (data)
            checkAttributes({"name", "height", "visible", "stretch", "keepTogether", "startNewPage",
                             "dataset", "masterFields", "detailFields", "printIfDetailEmpty"});
        else
            checkAttributes({"name", "height", "visible", "stretch", "keepTogether", "startNewPage",
                             "printOnFirstPage", "reprintOnNewPage"});
        auto b = std::make_unique<Band>();
        b->type = type;
        b->sourceLine = static_cast<int>(r_.lineNumber());
        b->name = str("name");
        b->height = num("height", 0);
        if (b->height < 0) fail(QStringLiteral("chiều cao dải âm"));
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
            if (b->masterFields.size() != b->detailFields.size())
                fail(QStringLiteral("masterFields và detailFields phải có cùng số trường"));
            if (!b->masterFields.isEmpty() && !master)
                fail(QStringLiteral("dải có masterFields phải nằm trong một dải dữ liệu chính"));
            b->printIfDetailEmpty = flag("printIfDetailEmpty", true);
            b->master = b->masterFields.isEmpty() ? nullptr : master;
        }
        Band* self = b.get();
        while (r_.readNextStartElement()) {
            const auto n = r_.name();
            if (n == QLatin1String("child")) {
                if (b->child) fail(QStringLiteral("dải đã có <child>"));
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
            } else if (n == QLatin1String("memo") || n == QLatin1String("line") ||
                       n == QLatin1String("rect") || n == QLatin1String("picture") ||
                       n == QLatin1String("rich")) {
                auto o = readObject();
                o->band = self;
                b->objects.push_back(std::move(o));
            } else {
                fail(QStringLiteral("phần tử không hợp lệ <%1> trong dải").arg(n));
            }
        }
        return b;
    }

    void readCommon(ReportObject* o, const Frame& baseFrame)
    {
        o->sourceLine = static_cast<int>(r_.lineNumber());
        o->name = str("name");
        o->geometry = QRectF(num("left", 0), num("top", 0), num("width", 0), num("height", 0));
        if (o->geometry.width() < 0 || o->geometry.height() < 0)
            fail(QStringLiteral("kích thước đối tượng âm"));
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
        if (Style* s = t_->findStyle(str("style"))) baseFrame = s->look.frame;
        if (n == QLatin1String("memo")) {
            checkAttributes({"name", "left", "top", "width", "height", "visible", "style", "stretch", "text",
                             "format", "hideZero", "wordWrap", "allowExpressions", "dataset", "field",
                             APPEARANCE_ATTRS});
            auto m = std::make_unique<Memo>();
            readCommon(m.get(), baseFrame);
            m->displayFormat = str("format");
            m->hideZero = flag("hideZero", false);
            m->wordWrap = flag("wordWrap", true);
            m->allowExpressions = flag("allowExpressions", true);
            QString ds = str("dataset"), field = str("field"), attrText = str("text");
            const bool hasText = has("text");
            QString body = r_.readElementText();
            if (!ds.isEmpty() || !field.isEmpty()) {
                if (ds.isEmpty() || field.isEmpty())
                    failAt(QStringLiteral("memo cần cả dataset và field"), line, col);
                m->setDataBinding(ds, field);
            } else {
                m->setText(hasText ? attrText : body);
            }
            if (m->allowExpressions) {
                std::vector<TextSegment> segs;
                QString err;
                if (!parseTextTemplate(m->text(), &segs, &err))
                    failAt(QStringLiteral("memo %1: %2").arg(m->name, err), line, col);
            }
            return m;
        }
        if (n == QLatin1String("line")) {
            checkAttributes(
                {"name", "left", "top", "width", "height", "visible", "lineWidth", "lineStyle", "lineColor"});
            auto l = std::make_unique<LineObject>();
            readCommon(l.get(), baseFrame);
            readPen(&l->pen);
            r_.skipCurrentElement();
            return l;
        }
        if (n == QLatin1String("rect")) {
            checkAttributes({"name", "left", "top", "width", "height", "visible", "lineWidth", "lineStyle",
                             "lineColor", "fill", "stretch"});
            auto rc = std::make_unique<RectObject>();
            readCommon(rc.get(), baseFrame);
            readPen(&rc->pen);
            if (has("fill")) rc->fill = color("fill");
            rc->look.fill.reset();
            r_.skipCurrentElement();
            return rc;
        }
        if (n == QLatin1String("picture")) {
            checkAttributes({"name", "left", "top", "width", "height", "visible", "file", "scale"});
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
                QString path =
                    QFileInfo(file).isAbsolute() ? file : QFileInfo(file_).absolutePath() + u'/' + file;
                if (!p->image.load(path))
                    failAt(QStringLiteral("không đọc được ảnh '%1'").arg(file), line, col);
            } else if (!body.isEmpty()) {
                if (!p->image.loadFromData(QByteArray::fromBase64(body.toLatin1())))
                    failAt(QStringLiteral("ảnh nhúng không hợp lệ"), line, col);
            }
            return p;
        }
        checkAttributes(
            {"name", "left", "top", "width", "height", "visible", "style", "stretch", APPEARANCE_ATTRS});
        auto rt = std::make_unique<RichText>();
        readCommon(rt.get(), baseFrame);
        rt->html = r_.readElementText();
        std::vector<TextSegment> segs;
        QString err;
        if (!parseTextTemplate(rt->html, &segs, &err))
            failAt(QStringLiteral("rich %1: %2").arg(rt->name, err), line, col);
        return rt;
    }

    QXmlStreamReader r_;
    QString file_;
    Template* t_;
};

}  // namespace

bool loadTemplate(const QByteArray& xml, const QString& fileName, Template* out, QString* error)
{
    out->clear();
    out->fileName = fileName;
    Loader l(xml, fileName, out);
    try {
        l.run();
    } catch (const LoadFailure& f) {
        if (error) *error = l.formatError(f);
        return false;
    }
    return true;
}

}  // namespace rpt
