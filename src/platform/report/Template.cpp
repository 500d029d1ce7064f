#include "platform/report/Template.h"

namespace rpt {

void AppearanceOverride::applyTo(Appearance* a) const
{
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
        valid_ = !allowExpressions || parseTextTemplate(text_, &segments_);
        if (!allowExpressions || !valid_) {
            segments_.clear();
            if (!text_.isEmpty()) segments_.push_back({text_, nullptr});
        }
    }
    return segments_;
}

bool Memo::segmentsValid() const
{
    segments();
    return valid_;
}

void Template::clear()
{
    name.clear();
    fileName.clear();
    styles.clear();
    variables.clear();
    pages.clear();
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
    if (!o.style.isEmpty())
        if (Style* s = findStyle(o.style)) a = s->look;
    o.look.applyTo(&a);
    return a;
}

}  // namespace rpt
