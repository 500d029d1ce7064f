/*
 * Answers questions about a report template held as a tree of pages, bands and objects, and
 * computes the geometry of objects placed on grids and rows. Two walks over the tree carry most of
 * it: layoutBand() writes object geometry, while collect() flattens the bands for allBands(), on
 * which the expression walk and the object and band searches rest. Memo text is parsed on first
 * use and cached until the text is set again. Changing a grid column moves nothing until layout()
 * runs. The pointers returned stay owned by the template.
 */
#include "platform/report/Template.h"

namespace rpt {

void AppearanceOverride::applyTo(Appearance* a) const
{
    // A value left unset keeps what the style gave. The frame is replaced whole, so an override
    // cannot change one side and inherit the other three.
    if (fontFamily) a->fontFamily = *fontFamily;
    if (fontSize) a->fontSize = *fontSize;
    if (bold) a->bold = *bold;
    if (italic) a->italic = *italic;
    if (underline) a->underline = *underline;
    if (textColor) a->textColor = *textColor;
    if (fill) a->fill = *fill;
    if (halign) a->halign = *halign;
    if (valign) a->valign = *valign;
    if (frame) a->frame = *frame;
}

void Memo::setText(const QString& text)
{
    text_ = text;
    dataSet_.clear();
    dataField_.clear();
    parsed_ = false;
}

void Memo::setDataBinding(const QString& dataSet, const QString& field)
{
    QString f = field;
    // Quotes inside the name are doubled to keep the quoted field intact: A"B in source ds gives
    // [ds."A""B"].
    f.replace(u'"', QLatin1String("\"\""));
    text_ = QStringLiteral("[%1.\"%2\"]").arg(dataSet, f);
    dataSet_ = dataSet;
    dataField_ = field;
    parsed_ = false;
}

const std::vector<TextSegment>& Memo::segments() const
{
    if (!parsed_) {
        parsed_ = true;
        // The result is cached, so allowExpressions must be set before the first call; changing it
        // later has no effect until the text is set again.
        valid_ = !allowExpressions || parseTextTemplate(text_, &segments_);
        if (!allowExpressions || !valid_) {
            // A failed parse may have left some segments behind, so they are dropped and the whole
            // text becomes one literal segment. Empty text gives no segments.
            segments_.clear();
            if (!text_.isEmpty()) segments_.push_back({text_, nullptr});
        }
    }
    return segments_;
}

bool Memo::segmentsValid() const
{
    // Called for its side effect: valid_ means nothing until the text has been parsed.
    segments();
    return valid_;
}

int Grid::indexOf(const QString& key) const
{
    bool isNumber = false;
    const int n = key.trimmed().toInt(&isNumber);
    // A key that reads as a number is never tried as a name. With three columns "2" gives 1, while
    // "0" and "4" give -1.
    if (isNumber) return n >= 1 && n <= count() ? n - 1 : -1;
    for (int i = 0; i < count(); ++i)
        if (columns[i].name.compare(key.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Grid::setWidth(int column, double mm)
{
    if (column < 0 || column >= count()) return;
    columns[column].mm = std::max(0.0, mm);
    // edges() looks at the share first, so a share left here would make it ignore the new width.
    columns[column].share = 0;
}

std::vector<double> Grid::edges(double available) const
{
    const double total = width > 0 ? width : available;
    double fixed = 0, shares = 0;
    for (const Column& c : columns) {
        if (c.share > 0)
            shares += c.share;
        else
            fixed += c.mm;
    }
    // With 190 mm in total, 40 mm fixed and shares of 1 and 2, one share is 50 mm and the columns
    // get 50 and 100. When the fixed widths exceed the total, shares shrink to 0 and the edges run
    // past it.
    const double perShare = shares > 0 ? std::max(0.0, total - fixed) / shares : 0;
    std::vector<double> out;
    out.reserve(columns.size() + 1);
    double x = 0;
    out.push_back(x);
    for (const Column& c : columns) {
        x += c.share > 0 ? c.share * perShare : c.mm;
        out.push_back(x);
    }
    return out;
}

double Page::columnAreaWidth() const
{
    if (columns <= 1) return printableWidth();
    if (columnWidth > 0) return columnWidth;
    // Three columns on 190 mm with a 5 mm gap: (190 - 10) / 3 = 60 mm each.
    return (printableWidth() - columnGap * (columns - 1)) / columns;
}

void Template::clear()
{
    name.clear();
    fileName.clear();
    styles.clear();
    variables.clear();
    grids.clear();
    sources.clear();
    pages.clear();
}

Grid* Template::findGrid(const QString& n) const
{
    // Unnamed grids are skipped so that an empty name finds nothing.
    for (const auto& g : grids)
        if (!g->name.isEmpty() && g->name.compare(n, Qt::CaseInsensitive) == 0) return g.get();
    return nullptr;
}

Page* Template::findPage(const QString& n) const
{
    for (const auto& p : pages)
        if (p->name.compare(n, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

namespace {
void layoutBand(const Page& page, Band* b, bool inColumn)
{
    if (!b) return;
    const double area = inColumn ? page.columnAreaWidth() : page.printableWidth();
    for (auto& o : b->objects) {
        if (o->grid && o->col >= 0) {
            const double avail = o->gridWidth > 0 ? o->gridWidth : area - o->gridLeft;
            const std::vector<double> e = o->grid->edges(avail);
            // Both ends are clamped to the column count, the last valid index into the edges. In a
            // grid of four, col 2 with span 5 covers columns 2 and 3.
            const int first = std::min(o->col, o->grid->count());
            const int last = std::min(o->col + o->span, o->grid->count());
            // setLeft() keeps the right edge and so alters the width; the width must be set after
            // it.
            o->geometry.setLeft(o->gridLeft + e[first]);
            o->geometry.setWidth(e[last] - e[first]);
        }
        if (o->row >= 0 && !b->rows.empty()) {
            double top = 0, h = 0;
            for (int i = 0; i < static_cast<int>(b->rows.size()); ++i) {
                if (i < o->row)
                    top += b->rows[i];
                else if (i < o->row + o->rowSpan)
                    h += b->rows[i];
            }
            // Rows of 5, 6 and 7 mm with row 1 and rowSpan 2 give top 5 and height 13. Left and
            // width stay as the grid step left them.
            o->geometry = QRectF(o->geometry.left(), top, o->geometry.width(), h);
        }
    }
    layoutBand(page, b->header.get(), inColumn);
    for (auto& d : b->details) layoutBand(page, d.get(), inColumn);
    layoutBand(page, b->footer.get(), inColumn);
    layoutBand(page, b->child.get(), inColumn);
}
}  // namespace

void Template::layout()
{
    for (const auto& p : pages) {
        layoutBand(*p, p->pageHeader.get(), false);
        layoutBand(*p, p->title.get(), false);
        layoutBand(*p, p->columnHeader.get(), true);
        // Body bands and the column header are laid over one data column, the other bands over the
        // full printable width. Nested bands inherit the choice.
        for (auto& b : p->body) layoutBand(*p, b.get(), true);
        layoutBand(*p, p->summary.get(), false);
        layoutBand(*p, p->pageFooter.get(), false);
    }
}

Style* Template::findStyle(const QString& n) const
{
    for (const auto& s : styles)
        if (s->name.compare(n, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

namespace {
void collect(Band* b, std::vector<Band*>* out)
{
    if (!b) return;
    out->push_back(b);
    collect(b->header.get(), out);
    for (auto& d : b->details) collect(d.get(), out);
    collect(b->footer.get(), out);
    collect(b->child.get(), out);
}
}  // namespace

std::vector<Band*> Template::allBands() const
{
    std::vector<Band*> out;
    for (const auto& p : pages) {
        collect(p->pageHeader.get(), &out);
        collect(p->title.get(), &out);
        collect(p->columnHeader.get(), &out);
        for (auto& b : p->body) collect(b.get(), &out);
        collect(p->summary.get(), &out);
        collect(p->pageFooter.get(), &out);
    }
    return out;
}

void Template::forEachExpression(const std::function<void(const Expression&, const Band*)>& fn) const
{
    for (const Variable& v : variables)
        if (v.parsed) fn(*v.parsed, nullptr);
    auto conditions = [&](const auto& x) {
        // Generic because bands and objects have these five members in common but no base class.
        for (const auto* e : {&x.visibleIf, &x.styleExpr, &x.boldIf, &x.italicIf, &x.underlineIf})
            if (*e) fn(**e, nullptr);
    };
    for (Band* b : allBands()) {
        if (b->conditionExpr) fn(*b->conditionExpr, nullptr);
        conditions(*b);
        for (const auto& o : b->objects) {
            conditions(*o);
            if (o->kind == ReportObject::MemoKind) {
                for (const TextSegment& s : static_cast<const Memo&>(*o).segments())
                    if (s.expr) fn(*s.expr, b);
            } else if (o->kind == ReportObject::RichTextKind) {
                // Rich text is parsed afresh on each walk into a local list, so the callback
                // should not keep the reference it gets. Text that does not parse contributes
                // nothing.
                std::vector<TextSegment> segs;
                if (parseTextTemplate(static_cast<const RichText&>(*o).html, &segs))
                    for (const TextSegment& s : segs)
                        if (s.expr) fn(*s.expr, b);
            }
        }
    }
}

QStringList Template::fieldsOf(const QString& dataSet) const
{
    QStringList out;
    auto add = [&](const QString& f) {
        const QString u = f.toUpper();
        if (!out.contains(u)) out << u;
    };
    forEachExpression([&](const Expression& e, const Band*) {
        forEachNode(e.root(), [&](const ExprNode& n) {
            // In a field node, name holds the source and field the column.
            if (n.kind == ExprNode::Field && n.name.compare(dataSet, Qt::CaseInsensitive) == 0) add(n.field);
        });
    });
    for (Band* b : allBands()) {
        if (b->dataSet.compare(dataSet, Qt::CaseInsensitive) == 0)
            for (const QString& f : b->detailFields) add(f);
        // A detail band's masterFields are read from its master's source, so they count for that
        // source and not for the band's own.
        if (b->master && b->master->dataSet.compare(dataSet, Qt::CaseInsensitive) == 0)
            for (const QString& f : b->masterFields) add(f);
    }
    return out;
}

ReportObject* Template::findObject(const QString& n) const
{
    for (Band* b : allBands())
        for (auto& o : b->objects)
            if (o->name.compare(n, Qt::CaseInsensitive) == 0) return o.get();
    return nullptr;
}

Band* Template::findBand(const QString& n) const
{
    for (Band* b : allBands())
        if (b->name.compare(n, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

Appearance Template::resolve(const ReportObject& o) const
{
    Appearance a;
    // An unknown style name leaves the built-in defaults, with the object's own settings still
    // applied. Conditions such as boldIf play no part here.
    if (!o.style.isEmpty())
        if (Style* s = findStyle(o.style)) a = s->look;
    o.look.applyTo(&a);
    return a;
}

}  // namespace rpt
