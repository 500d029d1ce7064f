#pragma once
// "Khai báo tham số hệ thống": the system parameters (SYSVAR) of the working year on three tabs.
// Values are kinds "S" (text, stored trimmed), "N" (a number stored with "." as the decimal point and
// no grouping, whatever the locale) and "I" (a whole number in decimal digits). Saving writes every
// parameter in one transaction, editing the year's row of a name or adding it when missing.
#include <QHash>
#include <QString>

#include "forms/base/BaseForm.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class TVukDMDFORM;

class TSYSVARFORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TSYSVARFORM(TVukDMDFORM& dm, QWidget* parent = nullptr);

    QTabWidget* pgc;
    QLineEdit *txtTen_Cq1, *txtTen_Cq2, *txtTen_Cq3, *txtNLB, *txtTEN_NLB, *txtKTT, *txtTen_KTT, *txtTTDV,
        *txtTTDVCT, *txtTen_TTDV, *txtTen_Tq, *txtDia_chi, *txtMSDVSDNS, *txtMSDVSDNS2, *txtMA_DBHC, *txtMST,
        *txtNHOM_TK, *txtNHOM_CLK, *txtNHOM_DV, *txtNHOM_CTMT, *txtNHOM_NV, *txtNHOM_HDSN, *txtNHOM_MUCC,
        *txtNHOM_MUCT, *txtNHOM_NKP, *txtNHOM_NTN, *txtMCHUONG_BC, *txtINPHIEUTT;
    QSpinBox* spnLoaiDV;

    // The box of a parameter, and the name box beside a group-number box (nullptr when none).
    QWidget* boxOf(const QString& name) const { return boxes_.value(name); }
    QLineEdit* nameBoxOf(QLineEdit* groupBox) const { return nameBoxes_.value(groupBox); }

    void btChapNhanClick();
    // kind "S": a QLineEdit; "N": a QLineEdit showing the number ("1.234,5"); "I": a QSpinBox.
    void LoadSysvarValue(const QString& name, const QString& kind, QWidget* box);
    void SaveSysvarValue(const QString& name, const QString& kind, QWidget* box);
    void ShowGroupNames();
    // The exit check of a group-number box; false (message shown, focus back) when the number is
    // not a group of the working year.
    // pick: open the group picker for a number that is not a group (leaving the box, F5); force: F5.
    bool PickGroupCode(QLineEdit* box, const QString& caption, QLineEdit* nameBox, bool pick, bool force);
    // The exit check of INPHIEUTT.
    bool checkInPhieuTT();

    // "N" values as SYSVAR stores them.
    static QString numberToSysvar(const QString& boxText);
    static QString numberFromSysvar(const QString& stored);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool groupExists(const QString& code, QString* name);
    TVukDMDFORM& dm_;
    QHash<QString, QWidget*> boxes_;
    QHash<QLineEdit*, QLineEdit*> nameBoxes_;
    QHash<QLineEdit*, QString> captions_;
};
