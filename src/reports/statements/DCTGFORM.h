#pragma once
// TDCTGFORM: the balance sheet of one account (1121 when it opens) filled into a spreadsheet
// template: one merge record (mThamSo) of the unit, the period, the signatories and the account's
// eight balances in money and in foreign currency from PDU1TK (qSoDu), into XLS/DCTG.xlsx,
// DCTGHN.xlsx (the same record in a second layout) or DCTGNT.xlsx (with the foreign-currency
// figures), shown in the document viewer. In level-I mode (CAP1.TXT) the unit's name and budget code
// come from the code of group "NHOM_TK" that the chosen box holds.
#include <QString>

#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLineEdit;
class TFMS2;
class TFTG2;

class TDCTGFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
public:
    explicit TDCTGFORM(QWidget* parent = nullptr);

    qint16 lLoai_Bc = 1;
    QLineEdit* txtTitle;
    TFTG2* TFTG21;
    TFMS2* TFMS21;
    ds::Query qSoDu, qCap1;
    ds::MemTable mThamSo;

    void FormShow();
    bool cmdChap_NhanClick() override;
    // The template of a kind: "DCTG.xlsx", "DCTGHN.xlsx", "DCTGNT.xlsx".
    static QString templateOf(int kind);
    // The box the item of "Tài khoản là" stands for (tags 1 to 7).
    QLineEdit* chosenBox() const;

protected:
    void showEvent(QShowEvent* e) override;
};
