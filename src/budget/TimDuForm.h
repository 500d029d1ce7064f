#pragma once
// TTimDuForm: the search dialog of the balance editors. The accountant types any of the codes of the
// balances wanted; each code is checked against its catalog on leaving its box. The dialog runs no
// query: the editor reads what it hands over (searchCodes) and builds its own filter.
#include "forms/base/BaseForm.h"

class QLabel;
class QLineEdit;
class TQzLookup;

namespace ui {
class FieldChecks;
}

class TTimDuForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTimDuForm(QWidget* parent = nullptr);

    QLineEdit *txtTk, *txtMa_Dv, *txtMa_Nv, *txtMa_Clk, *txtMa_CTMT;
    QLineEdit* txtMa_So[3];
    QLineEdit* txtTen_So[3];
    QLabel* lbMa_So[3];
    TQzLookup *LuTk, *LuDm;

    QString lNhom_Clk, lNhom_Dv, lNhom_Nv, lNhom_Ctmt;
    QString lNhom_So[3], lTen_Rg[3];
    bool F5Press = false;

    // The codes for the caller, trimmed; a detail box the account hides (or any detail while no
    // account is given) is handed over as empty, its text staying in the box.
    struct Codes {
        QString tk, clk, dv, nv, ctmt, so[3];
    };
    Codes searchCodes() const;

    bool ValidMa(QLineEdit* Sender, TQzLookup* LuCtrl, bool LuReadOnly, const QString& KeyFields,
                 const QString& KeyValues, const QString& FormsCaption, bool ValidOnEmpty);
    void refreshObject();

private:
    bool txtTkExit();
    bool groupExit(QLineEdit* box, const QString& group, const QString& caption, bool readOnly,
                   const QString& wrongGroup);
    bool detailExit(int k);
    ui::FieldChecks* checks_;
};
