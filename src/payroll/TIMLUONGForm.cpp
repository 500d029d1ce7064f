/*
 * Collects search criteria in a dialog and checks the four code boxes against their catalog
 * groups. Leaving a box, pressing OK or pressing F5 ends in the box's exit method, and the four
 * exit methods share codeExit, which points the one picker at the right group and runs the check.
 * F5Press tells codeExit that the picker was asked for, so it must be set before the exit method
 * runs and cleared after it. FormCreate has to run before the first check, as it loads the group
 * values and sets up the picker.
 */
#include "payroll/TIMLUONGForm.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/QzLookup.h"
#include "lookup/ValidMa.h"
#include "payroll/CodeGroups.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

TTIMLUONGForm::TTIMLUONGForm(QWidget* parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("Tìm cán bộ"));
    auto* form = new QFormLayout(clientArea());
    // Builds an input box whose text is forced to upper case; the department name box is made
    // separately because it only displays.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        vuk::upperCase(e);
        return e;
    };
    txtMSNV = edit("txtMSNV");
    TXTTEN_CB = edit("TXTTEN_CB");
    txtMa_Pb = edit("txtMa_Pb");
    txtTen_PB = new QLineEdit(clientArea());
    txtTen_PB->setObjectName(QStringLiteral("txtTen_PB"));
    txtTen_PB->setReadOnly(true);
    // The name is filled by txtMa_PbExit, so the Tab key passes over this box.
    txtTen_PB->setFocusPolicy(Qt::NoFocus);
    txtMa_Clk = edit("txtMa_Clk");
    txtMa_Dv = edit("txtMa_Dv");
    txtMa_CTMT = edit("txtMa_CTMT");
    form->addRow(QStringLiteral("Mã cán bộ"), txtMSNV);
    form->addRow(QStringLiteral("Tên cán bộ"), TXTTEN_CB);
    auto* pb = new QHBoxLayout;
    pb->addWidget(txtMa_Pb);
    pb->addWidget(txtTen_PB, 2);
    form->addRow(QStringLiteral("Thuộc phòng ban"), pb);
    form->addRow(QStringLiteral("C/L/K"), txtMa_Clk);
    form->addRow(QStringLiteral("Mã đơn vị"), txtMa_Dv);
    form->addRow(QStringLiteral("Mã CTMT"), txtMa_CTMT);

    LuDm = new TQzLookup(this);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks_->add(txtMa_Pb, [this] { return txtMa_PbExit(); });
    checks_->add(txtMa_Clk, [this] { return txtMa_ClkExit(); });
    checks_->add(txtMa_Dv, [this] { return txtMa_DvExit(); });
    checks_->add(txtMa_CTMT, [this] { return txtMa_CTMTExit(); });
    // Only the four code boxes get the F5 handling; employee code and name have no picker.
    for (QLineEdit* e : {txtMa_Pb, txtMa_Clk, txtMa_Dv, txtMa_CTMT}) e->installEventFilter(this);
    connect(btChapNhan, &QPushButton::clicked, this, [this] {
        // OK can come without leaving the box
        if (!ui::FieldChecks::canLeave(focusWidget())) return;
        accept();
    });
    // Must come after LuDm is created, since FormCreate configures it.
    FormCreate();
}

void TTIMLUONGForm::FormCreate()
{
    TVukDMDFORM& dm = vuk::dm();
    lNhom_Pb = dm.GetSysvarString(QStringLiteral("NHOM_PB")).trimmed();
    lNhom_Dv = dm.GetSysvarString(QStringLiteral("NHOM_DV")).trimmed();
    lNhom_Clk = dm.GetSysvarString(QStringLiteral("NHOM_CLK")).trimmed();
    lNhom_Ctmt = dm.GetSysvarString(QStringLiteral("NHOM_CTMT")).trimmed();
    // Both datasets belong to the shared data module, not to this form, so other users of the
    // module work on the same ones.
    LuDm->setLookupDataSet(&dm.qDm);
    LuDm->LuLuDataSet = &dm.qDm0;
    LuDm->LookupType = 1;
    LuDm->setFindMode(fmAnyPos);
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
    // Limits the picker to catalog rows marked 'C' in CHITIET.
    LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
}

// Returns true when the box may be left. The group is checked first, so a wrong group setting
// fails even a blank box. A blank box then passes at once unless F5 was pressed or
// checkedWhenBlank is set; the four callers pass false for it. Anything else goes to ValidMa,
// which gets F5Press as well.
bool TTIMLUONGForm::codeExit(QLineEdit* box, const QString& group, const QString& firstLine,
                             const QString& words, const QString& caption, bool readOnly,
                             bool checkedWhenBlank)
{
    TVukDMDFORM& dm = vuk::dm();
    if (!vuk::payroll::positionCodeGroup(dm, group, firstLine, words)) return false;
    if (!checkedWhenBlank && box->text().trimmed().isEmpty() && !F5Press) return true;
    // The picker is shared by the four boxes, so its parent group is set anew before each check;
    // otherwise it would still hold the group of the box checked before.
    LuDm->DMSTT_ME = vuk::payroll::parentGroupOf(dm, group);
    const bool ok = ValidMa(box, *LuDm, false, caption, box->text(), QStringLiteral("MA_HIEU"), readOnly,
                            F5Press, ValidMaTake::IntoText);
    // Brings the dialog back to the front if another window is active after the check.
    if (QApplication::activeWindow() != this) activateWindow();
    return ok;
}

bool TTIMLUONGForm::txtMa_PbExit()
{
    if (!codeExit(txtMa_Pb, lNhom_Pb, QStringLiteral("Khai báo nhóm phòng ban trong tham số hệ thống sai"),
                  QStringLiteral("phòng ban"), QStringLiteral("Chọn phòng ban"), true, false))
        return false;
    // The name is read only after the check, from the text as it stands then, because the check
    // can put a picked code into the box. A passed blank box comes here too, so the name box is
    // rewritten and does not keep the last department.
    TVukDMDFORM& dm = vuk::dm();
    ui::showText(txtTen_PB, dm.qDm
                                .lookup(QStringList{QStringLiteral("MA_HIEU")},
                                        {fb::Value(txtMa_Pb->text().trimmed())}, QStringLiteral("TEN_HIEU"))
                                .toString());
    return true;
}

bool TTIMLUONGForm::txtMa_ClkExit()
{
    return codeExit(txtMa_Clk, lNhom_Clk,
                    QStringLiteral("Khai báo nhóm chương, loại, khoản trong tham số hệ thống sai"),
                    QStringLiteral("CLK"), QStringLiteral("Chọn chương, loại, khoản"), true, false);
}

bool TTIMLUONGForm::txtMa_DvExit()
{
    return codeExit(txtMa_Dv, lNhom_Dv, QStringLiteral("Khai báo nhóm đơn vị trong tham số hệ thống sai"),
                    QStringLiteral("đơn vị"), QStringLiteral("Chọn đơn vị"), true, false);
}

// Differs from the other three code boxes in passing false for readOnly.
bool TTIMLUONGForm::txtMa_CTMTExit()
{
    return codeExit(txtMa_CTMT, lNhom_Ctmt,
                    QStringLiteral("Khai báo nhóm chương trình mục tiêu trong tham số hệ thống sai"),
                    QStringLiteral("chương trình mục tiêu"), QStringLiteral("Chọn chương trình mục tiêu"),
                    false, false);
}

// F5 runs the exit method of the box with F5Press set for just that call, which makes codeExit go
// on even when the box is blank. The method's result is not used, as the box is checked again when
// it is left.
bool TTIMLUONGForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_F5) {
            // Any other key clears the flag, so a later exit counts as an ordinary one.
            F5Press = false;
        } else {
            F5Press = true;
            if (watched == txtMa_Pb)
                txtMa_PbExit();
            else if (watched == txtMa_Clk)
                txtMa_ClkExit();
            else if (watched == txtMa_Dv)
                txtMa_DvExit();
            else if (watched == txtMa_CTMT)
                txtMa_CTMTExit();
            F5Press = false;
            // The key press is consumed here and does not reach the box or the base form.
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}
