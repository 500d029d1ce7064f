#pragma once
// TTIMLUONGForm: the criteria of the payroll sheet's search: employee code, part of a name,
// department, chapter-type-item, unit and programme. Each code box is checked against its catalog
// group when it is left; a blank box passes (every criterion is optional) unless F5 asks for the
// picker. The sheet builds its filter from the boxes after OK.
#include "forms/base/BaseForm.h"

class QLineEdit;
class TQzLookup;

namespace ui {
class FieldChecks;
}

class TTIMLUONGForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTIMLUONGForm(QWidget* parent = nullptr);

    QLineEdit *txtMSNV, *TXTTEN_CB, *txtMa_Pb, *txtTen_PB, *txtMa_Clk, *txtMa_Dv, *txtMa_CTMT;
    TQzLookup* LuDm;
    QString lNhom_Pb, lNhom_Dv, lNhom_Clk, lNhom_Ctmt;
    bool F5Press = false;

    void FormCreate();
    bool txtMa_PbExit();
    bool txtMa_ClkExit();
    bool txtMa_DvExit();
    bool txtMa_CTMTExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool codeExit(QLineEdit* box, const QString& group, const QString& firstLine, const QString& words,
                  const QString& caption, bool readOnly, bool checkedWhenBlank);
    ui::FieldChecks* checks_;
};
