#pragma once
// TCtktForm2 ("Cập nhật chứng từ kế toán"): the voucher entry form over the journal CTKT_H (header
// panel pnH) and CTKT_D (line panel pnD and the grid pnGR of the voucher's lines). In entry mode the
// accountant adds, copies, changes and deletes vouchers and lines from the keyboard; in view mode
// (setViewMode) the same form only shows them.
//
// Nothing is written while the user types: new and changed rows wait in the two queries' caches and
// the save writes header then lines in one transaction, which opens when the save starts. Browsing
// never marks a voucher changed. The lines panel shows only the boxes the line's accounts call for
// (RefreshLinePanel) and keeps the amount in step with quantity and price or with the foreign
// amount and rate.
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"
#include "platform/fb/Decimal.h"

class QLabel;
class QLineEdit;
class TQzLookup;

namespace ui {
class DataGrid;
class FieldChecks;
}  // namespace ui

// The header of the voucher on screen counts as pending while one of its lines is, so every command
// that asks before leaving a voucher sees a changed line.
class TCtktHeaderQuery : public ds::Query {
public:
    using ds::Query::Query;
    const ds::Dataset* lines = nullptr;
    bool updatesPending() const override
    {
        return ds::Query::updatesPending() || (lines && lines->isActive() && lines->updatesPending());
    }
};

class TCtktForm2 : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TCtktForm2(QWidget* parent = nullptr);
    ~TCtktForm2() override;

    // What the view-mode opener does before showing: lReadOnly, read-only queries, no editing buttons.
    void setViewMode();
    bool lReadOnly = false;

    // The journal and the latest locked posting date.
    TCtktHeaderQuery qCtkt_h;
    ds::Query qCtkt_d, qMaxNgay;
    // Commitments a line may spend against.
    ds::Query qCKC;

    // Header panel.
    QWidget* pnH;
    QLabel* RecordNum;
    QLineEdit *txtMa_Ct, *txtSo_Ct, *txtNgay_Ct, *txtNgay_Ht, *txtTam_ung, *txtSo_CTgoc, *txtTk_dv,
        *txtMA_DTTT, *txtOng_ba, *txtSo_Cm, *txtNgay_Cm, *txtDia_Chi, *txtMA_DB, *txtSo_TK, *txtTAI_NH,
        *txtSo_Ctgs, *txtDien_Giai;
    // Line panel.
    QWidget* pnD;
    QLineEdit *txtMa_Clk, *txtMa_Dv, *txtTen_Dv, *txtMa_Ctmt, *txtNoi_Dung, *txtSo_HD, *txtTk_No, *txtTc_Tu,
        *txtTen_tk_no, *txtMa_No1, *txtTen_No1, *txtMa_No2, *txtChua_GcnsN, *txtTen_No2, *txtMa_No3,
        *txtTen_No3, *txtTk_Co, *txtTen_Tk_Co, *txtMa_Co1, *txtTen_Co1, *txtMa_Co2, *txtChua_GCNSC,
        *txtTen_Co2, *txtMa_Co3, *txtTen_Co3, *txtMa_Nv, *txtMa_Tte, *txtSO_CTCKC, *txtTy_Gia, *txtSl,
        *txtGia_Nt, *txtTien_Nt, *txtGia, *txtTIEN_VAT, *txtTien, *txtDieu_Chinh, *txtTon;
    QLabel *lbTen_RGN1, *lbTen_RGN2, *lbTen_RGN3, *lbTen_RGC1, *lbTen_RGC2, *lbTen_RGC3;
    QLabel *lbTc_Tu, *lbChua_GcnsN, *lbChua_GCNSC, *lbMa_Nv, *lbMa_Tte, *lbSO_CTCKC, *lbTy_Gia, *lbSl,
        *lbGia_Nt, *lbGia, *lbTIEN_VAT, *lbTien, *lbDieu_Chinh, *lbTon;
    // Grid panel.
    QWidget* pnGR;
    ui::DataGrid* GrView;

    // Code pickers.
    TQzLookup *LuCt, *LuTk, *LuDm, *LuDmTte, *luDttt, *luCTGS, *luCKC;

    // Form fields.
    bool F5Press = false;
    bool SuaThem = false;
    int LastKeyPress = 0;
    QString lNguon_Phi;
    int oldLeftLbTien = 469, oldLefttxtTien = 517;
    bool U_CDDKTT = false;

    // Search and printing live in their own windows; the menu wiring plugs them in here.
    std::function<void(TCtktForm2&)> onSearch, onPrint;

    // Life cycle.
    void FormCreate();
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnNewItem();
    void DBQZNavigator1BtnCopyRecord();
    void DBQZNavigator1BtnDelete();
    void DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1BtnSearch();
    void DBQZNavigator1BtnPrint();
    void DBQZNavigator1BtnClose();
    void DBQZNavigator1DataCancel();
    void DBQZNavigator1AfterAction(int button);
    void ShowFoundList();
    // Loads the vouchers of the working year that meet `condition` (SQL over CTKT_H written by the
    // program, values as parameters), as the search does; true when some were found.
    bool LoadVouchers(const QString& condition, const fb::Params& params = {});
    // Whether the save that ran last wrote the voucher.
    bool lastSaveOk() const { return lastSaveOk_; }

    // Line panel and amounts.
    void RefreshLinePanel();
    fb::Decimal GetIssuePrice(const QString& tk, const QString& nhom1, const QString& ma1,
                              const QString& nhom2, const QString& ma2, const QString& nhom3,
                              const QString& ma3, const fb::Decimal& sl, qint64 sttRec0);
    void txtSlExit();
    void txtGiaExit();
    void txtTien_NtExit();
    void txtTy_GiaExit();
    void txtTienExit();
    void txtDieu_ChinhExit();
    bool txtTk_NoExit();
    bool txtTk_CoExit();
    // The posting voucher of the header fixes one side of the current line.
    void applyPostingVoucher();

    // Field checks, run when a box is left (and by F5, which forces the picker).
    bool txtMa_CtExit();
    bool txtSo_CtExit();
    bool txtNgay_CtExit();
    bool txtNgay_HtExit();
    bool txtTk_dvExit();
    bool txtMA_DTTTExit();
    bool txtDien_GiaiExit();
    bool txtSo_CtgsExit();
    bool txtMa_ClkExit();
    bool txtMa_DvExit();
    bool txtMa_CtmtExit();
    bool txtMa_NvExit();
    bool detailExit(bool debit, int k);
    bool txtMa_TteExit();
    bool txtSO_CTCKCExit();
    // The voucher number proposal for the header's type: the largest number of the year plus one.
    void ProposeNumber();
    // The off-balance account whose commitments a line crediting tkCo may spend against; empty for
    // every account.
    static QString commitmentAccount(const QString& tkCo);

    // The save's checks: the header, then each new or changed line; false after the message, the
    // focus on the box to put right.
    struct SaveGroups {
        QString nv, dv, clk, ctmt;
    };
    bool CheckVoucher();
    bool CheckHeader();
    bool CheckLine(const SaveGroups& groups);
    bool codeExists(const QString& group, const QString& code, bool leafOnly) const;

    // Data-set events.
    void qCtkt_hAfterInsert();
    void qCtkt_dNewRecord();
    void qCtkt_dAfterInsert();
    void qCtkt_dBeforeEdit();
    void qCtkt_dBeforePost();
    void qCtkt_dCalcFields();

    // The check of a code box against its picker's catalog: true when the code may stay (a picked
    // code is written into the box's field); false after a cancelled picker, the focus in the box.
    bool LookupCode(QLineEdit* box, TQzLookup* picker, bool required, const QString& caption,
                    const QString& keyField, bool readOnly);

    // Helpers the checks of the form share.
    QString accountAttr(const QString& tk, const QString& field) const;
    QString detailGroup(const QString& tk, int k) const;
    QString groupShortName(const QString& group) const;
    bool panelsOpen() const;
    void setPanelsEnabled(bool on);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildLines();
    void buildGrid();
    void setupQueries();
    void bindBoxes();
    void wireNavigator();
    void showNames();
    void placeAmount(bool withCorrection);
    void focusFirstOf(std::initializer_list<QLineEdit*> boxes);
    bool accountExit(bool debit);
    void setupChecks();
    bool f5Pressed(QLineEdit* box);
    bool dimensionExit(QLineEdit* box, const char* codeField, const char* groupField, const char* sysvar,
                       const QString& wrongGroup, const QString& caption, bool checkBlank, bool clearGroup);
    bool lineCallsForFunding() const;
    bool headerInserting() const;
    QString lineText(const char* field) const;
    QString headerText(const char* field) const;
    bool fails(QWidget* box, const QString& message);
    void TakeNumberGuard(fb::Transaction& tr);
    void RenumberIfTaken(fb::Transaction& tr);
    void recomputeAmount(QLineEdit* box, const char* changed, const char* a, const char* b,
                         const std::function<void()>& before = {});
    void copyDebitDetailsToCredit();
    bool lineIsNew() const;
    bool lineFieldChanged(const QString& field) const;
    bool saveVoucher();
    bool refuseLocked();
    bool deletePending(qint64 key, bool header);
    QDate latestLockedDate();

    ui::FieldChecks* checks_;
    bool lastSaveOk_ = false;
    bool closing_ = false;
    // Where an exit sends the focus when the box is left forward (Enter, Down, Tab).
    QPointer<QWidget> focusTarget_;
    QWidget* focusTargetOwner_ = nullptr;
    // The value an amount box's field had when the box was entered.
    std::map<QWidget*, fb::Value> enteredWith_;
    std::vector<QLineEdit*> f5Boxes_;
    // The number the form proposed for a new voucher, and the one a save had to replace.
    QString proposedSoCt_, renumberedFrom_;
    // During a delete only the deleted row is written; the rest stays pending.
    qint64 applyOnlyKey_ = 0;
    bool applyOnlyHeader_ = false;
};
