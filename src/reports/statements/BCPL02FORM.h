#pragma once
// The statements that share one form design: the period frame, the filter frame TFMS21, two title
// boxes and the heading of the settlement statements (title lines, period, the filters without the
// account). Each reads its procedure in one short transaction into a summary ("TONGNGANH") and,
// where it has one, a detail tied to it by its key ("rDS").
// TBCPL02FORM: revenue and spending per sector and activity (PBCPL02 into TMPBCPL02).
// TBCQUYFORM: the funds of a 431 account per parent code, the used objects below (PBQUY2 into
// TMPBCQUY). TBCNGUONFORM: the funding accounts (PBCNGUON).
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLabel;
class QLineEdit;
class TFMS;
class TFTG2;

class TSectorFundForm : public TBASERPForm {
    Q_OBJECT
public:
    explicit TSectorFundForm(QWidget* parent = nullptr);

    TFTG2* TFTG21;
    TFMS* TFMS21;
    QLabel *lbTitle1, *lbTitle2;
    QLineEdit *txtTitle1, *txtTitle2;
    // The procedure (when it fills a work table), the summary and the detail.
    ds::Query pKetQua, qTongN, qKetQua;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
    void FormShow();
    // Leaving a blank account box is refused silently; any other account is checked as usual.
    bool TFMS21txtTkExit();

protected:
    void showEvent(QShowEvent* e) override;
    // Sets the statements and their parameters; false when the run stops.
    virtual bool prepareData() = 0;
    // Opens the queries together (openReportData), in order.
    virtual bool openData() = 0;
    // The account picker lists the off-balance 008 and 009 accounts only.
    void offBalancePicker();
    void setProcedureFilters(ds::Query& q, bool withThirdDetail);
};

class TBCPL02FORM : public TSectorFundForm {
    Q_OBJECT
public:
    explicit TBCPL02FORM(QWidget* parent = nullptr);

protected:
    bool prepareData() override;
    bool openData() override;
};

class TBCQUYFORM : public TSectorFundForm {
    Q_OBJECT
public:
    explicit TBCQUYFORM(QWidget* parent = nullptr);
    bool cmdChap_NhanClick() override;

protected:
    bool prepareData() override;
    bool openData() override;
};

class TBCNGUONFORM : public TSectorFundForm {
    Q_OBJECT
public:
    explicit TBCNGUONFORM(QWidget* parent = nullptr);

protected:
    bool prepareData() override;
    bool openData() override;
};
