#pragma once
// The budget reports by funding source. TF0231FORM: estimates, allotments, cancellations,
// drawings and commitments per source, sub-section, programme, item and sub-item (PF0231 over
// TMPF0231); with "Không in mục" the pages by programme replace the page by item. TF0232FORM: the
// treasury advances per source, sub-section, item and sub-item (PTONGTUKB over TMPTONGTUKB, run
// once). Each level is read on its own and tied to its master on the whole key path.
#include <QString>

#include "platform/data/Query.h"
#include "reports/statements/SettlementRun.h"

class QCheckBox;

class TF0231FORM : public TSettlementForm {
    Q_OBJECT
public:
    explicit TF0231FORM(QWidget* parent = nullptr);
    QCheckBox* chkKhongInMuc;
    ds::Query pSoDu, qTongNv, qTongLK, qTongMuc, qSoDu, qTONGCTMT, qTONGCTMT2, qTongMuc2, qTieuMuc;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
};

class TF0232FORM : public TSettlementForm {
    Q_OBJECT
public:
    explicit TF0232FORM(QWidget* parent = nullptr);
    QCheckBox* chkKhongInMuc;
    QCheckBox* chkDUTM;
    ds::Query qSoDu, qTongNv, qTongLK, qTongMuc;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
};
