#pragma once
// TTimTSForm: the criteria of the other-assets search: a voucher-date range, a test on the acquisition
// cost, a department and an asset type. The register builds its condition from the boxes after OK.
#include "forms/base/BaseForm.h"
#include "platform/data/Query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TQzLookup;

namespace ui {
class DateBox;
class FieldChecks;
}  // namespace ui

class TTimTSForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTimTSForm(QWidget* parent = nullptr);

    QLabel *lblTu_Ngay, *lblDen_Ngay;
    ui::DateBox *txtTu_Ngay, *txtDen_Ngay;
    QComboBox* cboLocTien;  // "=", ">=", "<=", "Trong khoảng", "Bỏ qua"
    QLineEdit *txtTien1, *txtTien2;
    QLineEdit *txtMa_Pb, *txtTen_Pb, *txtMa_Lts, *txtTen_Lts;
    TQzLookup *LuPB, *LuLTS;
    ds::Query qDmLTs;
    bool F5Press = false;

    void FormCreate();
    bool txtTu_NgayExit();
    bool txtDen_NgayExit();
    void cboLocTienExit();
    bool txtMa_PbExit();
    bool txtMa_LtsExit();
    bool ValidMa(QLineEdit* Sender, TQzLookup& LuCtrl, bool ValidOnEmpty, const QString& FormsCaption,
                 const QString& KeyValues, const QString& KeyFields, bool LuReadOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool codeExit(QLineEdit* box, QLineEdit* name, TQzLookup& lu, const QString& caption);
    ui::FieldChecks* checks_;
};
