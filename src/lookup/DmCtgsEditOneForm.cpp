/*
 * Builds the rows of a posting-voucher editor and adds two checks to the shared FieldChecks
 * object, one for the date and one for the account code. The rows are only queued here; setDs in
 * the base form binds them. On saving, cxButton1Click asks FieldChecks::canLeave about the focused
 * box before it posts.
 */
#include "lookup/DmCtgsEditOneForm.h"

#include <QLineEdit>

#include "controls/Qzutility.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"

TDmCtgsEditOneForm::TDmCtgsEditOneForm(QWidget* parent) : TEditOneForm(parent)
{
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtMA_HIEU = edit("txtMA_HIEU");
    upperCase(txtMA_HIEU);
    addRow(QStringLiteral("Số CTGS"), txtMA_HIEU, QStringLiteral("MA_HIEU"));
    txtTEN_HIEU = edit("txtTEN_HIEU");
    txtTEN_HIEU->setMinimumWidth(360);
    addRow(QStringLiteral("Tên CTGS"), txtTEN_HIEU, QStringLiteral("TEN_HIEU"));
    deNGAY_CTGS = new ui::DateBox(clientArea());
    deNGAY_CTGS->setObjectName(QStringLiteral("deNGAY_CTGS"));
    addRow(QStringLiteral("Ngày CTGS"), deNGAY_CTGS, QStringLiteral("NGAY_CTGS"));
    txtNOCO = edit("txtNOCO");
    // One letter, N or C: the validator upper-cases first, so a typed n is accepted as N and x is
    // refused.
    upperCase(txtNOCO, 1, QStringLiteral("NC"));
    addRow(QStringLiteral("Ghi nợ hay có"), txtNOCO, QStringLiteral("NOCO"));
    txtTK = edit("txtTK");
    txtTEN_TK = edit("txtTEN_TK");
    txtTEN_TK->setReadOnly(true);
    txtTEN_TK->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Tài khoản"), txtTK, QStringLiteral("TK"), txtTEN_TK);
    // addRow queues only its main box, so the name box beside it is queued here.
    bindLater(txtTEN_TK, QStringLiteral("TEN_TK"));

    checks->add(deNGAY_CTGS, [this] { return NgayCtgsExit(); });
    LuMe = new TQzLookup(this);
    TLookupCodeBox::Options o;
    o.required = true;
    boxTk = attachLookup(txtTK, LuMe, *checks, o);
    firstFocus = txtMA_HIEU;
    codeBox = txtMA_HIEU;
}

// A missing or closed dataset passes. With PNAM 2024, 31/12/2023 is refused and 01/01/2024 passes;
// a dataset that is not a ds::Query offers no PNAM to compare, so only an empty date is refused.
bool TDmCtgsEditOneForm::NgayCtgsExit()
{
    if (!Ds || !Ds->isActive()) return true;
    const ds::Field& f = Ds->field(QStringLiteral("NGAY_CTGS"));
    QString message;
    auto* q = dynamic_cast<ds::Query*>(Ds);
    const int year = q ? static_cast<int>(q->param(QStringLiteral("PNAM")).toInt64()) : 0;
    if (f.isNull())
        message = QStringLiteral("Chưa vào ngày CTGS");
    else if (q && f.asDate().year() != year)
        message = QStringLiteral("Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm ") +
                  QString::number(year);
    if (message.isEmpty()) return true;
    QzMessageBox(mbOK, message, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    deNGAY_CTGS->setFocus();
    return false;
}
