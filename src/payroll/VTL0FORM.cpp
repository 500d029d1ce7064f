/*
 * Adds a choice of three kinds to the month dialog and, on OK, opens the editor for the chosen
 * kind with the chosen month. The editors are local objects run modally, so control returns to
 * this dialog when they close.
 */
#include "payroll/VTL0FORM.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "payroll/VTLINH1FORM.h"
#include "payroll/VTLINH20FORM.h"

using vuk::dm;

TVTL0FORM::TVTL0FORM(QWidget* parent)
    : TPayrollMonthDialog(QStringLiteral("Nhập số liệu truy lĩnh lương"), parent)
{
    setObjectName(QStringLiteral("TVTL0FORM"));
    opLoai_TL = new QGroupBox(QStringLiteral("Loại truy lĩnh"), this);
    opLoai_TL->setObjectName(QStringLiteral("opLoai_TL"));
    auto* radios = new QVBoxLayout(opLoai_TL);
    loaiTl = new QButtonGroup(this);
    int id = 0;
    for (const char* text :
         {"Truy lĩnh hệ số lương, hệ số phụ cấp chức vụ và hệ số phụ cấp thâm niên vượt khung",
          "Truy lĩnh mức lương tối thiểu", "Truy lĩnh phụ cấp khác"}) {
        auto* r = new QRadioButton(QString::fromUtf8(text), opLoai_TL);
        radios->addWidget(r);
        // The ids count from 0 in the order of the texts, and cxButton1Click switches on them; a
        // text inserted in the middle would shift the later kinds.
        loaiTl->addButton(r, id++);
    }
    // One kind is checked from the start, so checkedId does not return -1.
    loaiTl->button(0)->setChecked(true);
    insertAbove(opLoai_TL);
    connect(cxButton1, &QPushButton::clicked, this, &TVTL0FORM::cxButton1Click);
}

int TVTL0FORM::Loai_TL() const
{
    return loaiTl->checkedId();
}

void TVTL0FORM::cxButton1Click()
{
    const int month = spnThang->value();
    switch (Loai_TL()) {
        case 0: {
            TVTLINH1FORM f(this);
            f.lThang = month;
            // This editor's lines are opened before it is shown, after lThang is set; the other
            // editor only receives the month.
            f.openMonth();
            f.exec();
            break;
        }
        case 1: {
            TVTLINH20FORM f(this);
            f.lThang = month;
            f.exec();
            break;
        }
        default:
            break;
    }
}
