#pragma once
// Lays a template out over pages: the band walk, page and column breaks, groups, master-detail,
// aggregates, keep-together. Internal to the report layer; Report::prepare drives it.
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/DataSource.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PrintHook.h"
#include "platform/report/Template.h"

namespace rpt::detail {

// A template that cannot be laid out (a page header or footer taller than its page, a picture taller
// than the room for rows).
struct LayoutError {
    QString message;
};

// Test seam: every report that shows the total of pages is laid out twice (counting, then
// printing), as when the total can change the layout, so tests can compare the two.
void setTwoPassesForced(bool forced);

class LateRules;

struct EngineOptions {
    const QHash<QString, BeforePrint>* hooks = nullptr;  // key: upper-cased object name
    QStringList* problems = nullptr;                     // set: check the layout into it
    // Called with the number of pages finished each time a page is finished for good (never while
    // counting pages, nor when pages are put together on sheets at the end); it may throw to stop.
    const std::function<void(int)>* pageDone = nullptr;
};

// The rows a data band prints: a list (a detail's rows for its master row), or every row of its
// source in order, which a source still reading may not have yet: has() reads up to the row asked.
class RowList {
public:
    RowList() = default;
    explicit RowList(std::vector<int> rows) : rows_(std::move(rows)) {}
    explicit RowList(const DataSource* all) : all_(all) {}
    bool has(size_t i) const { return all_ ? all_->hasRow(static_cast<int>(i)) : i < rows_.size(); }
    bool empty() const { return !has(0); }
    int operator[](size_t i) const { return all_ ? static_cast<int>(i) : rows_[i]; }
    // Every row of a source still reading is read first.
    size_t size() const { return all_ ? static_cast<size_t>(all_->rowCount()) : rows_.size(); }

private:
    std::vector<int> rows_;
    const DataSource* all_ = nullptr;
};
// As the end of a range: up to the last row, however many there turn out to be.
constexpr size_t kAllRows = static_cast<size_t>(-1);

class Engine : public EvalContext {
public:
    Engine(Template& tpl, const QHash<QString, std::shared_ptr<DataSource>>& sources, QStringList* warnings,
           EngineOptions options = {});
    ~Engine() override;
    void run(PreparedReport* out);

    Value field(const ExprNode& node) override;
    Value identifier(const ExprNode& node) override;
    Value aggregate(const ExprNode& node) override;

private:
    struct Slot {
        QString name;
        DataSource* ds = nullptr;
        int cursor = 0;
        std::vector<FieldKind> kinds;  // per field: whether texts are numbers or dates
        mutable int known = 0;         // rows known to exist
        Value read(int row, int field) const;
        bool has(int row) const
        {
            if (row >= 0 && row < known) return true;
            if (!ds->hasRow(row)) return false;
            known = row + 1;
            return true;
        }
    };
    struct Agg {
        const ExprNode* node = nullptr;
        const Band* target = nullptr;  // the data band whose rows it adds
        Decimal sum;
        qint64 count = 0;
        bool range = false;  // MIN or MAX: the smallest and largest are kept
        Value min, max;
    };
    struct KeepScope {
        int id;
        int page, col;
        double y;
        size_t items;
        std::vector<Agg> aggs;
        size_t repeatDepth;
        bool retrying = false;
    };
    struct KeepRestart {
        int id;
    };

    void setup(PreparedReport* out);
    ItemLook makeLook(const ReportObject& o, const Appearance& a) const;
    int lookFor(const Band& b, const ReportObject& o, int base);
    bool holds(const std::shared_ptr<const Expression>& e);
    Value evaluate(const Expression& e);  // division by zero: a warning and no value
    void bindAll();
    void bindExpression(const Expression& e, const Band* container);
    void warn(const QString& w);
    int slotOf(const QString& name) const;

    void pass();
    void twoPasses();
    void restart();
    bool planLateTotal();
    QString lateMemoText(const Memo& m, const std::vector<std::shared_ptr<const Expression>>& waiting);
    void runPage(const Page& p);
    void startPage(bool first);
    void endPage();
    void breakPage(bool forceNewPage);
    bool atTop() const { return y_ <= dataTop_ + 1e-6; }
    double limit() const;
    double columnX() const;

    void runItem(const Band& b);
    void runData(const Band& d, const std::vector<const Band*>& groups);
    void runLevel(const Band& d, int slot, const std::vector<const Band*>& groups, size_t level,
                  const RowList& rows, size_t b, size_t e);
    void printRows(const Band& d, int slot, const RowList& rows, size_t b, size_t e);
    bool anyDetailRows(const Band& d);
    RowList rowsFor(const Band& d, int slot);
    QString keyOf(int slot, int row, const QStringList& fields);

    void showBand(const Band& b, bool inColumn);
    double build(const Band& b, std::vector<PreparedItem>* items);
    QString memoText(const Memo& m, Value* value);
    QString richText(const RichText& r);
    double measureText(int look, const QString& text, double widthMm);
    bool fitsOneLine(int look, const QFontMetricsF& fm, const QString& text, double widthPx);
    double measureRich(int look, const QString& html, double widthMm);
    // Splitting a band taller than the room left: the lines of a text that fit a height, the text's
    // wrapped lines (each paragraph's last ending in a line break), and the split itself: what fits
    // above the returned cut stays in `items`, the rest moves up into `rest` (0: nothing can move on).
    int linesFitting(int look, double heightMm);
    QStringList wrappedLines(int look, const QString& text, double widthMm);
    double splitItems(std::vector<PreparedItem>& items, double room, std::vector<PreparedItem>* rest);
    void accumulate(const Band& b);
    void accumulateOne(Agg& a);
    static void clearAgg(Agg& a);
    void precompute(const Band& header, const Band& d, int slot, const RowList& rows, size_t b, size_t e);
    void moveTo(int slot, int row);
    void composeSheets();
    void checkItems(const Band& b, const std::vector<PreparedItem>& items);
    void checkBounds(const std::vector<PreparedItem>& items, size_t from);
    void problem(const QString& p);
    Value fieldByName(const QString& source, const QString& field);
    void resetAggregates(const Band& b);
    template <class F>
    void keep(bool enabled, F&& fn);

    Template& tpl_;
    const QHash<QString, std::shared_ptr<DataSource>>& sources_;
    QStringList* warnings_;
    QSet<QString> warned_;
    PreparedReport* out_ = nullptr;

    std::vector<Slot> slots_;
    QHash<QString, int> slotByName_;
    std::vector<Agg> aggs_;
    QHash<const Band*, std::vector<int>> accumFor_, resetAfter_;
    QHash<const Band*, std::vector<int>> precomputeFor_;  // aggregates of headers: computed ahead
    EngineOptions options_;
    // What each object of a band prints with, in the band's order: found once per band printed.
    struct Placing {
        int look = -1, source = -1, image = -1;
        const BeforePrint* hook = nullptr;
        int late = -1;  // its rule in late_ when it waits for the total of pages
    };
    QHash<const Band*, std::vector<Placing>> placing_;
    QSet<const ReportObject*> checked_;
    QSet<QString> problemsSeen_;
    std::vector<const Page*> pageOrigin_;  // template page of each prepared page
    QHash<QString, int> dynamicLooks_;
    QHash<const Band*, QHash<QString, std::vector<int>>> detailIndex_;
    std::vector<bool> evaluatingVar_;
    QImage measureDevice_;
    std::vector<std::unique_ptr<QFontMetricsF>> metrics_;
    std::vector<std::vector<float>> charAdvance_;  // per look: the advance of each character, -1 until asked
    bool usesTotalPages_ = false;
    bool counting_ = false;  // the first of two passes: its pages are dropped
    bool sheets_ = false;    // template pages put together on sheets once laid out
    // One pass leaving the total of pages to be filled in: the rules of the objects waiting for it.
    bool deferring_ = false;
    std::shared_ptr<LateRules> late_;
    // Scratch of build(), kept from band to band.
    std::vector<size_t> fill_;
    std::vector<QRectF> placed_;
    std::vector<double> shift_;

    const Page* page_ = nullptr;
    int pageIndex_ = -1;
    int totalPages_ = 0;
    int lineNo_ = 0;
    int col_ = 0;
    double y_ = 0;
    double colTop_ = 0;   // where a column starts (its column header goes here)
    double dataTop_ = 0;  // below the column header and repeated headers: nothing gained by breaking
    bool firstOfRun_ = false;
    bool noBreak_ = false;
    std::vector<const Band*> repeat_;
    std::vector<KeepScope*> keeps_;
    int nextKeepId_ = 1;
};

}  // namespace rpt::detail
