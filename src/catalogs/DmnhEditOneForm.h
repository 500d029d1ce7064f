#pragma once
// TDmnhEditOneForm: adds or changes one analytic group (DMNH) over the data module's qDmnh. The opener
// has already appended a row or put the current one in edit; "Chấp nhận" checks the names and the
// kind, posts and closes; a refused post keeps the dialog open. The parent group is a code box with
// its picker (luDmnh over qDmnh0).
#include "forms/base/BaseForm.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TQzLookup;

namespace ds {
class Dataset;
}
namespace ui {
class FieldChecks;
}

class TDmnhEditOneForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDmnhEditOneForm(QWidget* parent = nullptr);

    QLineEdit *txtTEN_NH, *txtTEN_RG, *txtSTT_ME, *txtTEN_ME;
    QGroupBox* rLoai_nh;
    QRadioButton *rbVatTu, *rbKhac, *rbMlns;
    TQzLookup* luDmnh;
    ds::Dataset* ds;  // qDmnh

    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;
    // Leaving "Thuộc nhóm": false when the picker was cancelled (the box keeps the focus).
    bool txtSTT_MEExit();
    void btChapNhanClick();
    void btHuyBoClick();

protected:
    void done(int r) override;

private:
    void showParentName();
    void showKind();
    QButtonGroup* kinds_;
    ui::FieldChecks* checks_;
};
