/*
 * Lays a report template out into prepared pages. run() binds the names in expressions to data
 * slots, special values or variables; pass() then walks pages, groups and rows, and showBand()
 * builds a band and places it at y_, breaking or splitting where it does not fit. Expressions read
 * shared state (slot cursors, aggregates, page and line numbers), so a cursor must stand on the
 * right row before a band is built. The total of pages is filled in after one layout where it
 * cannot affect it, otherwise a second pass is made. Pages sharing a sheet are combined last.
 */
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

#include "platform/report/Engine_p.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

namespace rpt::detail {

namespace {

constexpr double kMeasureDpi = 1200;  // the PDF writer's resolution: measuring matches printing
// Slack in millimetres for comparing sums of doubles, so that a band ending exactly at the limit
// still counts as fitting.
constexpr double kEps = 1e-6;

// Ids stored in a node's index when its slot is kSpecialSlot.
enum Special { PageNo = 1, TotalPages, Today, Now, LineNo };
// Slots from 0 up are data sources and -1 means unbound, so special names and variables take
// values below that.
constexpr int kSpecialSlot = -2;
constexpr int kVariableSlot = -3;

double pxToMm(double px)
{
    // An inch is 25.4 mm, so 1200 pixels make 25.4 mm and one millimetre is about 47.24 pixels.
    return px * 25.4 / kMeasureDpi;
}
double mmToPx(double mm)
{
    return mm * kMeasureDpi / 25.4;
}

QString normalizeBreaks(QString s)
{
    if (s.contains(u'\r')) {
        // The pair must go first; replacing single returns first would turn one Windows line break
        // into two.
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(u'\r', u'\n');
    }
    return s;
}

// Where a value waiting for the total of pages goes in its item's text until the page is read.
constexpr QChar kLateMark(0x1e);

// The layout met something that reads a text or a visibility waiting for the total of pages (a
// split through it): it starts again in two passes.
struct NeedTwoPasses {};

// One switch for the whole process, read by planLateTotal() when a run starts.
bool gTwoPassesForced = false;

bool refersToTotal(const Expression& e)
{
    bool any = false;
    forEachNode(e.root(), [&](const ExprNode& n) {
        // Looks at the binding, not at the name, so it gives an answer only after bindExpression()
        // has run over the expression.
        if (n.kind == ExprNode::Ident && n.slot == kSpecialSlot && n.index == TotalPages) any = true;
    });
    return any;
}

// Whether an expression needs nothing but the page number and the total of pages (constants,
// operators, functions of those): it can wait until the total is known, long after the rows it
// printed beside are gone. A division is left out: its warning belongs to the preparation.
bool waitsOnlyForTotal(const ExprNode& n)
{
    switch (n.kind) {
        case ExprNode::Literal:
            return true;
        case ExprNode::Ident:
            // Other special names, such as the line number, and variables are refused: their value
            // would have changed by the time the text is finished.
            return n.slot == kSpecialSlot && (n.index == PageNo || n.index == TotalPages);
        case ExprNode::Unary:
        case ExprNode::Binary:
            if (n.op == ExprNode::Div || n.op == ExprNode::IntDiv || n.op == ExprNode::Mod) return false;
            break;
        case ExprNode::Call:
            break;
        case ExprNode::Field:
        case ExprNode::Aggregate:
            return false;
    }
    // An operator or function can wait only when each of its arguments can.
    for (const auto& a : n.args)
        if (!waitsOnlyForTotal(*a)) return false;
    return true;
}

// Covers the horizontal alignment alone, as the flags serve to measure a text's height.
int alignFlags(const Appearance& a)
{
    int f = 0;
    switch (a.halign) {
        case HAlign::Left:
            f |= Qt::AlignLeft;
            break;
        case HAlign::Center:
            f |= Qt::AlignHCenter;
            break;
        case HAlign::Right:
            f |= Qt::AlignRight;
            break;
        case HAlign::Justify:
            f |= Qt::AlignJustify;
            break;
    }
    return f;
}

}  // namespace

void setTwoPassesForced(bool forced)
{
    gTwoPassesForced = forced;
}

// What an item waiting for the total of pages still needs, one rule per template object.
class LateRules final : public PendingTexts {
public:
    struct Rule {
        std::shared_ptr<const Expression> visibleIf;             // null: the item shows
        std::vector<std::shared_ptr<const Expression>> waiting;  // its text's late values, in order
        QString format;
        bool hideZero = false;
        bool alone = false;  // the memo is one [expression]: the item keeps the value it shows
    };
    std::vector<Rule> rules;

    // Completes one waiting item once the page count is known. It returns false when the item
    // turns out not to show, and otherwise writes the late values into its text.
    bool finish(PreparedItem& it, int page, int totalPages) const override
    {
        // A small evaluation context with just the two page numbers. The field and aggregate stubs
        // are there for the interface: waitsOnlyForTotal() lets no such node into a rule.
        struct Context final : EvalContext {
            int page = 0, total = 0;
            Value field(const ExprNode&) override { return Value(); }
            Value aggregate(const ExprNode&) override { return Value(); }
            Value identifier(const ExprNode& n) override
            {
                if (n.index == PageNo) return Value::fromInt(page);
                if (n.index == TotalPages) return Value::fromInt(total);
                return Value();
            }
        } ctx;
        // Pages are counted from 0 inside and from 1 in print.
        ctx.page = page + 1;
        ctx.total = totalPages;
        const Rule& r = rules[it.pending];
        // Cleared before anything else so that the item no longer counts as waiting, whichever way
        // this returns.
        it.pending = -1;
        if (r.visibleIf && !r.visibleIf->eval(ctx).toBool()) return false;
        if (r.waiting.empty()) return true;
        // A text with n marks splits into n + 1 parts, and a value goes between neighbours. "Page
        // 3 of " followed by a mark gives that part and an empty one; with a total of 12 the
        // result is "Page 3 of 12". lateMemoText() has made sure that marks and rules agree in
        // number.
        const QStringList parts = it.text.split(kLateMark);
        QString text = parts[0];
        Value last;
        for (size_t k = 0; k < r.waiting.size(); ++k) {
            last = r.waiting[k]->eval(ctx);
            // A hidden zero leaves nothing in place of its mark, for example total minus page
            // number on the last page.
            if (!(r.hideZero && last.numericZero())) text += formatValue(r.format, last);
            text += parts[static_cast<int>(k) + 1];
        }
        it.text = normalizeBreaks(text);
        if (r.alone && !it.text.isEmpty() &&
            (last.isNumber() || last.type() == Value::Date || last.type() == Value::DateTime))
            it.value = last;
        return true;
    }
};

Engine::Engine(Template& tpl, const QHash<QString, std::shared_ptr<DataSource>>& sources,
               QStringList* warnings, EngineOptions options)
    : tpl_(tpl),
      sources_(sources),
      warnings_(warnings),
      options_(options),
      measureDevice_(8, 8, QImage::Format_ARGB32)
{
    // Dots per metre: 1200 / 0.0254 rounds to 47244. The tiny image is never painted on; it lends
    // its resolution to the font metrics and text layouts.
    const int dpm = qRound(kMeasureDpi / 0.0254);
    measureDevice_.setDotsPerMeterX(dpm);
    measureDevice_.setDotsPerMeterY(dpm);
}

Engine::~Engine() = default;

Value Engine::Slot::read(int row, int field) const
{
    // Reads cell() and not value(), so that exact decimals reach the expressions.
    return ds->cell(row, field);
}

// Reports each distinct text once. Rows repeat the same trouble, and so does a second pass.
void Engine::warn(const QString& w)
{
    if (warned_.contains(w)) return;
    warned_.insert(w);
    if (warnings_) *warnings_ << w;
}

int Engine::slotOf(const QString& name) const
{
    // The looked-up name is upper-cased but the keys are stored as given, so sources must be
    // registered under upper-case names. -1 means no such source.
    return slotByName_.value(name.toUpper(), -1);
}

// Prepares what stays fixed during the run: a slot per source and, per template object, the
// indexes of its image, look and origin in the prepared report. It appends to slots_ and placing_
// without clearing them, so one engine serves one run.
void Engine::setup(PreparedReport* out)
{
    out_ = out;
    for (auto it = sources_.constBegin(); it != sources_.constEnd(); ++it) {
        Slot s;
        s.name = it.key();
        s.ds = it.value().get();
        for (int f = 0; f < s.ds->fieldCount(); ++f) s.kinds.push_back(s.ds->fieldKind(f));
        slotByName_.insert(it.key(), static_cast<int>(slots_.size()));
        slots_.push_back(std::move(s));
    }
    for (Band* b : tpl_.allBands()) {
        // Runs parallel to the band's objects; build() pairs the two by position, so an entry is
        // added for every object, whatever its kind.
        std::vector<Placing>& band = placing_[b];
        for (const auto& o : b->objects) {
            Placing pl;
            if (o->kind == ReportObject::PictureKind) {
                // The index is the list's size before the push, the place the image is about to
                // take; looks and sources below work the same way.
                pl.image = static_cast<int>(out_->imagesRef().size());
                out_->imagesRef().push_back(static_cast<const Picture&>(*o).image);
            }
            pl.look = static_cast<int>(out_->looksRef().size());
            out_->looksRef().push_back(makeLook(*o, tpl_.resolve(*o)));
            pl.source = static_cast<int>(out_->sourcesRef().size());
            const QString format =
                o->kind == ReportObject::MemoKind ? static_cast<const Memo&>(*o).displayFormat : QString();
            out_->sourcesRef().push_back({o->name, b->name, format});
            if (options_.hooks && !o->name.isEmpty()) {
                auto h = options_.hooks->constFind(o->name.toUpper());
                // A pointer into the caller's hash, so the hooks must not change while the report
                // is prepared.
                if (h != options_.hooks->constEnd()) pl.hook = &h.value();
            }
            band.push_back(pl);
        }
    }
    // One font metrics cache entry per look under the same index. lookFor() has to enlarge it
    // whenever it adds a look.
    metrics_.resize(out_->looksRef().size());
    evaluatingVar_.assign(tpl_.variables.size(), false);
}

ItemLook Engine::makeLook(const ReportObject& o, const Appearance& a) const
{
    ItemLook L;
    L.look = a;
    QFont f(resolveFontFamily(L.look.fontFamily));
    // A look without a positive size falls back to 10 points.
    f.setPointSizeF(L.look.fontSize > 0 ? L.look.fontSize : 10);
    f.setBold(L.look.bold);
    f.setItalic(L.look.italic);
    f.setUnderline(L.look.underline);
    L.font = f;
    if (o.kind == ReportObject::MemoKind) L.wordWrap = static_cast<const Memo&>(o).wordWrap;
    if (o.kind == ReportObject::LineKind) L.pen = static_cast<const LineObject&>(o).pen;
    if (o.kind == ReportObject::RectKind) {
        L.pen = static_cast<const RectObject&>(o).pen;
        L.fill = static_cast<const RectObject&>(o).fill;
    }
    if (o.kind == ReportObject::PictureKind) L.scale = static_cast<const Picture&>(o).scale;
    return L;
}

// A division by zero becomes a warning and a NULL, so one bad row does not stop the report. Other
// exceptions, such as a failing source, pass through to the caller.
Value Engine::evaluate(const Expression& e)
{
    try {
        return e.eval(*this);
    } catch (const std::domain_error&) {
        warn(QStringLiteral("biểu thức '%1': chia cho 0").arg(e.text()));
        return Value();
    }
}

bool Engine::holds(const std::shared_ptr<const Expression>& e)
{
    // The pointer is dereferenced unchecked, so callers test first that the expression exists.
    return evaluate(*e).toBool();
}

// Returns the index of the look an object prints with on the current row. Without conditional
// expressions, or for an object without text, that is the fixed look from setup(); otherwise a
// variant is made once and reused.
int Engine::lookFor(const Band& b, const ReportObject& o, int base)
{
    if (o.kind != ReportObject::MemoKind && o.kind != ReportObject::RichTextKind) return base;
    // For each property the object's own expression replaces the band's; the two are not combined.
    const auto& styleE = o.styleExpr ? o.styleExpr : b.styleExpr;
    const auto& boldE = o.boldIf ? o.boldIf : b.boldIf;
    const auto& italicE = o.italicIf ? o.italicIf : b.italicIf;
    const auto& underE = o.underlineIf ? o.underlineIf : b.underlineIf;
    if (!styleE && !boldE && !italicE && !underE) return base;
    QString style = o.style;
    if (styleE) {
        const QString s = evaluate(*styleE).toText().trimmed();
        if (!s.isEmpty()) {
            if (tpl_.findStyle(s))
                style = s;
            else
                warn(QStringLiteral("kiểu chữ '%1' chưa khai báo").arg(s));
        }
    }
    // Three states: -1 without an expression, otherwise 0 or 1. The -1 must survive, because it
    // means the style's own setting is kept.
    const int bold = boldE ? holds(boldE) : -1;
    const int italic = italicE ? holds(italicE) : -1;
    const int under = underE ? holds(underE) : -1;
    // Identifies a variant by object, style and the three states shifted by one. Bold on, no
    // italic expression and underline off end the key in "201".
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(quintptr(&o))
                            .arg(style.toUpper())
                            .arg(bold + 1)
                            .arg(italic + 1)
                            .arg(under + 1);
    auto it = dynamicLooks_.constFind(key);
    if (it != dynamicLooks_.constEnd()) return *it;
    Appearance a;
    // Applied from general to specific: the named style, then what the object sets itself, then
    // the conditions of this row.
    if (Style* s = tpl_.findStyle(style)) a = s->look;
    o.look.applyTo(&a);
    if (bold >= 0) a.bold = bold;
    if (italic >= 0) a.italic = italic;
    if (under >= 0) a.underline = under;
    const int idx = static_cast<int>(out_->looksRef().size());
    out_->looksRef().push_back(makeLook(o, a));
    metrics_.resize(out_->looksRef().size());
    dynamicLooks_.insert(key, idx);
    return idx;
}

// Stores in each node where its value comes from, so that evaluation per row needs no name lookup.
// The container is the band holding the expression and decides when an aggregate is filled and
// cleared; it may be null.
void Engine::bindExpression(const Expression& e, const Band* container)
{
    forEachNode(e.root(), [&](const ExprNode& n) {
        // Wipes any binding from an earlier preparation, since slot and aggregate numbers belong
        // to one run.
        n.slot = -1;
        n.index = -1;
        if (n.kind == ExprNode::Field) {
            n.slot = slotOf(n.name);
            if (n.slot < 0) {
                warn(QStringLiteral("không có nguồn dữ liệu '%1'").arg(n.name));
                return;
            }
            n.index = slots_[n.slot].ds->fieldIndex(n.field);
            if (n.index < 0)
                warn(QStringLiteral("nguồn dữ liệu '%1' không có trường '%2'").arg(n.name, n.field));
        } else if (n.kind == ExprNode::Ident) {
            const QString u = n.name.toUpper();
            static const std::pair<const char*, int> specials[] = {{"PAGE#", PageNo},
                                                                   {"TOTALPAGES#", TotalPages},
                                                                   {"DATE", Today},
                                                                   {"TIME", Now},
                                                                   {"LINE#", LineNo}};
            for (auto& [s, id] : specials)
                if (u == QLatin1String(s)) {
                    n.slot = kSpecialSlot;
                    n.index = id;
                }
            if (n.index == TotalPages) usesTotalPages_ = true;
            // Special names take precedence, so a variable called DATE is not reachable by that
            // name.
            if (n.slot == kSpecialSlot) return;
            // The search does not stop at a match, so the last of several variables with the same
            // name is used.
            for (size_t i = 0; i < tpl_.variables.size(); ++i)
                if (tpl_.variables[i].name.compare(n.name, Qt::CaseInsensitive) == 0) {
                    n.slot = kVariableSlot;
                    n.index = static_cast<int>(i);
                }
            if (n.slot != kVariableSlot) warn(QStringLiteral("biến '%1' chưa được gán").arg(n.name));
        } else if (n.kind == ExprNode::Aggregate) {
            const Band* target = tpl_.findBand(n.field);
            if (!target || target->type != BandType::Data) {
                warn(QStringLiteral("%1: không có dải dữ liệu '%2'").arg(n.name, n.field));
                return;
            }
            // The node keeps its aggregate's number, so aggs_ must keep its order after binding.
            // The same call written twice gets two entries.
            n.index = static_cast<int>(aggs_.size());
            Agg a;
            a.node = &n;
            a.target = target;
            // Just these functions need the smallest and largest value tracked.
            a.range = n.name == QLatin1String("MIN") || n.name == QLatin1String("MAX");
            aggs_.push_back(a);
            const bool running = n.name.startsWith(QLatin1String("RUN"));
            if (container && !running &&
                (container->type == BandType::GroupHeader || container->type == BandType::DataHeader)) {
                // A header shows the total of the rows that follow it: computed before it prints.
                precomputeFor_[container].push_back(n.index);
                return;
            }
            // Fed as rows of the target band print. A SUM in a group footer gathers its group's
            // rows and is cleared after the footer, ready for the next group.
            accumFor_[target].push_back(n.index);
            // Running totals never reset: carried from page to page.
            if (container && !running) resetAfter_[container].push_back(n.index);
        }
    });
}

// Binds the whole template from scratch. Slots must exist by now, as names are resolved against
// them, and whether the total of pages is used is known only afterwards.
void Engine::bindAll()
{
    aggs_.clear();
    accumFor_.clear();
    resetAfter_.clear();
    precomputeFor_.clear();
    usesTotalPages_ = false;
    for (Band* b : tpl_.allBands())
        for (const auto& o : b->objects)
            if (o->kind == ReportObject::MemoKind && !static_cast<const Memo&>(*o).segmentsValid())
                warn(QStringLiteral("memo %1: biểu thức không hợp lệ, in nguyên văn").arg(o->name));
    tpl_.forEachExpression([&](const Expression& e, const Band* b) { bindExpression(e, b); });
}

// Picks the cheapest way to lay out: one pass if no expression names the total, one pass with late
// values if it merely shows, two passes otherwise.
void Engine::run(PreparedReport* out)
{
    out->clear();
    setup(out);
    bindAll();
    // Remembered before the layout so that startPage() reports no finished pages while they still
    // have to be combined.
    for (const auto& p : tpl_.pages) sheets_ = sheets_ || p->nUp > 1;
    if (!usesTotalPages_) {
        pass();
    } else if (planLateTotal()) {
        deferring_ = true;
        try {
            pass();
            out_->finishPending(late_, out_->pageCount());
        } catch (const NeedTwoPasses&) {
            // The layout stopped part way, so its pages and running state are discarded before the
            // two full passes.
            restart();
            twoPasses();
        }
        deferring_ = false;
    } else {
        twoPasses();
    }
    // Comes after the total is settled, so the total counts template pages and not the sheets they
    // are combined on.
    composeSheets();
}

// Returns to the state before the first page. Open repeated headers are dropped too, since an
// exception may have left them on the list; looks and detail indexes stay valid and are kept.
void Engine::restart()
{
    out_->clearPages();
    pageOrigin_.clear();
    repeat_.clear();
    for (Agg& a : aggs_) clearAgg(a);
    for (Slot& s : slots_) s.cursor = 0;
}

// The first pass only counts and sees a total of 0; the second prints with the page count it
// found.
void Engine::twoPasses()
{
    deferring_ = false;
    totalPages_ = 0;
    out_->setCounting(true);
    counting_ = true;
    pass();
    totalPages_ = out_->pageCount();
    restart();
    out_->setCounting(false);
    counting_ = false;
    pass();
}

// Whether the report can be laid out once and the total of pages filled in afterwards: the total
// may show in texts and decide whether items show, as long as neither can move or size anything.
// Whatever else reads it (band conditions and visibility, styles, variables, growing texts, rich
// texts, pictures, an object's script, the layout check) needs it during the layout: two passes.
bool Engine::planLateTotal()
{
    late_ = std::make_shared<LateRules>();
    // Forgets rules assigned earlier, because the indexes refer to the new, still empty rule list.
    for (auto& band : placing_)
        for (Placing& pl : band) pl.late = -1;
    if (gTwoPassesForced || options_.problems) return false;
    auto reads = [](const std::shared_ptr<const Expression>& e) { return e && refersToTotal(*e); };
    for (const Variable& v : tpl_.variables)
        if (reads(v.parsed)) return false;
    for (Band* b : tpl_.allBands()) {
        if (reads(b->conditionExpr) || reads(b->visibleIf) || reads(b->styleExpr) || reads(b->boldIf) ||
            reads(b->italicIf) || reads(b->underlineIf))
            return false;
        std::vector<Placing>& placing = placing_[b];
        for (size_t k = 0; k < b->objects.size(); ++k) {
            const ReportObject& o = *b->objects[k];
            if (reads(o.styleExpr) || reads(o.boldIf) || reads(o.italicIf) || reads(o.underlineIf))
                return false;
            LateRules::Rule rule;
            if (reads(o.visibleIf)) {
                const bool plain = o.kind == ReportObject::MemoKind || o.kind == ReportObject::LineKind ||
                                   o.kind == ReportObject::RectKind;
                // Even a plain object must have a condition that can be evaluated after its row is
                // gone.
                if (!plain || !waitsOnlyForTotal(o.visibleIf->root())) return false;
                rule.visibleIf = o.visibleIf;
            }
            if (o.kind == ReportObject::RichTextKind) {
                std::vector<TextSegment> segs;
                if (parseTextTemplate(static_cast<const RichText&>(o).html, &segs))
                    for (const TextSegment& seg : segs)
                        if (reads(seg.expr)) return false;
            }
            if (o.kind == ReportObject::MemoKind) {
                const auto& m = static_cast<const Memo&>(o);
                for (const TextSegment& seg : m.segments()) {
                    // Segments not reading the total are left out of the rule; lateMemoText()
                    // evaluates them during the layout.
                    if (!reads(seg.expr)) continue;
                    if (!waitsOnlyForTotal(seg.expr->root())) return false;
                    rule.waiting.push_back(seg.expr);
                }
                rule.format = m.displayFormat;
                rule.hideZero = m.hideZero;
                rule.alone = m.segments().size() == 1;
            }
            // Nothing here waits, so the object keeps late at -1 and prints the usual way.
            if (!rule.visibleIf && rule.waiting.empty()) continue;
            if (o.stretch == ReportObject::Stretch::Grow || placing[k].hook) return false;
            placing[k].late = static_cast<int>(late_->rules.size());
            late_->rules.push_back(std::move(rule));
        }
    }
    return true;
}

void Engine::composeSheets()
{
    bool any = false;
    for (const auto& p : tpl_.pages) any = any || p->nUp > 1;
    if (!any) return;
    // Several template pages on one sheet: read the pages back and lay them out again.
    const int n = out_->pageCount();
    std::vector<PreparedPage> pages;
    pages.reserve(n);
    // Copied out because clearPages() removes the originals before the sheets are built.
    for (int i = 0; i < n; ++i) pages.push_back(*out_->page(i));
    out_->clearPages();
    for (size_t i = 0; i < pages.size();) {
        // pageOrigin_ holds the template page of each prepared page in the same order.
        const Page* tp = pageOrigin_[i];
        if (tp->nUp <= 1) {
            PreparedPage& dst = out_->addPage(pages[i].size, pages[i].landscape);
            dst.continues = pages[i].continues;
            dst.bodyTop = pages[i].bodyTop;
            dst.footerTop = pages[i].footerTop;
            dst.items = std::move(pages[i++].items);
            continue;
        }
        PreparedPage& sheet =
            out_->addPage(QSizeF(tp->sheetWidth, tp->sheetHeight), tp->sheetWidth > tp->sheetHeight);
        // How many pages fit side by side, at least one. The hundredth of a millimetre absorbs
        // rounding: a 420 mm sheet with 210 mm pages gives 2.
        const int across = std::max(1, static_cast<int>((tp->sheetWidth + 0.01) / tp->width));
        // A sheet also ends where the template page changes, so it may stay partly empty.
        for (int k = 0; k < tp->nUp && i < pages.size() && pageOrigin_[i] == tp; ++k, ++i) {
            // Fills row by row: with two across, the fourth page (k = 3) goes to column 1 of row
            // 1.
            const QPointF offset((k % across) * tp->width, (k / across) * tp->height);
            for (PreparedItem& it : pages[i].items) {
                it.rect.translate(offset);
                sheet.items.push_back(std::move(it));
            }
        }
    }
}

void Engine::pass()
{
    pageIndex_ = -1;
    for (const auto& p : tpl_.pages) {
        if (!p->visible) continue;
        // Copies are laid out again in full, and page numbers run on through them.
        for (int c = 0; c < p->copies; ++c) runPage(*p);
    }
}

void Engine::runPage(const Page& p)
{
    page_ = &p;
    startPage(true);
    for (const auto& b : p.body) runItem(*b);
    if (p.summary && p.summary->visible) showBand(*p.summary, false);
    endPage();
}

// The lowest y a band may reach. On a 297 mm page with a 10 mm margin and an 8 mm footer that is
// 279.
double Engine::limit() const
{
    double bottom = page_->height - page_->marginBottom;
    if (page_->pageFooter && page_->pageFooter->visible) bottom -= page_->pageFooter->height;
    return bottom;
}

double Engine::columnX() const
{
    const Page& p = *page_;
    if (p.columns <= 1) return p.marginLeft;
    // Without a set width the columns share the printable width less the gaps: 210 mm with margins
    // of 10 and two columns 10 apart gives 90 each, and the second starts at 110.
    double w = p.columnWidth > 0
                   ? p.columnWidth
                   : (p.width - p.marginLeft - p.marginRight - p.columnGap * (p.columns - 1)) / p.columns;
    return p.marginLeft + col_ * (w + p.columnGap);
}

// Opens a page and prints its frame in order: page header, title on the first page, column header,
// then the headers of groups and data still running. What remains below dataTop_ is for rows.
void Engine::startPage(bool first)
{
    // Called before the new page is added, so the count names pages that will not change any more.
    // A counting pass or pages still to be combined report nothing.
    if (options_.pageDone && !counting_ && !sheets_ && out_->pageCount() > 0)
        (*options_.pageDone)(out_->pageCount());
    out_->addPage(QSizeF(page_->width, page_->height), page_->landscape).continues = !first;
    pageOrigin_.push_back(page_);
    pageIndex_ = out_->pageCount() - 1;
    firstOfRun_ = first;
    y_ = page_->marginTop;
    col_ = 0;
    colTop_ = dataTop_ = -1e9;  // nothing counts as "top" until the data area starts
    // Frame bands must not break the page, or starting a page would start another one.
    noBreak_ = true;
    const Band* ph = page_->pageHeader.get();
    if (ph && ph->visible && (!first || ph->printOnFirstPage)) showBand(*ph, false);
    if (first && page_->title && page_->title->visible) showBand(*page_->title, false);
    colTop_ = y_;
    if (page_->columnHeader && page_->columnHeader->visible) showBand(*page_->columnHeader, true);
    // These headers print again with the totals computed for them, since a header's precomputed
    // aggregates are not cleared when it has printed.
    for (const Band* r : repeat_) showBand(*r, true);
    dataTop_ = y_;
    out_->lastPage().bodyTop = y_;
    noBreak_ = false;
}

// Closes the page with its footer, which is set at a fixed place above the bottom margin and not
// at y_; limit() has kept that room free.
void Engine::endPage()
{
    const Band* pf = page_->pageFooter.get();
    if (pf && pf->visible) {
        if (!(firstOfRun_ && !pf->printOnFirstPage)) {
            std::vector<PreparedItem> items;
            build(*pf, &items);
            const double top = page_->height - page_->marginBottom - pf->height;
            out_->lastPage().footerTop = top;
            auto& dst = out_->lastPage().items;
            const size_t from = dst.size();
            for (PreparedItem& it : items) {
                it.rect.translate(page_->marginLeft, top);
                dst.push_back(std::move(it));
            }
            if (options_.problems) checkBounds(dst, from);
        }
        // Done even where the first page leaves its footer out, so the next footer shows its own
        // page's rows alone.
        resetAggregates(*pf);
    }
}

// Moves on to the next column if there is one, otherwise to a new page. forceNewPage skips the
// remaining columns.
void Engine::breakPage(bool forceNewPage)
{
    if (!forceNewPage && page_->columns > 1 && col_ + 1 < page_->columns) {
        ++col_;
        // Columns start below the page header and title, at the height the first one had.
        y_ = colTop_;
        noBreak_ = true;
        if (page_->columnHeader && page_->columnHeader->visible) showBand(*page_->columnHeader, true);
        for (const Band* r : repeat_) showBand(*r, true);
        dataTop_ = y_;
        noBreak_ = false;
        return;
    }
    endPage();
    startPage(false);
}

// Runs fn so that its output stays together where possible. When a band inside does not fit,
// showBand() throws, the output is taken back, and fn runs again on a fresh page or column; fn
// must therefore set its own cursor and be able to run twice.
template <class F>
void Engine::keep(bool enabled, F&& fn)
{
    if (!enabled) {
        fn();
        return;
    }
    // Records what a rollback needs: the place, the number of items on the page, the aggregates
    // and the number of repeated headers.
    KeepScope s{nextKeepId_++, pageIndex_, col_, y_, out_->lastPage().items.size(), aggs_, repeat_.size()};
    keeps_.push_back(&s);
    struct Pop {
        std::vector<KeepScope*>& v;
        // Unregisters the scope on exceptions as well, so an outer scope's retry finds the list in
        // order.
        ~Pop() { v.pop_back(); }
    } pop{keeps_};
    try {
        fn();
    } catch (const KeepRestart& r) {
        // Meant for an enclosing scope, which will take back this one's output too.
        if (r.id != s.id) throw;
        // Cutting the last page's items is enough, because a restart is thrown only while the
        // scope's page is still the current one.
        out_->lastPage().items.resize(s.items);
        // Must precede the break: the page footer printed there may show totals, and the rows
        // taken back do not belong in them.
        aggs_ = s.aggs;
        repeat_.resize(s.repeatDepth);
        // Allows one restart. If the block does not fit on the fresh page either, it is broken
        // like ordinary bands.
        s.retrying = true;
        breakPage(false);
        fn();
    }
}

void Engine::runItem(const Band& b)
{
    if (!b.visible) return;
    if (b.type != BandType::Group) {
        runData(b, {});
        return;
    }
    // Collects nested groups from the outermost in, following the first detail of each, down to
    // the data band whose rows they divide.
    std::vector<const Band*> chain;
    const Band* x = &b;
    while (x && x->type == BandType::Group) {
        chain.push_back(x);
        x = x->details.empty() ? nullptr : x->details.front().get();
    }
    if (x) runData(*x, chain);
}

QString Engine::keyOf(int slot, int row, const QStringList& fields)
{
    const Slot& s = slots_[slot];
    QString key;
    for (const QString& f : fields) {
        int idx = s.ds->fieldIndex(f);
        if (idx < 0) {
            warn(QStringLiteral("nguồn dữ liệu '%1' không có trường '%2'").arg(s.name, f));
            continue;
        }
        key += s.read(row, idx).toText();
        // The separator keeps the fields apart: without it "AB" with "C" and "A" with "BC" would
        // give the same key.
        key += QChar(0x1f);
    }
    return key;
}

// Selects the rows a data band prints: the whole source for an independent band, otherwise those
// matching the master's current row. The master's cursor must already stand on that row.
RowList Engine::rowsFor(const Band& d, int slot)
{
    const DataSource* src = slots_[slot].ds;
    if (d.masterFields.isEmpty() || !d.master) return RowList(src);
    const int ms = slotOf(d.master->dataSet);
    if (ms < 0 || !slots_[ms].has(0)) return {};
    auto it = detailIndex_.find(&d);
    if (it == detailIndex_.end()) {
        QHash<QString, std::vector<int>> index;
        const int n = src->rowCount();
        // Built on first use and kept for the whole run, so finding a master's rows is one hash
        // lookup and not a scan. Rows of a key keep their source order.
        for (int r = 0; r < n; ++r) index[keyOf(slot, r, d.detailFields)].push_back(r);
        it = detailIndex_.insert(&d, std::move(index));
    }
    auto hit = it->constFind(keyOf(ms, slots_[ms].cursor, d.masterFields));
    if (hit != it->constEnd()) return RowList(*hit);
    return {};
}

// Tells whether one of the visible detail bands has rows for the current master row, looking
// through groups to the data band beneath.
bool Engine::anyDetailRows(const Band& d)
{
    for (const auto& det : d.details) {
        const Band* x = det.get();
        while (x && x->type == BandType::Group) x = x->details.empty() ? nullptr : x->details.front().get();
        if (!x || !x->visible) continue;
        int s = slotOf(x->dataSet);
        if (s >= 0 && !rowsFor(*x, s).empty()) return true;
    }
    return false;
}

void Engine::runData(const Band& d, const std::vector<const Band*>& groups)
{
    if (!d.visible) return;
    const int slot = slotOf(d.dataSet);
    if (slot < 0) {
        warn(QStringLiteral("dải %1: không có nguồn dữ liệu '%2'").arg(d.name, d.dataSet));
        return;
    }
    const RowList rows = rowsFor(d, slot);
    if (rows.empty()) return;
    Slot& s = slots_[slot];
    // Remembered so that headers added below can be removed together once the rows are done.
    const size_t depth = repeat_.size();
    if (d.header && d.header->visible) {
        precompute(*d.header, d, slot, rows, 0, kAllRows);
        // The header prints before any row, so its fields are read from the first one.
        s.cursor = rows[0];
        showBand(*d.header, true);
        if (d.header->reprintOnNewPage) repeat_.push_back(d.header.get());
    }
    // kAllRows leaves the end open, so the levels below ask for row after row and never need the
    // row count in advance.
    runLevel(d, slot, groups, 0, rows, 0, kAllRows);
    // Removed before the footer, so a footer moving to a new page does not bring the header back.
    repeat_.resize(depth);
    if (d.footer && d.footer->visible) {
        s.cursor = rows[rows.size() - 1];
        showBand(*d.footer, true);
    }
}

// Splits rows b up to e into runs with an equal group condition and prints each with its header
// and footer, calling itself for the next level. After the last level the rows themselves are
// printed.
void Engine::runLevel(const Band& d, int slot, const std::vector<const Band*>& groups, size_t level,
                      const RowList& rows, size_t b, size_t e)
{
    if (level == groups.size()) {
        printRows(d, slot, rows, b, e);
        return;
    }
    const Band& g = *groups[level];
    int& cursor = slots_[slot].cursor;
    size_t i = b;
    while (i < e && rows.has(i)) {
        cursor = rows[i];
        const Value v = evaluate(*g.conditionExpr);
        size_t j = i + 1;
        // Only neighbours are compared, so rows must arrive sorted by the condition: values A A B
        // A make three groups, rows 0-1, 2 and 3.
        for (; j < e && rows.has(j); ++j) {
            cursor = rows[j];
            if (evaluate(*g.conditionExpr).compare(v) != 0) break;
        }
        keep(g.keepTogether, [&] {
            // The search above has moved the cursor past the group's start, and a retry begins
            // here again, so it is set anew.
            cursor = rows[i];
            if (g.startNewPage && !atTop()) breakPage(true);
            const size_t depth = repeat_.size();
            if (g.header && g.header->visible) {
                precompute(*g.header, d, slot, rows, i, j);
                cursor = rows[i];
                showBand(*g.header, true);
                if (g.reprintOnNewPage || g.header->reprintOnNewPage) repeat_.push_back(g.header.get());
            }
            // Inner groups are confined to i up to j, so they end with the outer group even if
            // their own value continues.
            runLevel(d, slot, groups, level + 1, rows, i, j);
            repeat_.resize(depth);
            // The footer reads the group's last row; row j is already the next group's first.
            cursor = rows[j - 1];
            if (g.footer && g.footer->visible) showBand(*g.footer, true);
        });
        i = j;
    }
}

void Engine::printRows(const Band& d, int slot, const RowList& rows, size_t b, size_t e)
{
    int& cursor = slots_[slot].cursor;
    for (size_t i = b; i < e && rows.has(i); ++i) {
        // Set before the tests below, which evaluate on this row and look up its details.
        cursor = rows[i];
        if (d.visibleIf && !holds(d.visibleIf)) continue;  // its details go with it
        if (!d.printIfDetailEmpty && !d.details.empty() && !anyDetailRows(d)) continue;
        keep(d.keepTogether, [&] {
            // Inside the kept block, so that a retry also tells the source again which row is
            // being printed before the details run.
            moveTo(slot, rows[i]);
            // Line numbers start at 1 for the first row of each run of rows, that is in every
            // innermost group.
            lineNo_ = static_cast<int>(i - b + 1);
            showBand(d, true);
            for (const auto& det : d.details) runItem(*det);
        });
    }
}

// Prints one band at the current position: build it, find it a place, add its items to the page,
// then update the aggregates and print its child band. Groups, rows and page frame come through
// here, except the page footer.
void Engine::showBand(const Band& b, bool inColumn)
{
    if (!b.visible || (b.visibleIf && !holds(b.visibleIf))) return;
    if (b.startNewPage && !noBreak_ && !atTop()) breakPage(true);
    std::vector<PreparedItem> items;
    items.reserve(b.objects.size());
    double h = build(b, &items);
    // With a limit of 279, a 12 mm band at y 270 would end at 282 and moves on. At the top moving
    // gains nothing, so the splitting below takes over.
    if (!noBreak_ && y_ + h > limit() + kEps && !atTop()) {
        for (KeepScope* s : keeps_) {
            // The outermost block that can still move is chosen. It must have begun in this
            // column, below its top and not yet been retried, otherwise restarting would gain no
            // room.
            if (!s->retrying && s->page == pageIndex_ && s->col == col_ && s->y > dataTop_ + kEps)
                throw KeepRestart{s->id};
        }
        breakPage(false);
        items.clear();
        h = build(b, &items);  // page numbers may have changed
    }
    if (options_.problems) checkItems(b, items);
    const double x = inColumn ? columnX() : page_->marginLeft;
    // Items are built relative to their band; this shifts them to their place on the page.
    auto place = [&](std::vector<PreparedItem>& part) {
        auto& dst = out_->lastPage().items;
        const size_t from = dst.size();
        for (PreparedItem& it : part) {
            it.rect.translate(x, y_);
            dst.push_back(std::move(it));
        }
        if (options_.problems) checkBounds(dst, from);
    };
    // Even at the top of a sheet it runs past the page footer: what fits goes on this sheet, the rest
    // on the next ones. Bands of the page frame cannot move on, nor can a picture taller than the room.
    while (y_ + h > limit() + kEps) {
        std::vector<PreparedItem> rest;
        // The cut is the height used on this sheet. A 300 mm band with 200 mm of room cut at 195
        // leaves 105 for the next sheet, where the loop tests again.
        const double cut = noBreak_ ? 0 : splitItems(items, limit() - y_, &rest);
        if (cut <= kEps) {
            const QString name = b.name.isEmpty() ? QStringLiteral("(không tên)") : b.name;
            throw LayoutError{
                QStringLiteral("Dải %1 cao %2 mm, không vừa chỗ in còn lại của một trang (%3 mm); "
                               "cần sửa mẫu báo cáo")
                    .arg(name)
                    .arg(h, 0, 'f', 1)
                    .arg(std::max(0.0, limit() - y_), 0, 'f', 1)};
        }
        place(items);
        breakPage(false);
        items = std::move(rest);
        h -= cut;
    }
    place(items);
    y_ += h;
    // A row counts only once it is placed, so a page footer printed by a break above does not
    // include the row that moved on.
    if (b.type == BandType::Data) accumulate(b);
    // Comes after the band was built, as its texts have just shown these totals.
    resetAggregates(b);
    if (b.child) showBand(*b.child, inColumn);
}

// Turns a band's objects into items with coordinates relative to the band and returns its height,
// leaving the page untouched. showBand() may therefore throw the result away and build again.
double Engine::build(const Band& b, std::vector<PreparedItem>* items)
{
    double h = b.height;
    // Members reused as scratch space to save allocations for each row, so build() must not be
    // entered again while it is running.
    std::vector<size_t>& fill = fill_;
    std::vector<QRectF>& placed = placed_;  // each item's rect as the template placed it
    fill.clear();
    placed.clear();
    const size_t first = items->size();
    const std::vector<Placing>& placing = *placing_.constFind(&b);
    for (size_t k = 0; k < b.objects.size(); ++k) {
        const ReportObject& o = *b.objects[k];
        const Placing& pl = placing[k];
        const LateRules::Rule* rule = nullptr;
        PreparedItem it;
        if (deferring_ && pl.late >= 0) {
            it.pending = pl.late;
            rule = &late_->rules[pl.late];
        }
        // A visibility that waits for the total is not evaluated here; the item is built and
        // LateRules decides later.
        if (!o.visible || (o.visibleIf && !(rule && rule->visibleIf) && !holds(o.visibleIf))) continue;
        it.look = lookFor(b, o, pl.look);
        it.source = pl.source;
        it.rect = o.geometry;
        switch (o.kind) {
            case ReportObject::MemoKind: {
                it.kind = PreparedItem::Text;
                if (rule && !rule->waiting.empty())
                    it.text = lateMemoText(static_cast<const Memo&>(o), rule->waiting);
                else
                    it.text = memoText(static_cast<const Memo&>(o), &it.value);
                if (const BeforePrint* hook = pl.hook) {
                    struct Event : ObjectPrint {
                        Engine* e;
                        const ReportObject* o;
                        const ReportObject& object() const override { return *o; }
                        int page() const override { return e->pageIndex_ + 1; }
                        Value field(const QString& src, const QString& f) const override
                        {
                            return e->fieldByName(src, f);
                        }
                    } ev;
                    ev.e = this;
                    ev.o = &o;
                    ev.text = it.text;
                    (*hook)(ev);
                    // Leaves before the item is stored, so a hidden object neither takes room nor
                    // pushes others down.
                    if (!ev.visible) continue;
                    if (ev.text != it.text) {
                        it.text = ev.text;
                        it.value = Value();  // no longer the value it showed
                    }
                }
                if (o.stretch == ReportObject::Stretch::Grow && !it.text.isEmpty()) {
                    double need = measureText(it.look, it.text, o.geometry.width());
                    // A text grows but never shrinks below its height in the template.
                    if (need > it.rect.height()) it.rect.setHeight(need);
                }
                break;
            }
            case ReportObject::LineKind:
                it.kind = PreparedItem::Line;
                break;
            case ReportObject::RectKind:
                it.kind = PreparedItem::Rect;
                break;
            case ReportObject::PictureKind:
                it.kind = PreparedItem::Picture;
                it.image = pl.image;
                break;
            case ReportObject::RichTextKind: {
                it.kind = PreparedItem::RichText;
                it.text = richText(static_cast<const RichText&>(o));
                if (o.stretch == ReportObject::Stretch::Grow) {
                    double need = measureRich(it.look, it.text, o.geometry.width());
                    if (need > it.rect.height()) it.rect.setHeight(need);
                }
                break;
            }
        }
        if (o.stretch == ReportObject::Stretch::MaxHeight) fill.push_back(items->size());
        // Pushed together with the item after the last skip, so placed[k] always describes item
        // first + k.
        placed.push_back(o.geometry);
        items->push_back(std::move(it));
    }
    // What lies under a grown text moves down by what it grew, so a long text pushes the lines
    // below it instead of running over them.
    std::vector<double>& shift = shift_;
    shift.assign(placed.size(), 0);
    for (size_t g = 0; g < placed.size(); ++g) {
        const double grew = (*items)[first + g].rect.height() - placed[g].height();
        if (grew <= kEps) continue;
        // An object moves if it was placed below the grown one and overlaps it sideways. Where two
        // texts side by side above it grow by 5 and 8 mm, it moves by 8.
        for (size_t k = 0; k < placed.size(); ++k)
            if (k != g && placed[k].top() >= placed[g].bottom() - kEps &&
                placed[k].left() < placed[g].right() - kEps && placed[k].right() > placed[g].left() + kEps)
                shift[k] = std::max(shift[k], grew);
    }
    double lateBottom = 0;  // of the items whose showing waits for the total of pages
    for (size_t k = 0; k < placed.size(); ++k) {
        PreparedItem& it = (*items)[first + k];
        it.rect.translate(0, shift[k]);
        // A band that does not stretch keeps its template height whatever its items need.
        if (!b.stretch) continue;
        if (it.pending >= 0 && late_->rules[it.pending].visibleIf)
            lateBottom = std::max(lateBottom, it.rect.bottom());
        else
            h = std::max(h, it.rect.bottom());
    }
    if (lateBottom > h + kEps) throw NeedTwoPasses{};  // the band's height depends on it
    // Possible only now that the final height is known; these items reach the band's bottom edge,
    // as frames around a growing text do.
    for (size_t i : fill) (*items)[i].rect.setBottom(h);
    return h;
}

QString Engine::memoText(const Memo& m, Value* value)
{
    *value = Value();
    const auto& segs = m.segments();
    if (segs.size() == 1 && !segs[0].expr) return normalizeBreaks(segs[0].literal);
    if (segs.size() == 1) {
        // One value alone: the exports keep it as a number or a date, not only as its text.
        const Value v = evaluate(*segs[0].expr);
        if (m.hideZero && v.numericZero()) return QString();
        const QString text = normalizeBreaks(formatValue(m.displayFormat, v));
        if (!text.isEmpty() && (v.isNumber() || v.type() == Value::Date || v.type() == Value::DateTime)) {
            *value = v;
        }
        return text;
    }
    QString out;
    for (const TextSegment& s : segs) {
        if (!s.expr) {
            out += s.literal;
            continue;
        }
        const Value v = evaluate(*s.expr);
        // A hidden zero drops out while the literal text around it stays.
        if (m.hideZero && v.numericZero()) continue;
        out += formatValue(m.displayFormat, v);
    }
    return normalizeBreaks(out);
}

// Builds a memo's text with a mark in place of each value that waits for the total; the rest is
// evaluated now, while its row is current. Line breaks are normalized when the text is finished.
QString Engine::lateMemoText(const Memo& m, const std::vector<std::shared_ptr<const Expression>>& waiting)
{
    QString out;
    size_t k = 0;
    for (const TextSegment& s : m.segments()) {
        if (!s.expr) {
            out += s.literal;
            continue;
        }
        // The waiting list was filled from these same segments in order, so comparing pointers in
        // step finds each one.
        if (k < waiting.size() && s.expr == waiting[k]) {
            out += kLateMark;
            ++k;
            continue;
        }
        const Value v = evaluate(*s.expr);
        if (m.hideZero && v.numericZero()) continue;
        out += formatValue(m.displayFormat, v);
    }
    // A data value or literal could itself contain the mark, and finishing would then split at the
    // wrong place; two passes need no marks.
    if (out.count(kLateMark) != static_cast<qsizetype>(waiting.size())) throw NeedTwoPasses{};
    return out;
}

QString Engine::richText(const RichText& r)
{
    std::vector<TextSegment> segs;
    if (!parseTextTemplate(r.html, &segs)) return r.html;
    QString out;
    // Values are escaped so that a "<" in the data prints as such, while the literal parts keep
    // their markup.
    for (const TextSegment& s : segs) out += s.expr ? evaluate(*s.expr).toText().toHtmlEscaped() : s.literal;
    return out;
}

int Engine::linesFitting(int look, double heightMm)
{
    auto& fm = metrics_[look];
    if (!fm) fm = std::make_unique<QFontMetricsF>(out_->look(look).font, &measureDevice_);
    const double avail = mmToPx(heightMm - 2 * kTextPadY);
    // The last line needs no leading below it, so one leading is added before dividing: with 34
    // pixels of room, a line spacing of 12 and a leading of 2, 36 / 12 gives 3 lines.
    return avail <= 0 ? 0 : static_cast<int>(std::floor((avail + fm->leading()) / fm->lineSpacing() + kEps));
}

// Breaks a text into the lines it prints as, using the device and side padding measureText() uses,
// so that the split falls where the measured lines end.
QStringList Engine::wrappedLines(int look, const QString& text, double widthMm)
{
    const ItemLook& L = out_->look(look);
    QTextOption opt;
    opt.setWrapMode(L.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    const double w = std::max(mmToPx(widthMm - 2 * kTextPadX), 1.0);
    QStringList lines;
    for (const QString& para : text.split(u'\n')) {
        QTextLayout layout(para, L.font, &measureDevice_);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(w);
            lines << para.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (para.isEmpty()) lines << QString();
        lines.back() += u'\n';  // joining the lines again keeps the paragraph breaks
    }
    return lines;
}

double Engine::splitItems(std::vector<PreparedItem>& items, double room, std::vector<PreparedItem>* rest)
{
    // The cut moves up above whatever cannot be split: a picture, a rich text, a text of which not
    // one line fits above the cut. Texts break between lines; frames and lines are cut in two.
    double cut = room;
    // Moving the cut up can bring it into another item, so the search starts over after each move.
    // The cut strictly rises to some item's top, so the loop ends.
    for (bool moved = true; moved && cut > kEps;) {
        moved = false;
        for (const PreparedItem& it : items) {
            const QRectF& r = it.rect;
            // Items wholly above or below the cut do not matter; the tolerance keeps those merely
            // touching it from counting.
            if (r.top() >= cut - kEps || r.bottom() <= cut + kEps) continue;
            const bool splits =
                it.kind == PreparedItem::Line || it.kind == PreparedItem::Rect ||
                (it.kind == PreparedItem::Text && it.look >= 0 && linesFitting(it.look, cut - r.top()) > 0);
            if (splits) continue;
            cut = r.top();
            moved = true;
            break;
        }
    }
    // A text waiting for the total of pages cannot be cut, and one that moves on would show the page
    // number it was printed with; an item that may not show could have set the cut.
    for (const PreparedItem& it : items)
        if (it.pending >= 0 && it.rect.bottom() > cut + kEps) throw NeedTwoPasses{};
    // Nothing fits above the cut. The items are still untouched and the caller decides what to do.
    if (cut <= kEps) return 0;
    std::vector<PreparedItem> here;
    for (PreparedItem& it : items) {
        const QRectF r = it.rect;
        if (r.bottom() <= cut + kEps) {
            here.push_back(std::move(it));
            continue;
        }
        if (r.top() >= cut - kEps) {
            // What moves on is measured from the top of the next sheet, keeping its distance from
            // the cut.
            it.rect.translate(0, -cut);
            rest->push_back(std::move(it));
            continue;
        }
        PreparedItem first = it, second = std::move(it);
        first.rect.setBottom(cut);
        // The lower piece starts at the top and has the height that was left: a frame from 20 to
        // 120 cut at 80 continues from 0 to 40.
        second.rect = QRectF(r.left(), 0, r.width(), r.bottom() - cut);
        if (first.kind == PreparedItem::Text) {
            const QStringList lines = wrappedLines(first.look, first.text, r.width());
            const int k = std::min<int>(linesFitting(first.look, cut - r.top()), lines.size());
            first.text = lines.mid(0, k).join(QString());
            second.text = lines.mid(k).join(QString());
            // The cut itself now separates the pieces, so a break or blanks at their ends would
            // only add empty space.
            for (QString* t : {&first.text, &second.text}) {
                if (t->endsWith(u'\n')) t->chop(1);
                while (t->endsWith(u' ')) t->chop(1);
            }
            first.value = second.value = -1;  // neither piece shows the whole value any more
            if (second.text.isEmpty()) {
                here.push_back(std::move(first));
                continue;
            }
        }
        here.push_back(std::move(first));
        rest->push_back(std::move(second));
    }
    // Replaced at the end, as the loop above was still reading the original list.
    items = std::move(here);
    return cut;
}

// Returns the height in millimetres a text needs at a given width, with padding above and below.
// The same padding and device serve linesFitting(), which must agree with it.
double Engine::measureText(int look, const QString& text, double widthMm)
{
    if (look < 0) return 0;
    auto& fm = metrics_[look];
    const ItemLook& L = out_->look(look);
    if (!fm) fm = std::make_unique<QFontMetricsF>(L.font, &measureDevice_);
    const double w = mmToPx(widthMm - 2 * kTextPadX);
    double hpx;
    // A single line needs no layout, just the font's height; this spares most rows the costly
    // measuring below.
    if (!text.contains(u'\n') && (!L.wordWrap || fitsOneLine(look, *fm, text, w))) {
        hpx = fm->height();
    } else {
        int flags = alignFlags(L.look) | (L.wordWrap ? Qt::TextWordWrap : 0);
        hpx = fm->boundingRect(QRectF(0, 0, std::max(w, 1.0), 1e9), flags, text).height();
    }
    return pxToMm(hpx) + 2 * kTextPadY;
}

// Whether a text without breaks is no wider than `widthPx`. A growing memo asks it of every row, and
// most texts are plainly narrower than their box, which the advances of their characters alone show:
// kerning and ligatures move a Latin or Vietnamese text's width by far less than the margin kept. A
// text near its box's width, or with characters that shaping may join or place, is shaped.
bool Engine::fitsOneLine(int look, const QFontMetricsF& fm, const QString& text, double widthPx)
{
    constexpr char16_t kSimpleEnd = 0x1F00;  // Latin, Latin Extended Additional (Vietnamese) below it
    if (size_t(look) >= charAdvance_.size()) charAdvance_.resize(size_t(look) + 1);
    std::vector<float>& adv = charAdvance_[size_t(look)];
    // -1 marks a character not measured yet; widths are filled in as characters turn up and kept
    // per look.
    if (adv.empty()) adv.assign(kSimpleEnd, -1.f);
    double sum = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Control characters, combining marks and scripts outside the simple ranges cannot be
        // summed by character, so the whole text is shaped.
        if (u < 0x20 || u >= kSimpleEnd || (u >= 0x0300 && u < 0x1E00))
            return fm.horizontalAdvance(text) <= widthPx;
        float& a = adv[u];
        if (a < 0) a = float(fm.horizontalAdvance(ch));
        sum += a;
    }
    // In a 1000 pixel box a sum of 960 is accepted at once, while 985 lies within the margin and
    // is measured exactly.
    return sum <= widthPx * 0.97 || fm.horizontalAdvance(text) <= widthPx;
}

double Engine::measureRich(int look, const QString& html, double widthMm)
{
    if (look < 0) return 0;
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&measureDevice_);
    doc.setDefaultFont(out_->look(look).font);
    // No document margin, because the text padding is already taken off the width and added to the
    // height.
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(mmToPx(widthMm - 2 * kTextPadX));
    return pxToMm(doc.size().height()) + 2 * kTextPadY;
}

// Adds the current row to one aggregate. Cursors must stand on the row, as the argument is
// evaluated through this engine.
void Engine::accumulateOne(Agg& a)
{
    // Without an argument rows are counted, whatever they hold.
    if (a.node->args.empty()) {
        ++a.count;
        return;
    }
    Value v;
    try {
        v = Expression::evalNode(*a.node->args[0], *this);
    } catch (const std::domain_error&) {
        warn(QStringLiteral("%1: chia cho 0").arg(a.node->name));
        return;
    }
    Decimal d;
    // A value that is no number is left out of the count as well, so the average is taken over the
    // numbers alone: 10, a text and 20 average 15.
    if (!v.toNumber(&d)) return;
    a.sum += d;
    ++a.count;
    if (!a.range) return;
    if (a.min.isNull() || v.compare(a.min) < 0) a.min = Value(d);
    if (a.max.isNull() || v.compare(a.max) > 0) a.max = Value(d);
}

void Engine::clearAgg(Agg& a)
{
    a.sum = Decimal();
    a.count = 0;
    a.min = a.max = Value();
}

void Engine::accumulate(const Band& b)
{
    auto it = accumFor_.constFind(&b);
    if (it == accumFor_.constEnd()) return;
    for (int id : *it) accumulateOne(aggs_[id]);
}

void Engine::resetAggregates(const Band& b)
{
    auto it = resetAfter_.constFind(&b);
    if (it == resetAfter_.constEnd()) return;
    for (int id : *it) clearAgg(aggs_[id]);
}

// Computes a header's aggregates ahead by walking the rows it stands above, then puts the cursors
// back. Rows hidden by the band's condition are skipped, as printRows() will skip them.
void Engine::precompute(const Band& header, const Band& d, int slot, const RowList& rows, size_t b, size_t e)
{
    auto it = precomputeFor_.constFind(&header);
    if (it == precomputeFor_.constEnd()) return;
    // The entries still hold the previous group's totals, as a header's aggregates are not reset
    // after printing.
    for (int id : *it) clearAgg(aggs_[id]);
    int& cursor = slots_[slot].cursor;
    const int saved = cursor;
    for (size_t i = b; i < e && rows.has(i); ++i) {
        cursor = rows[i];
        if (d.visibleIf && !holds(d.visibleIf)) continue;
        for (int id : *it) {
            Agg& a = aggs_[id];
            if (a.target == &d) {
                accumulateOne(a);
                continue;
            }
            for (const auto& det : d.details) {  // a detail band right under the data band
                const Band* x = det.get();
                while (x && x->type == BandType::Group)
                    x = x->details.empty() ? nullptr : x->details.front().get();
                if (x != a.target) continue;
                const int ds = slotOf(x->dataSet);
                if (ds < 0) continue;
                int& dc = slots_[ds].cursor;
                const int dsaved = dc;
                // Depends on the master cursor set at the top of the loop, which selects the
                // detail rows of this very row.
                const RowList detail = rowsFor(*x, ds);
                for (size_t k = 0; detail.has(k); ++k) {
                    dc = detail[k];
                    if (!x->visibleIf || holds(x->visibleIf)) accumulateOne(a);
                }
                // The detail's cursor is restored too, so looking ahead leaves no trace in what
                // prints next.
                dc = dsaved;
            }
        }
    }
    cursor = saved;
}

void Engine::moveTo(int slot, int row)
{
    slots_[slot].cursor = row;
    // Tells the source about a printed row. Other code sets the cursor directly, because looking
    // ahead must not move a dataset that follows the report.
    slots_[slot].ds->rowReached(row);
}

// Lookup by name for print hooks, done anew on each call. An unknown source or field, or a cursor
// without a row, gives NULL.
Value Engine::fieldByName(const QString& source, const QString& field)
{
    const int s = slotOf(source);
    if (s < 0) return Value();
    const Slot& sl = slots_[s];
    const int f = sl.ds->fieldIndex(field);
    if (f < 0 || !sl.has(sl.cursor)) return Value();
    return sl.read(sl.cursor, f);
}

void Engine::problem(const QString& p)
{
    // Writes to options_.problems unchecked, so callers test it first. Repeats are dropped, since
    // rows tend to show the same fault.
    if (problemsSeen_.contains(p)) return;
    problemsSeen_.insert(p);
    *options_.problems << p;
}

void Engine::checkBounds(const std::vector<PreparedItem>& items, size_t from)
{
    const QRectF area(page_->marginLeft, page_->marginTop, page_->printableWidth(),
                      page_->height - page_->marginTop - page_->marginBottom);
    // Allows 0.05 mm so that rounding in the template's measures is not reported.
    const QRectF slack = area.adjusted(-0.05, -0.05, 0.05, 0.05);
    for (size_t i = from; i < items.size(); ++i) {
        const PreparedItem& it = items[i];
        // Normalized because a line may be drawn leftwards or upwards and then has a negative
        // size.
        if (slack.contains(it.rect.normalized())) continue;
        const ItemSource& src = out_->source(it.source);
        problem(QStringLiteral("%1: %2 (dải %3) nằm ngoài vùng in của trang")
                    .arg(tpl_.fileName, src.object.isEmpty() ? it.text : src.object, src.band));
    }
}

void Engine::checkItems(const Band& b, const std::vector<PreparedItem>& items)
{
    auto label = [&](const PreparedItem& it) {
        const ItemSource& src = out_->source(it.source);
        return QStringLiteral("%1 (dải %2)")
            .arg(src.object.isEmpty() ? QStringLiteral("'%1'").arg(it.text) : src.object, b.name);
    };
    std::vector<const PreparedItem*> texts;
    for (const PreparedItem& it : items) {
        if (it.kind != PreparedItem::Text && it.kind != PreparedItem::RichText) continue;
        if (it.rect.width() > kEps && it.rect.height() > kEps) texts.push_back(&it);
        if (it.kind != PreparedItem::Text || it.text.isEmpty() || it.look < 0) continue;
        const ItemLook& L = out_->look(it.look);
        double need = measureText(it.look, it.text, it.rect.width());
        bool fits = need <= it.rect.height() + 0.05;
        // The height says nothing about the width of unwrapped lines, so these are measured one by
        // one. The metrics exist already, as measureText() above has just used them.
        if (fits && !L.wordWrap) {
            auto& fm = metrics_[it.look];
            for (const QString& line : it.text.split(u'\n'))
                if (pxToMm(fm->horizontalAdvance(line)) > it.rect.width() - 2 * kTextPadX + 0.05)
                    fits = false;
        }
        if (!fits)
            problem(QStringLiteral("%1: chữ \"%2\" của %3 không vừa ô %4 x %5 mm")
                        .arg(tpl_.fileName, it.text, label(it))
                        .arg(it.rect.width(), 0, 'f', 1)
                        .arg(it.rect.height(), 0, 'f', 1));
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF x = texts[i]->rect.intersected(texts[j]->rect);
            // Compares each pair once and ignores overlaps thinner than 0.05 mm, which touching
            // boxes can show.
            if (x.width() > 0.05 && x.height() > 0.05)
                problem(QStringLiteral("%1: %2 chồng lên %3")
                            .arg(tpl_.fileName, label(*texts[i]), label(*texts[j])));
        }
}

Value Engine::field(const ExprNode& n)
{
    if (n.slot < 0 || n.index < 0) return Value();
    const Slot& s = slots_[n.slot];
    // Covers empty sources and cursors past the last row; the field then reads as NULL.
    if (!s.has(s.cursor)) return Value();
    return s.read(s.cursor, n.index);
}

Value Engine::identifier(const ExprNode& n)
{
    if (n.slot == kSpecialSlot) {
        switch (n.index) {
            case PageNo:
                // The index counts from 0, the printed number from 1.
                return Value::fromInt(pageIndex_ + 1);
            case TotalPages:
                // Still 0 while pages are being counted.
                return Value::fromInt(totalPages_);
            case Today:
                return Value(QDate::currentDate());
            case Now:
                return Value(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
            case LineNo:
                return Value::fromInt(lineNo_);
        }
        return Value();
    }
    if (n.slot != kVariableSlot || n.index < 0 || n.index >= static_cast<int>(tpl_.variables.size()))
        return Value();
    const Variable& v = tpl_.variables[n.index];
    if (!v.parsed) return Value::fromVariant(v.value);
    if (evaluatingVar_[n.index]) return Value();  // a variable that refers to itself
    evaluatingVar_[n.index] = true;
    // Clears the mark on every way out, including a division by zero thrown by the expression;
    // otherwise the variable would read as NULL for the rest of the run.
    struct Done {
        std::vector<bool>& flags;
        int i;
        ~Done() { flags[i] = false; }
    } done{evaluatingVar_, n.index};
    return v.parsed->eval(*this);
}

Value Engine::aggregate(const ExprNode& n)
{
    // An aggregate without a valid target band was never bound and shows 0.
    if (n.index < 0) return Value::fromInt(0);
    const Agg& a = aggs_[n.index];
    if (n.name == QLatin1String("COUNT") || n.name == QLatin1String("RUNCOUNT"))
        return Value::fromInt(a.count);
    if (n.name == QLatin1String("AVG"))
        return a.count ? Value(a.sum / Decimal::fromInt64(a.count)) : Value::fromInt(0);
    if (n.name == QLatin1String("MIN")) return a.min;
    if (n.name == QLatin1String("MAX")) return a.max;
    // Whatever is left, plain or running, is a sum.
    return Value(a.sum);
}

}  // namespace rpt::detail
