#pragma once
// What the budget-expenditure recording (TGhiChiForm) and the advance transfer (TTTTUForm) share: a
// period and optional code filters select voucher lines (typed values bound as parameters), the tick
// list shows them, and one procedure call per chosen line changes the line's flags in a transaction
// of its own. A line that fails undoes nothing of the others; the run ends with one message: how
// many lines were done, how many failed, and each failed line with its reason.
#include <QStringList>

#include "controls/QZMemTableEh.h"
#include "forms/base/BaseForm.h"
#include "platform/data/Query.h"

class QToolButton;
class TFMS;
class TFTG2;
class TRadioGroup;
class TCHONTTGCForm;

namespace vuk::yearend {

class TChuyenCtForm : public TBaseForm {
    Q_OBJECT
public:
    // Mode 1 records or transfers, 2 takes back.
    int loaigc = 1;

    ds::Query qCtkt;
    TQZMemTableEh mCtkt;
    TFTG2* TFTG21;
    TFMS* TFMS1;
    QToolButton* ePanel;
    QWidget* ePanelBody;

    void btChapNhanClick();
    void ePanelExpandPanel(bool expanded);

    // Of the last run: lines done and the failed lines with their reasons.
    int lastDone() const { return done_; }
    const QStringList& lastFailures() const { return failures_; }

protected:
    TChuyenCtForm(bool advances, QWidget* parent);
    // The procedure, its flag parameter and what the tick list shows.
    virtual QString procedure() const = 0;
    virtual QString flagParam() const = 0;
    virtual void setupList(TCHONTTGCForm& list) const = 0;
    // The form's own conditions on the line.
    virtual QString stateCondition(fb::Params& p) const = 0;
    QWidget* filterArea() const { return ePanelBody; }

private:
    QString buildCondition(fb::Params& p) const;
    bool advances_;
    int done_ = 0;
    QStringList failures_;
};

}  // namespace vuk::yearend
