/*
 * Asks for a month and an optional department code, checked against the department group named in
 * the system parameters. Leaving the code box, pressing F5 in it and pressing OK all run
 * txtMa_PbExit, which looks the code up and shows its name. F5Press tells that method that the
 * user asked for the list. The lookup works on the data module's shared queries, so FormCreate has
 * to open and attach them before the first check.
 */
#include "payroll/GetThangPBFORM.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "payroll/CodeGroups.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

using vuk::dm;

TGetThangPBFORM::TGetThangPBFORM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGetThangPBFORM"));
    setWindowTitle(QStringLiteral("Chọn tháng cần nhập số liệu lương"));
    auto* form = new QFormLayout(this);
    spnThang = new QSpinBox(this);
    spnThang->setObjectName(QStringLiteral("spnThang"));
    spnThang->setRange(1, 12);
    spnThang->setValue(1);
    form->addRow(QStringLiteral("Tháng"), spnThang);
    txtMa_Pb = new QLineEdit(this);
    txtMa_Pb->setObjectName(QStringLiteral("txtMa_Pb"));
    vuk::upperCase(txtMa_Pb);
    txtTen_Pb = new QLineEdit(this);
    txtTen_Pb->setObjectName(QStringLiteral("txtTen_Pb"));
    txtTen_Pb->setReadOnly(true);
    auto* pb = new QHBoxLayout;
    pb->addWidget(txtMa_Pb);
    pb->addWidget(txtTen_Pb, 1);
    form->addRow(QStringLiteral("Thuộc PB"), pb);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btChapNhan = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    btChapNhan->setObjectName(QStringLiteral("btChapNhan"));
    btHuyBo = new QPushButton(QStringLiteral("&Quay ra"), this);
    btHuyBo->setObjectName(QStringLiteral("btHuyBo"));
    buttons->addWidget(btChapNhan);
    buttons->addWidget(btHuyBo);
    form->addRow(buttons);
    // Buttons in a QDialog are auto-default, so Enter in the code box would press one of them;
    // this turns that off.
    for (QPushButton* b : {btChapNhan, btHuyBo}) b->setAutoDefault(false);
    // OK checks the department box first: a code typed and not left yet counts too
    connect(btChapNhan, &QPushButton::clicked, this, [this] {
        if (txtMa_PbExit()) accept();
    });
    connect(btHuyBo, &QPushButton::clicked, this, &QDialog::reject);
    LuDm = new TQzLookup(this);
    auto* checks = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks->add(txtMa_Pb, [this] { return txtMa_PbExit(); });
    txtMa_Pb->installEventFilter(this);
    // Runs last because it sets up LuDm, created just above.
    FormCreate();
}

// Opens the shared catalog queries that are still closed, reads the department group into lNhom_Pb
// and sets the lookup to search MA_HIEU at any position in the code.
void TGetThangPBFORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    for (ds::Query* q : {&d.qDmnh0, &d.qDm0, &d.qDmnh, &d.qDmFull, &d.qDm})
        if (!q->isActive()) q->open();
    lNhom_Pb = d.GetSysvarString(QStringLiteral("NHOM_PB")).trimmed();
    LuDm->setLookupDataSet(&d.qDm);
    LuDm->LuLuDataSet = &d.qDm0;
    LuDm->LookupType = 1;
    LuDm->setFindMode(fmAnyPos);
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
}

// Answers true when the box may be left: the department is empty or was found. On false the dialog
// stays open, because OK accepts on true alone.
bool TGetThangPBFORM::txtMa_PbExit()
{
    // The department is optional, so an empty box passes and its old name is cleared. With F5 an
    // empty box goes on to the lookup instead.
    if (txtMa_Pb->text().trimmed().isEmpty() && !F5Press) {
        txtTen_Pb->clear();
        return true;
    }
    // The shared group list may have been moved by other users of the data module, so it is
    // positioned again before each lookup.
    TVukDMDFORM& d = dm();
    if (!vuk::payroll::positionCodeGroup(d, lNhom_Pb,
                                         QStringLiteral("Khai báo nhóm phòng ban trong tham số hệ thống sai"),
                                         QStringLiteral("phòng ban")))
        return false;
    LuDm->DMSTT_ME = vuk::payroll::parentGroupOf(d, lNhom_Pb);
    QString code = txtMa_Pb->text().trimmed();
    bool force = F5Press;
    const bool ok = LookupCodeEdit(*LuDm, true, QStringLiteral("MA_HIEU"), code,
                                   QStringLiteral("Chọn phòng ban"), force, false);
    F5Press = false;
    // The lookup can leave another window active; the dialog is brought back before focus is set
    // in it.
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok) {
        txtMa_Pb->setFocus();
        return false;
    }
    // The lookup may have changed the code, for instance by a choice from the list, so it is
    // written back. The name is read from the row qDm now stands on.
    txtMa_Pb->setText(code.trimmed());
    ui::showText(txtTen_Pb,
                 code.trimmed().isEmpty() ? QString() : d.qDm.field(QStringLiteral("TEN_HIEU")).asString());
    return true;
}

bool TGetThangPBFORM::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMa_Pb && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        F5Press = true;
        txtMa_PbExit();
        // Cleared again here because txtMa_PbExit can return before its own reset, when the group
        // is not declared. A flag left set would make the next plain exit act like F5.
        F5Press = false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
