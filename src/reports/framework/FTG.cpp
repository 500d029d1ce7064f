/*
 * Turns a choice of radio item into a start date, an end date and a title for the host's report. A
 * click leads to cxRadioGroup1Click, which opens the inputs of the chosen kind; CheckNgay later
 * reads the same item index, validates those inputs and stores the result in public fields. The
 * day-range frame puts one more item in front, so it overrides both methods and shifts the index
 * by one before using the shared month, quarter and year code. The host should read the fields
 * after CheckNgay has returned true, since a refused choice may already have written some of them.
 */
#include "reports/framework/FTG.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

namespace {

// A QDateEdit cannot hold "no date", so this date stands for a blank box; frameDate turns it back
// into an invalid QDate.
const QDate kBlankDate(1900, 1, 1);

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The range starts at 1 and ends at max, so the month and quarter code needs no range check of its
// own.
QSpinBox* spin(QWidget* parent, const char* name, int max)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(1, max);
    s->setValue(1);
    return s;
}

}  // namespace

QDate frameDate(const QDateEdit* box)
{
    const QDate d = box->date();
    return d == kBlankDate ? QDate() : d;
}

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    // addItem casts layout() to QGridLayout without a test, so the grid has to exist before the
    // first item.
    new QGridLayout(this);
}

void TRadioGroup::setItems(const QStringList& items, int columns)
{
    removeItemsFrom(0);
    for (const QString& c : items) addItem(c, columns);
}

void TRadioGroup::addItem(const QString& caption, int columns)
{
    auto* b = new QRadioButton(caption, this);
    const int i = count();
    // Items fill the grid row by row: with 2 columns, item 3 lands in row 1, column 1. The index
    // is taken before push_back, and columns must not be 0.
    static_cast<QGridLayout*>(layout())->addWidget(b, i / columns, i % columns);
    items_.push_back(b);
    // QRadioButton::clicked comes from a click, not from setChecked. After setItemIndex the caller
    // must therefore run cxRadioGroup1Click itself, as both constructors do.
    connect(b, &QRadioButton::clicked, this, &TRadioGroup::clicked);
}

void TRadioGroup::removeItemsFrom(int first)
{
    while (count() > first) {
        // Deleting the button also takes it out of the grid; the pointer is dropped right after,
        // so count() stays in step.
        delete items_.back();
        items_.pop_back();
    }
}

int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (items_[i]->isChecked()) return i;
    // Nothing is checked until a click or setItemIndex, and callers must expect -1.
    return -1;
}

void TRadioGroup::setItemIndex(int index)
{
    // An index out of range leaves the selection as it is.
    if (index >= 0 && index < count()) items_[index]->setChecked(true);
}

TFTG::TFTG(QWidget* parent) : TFTG(parent, false) {}

TFTG::TFTG(QWidget* parent, bool withDays) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFTG21"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    cxRadioGroup1 = new TRadioGroup(QStringLiteral("Thời gian"), this);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    QStringList items{QStringLiteral("Tháng"), QStringLiteral("Quí"), QStringLiteral("Năm")};
    if (withDays) items.prepend(QStringLiteral("Ngày"));
    cxRadioGroup1->setItems(items, 1);
    grid->addWidget(cxRadioGroup1, 0, 0, 4, 1);
    spnThang1 = spin(this, "spnThang1", 12);
    spnThang2 = spin(this, "spnThang2", 12);
    spnQui = spin(this, "spnQui", 4);
    lbl1 = new QLabel(QStringLiteral("Từ tháng"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl2 = new QLabel(QStringLiteral("Đến tháng"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    if (!withDays) buildMonthsAndQuarter(grid, 0);
    // The lambda calls the virtual method at click time, so TFTG2's override is reached although
    // the connection is made in the base constructor.
    connect(cxRadioGroup1, &TRadioGroup::clicked, this, [this] { cxRadioGroup1Click(); });
    // During this constructor a virtual call would still run TFTG's version, and TFTG2's date
    // boxes do not exist yet. With days, the first choice is left to TFTG2's constructor. Index 1
    // is the quarter here.
    if (!withDays) {
        cxRadioGroup1->setItemIndex(1);
        cxRadioGroup1Click();
    }
}

void TFTG::buildMonthsAndQuarter(QGridLayout* grid, int row)
{
    grid->addWidget(lbl1, row, 1);
    grid->addWidget(spnThang1, row, 2);
    grid->addWidget(lbl2, row, 3);
    grid->addWidget(spnThang2, row, 4);
    grid->addWidget(new QLabel(QStringLiteral("Quí"), this), row + 1, 1);
    grid->addWidget(spnQui, row + 1, 2);
}

int TFTG::year() const
{
    // Without the data form the calendar year serves as the working year.
    return VukDMDFORM ? VukDMDFORM->M_Nam : QDate::currentDate().year();
}

bool TFTG::fail(QWidget* focus, const QString& message)
{
    return vuk::refuse(message, focus);
}

void TFTG::cxRadioGroup1Click()
{
    const int k = cxRadioGroup1->ItemIndex();
    // Boxes are enabled before setFocus, because a disabled widget cannot take the focus. With no
    // item checked (-1) all three stay disabled.
    spnThang1->setEnabled(k == 0);
    spnThang2->setEnabled(k == 0);
    spnQui->setEnabled(k == 1);
    if (k == 0) spnThang1->setFocus();
    if (k == 1) spnQui->setFocus();
}

bool TFTG::CheckNgay()
{
    return checkMonthsQuarterYear(cxRadioGroup1->ItemIndex());
}

// Kind 0 is a month range and 1 a quarter; any other value, also one from a group with nothing
// checked, means the whole year.
bool TFTG::checkMonthsQuarterYear(int kind)
{
    const int y = year();
    const QString nam = QStringLiteral(" năm ") + QString::number(y);
    if (kind == 0) {
        lThang1 = static_cast<qint16>(spnThang1->value());
        lThang2 = static_cast<qint16>(spnThang2->value());
        // Equal months pass and give the short title: 3 and 3 become "Tháng 03" with the year.
        if (lThang2 < lThang1) return fail(spnThang1, QStringLiteral("Từ tháng phải nhỏ hơn đến tháng"));
        lTieuDe2 = lThang1 == lThang2 ? QStringLiteral("Tháng ") + two(lThang1) + nam
                                      : QStringLiteral("Từ tháng ") + two(lThang1) +
                                            QStringLiteral(" đến tháng ") + two(lThang2) + nam;
    } else if (kind == 1) {
        lQui = static_cast<qint16>(spnQui->value());
        // Quarter 3 gives months (3 - 1) * 3 + 1 = 7 to 3 * 3 = 9.
        lThang1 = static_cast<qint16>((lQui - 1) * 3 + 1);
        lThang2 = static_cast<qint16>(lQui * 3);
        lTieuDe2 = QStringLiteral("Quí ") + QString::number(lQui) + nam;
    } else {
        lThang1 = 1;
        lThang2 = 12;
        lTieuDe2 = QStringLiteral("Năm ") + QString::number(y);
    }
    const QDate first(y, lThang1, 1);
    const QDate lastMonth(y, lThang2, 1);
    lNgay1 = QDateTime(first, QTime(0, 0));
    // Going from the first of the month by its length less one finds the last day in leap years
    // too: February 2024 has 29 days, so 1 + 28 = 29. The time is 00:00, the start of that day.
    lNgay2 = QDateTime(lastMonth.addDays(lastMonth.daysInMonth() - 1), QTime(0, 0));
    return true;
}

TFTG2::TFTG2(QWidget* parent) : TFTG(parent, true)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    cxQzLabel1 = new QLabel(QStringLiteral("Từ ngày"), this);
    cxQzLabel1->setObjectName(QStringLiteral("cxQzLabel1"));
    cxQzLabel2 = new QLabel(QStringLiteral("Đến ngày"), this);
    cxQzLabel2->setObjectName(QStringLiteral("cxQzLabel2"));
    txtNgay1 = new QDateEdit(this);
    txtNgay1->setObjectName(QStringLiteral("txtNgay1"));
    txtNgay2 = new QDateEdit(this);
    txtNgay2->setObjectName(QStringLiteral("txtNgay2"));
    for (QDateEdit* d : {txtNgay1, txtNgay2}) {
        d->setDisplayFormat(ui::kDateFormat);
        // The blank date must also be the minimum, because Qt shows the special text at the
        // minimum. The text is a space since an empty one would switch this off.
        d->setMinimumDate(kBlankDate);
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(kBlankDate);
    }
    grid->addWidget(cxQzLabel1, 0, 1);
    grid->addWidget(txtNgay1, 0, 2);
    grid->addWidget(cxQzLabel2, 0, 3);
    grid->addWidget(txtNgay2, 0, 4);
    buildMonthsAndQuarter(grid, 1);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks_->add(txtNgay1, [this] { return txtNgay1Exit(); });
    checks_->add(txtNgay2, [this] { return txtNgay2Exit(); });
    // With the day item in front, index 2 is the quarter, the same default as in TFTG.
    cxRadioGroup1->setItemIndex(2);
    cxRadioGroup1Click();
}

void TFTG2::cxRadioGroup1Click()
{
    const int k = cxRadioGroup1->ItemIndex();
    txtNgay1->setEnabled(k == 0);
    txtNgay2->setEnabled(k == 0);
    spnThang1->setEnabled(k == 1);
    spnThang2->setEnabled(k == 1);
    spnQui->setEnabled(k == 2);
    if (k == 0) txtNgay1->setFocus();
    if (k == 1) spnThang1->setFocus();
    if (k == 2) spnQui->setFocus();
}

bool TFTG2::checkDate(QDateEdit* box, const QString& emptyMessage)
{
    const QDate d = frameDate(box);
    // Blank is tested first, so an empty box gets its own message and not the one about the year.
    if (!d.isValid()) return fail(box, emptyMessage);
    if (d.year() != year())
        return fail(box,
                    QStringLiteral("Ngày không hợp lệ\r ngày phải trong năm ") + QString::number(year()));
    return true;
}

bool TFTG2::txtNgay1Exit()
{
    return checkDate(txtNgay1, QStringLiteral("Chưa vào từ ngày"));
}

bool TFTG2::txtNgay2Exit()
{
    return checkDate(txtNgay2, QStringLiteral("Chưa vào đến ngày"));
}

bool TFTG2::CheckNgay()
{
    const int k = cxRadioGroup1->ItemIndex();
    // Without the day item the month range is index 0, so 1, 2 and 3 here become kinds 0, 1 and 2.
    if (k != 0) return checkMonthsQuarterYear(k - 1);
    // The boxes are checked as when they are left: a run can start without leaving them.
    if (!txtNgay1Exit() || !txtNgay2Exit()) return false;
    const QDate d1 = frameDate(txtNgay1), d2 = frameDate(txtNgay2);
    lNgay1 = QDateTime(d1, QTime(0, 0));
    lNgay2 = QDateTime(d2, QTime(0, 0));
    if (d1 > d2) return fail(txtNgay1, QStringLiteral("Từ ngày phải nhỏ hơn đến ngày"));
    // The first day of the starting month: a range from 15/03 gives 01/03.
    lNgay0 = QDateTime(QDate(d1.year(), d1.month(), 1), QTime(0, 0));
    const QString nam = QStringLiteral(" năm ") + QString::number(year());
    lTieuDe2 = d1 != d2 ? QStringLiteral("Từ ngày ") + d1.toString(ui::kDateFormat) +
                              QStringLiteral(" đến ngày ") + d2.toString(ui::kDateFormat) + nam
                        : QStringLiteral("Ngày ") + d1.toString(ui::kDateFormat) + nam;
    return true;
}
