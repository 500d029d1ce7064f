#include "payroll/VTL0FORM.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "catalogs/CatalogCommon.h"
#include "data/VukDMDFORM.h"
#include "payroll/VTLINH1FORM.h"
#include "payroll/VTLINH20FORM.h"

using vuk::catalogs::dm;

TVTL0FORM::TVTL0FORM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVTL0FORM"));
    setWindowTitle(QStringLiteral("Nhập số liệu truy lĩnh lương"));
    auto* lay = new QVBoxLayout(this);
    auto* month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("Tháng"), this));
    spnThang = new QSpinBox(this);
    spnThang->setObjectName(QStringLiteral("spnThang"));
    spnThang->setRange(1, 12);
    spnThang->setValue(1);
    month->addWidget(spnThang);
    month->addStretch(1);
    lay->addLayout(month);
    opLoai_TL = new QGroupBox(QStringLiteral("Loại truy lĩnh"), this);
    opLoai_TL->setObjectName(QStringLiteral("opLoai_TL"));
    auto* radios = new QVBoxLayout(opLoai_TL);
    loaiTl = new QButtonGroup(this);
    int id = 0;
    for (const char* text : {"Truy lĩnh hệ số lương, hệ số phụ cấp chức vụ và hệ số phụ cấp thâm niên vượt khung",
                             "Truy lĩnh mức lương tối thiểu", "Truy lĩnh phụ cấp khác"}) {
        auto* r = new QRadioButton(QString::fromUtf8(text), opLoai_TL);
        radios->addWidget(r);
        loaiTl->addButton(r, id++);
    }
    loaiTl->button(0)->setChecked(true);
    lay->addWidget(opLoai_TL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("&Quay ra"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton* b : {cxButton1, cxButton2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(cxButton1, &QPushButton::clicked, this, &TVTL0FORM::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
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
