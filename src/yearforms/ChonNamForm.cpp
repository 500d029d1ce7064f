/*
 * Asks for one year and starts with the current one. The dialog stores nothing itself: after it is
 * accepted, the year is read from spnNam.
 */
#include "yearforms/ChonNamForm.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "data/WorkingYear.h"

TChonNamForm::TChonNamForm(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("ChonNamForm"));
    setWindowTitle(QStringLiteral("Chọn năm"));
    lbNam = new QLabel(QStringLiteral("Năm"), clientArea());
    lbNam->setObjectName(QStringLiteral("lbNam"));
    spnNam = new QSpinBox(clientArea());
    spnNam->setObjectName(QStringLiteral("spnNam"));
    // Year 0 holds the standard rows and is never a working year.
    spnNam->setRange(vuk::kFirstWorkingYear, vuk::kLastWorkingYear);
    // The range is set first because QSpinBox clamps a value to the range it has at that moment.
    spnNam->setValue(QDate::currentDate().year());
    auto* lay = new QHBoxLayout(clientArea());
    lay->addWidget(lbNam);
    lay->addWidget(spnNam, 1);
    resize(280, 110);
    connect(btChapNhan, &QPushButton::clicked, this, &TChonNamForm::btChapNhanClick);
}

void TChonNamForm::FormShow()
{
    // The base runs first, so the focus set below is the last one set here.
    TBaseForm::FormShow();
    spnNam->setFocus(Qt::OtherFocusReason);
    spnNam->selectAll();
}
