#pragma once
// What the five estimate windows share (estimates by item group, by item and by chapter-type-item,
// commitments to spend, retained estimates): one decision is a header row (decision and posting
// numbers and dates, the account and the analytic codes it is booked on) with, for most of them, lines
// of amounts. The header panel, its code boxes and their exit checks, the keys, insert, edit, the save
// checks, the save of header and lines in one transaction, deletion, the list view and closing live
// here; each window adds its lines.
//
// Kinds (LOAI_DT) fixed by the opener for the whole run: "0" balance brought forward, "1" allotted,
// "2" supplement or adjustment, "3" cancellation; commitments "1" and "2"; retained estimates "1".
//
// Nothing holds a transaction while the user types: the save and the delete open and end their own.
// A header row is written only when its values still are what this window read (see the update
// statement), so two users on one estimate cannot overwrite each other silently.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "budget/BudgetCommon.h"
#include "forms/base/BaseDmForm.h"
#include "platform/data/Query.h"

class QLabel;
class QLineEdit;
class TQzLookup;
class TVukDMDFORM;

namespace ui {
class FieldChecks;
}

namespace vuk::budget {

struct EstimateLayout {
    QString headerTable;  // DTKP1_H ...
    QString lineTable;    // empty: the header is the whole estimate (DTKP3)
    QStringList headerColumns;
    QStringList lineColumns;
    QStringList amountFields;    // QUI1..QUI4 or TIEN, of the lines (or of the header for DTKP3)
    bool postingVoucher = true;  // the SO_CTGS box is entered and checked
    bool description = false;    // DIEN_GIAI box
    bool typedLines = false;     // lines typed item by item (MUC), blank ones dropped at save
    QString designCaption;
};

class TEstimateForm : public TBaseDmForm {
    Q_OBJECT
public:
    TEstimateForm(const EstimateLayout& layout, QWidget* parent = nullptr);
    ~TEstimateForm() override;

    // The opener's contract: caption, kind, the kind "0" boxes hidden, the header query opened.
    void openKind(const QString& kind, const QString& caption);

    QString fLoai_dt;
    bool F5Press = false;
    int LastKeyPress = 0;

    ds::Query qHeader;
    ds::Query qLines;

    QWidget* Panel3;
    QLabel *lbSO_CT, *lbSO_CTGS, *lbNGAY_CT, *lbNGAY_HT, *lbTK, *lbMA_CLK, *lbMA_NV, *lbMA_DV, *lbMA_CTMT;
    QLabel *txtTen_RG1, *txtTen_Rg2, *lbDIEN_GIAI = nullptr;
    QLineEdit *txtSo_Ct, *txtSo_Ctgs, *txtNgay_Ct, *txtNgay_Ht, *txtTk, *txtTen_tk, *txtMa_Clk, *txtMa_Nv,
        *txtMa_Dv, *txtTen_Dv, *txtMa_Ctmt, *txtTen_Ctmt, *txtMa_So1, *txtTen_So1, *txtMa_So2, *txtTen_So2;
    QLineEdit* txtDien_Giai = nullptr;
    TQzLookup *LuDm, *LuTk, *luCTGS;

    // Handlers, named as the navigator and the boxes call them.
    virtual void EDable(bool on);
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    // True when the estimate was written.
    bool DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnDelete();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1DataCancel();
    void refreshObject();

    bool FormKeyDown(QKeyEvent* key) override;
    // The list's caption of the number column when it is not that of the number's box.
    QString listNumberCaption;

protected:
    // The window's own part of the layout (amount boxes, line columns), after the header panel.
    virtual void setupLines() {}
    // New estimate: the lines it starts with.
    virtual void appendStartLines() {}
    // Save: after the header checks, the lines' checks; false stops the save (message shown).
    virtual bool checkLines() { return true; }
    // A new line's defaults (CT_ID, zero amounts, ID, NAM ...).
    virtual void initLine(ds::Dataset& line);
    // The line grid: columns shown, formats, footer sums, the parser of typed cells.
    void setupLineGrid(const QStringList& columns);
    // The item of a line (typed lines): checked against the item group of the system parameters;
    // false when the picker was cancelled (the cell is emptied).
    bool itemEntered(QString& code);
    // Typed lines at save: blank ones dropped, an item required on the others and verified.
    bool checkTypedLines();
    // Posting date exit check of its own (the estimate by chapter-type-item).
    virtual bool postingDateOnExit() const { return false; }
    void closeEvent(QCloseEvent* e) override;

    bool hasLines() const { return !layout_.lineTable.isEmpty(); }
    // Captions and shown columns of the header in the list.
    void labelHeaderColumns();
    const EstimateLayout& estimateLayout() const { return layout_; }
    // Shows the message (OK, "Chú ý") and gives the box the focus (when it can take it).
    bool refuse(const QString& message, QWidget* box);
    // Moves the focus outside the exit checks (the next event-loop turn).
    void focusLater(QWidget* box);
    // the last box of the header that takes the focus; Enter from it goes to the lines
    bool lastHeaderBox(QWidget* w) const;
    void focusLines();
    // The group number a system parameter names (its text, trimmed).
    QString groupOf(const QString& sysvar) const;
    bool codeExists(const QString& group, const QString& code) const;
    void ensureHeaderEdit();
    void appendLine();
    ui::FieldChecks* checks() const { return checks_; }
    QString NHOM_MUC;

private:
    void buildHeader();
    void setupQueries();
    void bindCodeBox(QLineEdit* box, const QString& field, std::function<bool()> exit, bool f5 = true);
    void calcHeader(ds::Dataset& d);
    bool txtTkExit();
    bool txtSo_CtgsExit();
    bool dateExit(QLineEdit* box);
    struct GroupBox;
    bool groupBoxExit(const GroupBox& g);
    bool detailBoxExit(int n);
    bool headerChecks();
    bool recheckCodes();
    void runPostFromQuestion();

    EstimateLayout layout_;
    ui::FieldChecks* checks_;
    FocusMover focus_;
    bool asking_ = false;
    bool questionFailed_ = false;
    // the names of each set of header codes, while the header rows are read
    std::optional<QHash<QString, std::vector<fb::Value>>> openingNames_;
};

// Exact sum of the amounts, NULL when any is NULL (the TONG column).
fb::Value sumOrNull(const ds::Dataset& d, const QStringList& fields);

}  // namespace vuk::budget
