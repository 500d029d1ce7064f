/*
 * Builds the rows of the payee editor. addRow lays out each box and queues it with its column, and
 * setDs in the base form binds the queue once the opener supplies a dataset. Saving and cancelling
 * stay in the base form.
 */
#include "lookup/DmDtttEditOneForm.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/ui/DateBox.h"

TDmDtttEditOneForm::TDmDtttEditOneForm(QWidget* parent) : TEditOneForm(parent)
{
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtMA_HIEU = edit("txtMA_HIEU");
    upperCase(txtMA_HIEU);
    addRow(QStringLiteral("Mã đối tượng t.toán"), txtMA_HIEU, QStringLiteral("MA_HIEU"));
    txtTEN_HIEU = edit("txtTEN_HIEU");
    txtTEN_HIEU->setMinimumWidth(360);
    addRow(QStringLiteral("Tên đối tượng t.toán"), txtTEN_HIEU, QStringLiteral("TEN_HIEU"));
    txtDIA_CHI = edit("txtDIA_CHI");
    addRow(QStringLiteral("Địa chỉ"), txtDIA_CHI, QStringLiteral("DIA_CHI"));
    txtMA_DB = edit("txtMA_DB");
    addRow(QStringLiteral("Mã địa bàn"), txtMA_DB, QStringLiteral("MA_DB"));
    txtSO_TK = edit("txtSO_TK");
    addRow(QStringLiteral("Số tài khoản"), txtSO_TK, QStringLiteral("SO_TK"));
    txtTAI_NH = edit("txtTAI_NH");
    addRow(QStringLiteral("Tại NH (KBNN)/Nơi cấp CMND"), txtTAI_NH, QStringLiteral("TAI_NH"));
    txtSO_CMND = edit("txtSO_CMND");
    addRow(QStringLiteral("Số CMND/MS thuế"), txtSO_CMND, QStringLiteral("SO_CMND"));
    deNGAY_CAP = new ui::DateBox(clientArea());
    deNGAY_CAP->setObjectName(QStringLiteral("deNGAY_CAP"));
    addRow(QStringLiteral("Ngày cấp"), deNGAY_CAP, QStringLiteral("NGAY_CAP"));
    txtNOI_CAP = edit("txtNOI_CAP");
    // The place-of-issue row is hidden, label and box together, but stays queued: setDs still goes
    // through NOI_CAP, and labelFields still names it.
    QLabel* l = addRow(QStringLiteral("Nơi cấp"), txtNOI_CAP, QStringLiteral("NOI_CAP"));
    l->hide();
    txtNOI_CAP->hide();
    // Typing starts in the name, while a refused save puts the focus in the code.
    firstFocus = txtTEN_HIEU;
    codeBox = txtMA_HIEU;
}
