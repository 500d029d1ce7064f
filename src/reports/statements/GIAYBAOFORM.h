#pragma once
// TGIAYBAOFORM: the funding notices. The period's debits of the notice's accounts (PGIAYBAO), one
// row per chapter-type-item and item; kinds 1 and 2 print through the catalogue's report template,
// kinds 3 and 4 merge a one-row heading (THAMSO) and the rows (qKetQua) into XLS/TBCHV.RTF and show
// the document. The kind also names the accounts: fixed families for 1, 2 and 4, the typed account
// (and its sub-accounts) for 3.
#include <QString>

#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLabel;
class QLineEdit;
class TFMS;
class TFTG2;

class TGIAYBAOFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
public:
    explicit TGIAYBAOFORM(QWidget* parent = nullptr);

    qint16 lLoai_Bc = 0;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    TFTG2* TFTG21;
    TFMS* TFMS1;
    ds::Query qKetQua;
    ds::MemTable THAMSO;

    void FormCreate();
    void FormShow();
    bool cmdChap_NhanClick() override;

    // PTK1 and PTK2 of a kind; the typed account for kind 3.
    static std::pair<fb::Value, fb::Value> accountPatterns(int kind, const QString& account);

protected:
    void showEvent(QShowEvent* e) override;
};
