#pragma once
// TBH06HFORM: the notes to the financial statements. One merge record (mThamSo, the layout of the
// voucher documents' record plus the balances of 111, 112 and 152 at the start and the end of the
// working year from PDU1TK) merged into XLS/B06H.RTF and shown in the document viewer.
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class TBH06HFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBH06HFORM(QWidget* parent = nullptr);

    ds::Query qSoDu;
    ds::MemTable mThamSo;

    bool cmdChap_NhanClick() override;
};
