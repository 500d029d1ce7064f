/*
 * Lets the user tick voucher lines held in a dataset the caller owns, and accepts only once the
 * payment date passes its check. The caller sets Loai_tt first, since the date check, the
 * visibility of the date box and the meaning of the two buttons depend on it. It then binds the
 * lines, runs the form, and reads the ticks from its own dataset and the date from ngayTT.
 */
#include "yearend/CHONTTGCForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/data/Dataset.h"
#include "platform/fb/Decimal.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

// The client area's layout must be a QVBoxLayout, because the cast does not test it. The total and
// the button bar are appended below what the base has already placed there.
TCHONTTGCForm::TCHONTTGCForm(QWidget* parent) : TDanhDauForm(parent)
{
    setObjectName(QStringLiteral("CHONTTGCForm"));
    auto* lay = static_cast<QVBoxLayout*>(clientArea()->layout());
    lbTong = new QLabel(clientArea());
    lbTong->setObjectName(QStringLiteral("lbTong"));
    lbTong->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lay->addWidget(lbTong);
    auto* bar = new QHBoxLayout;
    cmDuyet = new QPushButton(clientArea());
    cmDuyet->setObjectName(QStringLiteral("cmDuyet"));
    cmBoDuyet = new QPushButton(clientArea());
    cmBoDuyet->setObjectName(QStringLiteral("cmBoDuyet"));
    lbNgayTT = new QLabel(QStringLiteral("Ngày ghi chi"), clientArea());
    txtNgay_Tt = new ui::DateBox(clientArea());
    txtNgay_Tt->setObjectName(QStringLiteral("txtNgay_Tt"));
    lbNgayTT->setBuddy(txtNgay_Tt);
    bar->addWidget(cmDuyet);
    bar->addWidget(cmBoDuyet);
    bar->addStretch();
    bar->addWidget(lbNgayTT);
    bar->addWidget(txtNgay_Tt);
    lay->addLayout(bar);
    connect(cmDuyet, &QPushButton::clicked, this, [this] { cmDuyetClick(); });
    connect(cmBoDuyet, &QPushButton::clicked, this, [this] { cmBoDuyetClick(); });
    // OK runs the date checks first (the base's OK closes at once)
    disconnect(btChapNhan, &QPushButton::clicked, this, &QDialog::accept);
    connect(btChapNhan, &QPushButton::clicked, this, [this] { btChapNhanClick(); });
    auto* checks = new ui::FieldChecks(this);
    checks->add(txtNgay_Tt, [this] { return txtNgay_TtExit(); });
}

// The total covers all bound lines whether ticked or not, and is computed once here, so later
// ticking leaves it unchanged. An empty dataset replaces the total with the no-data text, while a
// null one shows zero.
void TCHONTTGCForm::bindLines(ds::Dataset* lines)
{
    setSrcDD(lines, QStringLiteral("CHECKDK"));
    fb::Decimal total;
    if (lines && lines->isActive())
        for (int r = 0; r < lines->recordCount(); ++r)
            total = total + lines->valueAt(r, lines->field(QStringLiteral("TIEN")).index()).toDecimal();
    lbTong->setText(QStringLiteral("Tổng cộng: ") + ui::formatNumber(total, QStringLiteral(",0;(,0)")));
    if (lines && lines->isEmpty()) lbTong->setText(QStringLiteral("<Không có dữ liệu>"));
}

void TCHONTTGCForm::FormShow()
{
    TDanhDauForm::FormShow();
    lbNgayTT->setVisible(Loai_tt == 1);
    txtNgay_Tt->setVisible(Loai_tt == 1);
}

// Writes the value into the caller's dataset row by row and leaves the cursor on the first line.
// With Loai_tt 1 the cmDuyet button passes 1 and cmBoDuyet 0; in other modes the two values are
// swapped.
void TCHONTTGCForm::UpdateCheck(int value)
{
    ds::Dataset* d = SrcDD();
    if (!d || d->isEmpty()) return;
    for (d->first(); !d->eof(); d->next()) {
        d->edit();
        d->field(QStringLiteral("CHECKDK")).setInt(value);
        d->post();
    }
    d->first();
    if (Grd->model()) Grd->viewport()->update();
}

// An empty date box gives an invalid QDate, so callers test isValid before using it.
QDate TCHONTTGCForm::ngayTT() const
{
    const auto d = txtNgay_Tt->date();
    return d ? *d : QDate();
}

// The result is a constant false, which lets a check warn, return the focus to the date and fail
// in one statement.
bool TCHONTTGCForm::dateFails(const QString& message)
{
    QzMessageBox(mbOK, message, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    txtNgay_Tt->setFocus();
    return false;
}

bool TCHONTTGCForm::txtNgay_TtExit()
{
    if (Loai_tt != 1) return true;
    const QDate d = ngayTT();
    if (!d.isValid()) return dateFails(QStringLiteral("Chưa vào ngày thanh toán"));
    // Without the data module the date's own year is used, so the year test passes. With M_Nam
    // 2024, 3 January 2025 is refused.
    const int year = VukDMDFORM ? VukDMDFORM->M_Nam : d.year();
    if (d.year() != year)
        return dateFails(QStringLiteral("Ngày thanh toán không hợp lệ\r ngày thanh toán phải trong năm ") +
                         QString::number(year));
    return true;
}

// The check is repeated here because OK can be pressed without the date box ever having been
// visited.
void TCHONTTGCForm::btChapNhanClick()
{
    if (Loai_tt == 1 && !txtNgay_TtExit()) return;
    accept();
}
