#pragma once
// Fixed-asset registers. A card (THETS) is one asset of a kind: 1 land, 2 building, 3 vehicle, 4 other;
// it has exactly one detail row in the table of its kind (DAT, NHA, OTO, TSKHAC) keyed by the card's ID.
// Cards are entered with the voucher of the increase that brought the asset in, a department (DMPB)
// and an asset type (DMLTS, whose first code character tells the kind). Nothing here computes wear,
// remaining value or depreciation: every figure is stored as typed.
//
// TTSBaseForm is the register editor the four kinds share: the cards of its kind in mThets, the detail
// row of the current card in the detail table, both memory tables read through their drivers and
// saved together by the navigator's save (ds::saveCached, one transaction): a card is written with its
// detail row or not at all. The descendant builds the detail boxes (bindDetail), names its type list,
// and adds its own save checks (kindChecks).
//
// Entry modes (lLoai_Nhap): 1 with the increase voucher (number, voucher date, posting date checked
// against the working year); 2 a card without voucher (those boxes hidden, their checks skipped).
#include <QDate>
#include <QString>
#include <vector>

#include "controls/QZMemTableEh.h"
#include "controls/UNIDataDriverEh.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class TLookupCodeBox;
class TQzLookup;

namespace ui {
class DateBox;
class FieldChecks;
}  // namespace ui

class TTSBaseForm : public TbaseEditForm {
    Q_OBJECT
public:
    // kind: LOAI_TS of the cards; detailTable: DAT, NHA, OTO or TSKHAC.
    TTSBaseForm(int kind, const QString& detailTable, QWidget* parent = nullptr);
    ~TTSBaseForm() override;

    short lLoai_Nhap = 1;
    const int kind;

    ds::Query qThets;
    TUNIDataDriverEh DdrThets;
    TQZMemTableEh mThets;
    ds::Query qDetail;
    TUNIDataDriverEh DdrDetail;
    TQZMemTableEh mDetail;
    // The form's own list of the types of its kind.
    ds::Query qDmLTs;
    TQzLookup *LuPB, *LuLTS;

    QWidget *pnl3, *pnl4;
    QLabel *lblSo_Ct, *lblNgay_Ct, *lblNgay_Ht, *lblTen_Ts;
    QLineEdit* txtSo_Ct;
    ui::DateBox *txtNgay_Ct, *txtNgay_Ht;
    QLineEdit *txtMa_Pb, *txtTen_Pb, *txtMa_Ts, *txtTen_Ts, *txtMa_Lts, *txtTen_Lts;

    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    // false when a check refused the card or the save failed: nothing written, the typing kept.
    bool DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnDelete();
    void DBQZNavigator1BtnClose();
    bool txtSo_CtExit();
    bool txtNgay_CtExit();
    bool txtNgay_HtExit();
    void pnl3Enter();
    void mThetsAfterInsert();
    void DetailBeforeInsert();
    void DetailNewRecord();
    void DetailBeforeEdit();

    // Whether the card or its detail row holds something not saved.
    bool hasUnsaved() const;
    // The catalog the type box is checked against, and the one its name is taken from.
    ds::Dataset* typeList() const;

protected:
    // Opens the catalogs and the register and binds the boxes: the descendant's constructor calls it
    // last, after building its detail boxes. typeSql: the select of qDmLTs.
    void openRegister(const QString& typeSql, ds::Dataset* lookupList, ds::Dataset* nameList);
    // A detail box bound to field when the register opens.
    void bindDetail(QWidget* box, const QString& field);
    // A labelled detail box in g at (row, col): label in col, box in col + 1.
    QLineEdit* detailEdit(QGridLayout* g, int row, int col, const char* name, const QString& label,
                          const QString& field, int maxLength = 0);
    ui::DateBox* detailDate(QGridLayout* g, int row, int col, const char* name, const QString& label,
                            const QString& field);
    // The group "Nguyên giá" (NGUON_NS, NGUON_KHAC) at row and "Giá trị còn lại" (GT_CONLAI) below it.
    struct CostBoxes {
        QLineEdit *ns, *khac, *conLai;
    };
    CostBoxes costBoxes(QGridLayout* g, int row);
    // "Hiện trạng sử dụng" (HIEN_TRANG, one digit 1 to 4) with its hint; leaving it goes to Save.
    QLineEdit* statusBox(QGridLayout* g, int row);
    // The kind's own checks at saving; false after showing the message (refuse()).
    virtual bool kindChecks() { return true; }
    // After the checks, before the write.
    virtual void beforeWrite() {}
    // Shows text, focuses box when it can take the focus; returns false.
    bool refuse(const QString& text, QWidget* box);
    // Enables the boxes as an insert or an edit does.
    void enableBoxes();
    QWidget* firstBox() const;
    void closeEvent(QCloseEvent* e) override;

    ui::FieldChecks* checks;
    TLookupCodeBox *pbBox, *ltsBox;

private:
    void buildCardPanel();
    bool cardChecks();
    // Puts the card, and its detail row (appended when the card has none), into edit.
    void editBoth();
    void discard();
    struct Binding {
        QWidget* box;
        QString field;
        bool detail;
    };
    std::vector<Binding> bindings_;
    ds::Dataset* nameList_ = nullptr;
    bool closing_ = false;
};

namespace vuk::assets {
// 01/01 of the working year .. 31/03 of the next: the dates an increase voucher may carry.
bool voucherDateInWindow(const QDate& d, int year);
// A box's number as typed: 0 for an empty box.
bool isZero(const ds::Dataset& d, const QString& field);
bool isBlank(const ds::Dataset& d, const QString& field);
}  // namespace vuk::assets
