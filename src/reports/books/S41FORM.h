#pragma once
// The budget books of one book kind chosen from DMMAUBC ("Loại kinh phí"): TS41FORM, the book of the
// estimates and their use (PS41: part 1 the estimates by kind, khoản and mục, part 2 the drawings
// per khoản and mục with the estimate left); TSOTDNGUONFORM, the book following a funding source
// (PSOTDNGUONKP: a summary per khoản and mục, the period's lines under each). The procedure fills
// its work tables and the queries read them back in one short transaction before the preview.
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TFMS;
class TFTG2;

// What the budget books share: the period and filter frames, the book kind and the title.
class TBudgetBookForm : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(QString lMA_Bc MEMBER lMA_Bc)
public:
    TFTG2* TFTG21;
    TFMS* TFMS21;
    QLabel* lbTitle1;
    QLineEdit* txtTitle1;
    QLabel* lbSo;
    QComboBox* cboSo;
    QString lMA_Bc;
    QString lDoiTuong;
    ds::Query pKetQua;

    void FormShow();
    void cboSoFocusChanged() { cboSoPropertiesChange(); }
    void cboSoPropertiesChange();
    // Leaving the account box: blank stops silently, otherwise the frame's own check.
    bool TFMS21txtTkExit();
    void SETTIEUDE() override;

protected:
    explicit TBudgetBookForm(QWidget* parent);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The period check and the base step; false when the run must stop.
    bool prepareRun();
    // pKetQua's parameters shared by both procedures.
    void setParams(const char* sql);
    ds::Query& query(ds::Query& q, const char* name);
};

class TS41FORM : public TBudgetBookForm {
    Q_OBJECT
public:
    explicit TS41FORM(QWidget* parent = nullptr);
    ds::Query qTongLDTP1, qTONGLKP1, qS41P1, qTongLkP2, qTONGMUCP2, qS41P2;

    void FormCreate();
    bool cmdChap_NhanClick() override;
};

class TSOTDNGUONFORM : public TBudgetBookForm {
    Q_OBJECT
public:
    explicit TSOTDNGUONFORM(QWidget* parent = nullptr);
    ds::Query qSoDu, qKetQua;

    bool cmdChap_NhanClick() override;
};
