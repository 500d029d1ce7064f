/*
 * Builds a small modal dialog that asks for a month and a year; the buttons just end it with
 * accept or reject, and the choice stays in the two spin boxes for the opener to read.
 */
#include "payroll/GETTHANGNAMFORM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

TGETTHANGNAMFORM::TGETTHANGNAMFORM(int workingYear, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGETTHANGNAMFORM"));
    setWindowTitle(QStringLiteral("Chọn tháng năm"));
    auto* form = new QFormLayout(this);
    spnThang = new QSpinBox(this);
    spnThang->setObjectName(QStringLiteral("spnThang"));
    spnThang->setRange(1, 12);
    spnThang->setValue(1);
    spnNam = new QSpinBox(this);
    spnNam->setObjectName(QStringLiteral("spnNam"));
    // The range comes before the value because a new spin box stops at 99 and would cut a year
    // down. With workingYear 2024 the range is 2000 to 2024; with 1998 qMax gives 2000, leaving
    // 2000 as the single choice.
    spnNam->setRange(2000, qMax(2000, workingYear));
    spnNam->setValue(qMax(2000, workingYear));
    form->addRow(QStringLiteral("Tháng"), spnThang);
    form->addRow(QStringLiteral("Năm"), spnNam);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btOK = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel = new QPushButton(QStringLiteral("&Quay ra"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    form->addRow(buttons);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}
