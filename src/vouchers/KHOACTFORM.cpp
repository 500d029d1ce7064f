/*
 * Passes two dates and the KhoaCt flag to one stored procedure and closes once it has succeeded.
 * Both exit methods share dateOk, and the OK handler relies on them for more than the messages: a
 * passed check also means the date boxes hold values it can dereference. The working year comes
 * from the shared data module at each check, so it is not stored in the form.
 */
#include "vouchers/KHOACTFORM.h"

#include <QFormLayout>
#include <QPushButton>

#include "data/VukDMDFORM.h"
#include "forms/base/FocusBox.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "platform/fb/Error.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"

using vuk::dm;
using vuk::notice;

TKHOACTFORM::TKHOACTFORM(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("KHOACTFORM"));
    setWindowTitle(QStringLiteral("Khóa chứng từ kế toán"));
    auto* form = new QFormLayout(clientArea());
    txtNgay1 = new ui::DateBox(clientArea());
    txtNgay1->setObjectName(QStringLiteral("txtNgay1"));
    txtNgay2 = new ui::DateBox(clientArea());
    txtNgay2->setObjectName(QStringLiteral("txtNgay2"));
    form->addRow(QStringLiteral("Từ ngày"), txtNgay1);
    form->addRow(QStringLiteral("Đến ngày"), txtNgay2);
    // The lambdas are kept and run later, so they call the same exit methods that the OK handler
    // calls directly.
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks_->add(txtNgay1, [this] { return txtNgay1Exit(); });
    checks_->add(txtNgay2, [this] { return txtNgay2Exit(); });
    connect(btChapNhan, &QPushButton::clicked, this, &TKHOACTFORM::btChapNhanClick);
}

void TKHOACTFORM::FormShow()
{
    vuk::forms::focusBox(txtNgay1);
}

bool TKHOACTFORM::dateOk(ui::DateBox* box, const QString& missing)
{
    // The result has three cases: no value for text that is no date, a null date for a blank box,
    // or a real date. With working year 2024, 31/12/2023 is refused and 01/01/2024 passes.
    const auto d = box->date();
    QString message;
    if (d && d->isNull())
        message = missing;
    else if (!d || d->year() != dm().M_Nam)
        message = QStringLiteral("Ngày không hợp lệ") + u'\r' + QStringLiteral(" ngày phải trong năm ") +
                  QString::number(dm().M_Nam);
    if (message.isEmpty()) return true;
    notice(message);
    box->setFocus();
    return false;
}

bool TKHOACTFORM::txtNgay1Exit()
{
    return dateOk(txtNgay1, QStringLiteral("Chưa vào từ ngày"));
}

bool TKHOACTFORM::txtNgay2Exit()
{
    return dateOk(txtNgay2, QStringLiteral("Chưa vào đến ngày"));
}

void TKHOACTFORM::btChapNhanClick()
{
    // The || stops at the first refusal, so the user sees one message and the focus stays on that
    // box.
    if (!txtNgay1Exit() || !txtNgay2Exit()) return;
    // An error leaves through the catch, so the success notice and accept() are reached only when
    // the call returned normally.
    try {
        // its own short transaction: committed when the call succeeds
        dm().Cnn.executeProcedure(
            QStringLiteral("PKHOACT"),
            {{QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam))},
             {QStringLiteral("PNGAY1"), fb::Value(QDateTime(*txtNgay1->date(), QTime(0, 0)))},
             {QStringLiteral("PNGAY2"), fb::Value(QDateTime(*txtNgay2->date(), QTime(0, 0)))},
             {QStringLiteral("PKHOACT"), fb::Value(static_cast<int>(KhoaCt))}});
    } catch (const fb::Error&) {
        return;  // shown by the connection's error handler; the dialog stays open
    }
    notice(QStringLiteral("Đã thực hiện xong"));
    accept();
}
