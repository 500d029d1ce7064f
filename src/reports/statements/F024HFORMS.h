#pragma once
// The two parts of settlement form F02-4H, cross-tabs on fixed templates with three columns per part.
// TF024H1FORM: the lines of the report code (lMA_Bc) against the objects of group 27 (PF024H1).
// TF024H2FORM: the period's spending per item against the objects of group 27 (PF024H2), with a row
// of column totals whose TIEN is the sum of the rows' (amounts without an object included).
#include "reports/statements/StatementCross.h"

class TF024H1FORM : public TIndicatorCrossForm {
    Q_OBJECT
public:
    explicit TF024H1FORM(QWidget* parent = nullptr);
    bool cmdChap_NhanClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

class TF024H2FORM : public TStatementForm {
    Q_OBJECT
public:
    explicit TF024H2FORM(QWidget* parent = nullptr);
    TFMS2* TFMS21;
    ds::Query qKetQua, qChiTieu, qDtps, qTongPs;
    books::CrossTab tab;
    ds::MemTable& mKetQua = tab.mKetQua;
    ds::MemTable& mTongPs = tab.mTongps;

    bool cmdChap_NhanClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

// Hides what the F02-4H and B07H2 forms do not ask for: the account, its name, the grouping choice and
// the sub-ledgers.
void hideAccountChoices(TFMS2& f);
