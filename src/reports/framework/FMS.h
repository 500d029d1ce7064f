#pragma once
// The code-filter frames of the report forms: an account, the chapter-type-item code, the target
// programme, the unit, the funding nature, up to three detail codes of the account and a currency.
// Each box is checked against its catalog when it is left (a code not in the catalog opens the
// picker; F5 always opens it); only the detail and currency boxes the chosen account carries are
// shown. The forms pass each code to their procedure, a blank box as NULL (code()).
//
// The variants add grouping choices: TFMS2 one ("Báo cáo theo"), TFMS3 one for rows and one for
// columns, TFMS4 and TFMS5 the account's detail groups that have a parent group (TFMS4 with a
// parent-code box). A choice yields a group number of the code catalog (getsttnhchon ...).
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/data/Query.h"
#include "platform/fb/Value.h"

class QLabel;
class QLineEdit;
class QGridLayout;
class TQzLookup;
class TRadioGroup;

namespace ui {
class FieldChecks;
}

class TFMS : public QWidget {
    Q_OBJECT
public:
    explicit TFMS(QWidget* parent = nullptr);

    QLineEdit *txtTk, *txtTen_Tk, *txtMa_Clk, *txtMa_Ctmt, *txtMa_Nv, *txtMa_Dv, *txtTen_Dv;
    QLineEdit *txtMa_So1, *txtMa_So2, *txtMa_So3, *txtTen_So1, *txtTen_So2, *txtTen_So3, *txtMa_Tte;
    QLabel *txtTen_Rg1, *txtTen_Rg2, *txtTen_Rg3, *lbMa_tte;
    QLabel *lbTk, *lbMa_Clk, *lbMa_Ctmt, *lbMa_Nv, *lbMa_Dv;

    ds::Query qLuTk;
    TQzLookup *LuTk, *LuDm, *LuDmTte;
    bool F5Press = false;
    // The form's own handler for leaving the account box, run in place of txtTkExit when set.
    std::function<bool()> txtTkOnExit;

    virtual void refreshObject();
    virtual bool txtTkExit();
    bool txtMa_ClkExit();
    bool txtMa_CtmtExit();
    bool txtMa_NvExit();
    bool txtMa_DvExit();
    bool txtMa_So1Exit() { return detailExit(1); }
    bool txtMa_So2Exit() { return detailExit(2); }
    bool txtMa_So3Exit() { return detailExit(3); }
    bool txtMa_TteExit();

    // The text of a box as typed, NULL when blank: what the procedures receive.
    static fb::Value code(const QLineEdit* box);
    // The current account's column of qLuTk ("NH_DT", "TEN_RG1" ...), trimmed; empty without an account.
    QString account(const QString& column) const;

protected:
    TFMS(QWidget* parent, int variant);
    virtual bool accountAccepted();  // after a valid account
    // The exit check of a box of the frame, empty for another widget (F5 runs it forced).
    virtual std::function<bool()> exitCheckOf(QObject* box);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QGridLayout* grid() const { return grid_; }
    int variant_;

private:
    bool fixedGroupExit(QLineEdit* box, const char* sysvar, const QString& badGroup, bool emptyStopsWithF5,
                        bool required, const QString& caption, QLineEdit* nameBox);
    bool detailExit(int n);
    bool runCheck(QLineEdit* box, TQzLookup* lookup, bool required, const QString& caption,
                  QLineEdit* nameBox);
    void reopenDm(const fb::Value& chitiet);
    QGridLayout* grid_;
    ui::FieldChecks* checks_;
};

// One grouping choice ("Báo cáo theo"), and the group number it stands for.
class TFMS2 : public TFMS {
    Q_OBJECT
public:
    explicit TFMS2(QWidget* parent = nullptr);
    TRadioGroup* opgBCTHEO;
    QString stt_nhchon;
    void refreshObject() override;
    void getsttnhchon();
    // The tag of the chosen item of a grouping (1 to 7), what the books pass as their dimension.
    int chosenTag(TRadioGroup* group) const { return tagOf(group); }
    int chosenTag() const { return tagOf(opgBCTHEO); }

protected:
    TFMS2(QWidget* parent, int variant);
    // The group number of a choice's tag: 1 to 4 the system parameters, 5 to 7 the account's groups.
    QString groupOfTag(int tag) const;
    // Rebuilds the items after the fourth fixed one from the account's detail groups.
    void rebuildChoices(TRadioGroup* group);
    int tagOf(TRadioGroup* group) const;
};

// Row and column groupings of a cross-tab book.
class TFMS3 : public TFMS2 {
    Q_OBJECT
public:
    explicit TFMS3(QWidget* parent = nullptr);
    TRadioGroup *opgDONG, *opgCOT;
    QString stt_nhdong, stt_nhcot;
    void refreshObject() override;
    void getsttnhdong();
    void getsttnhcot();
};

// Grouping by the parent group of one of the account's detail groups.
class TFMS5 : public TFMS2 {
    Q_OBJECT
public:
    explicit TFMS5(QWidget* parent = nullptr);
    QString stt_me, TEN_RGME;
    void refreshObject() override;
    virtual void opgBCTHEOClick();

protected:
    TFMS5(QWidget* parent, int variant);
    bool accountAccepted() override;
};

// TFMS5 with a box restricting the report to one parent code.
class TFMS4 : public TFMS5 {
    Q_OBJECT
public:
    explicit TFMS4(QWidget* parent = nullptr);
    QLineEdit *txtMA_ME, *txtTEN_ME;
    QLabel* lbMA_ME;
    void refreshObject() override;
    void opgBCTHEOClick() override;
    bool txtMA_MEExit();

protected:
    std::function<bool()> exitCheckOf(QObject* box) override;
};
