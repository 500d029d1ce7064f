#include "yearforms/ChonNamForm.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

TChonNamForm::TChonNamForm(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("ChonNamForm"));
    setWindowTitle(QStringLiteral("Chọn năm"));
    lbNam = new QLabel(QStringLiteral("Năm"), clientArea());
    lbNam->setObjectName(QStringLiteral("lbNam"));
    spnNam = new QSpinBox(clientArea());
    spnNam->setObjectName(QStringLiteral("spnNam"));
    // Any year the working year can hold.
    spnNam->setRange(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    spnNam->setValue(QDate::currentDate().year());
    auto* lay = new QHBoxLayout(clientArea());
    lay->addWidget(lbNam);
    lay->addWidget(spnNam, 1);
    resize(280, 110);
    connect(btChapNhan, &QPushButton::clicked, this, &TChonNamForm::btChapNhanClick);
}
