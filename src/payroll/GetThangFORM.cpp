/*
 * Builds a dialog that asks for one month, starting at January; the buttons just end it with
 * accept or reject.
 */
#include "payroll/GetThangFORM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

TGetThangFORM::TGetThangFORM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGetThangFORM"));
    setWindowTitle(QStringLiteral("Chọn tháng cần nhập số liệu lương"));
    auto* form = new QFormLayout(this);
    spnThang = new QSpinBox(this);
    spnThang->setObjectName(QStringLiteral("spnThang"));
    // Limits the box to real months; a plain spin box would also take 0 and numbers up to 99.
    spnThang->setRange(1, 12);
    spnThang->setValue(1);
    form->addRow(QStringLiteral("Tháng"), spnThang);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btChapNhan = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    btChapNhan->setObjectName(QStringLiteral("btChapNhan"));
    btHuyBo = new QPushButton(QStringLiteral("&Quay ra"), this);
    btHuyBo->setObjectName(QStringLiteral("btHuyBo"));
    buttons->addWidget(btChapNhan);
    buttons->addWidget(btHuyBo);
    form->addRow(buttons);
    // Accepting closes the dialog without destroying its boxes, so spnThang still holds the month
    // afterwards. Cancel leaves the typed month there too, so the opener has to test the dialog's
    // result first.
    connect(btChapNhan, &QPushButton::clicked, this, &QDialog::accept);
    connect(btHuyBo, &QPushButton::clicked, this, &QDialog::reject);
}
