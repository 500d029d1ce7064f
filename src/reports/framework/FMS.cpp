/*
 * Builds a panel of code boxes and turns what is typed in them into checked catalog codes. Leaving
 * a box, or pressing F5 in it, runs its exit check, which points a lookup at the right catalog
 * group and accepts or replaces the code. An accepted account leads to refreshObject, which places
 * qLuTk on the account's row; account() reads that row, so captions, visible detail boxes and
 * grouping choices follow from it. Most code boxes share the lookup LuDm and the query
 * VukDMDFORM->qDm, so the order of setting parameters, reopening and looking up matters. In the
 * derived panels each radio item carries a tag, and the tag, not the position, decides which group
 * number a report gets.
 */
#include "reports/framework/FMS.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "reports/framework/FTG.h"

namespace {

// The chart with the short names, parent groups and kinds of each account's detail groups and the
// short names of those parent groups.
const char* kLuTkSql =
    "SELECT T.*, G1.TEN_RG AS TEN_RG1, G2.TEN_RG AS TEN_RG2, G3.TEN_RG AS TEN_RG3, "
    "G1.STT_ME AS STT_ME1, G2.STT_ME AS STT_ME2, G3.STT_ME AS STT_ME3, "
    "G1.LOAI_NH AS LOAI_NH1, G2.LOAI_NH AS LOAI_NH2, G3.LOAI_NH AS LOAI_NH3, "
    "M1.TEN_RG AS TEN_RGME1, M2.TEN_RG AS TEN_RGME2, M3.TEN_RG AS TEN_RGME3 "
    "FROM DMTK T "
    "LEFT JOIN DMNH G1 ON G1.NAM = T.NAM AND G1.STT_NH = T.NH_DT "
    "LEFT JOIN DMNH G2 ON G2.NAM = T.NAM AND G2.STT_NH = T.NH_KM "
    "LEFT JOIN DMNH G3 ON G3.NAM = T.NAM AND G3.STT_NH = T.NH_CTK "
    "LEFT JOIN DMNH M1 ON M1.NAM = T.NAM AND M1.STT_NH = G1.STT_ME "
    "LEFT JOIN DMNH M2 ON M2.NAM = T.NAM AND M2.STT_NH = G2.STT_ME "
    "LEFT JOIN DMNH M3 ON M3.NAM = T.NAM AND M3.STT_NH = G3.STT_ME "
    "WHERE T.NAM = :PNAM ORDER BY T.MA_HIEU";

// A read-only box shows a name that the code fills in. It takes no focus, so Tab goes from one
// code box to the next.
QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("color: navy"));
    }
    return e;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

void message(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
}

void reopen(ds::Dataset& d)
{
    d.close();
    d.open();
}

// The order is tied to the system parameters listed in groupOfTag: the second text here is the
// unit, and tag 2 there reads NHOM_DV. Reordering one list without the other makes a choice yield
// another group.
const QStringList kFixedChoices{QStringLiteral("Chương, loại, khoản"), QStringLiteral("Đơn vị"),
                                QStringLiteral("CT mục tiêu"), QStringLiteral("Nguồn vốn")};

// Items get tags 1 to 4, leaving 5 to 7 for the account's own groups. Tags are needed because
// positions shift: for an account with only NH_CTK, that item stands at index 4 but has tag 7.
void fixedChoices(TRadioGroup* g)
{
    g->setItems(kFixedChoices, 4);
    for (int i = 0; i < 4; ++i) g->item(i)->setProperty("tag", i + 1);
    g->setItemIndex(0);
}

}  // namespace

TFMS::TFMS(QWidget* parent) : TFMS(parent, 1) {}

// The variant is 1 for TFMS and 2 to 5 for the class with that digit. It comes as a number because
// a virtual call made here would not reach the derived class, which is not constructed yet.
// VukDMDFORM must exist beforehand, as the initializer of qLuTk already uses its connection.
TFMS::TFMS(QWidget* parent, int variant) : QWidget(parent), qLuTk(VukDMDFORM->Cnn), variant_(variant)
{
    setObjectName(variant == 1 ? QStringLiteral("TFMS1") : QStringLiteral("TFMS21"));
    TVukDMDFORM& dm = *VukDMDFORM;
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    lbTk = label(this, "lbTk", QStringLiteral("Tài khoản"));
    txtTk = edit(this, "txtTk");
    txtTen_Tk = edit(this, "txtTen_Tk", true);
    lbMa_Clk = label(this, "lbMa_Clk", QStringLiteral("Mã C/L/K"));
    txtMa_Clk = edit(this, "txtMa_Clk");
    lbMa_Ctmt = label(this, "lbMa_Ctmt", QStringLiteral("Mã CTMT"));
    txtMa_Ctmt = edit(this, "txtMa_Ctmt");
    lbMa_Nv = label(this, "lbMa_Nv", QStringLiteral("Mã n.vốn"));
    txtMa_Nv = edit(this, "txtMa_Nv");
    lbMa_Dv = label(this, "lbMa_Dv", QStringLiteral("Đơn vị"));
    txtMa_Dv = edit(this, "txtMa_Dv");
    txtTen_Dv = edit(this, "txtTen_Dv", true);
    txtTen_Rg1 = label(this, "txtTen_Rg1", QString());
    txtTen_Rg2 = label(this, "txtTen_Rg2", QString());
    txtTen_Rg3 = label(this, "txtTen_Rg3", QString());
    txtMa_So1 = edit(this, "txtMa_So1");
    txtMa_So2 = edit(this, "txtMa_So2");
    txtMa_So3 = edit(this, "txtMa_So3");
    txtTen_So1 = edit(this, "txtTen_So1", true);
    txtTen_So2 = edit(this, "txtTen_So2", true);
    txtTen_So3 = edit(this, "txtTen_So3", true);
    lbMa_tte = label(this, "lbMa_tte", QStringLiteral("Mã ngoại tệ"));
    txtMa_Tte = edit(this, "txtMa_Tte");

    // The last widget of each row advances r. Derived panels add their rows later, from
    // rowCount(), so they land below all of these, hidden rows included.
    int r = 0;
    grid_->addWidget(lbTk, r, 0);
    grid_->addWidget(txtTk, r, 1);
    grid_->addWidget(txtTen_Tk, r++, 2, 1, 3);
    grid_->addWidget(lbMa_Clk, r, 0);
    grid_->addWidget(txtMa_Clk, r, 1);
    grid_->addWidget(lbMa_Ctmt, r, 2);
    grid_->addWidget(txtMa_Ctmt, r++, 3);
    grid_->addWidget(lbMa_Nv, r, 0);
    grid_->addWidget(txtMa_Nv, r, 1);
    grid_->addWidget(lbMa_Dv, r, 2);
    grid_->addWidget(txtMa_Dv, r, 3);
    grid_->addWidget(txtTen_Dv, r++, 4);
    const std::tuple<QLabel*, QLineEdit*, QLineEdit*> details[] = {{txtTen_Rg1, txtMa_So1, txtTen_So1},
                                                                   {txtTen_Rg2, txtMa_So2, txtTen_So2},
                                                                   {txtTen_Rg3, txtMa_So3, txtTen_So3}};
    for (const auto& [l, b, n] : details) {
        grid_->addWidget(l, r, 0);
        grid_->addWidget(b, r, 1);
        grid_->addWidget(n, r++, 2, 1, 3);
        // Detail rows stay hidden until refreshObject finds an account that has the matching
        // group.
        l->hide();
        b->hide();
        n->hide();
    }
    grid_->addWidget(lbMa_tte, r, 0);
    grid_->addWidget(txtMa_Tte, r++, 1);
    lbMa_tte->hide();
    txtMa_Tte->hide();
    for (QLineEdit* b :
         {txtTk, txtMa_Clk, txtMa_Ctmt, txtMa_Nv, txtMa_Dv, txtMa_So1, txtMa_So2, txtMa_So3, txtMa_Tte}) {
        b->installEventFilter(this);
        // textEdited fires for typing only, not for setText, so the correction does not call
        // itself again. setText moves the cursor to the end, hence the saved position: without it,
        // a letter typed in the middle of a code would throw the cursor out of place.
        connect(b, &QLineEdit::textEdited, b, [b](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = b->cursorPosition();
                b->setText(t.toUpper());
                b->setCursorPosition(pos);
            }
        });
    }

    qLuTk.setObjectName(QStringLiteral("qLuTk"));
    qLuTk.setSql(QString::fromLatin1(kLuTkSql));
    // The year is taken once, when the panel is built. The same parameter limits the joined
    // groups, since each join matches on T.NAM.
    qLuTk.setParam(QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam)));
    qLuTk.open();
    if (ds::Field* f = qLuTk.findField(QStringLiteral("MA_HIEU"))) f->setLabel(QStringLiteral("Số TK"));
    if (ds::Field* f = qLuTk.findField(QStringLiteral("TEN_HIEU")))
        f->setLabel(QStringLiteral("Tên tài khoản"));
    if (ds::Field* f = qLuTk.findField(QStringLiteral("LOAI_TK"))) f->setLabel(QStringLiteral("Loại TK"));
    // Variants 1 and 2 run the shared catalog queries again even when they are open; variants 3 to
    // 5 keep an open one as it stands and leave qDmFull alone.
    if (variant_ <= 2) {
        for (ds::Dataset* d : {static_cast<ds::Dataset*>(&dm.qDm), static_cast<ds::Dataset*>(&dm.qDmnh),
                               static_cast<ds::Dataset*>(&dm.qDmtte), static_cast<ds::Dataset*>(&dm.qDmFull)})
            reopen(*d);
    } else {
        for (ds::Dataset* d : {static_cast<ds::Dataset*>(&dm.qDm), static_cast<ds::Dataset*>(&dm.qDmnh),
                               static_cast<ds::Dataset*>(&dm.qDmtte)})
            if (!d->isActive()) d->open();
    }

    LuTk = new TQzLookup(this);
    LuTk->setLookupDataSet(&qLuTk);
    LuTk->LookupType = 0;
    LuTk->KeyField = QStringLiteral("MA_HIEU");
    LuTk->setFindMode(fmAnyPos);
    LuDm = new TQzLookup(this);
    // This one lookup serves the four fixed-group boxes, the three detail boxes and the parent box
    // of TFMS4. Its group filters therefore belong to the check being run and are set there, not
    // here.
    LuDm->setLookupDataSet(&dm.qDm);
    LuDm->LuLuDataSet = &dm.qDm0;
    LuDm->LookupType = 1;
    LuDm->KeyField = QStringLiteral("MA_HIEU");
    LuDmTte = new TQzLookup(this);
    LuDmTte->setLookupDataSet(&dm.qDmtte);
    LuDmTte->LookupType = 2;
    LuDmTte->KeyField = QStringLiteral("MA_HIEU");

    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    // The handler is tested each time the box is left, so a form may install it after the panel is
    // built. Without one, the virtual txtTkExit runs.
    checks_->add(txtTk, [this] { return txtTkOnExit ? txtTkOnExit() : txtTkExit(); });
    checks_->add(txtMa_Clk, [this] { return txtMa_ClkExit(); });
    checks_->add(txtMa_Ctmt, [this] { return txtMa_CtmtExit(); });
    checks_->add(txtMa_Nv, [this] { return txtMa_NvExit(); });
    checks_->add(txtMa_Dv, [this] { return txtMa_DvExit(); });
    checks_->add(txtMa_So1, [this] { return txtMa_So1Exit(); });
    checks_->add(txtMa_So2, [this] { return txtMa_So2Exit(); });
    checks_->add(txtMa_So3, [this] { return txtMa_So3Exit(); });
    checks_->add(txtMa_Tte, [this] { return txtMa_TteExit(); });
}

std::function<bool()> TFMS::exitCheckOf(QObject* box)
{
    if (box == txtTk) return [this] { return txtTkExit(); };
    if (box == txtMa_Clk) return [this] { return txtMa_ClkExit(); };
    if (box == txtMa_Ctmt) return [this] { return txtMa_CtmtExit(); };
    if (box == txtMa_Nv) return [this] { return txtMa_NvExit(); };
    if (box == txtMa_Dv) return [this] { return txtMa_DvExit(); };
    if (box == txtMa_So1) return [this] { return txtMa_So1Exit(); };
    if (box == txtMa_So2) return [this] { return txtMa_So2Exit(); };
    if (box == txtMa_So3) return [this] { return txtMa_So3Exit(); };
    if (box == txtMa_Tte) return [this] { return txtMa_TteExit(); };
    return {};
}

// F5 runs a box's check with F5Press set. The checks hand the flag to LookupCodeEdit as force, and
// fixedGroupExit also reads it to decide about a blank box. The key is consumed whatever the check
// returns; for a widget without a check it goes on to the base class.
bool TFMS::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        if (std::function<bool()> check = exitCheckOf(watched)) {
            // F5Press holds only while this check runs, however it ends.
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{F5Press};
            F5Press = true;
            check();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Trimming serves the blank test only: a box holding two spaces gives NULL, while " 12" keeps its
// leading space. The exit checks write a trimmed code back before it normally gets here.
fb::Value TFMS::code(const QLineEdit* box)
{
    const QString t = box->text();
    return t.trimmed().isEmpty() ? fb::Value() : fb::Value(t);
}

QString TFMS::account(const QString& column) const
{
    // With the account box empty there is no current account, whatever row the list stands on.
    if (txtTk->text().trimmed().isEmpty()) return QString();
    // Reads whatever row qLuTk stands on and does not search for the account itself, so
    // refreshObject or accountAccepted must have located it first. A column that does not exist
    // gives the same empty result as an empty one.
    ds::Field* f = qLuTk.isActive() && !qLuTk.isEmpty() ? qLuTk.findField(column) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

// Common end of the catalog checks. A refused code returns the focus to the box and gives false,
// with the text left as typed; an accepted one is written back, since it may have been replaced by
// the lookup. force is a copy, so F5Press itself is not touched.
bool TFMS::runCheck(QLineEdit* box, TQzLookup* lookup, bool required, const QString& caption,
                    QLineEdit* nameBox)
{
    QString code = box->text().trimmed();
    bool force = F5Press;
    if (!LookupCodeEdit(*lookup, true, QStringLiteral("MA_HIEU"), code, caption, force, required)) {
        box->setFocus();
        return false;
    }
    box->setText(code);
    if (nameBox) {
        ds::Dataset* d = lookup->LookupDataSet();
        ds::Field* f = d ? d->findField(QStringLiteral("TEN_HIEU")) : nullptr;
        // The name is searched in the lookup's own dataset, so that dataset must still hold the
        // rows of the group just checked. For this reason detailExit restores the parameters of
        // qDm only after runCheck. A code that is not found empties the name box.
        const bool on = f && d->locate(QStringLiteral("MA_HIEU"), {fb::Value(code)});
        ui::showText(nameBox, on ? f->asString() : QString());
    }
    return true;
}

// The query is closed first because a new CHITIET takes effect only when it runs again. Its other
// parameters stay, which detailExit relies on for the MA_HIEU1 it has just set.
void TFMS::reopenDm(const fb::Value& chitiet)
{
    ds::Query& q = VukDMDFORM->qDm;
    q.close();
    q.setParam(QStringLiteral("CHITIET"), chitiet);
    q.open();
}

bool TFMS::txtTkExit()
{
    QString code = txtTk->text().trimmed();
    bool force = F5Press;
    if (!LookupCodeEdit(*LuTk, true, QStringLiteral("MA_HIEU"), code,
                        QStringLiteral("Chọn tài khoản cần nhập"), force, true)) {
        txtTk->setFocus();
        return false;
    }
    // The code goes into the box before accountAccepted runs, because refreshObject searches for
    // the box's text and account() returns nothing while the box is blank. The hook can still
    // refuse a code that is in the catalog, as TFMS5 does.
    txtTk->setText(code);
    return accountAccepted();
}

bool TFMS::accountAccepted()
{
    refreshObject();
    return true;
}

// Checks a box whose group is named by a system parameter: sysvar gives a group number, the row of
// that number in qDmnh gives its parent, and the parent limits LuDm. If the parameter is empty or
// unknown, a message is shown but the result is true, so the user is not held in a box by a
// setting that has to be changed elsewhere.
bool TFMS::fixedGroupExit(QLineEdit* box, const char* sysvar, const QString& badGroup, bool emptyStopsWithF5,
                          bool required, const QString& caption, QLineEdit* nameBox)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    // Leaving a blank box is accepted without a lookup, so required counts only for typed text or
    // F5. With F5 a blank box goes on to the picker, unless emptyStopsWithF5 is set.
    if (box->text().trimmed().isEmpty() && (!F5Press || emptyStopsWithF5)) {
        if (nameBox) nameBox->clear();
        return true;
    }
    const QString group = dm.GetSysvarString(QString::fromLatin1(sysvar)).trimmed();
    if (!dm.qDmnh.isActive()) dm.qDmnh.open();
    if (group.isEmpty() || !dm.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)})) {
        message(badGroup);
        return true;
    }
    const QString parent = dm.qDmnh.field(QStringLiteral("STT_ME")).asString().trimmed();
    if (!parent.isEmpty()) LuDm->DMSTT_ME = parent;
    // In variant 2 the third detail box leaves CHITIET at NULL, so it is put back to "C" before
    // this lookup. Variants 3 to 5 use qDm as it stands.
    if (variant_ <= 2) reopenDm(fb::Value(QStringLiteral("C")));
    return runCheck(box, LuDm, required, caption, nameBox);
}

bool TFMS::txtMa_ClkExit()
{
    return fixedGroupExit(
        txtMa_Clk, "NHOM_CLK",
        QStringLiteral("Khai báo nhóm chương, loại, khoản trong tham số hệ thống sai\rBạn phải khai "
                       "báo lại nhóm CLK trong phần Hệ thống\\Các tham số hệ thống"),
        false, true, QStringLiteral("Chọn chương loại khoản cần nhập"), nullptr);
}

bool TFMS::txtMa_CtmtExit()
{
    return fixedGroupExit(
        txtMa_Ctmt, "NHOM_CTMT",
        QStringLiteral("Khai báo nhóm chương trình mục tiêu trong tham số hệ thống sai\rBạn phải "
                       "khai báo lại nhóm chương trình mục tiêu trong phần Hệ thống\\Các tham số "
                       "hệ thống"),
        false, false, QStringLiteral("Chọn chương trình mục tiêu cần nhập"), nullptr);
}

// The one fixed-group box that passes emptyStopsWithF5: when it is blank, F5 returns without a
// lookup.
bool TFMS::txtMa_NvExit()
{
    return fixedGroupExit(
        txtMa_Nv, "NHOM_NV",
        QStringLiteral("Khai báo nhóm tích chất nguồn trong tham số hệ thống sai\rBạn phải khai "
                       "báo lại nhóm Tính chất nguồn trong phần Hệ thống\\Các tham số hệ thống"),
        true, true, QStringLiteral("Chọn mã tính chất nguồn cần nhập"), nullptr);
}

// The unit is the one fixed-group box with a name beside it, so a blank code also clears
// txtTen_Dv.
bool TFMS::txtMa_DvExit()
{
    return fixedGroupExit(
        txtMa_Dv, "NHOM_DV",
        QStringLiteral("Khai báo nhóm đơn vị trong tham số hệ thống sai\rBạn phải khai báo lại "
                       "nhóm đơn vị trong phần Hệ thống\\Các tham số hệ thống"),
        false, false, QStringLiteral("Chọn đơn vị cần nhập"), txtTen_Dv);
}

// n must be 1 to 3, as it indexes the arrays below with n - 1. It also forms column names: for n =
// 2 the group is NH_KM and its parent, kind and name are STT_ME2, LOAI_NH2 and TEN_RG2 of the
// account's row. The steps are: set the filters, reopen qDm, check the code, then undo the
// parameters the other boxes must not inherit.
bool TFMS::detailExit(int n)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    QLineEdit* boxes[] = {txtMa_So1, txtMa_So2, txtMa_So3};
    QLineEdit* names[] = {txtTen_So1, txtTen_So2, txtTen_So3};
    QLineEdit* box = boxes[n - 1];
    const QString sn = QString::number(n);
    // The first detail has no earlier one to depend on. This stands before the blank test, so the
    // parameter is cleared even when the box is empty.
    if (n == 1) ClearQueryParam(dm.qDm, QStringLiteral("MA_HIEU1"));
    // A blank detail box is accepted at once, with F5 too.
    if (box->text().trimmed().isEmpty()) {
        names[n - 1]->clear();
        return true;
    }
    const QString groupCol[] = {QStringLiteral("NH_DT"), QStringLiteral("NH_KM"), QStringLiteral("NH_CTK")};
    const QString group = account(groupCol[n - 1]);
    if (!dm.qDmnh.isActive()) dm.qDmnh.open();
    dm.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)});
    LuDm->DMSTT_ME = account(QStringLiteral("STT_ME") + sn);
    LuDm->Loai_nh = account(QStringLiteral("LOAI_NH") + sn).toInt();
    const QString grpName = account(QStringLiteral("TEN_RG") + sn);

    if (n >= 2) {
        // A detail whose group is a child of an earlier detail's group offers the children of the
        // code chosen there.
        QString parentCode;
        // The first detail wins over the second. If STT_ME3 and NH_DT are both 7 and box 1 holds
        // A01, the third detail is limited by A01; the second box counts only when box 1 gives no
        // match and NH_KM is 7. With no match MA_HIEU1 becomes NULL.
        const QString me = account(QStringLiteral("STT_ME") + sn);
        const QString first = txtMa_So1->text().trimmed(), second = txtMa_So2->text().trimmed();
        if (!me.isEmpty() && !first.isEmpty() && account(QStringLiteral("NH_DT")) == me)
            parentCode = first;
        else if (n == 3 && !me.isEmpty() && !second.isEmpty() && account(QStringLiteral("NH_KM")) == me)
            parentCode = second;
        // qDm stays closed only briefly: for n of 2 or 3 reopenDm below always runs.
        dm.qDm.close();
        dm.qDm.setParam(QStringLiteral("MA_HIEU1"),
                        parentCode.isEmpty() ? fb::Value() : fb::Value(parentCode));
    }
    // Starts from the current value, which the second detail keeps. The first detail sets "C" in
    // variants 1 and 2. The third sets NULL, but in variant 1 only when NH_CTK is "11".
    fb::Value chitiet = dm.qDm.param(QStringLiteral("CHITIET"));
    if (n == 1) {
        if (variant_ <= 2) chitiet = fb::Value(QStringLiteral("C"));
    } else if (n == 3) {
        if (variant_ == 1) {
            if (account(QStringLiteral("NH_CTK")) == QLatin1String("11")) chitiet = fb::Value();
        } else {
            chitiet = fb::Value();
        }
    }
    if (n > 1 || variant_ <= 2) reopenDm(chitiet);

    const bool ok = runCheck(box, LuDm, false,
                             QStringLiteral("Chọn ") + grpName + QStringLiteral(" cần nhập"), names[n - 1]);
    // Undoes the third detail's CHITIET for the other boxes, whether or not the code was accepted.
    // It has to follow runCheck, which still reads the name from qDm.
    if (n == 3 && variant_ == 1) reopenDm(fb::Value(QStringLiteral("C")));
    // MA_HIEU1 goes back to NULL, otherwise the next lookup in qDm would still be limited by this
    // detail's parent code. The query is reopened only if it was open.
    if (n >= 2) {
        const bool open = dm.qDm.isActive();
        dm.qDm.close();
        dm.qDm.setParam(QStringLiteral("MA_HIEU1"), fb::Value());
        if (open) dm.qDm.open();
    }
    // Limited to variant 1: in TFMS4 and TFMS5 refreshObject puts the grouping back on its first
    // item, so a detail code would undo the user's choice.
    if (ok && variant_ == 1) refreshObject();
    return ok;
}

bool TFMS::txtMa_TteExit()
{
    if (txtMa_Tte->text().trimmed().isEmpty()) return true;
    return runCheck(txtMa_Tte, LuDmTte, false, QStringLiteral("Chọn ngoại tệ cần nhập"), nullptr);
}

// Brings the panel in line with the account box. The locate comes first, since every account()
// call below reads the row it lands on. With a blank account box all those calls return empty
// text, so the detail and currency rows disappear.
void TFMS::refreshObject()
{
    const QString tk = txtTk->text().trimmed();
    if (!tk.isEmpty()) qLuTk.locate(QStringLiteral("MA_HIEU"), {fb::Value(tk)});
    ui::showText(txtTen_Tk, account(QStringLiteral("TEN_HIEU")));
    const std::tuple<const char*, QLabel*, QLineEdit*, QLineEdit*, const char*> details[] = {
        {"NH_DT", txtTen_Rg1, txtMa_So1, txtTen_So1, "TEN_RG1"},
        {"NH_KM", txtTen_Rg2, txtMa_So2, txtTen_So2, "TEN_RG2"},
        {"NH_CTK", txtTen_Rg3, txtMa_So3, txtTen_So3, "TEN_RG3"}};
    for (const auto& [col, lbl, box, name, rg] : details) {
        const bool on = !account(QLatin1String(col)).isEmpty();
        lbl->setText(account(QLatin1String(rg)));
        lbl->setVisible(on);
        box->setVisible(on);
        name->setVisible(on);
        // Hidden boxes are emptied too, because code() reads a box whether it is visible or not.
        // After changing from an account with two detail groups to one with only NH_DT, the old
        // second code would otherwise still reach the report.
        if (!on) {
            box->clear();
            name->clear();
        }
    }
    const bool nt = account(QStringLiteral("TK_NT")) == QLatin1String("C");
    lbMa_tte->setVisible(nt);
    txtMa_Tte->setVisible(nt);
    if (!nt) txtMa_Tte->clear();
    // A name must not outlive its code: the detail boxes kept above and the unit box may be blank
    // while their name still shows.
    for (const auto& [box, name] : {std::pair{txtMa_Dv, txtTen_Dv}, std::pair{txtMa_So1, txtTen_So1},
                                    std::pair{txtMa_So2, txtTen_So2}, std::pair{txtMa_So3, txtTen_So3}})
        if (box->text().trimmed().isEmpty()) name->clear();
}

// ---- TFMS2 -------------------------------------------------------------------------------

TFMS2::TFMS2(QWidget* parent) : TFMS2(parent, 2) {}

// Variant 2 gets the four fixed choices. Variant 3 hides the group, as TFMS3 has two of its own,
// and in variants 4 and 5 it stays empty until TFMS5::refreshObject fills it.
TFMS2::TFMS2(QWidget* parent, int variant) : TFMS(parent, variant)
{
    opgBCTHEO = new TRadioGroup(QStringLiteral("Báo cáo theo"), this);
    opgBCTHEO->setObjectName(QStringLiteral("opgBCTHEO"));
    if (variant == 2) fixedChoices(opgBCTHEO);
    grid()->addWidget(opgBCTHEO, grid()->rowCount(), 0, 1, 5);
    if (variant == 3) opgBCTHEO->hide();
}

// Tags 1 to 4 read a system parameter and 5 to 7 a column of the current account: tag 6 gives
// index 1, so NH_KM. Any other tag, such as the 0 that tagOf returns when nothing is chosen, gives
// an empty string.
QString TFMS2::groupOfTag(int tag) const
{
    static const char* sysvars[] = {"NHOM_CLK", "NHOM_DV", "NHOM_CTMT", "NHOM_NV"};
    static const char* columns[] = {"NH_DT", "NH_KM", "NH_CTK"};
    if (tag >= 1 && tag <= 4)
        return VukDMDFORM->GetSysvarString(QString::fromLatin1(sysvars[tag - 1])).trimmed();
    if (tag >= 5 && tag <= 7) return account(QString::fromLatin1(columns[tag - 5]));
    return {};
}

int TFMS2::tagOf(TRadioGroup* group) const
{
    const int i = group->ItemIndex();
    return i < 0 ? 0 : group->item(i)->property("tag").toInt();
}

void TFMS2::rebuildChoices(TRadioGroup* group)
{
    // Read before items are removed, since the chosen one may be among them.
    const int chosen = group->ItemIndex();
    group->removeItemsFrom(4);
    for (int n = 1; n <= 3; ++n) {
        static const char* columns[] = {"NH_DT", "NH_KM", "NH_CTK"};
        if (account(QString::fromLatin1(columns[n - 1])).isEmpty()) continue;
        group->addItem(account(QStringLiteral("TEN_RG") + QString::number(n)), 4);
        // The tag follows the detail number, not the position. An account with NH_DT and NH_CTK
        // gets items at index 4 and 5 with tags 5 and 7.
        group->item(group->count() - 1)->setProperty("tag", n + 4);
    }
    // A choice that no longer exists falls back to the first one: a run never uses a missing choice.
    group->setItemIndex(chosen >= 0 && chosen < group->count() ? chosen : 0);
}

void TFMS2::refreshObject()
{
    // The base part goes first: it locates the account whose groups rebuildChoices reads.
    TFMS::refreshObject();
    if (variant_ == 2) rebuildChoices(opgBCTHEO);
}

// A click does not update stt_nhchon, so a form must call this after the last choice and before
// reading it.
void TFMS2::getsttnhchon()
{
    stt_nhchon = groupOfTag(tagOf(opgBCTHEO));
}

// ---- TFMS3 -------------------------------------------------------------------------------

TFMS3::TFMS3(QWidget* parent) : TFMS2(parent, 3)
{
    opgDONG = new TRadioGroup(QStringLiteral("Chỉ tiêu dòng lấy"), this);
    opgDONG->setObjectName(QStringLiteral("opgDONG"));
    opgCOT = new TRadioGroup(QStringLiteral("Chỉ tiêu cột lấy"), this);
    opgCOT->setObjectName(QStringLiteral("opgCOT"));
    for (TRadioGroup* g : {opgDONG, opgCOT}) {
        fixedChoices(g);
        // rowCount() grows with each widget added, so the two groups land on successive rows.
        grid()->addWidget(g, grid()->rowCount(), 0, 1, 5);
    }
}

void TFMS3::refreshObject()
{
    // Calls TFMS directly and passes over TFMS2, whose own group is hidden in this variant.
    TFMS::refreshObject();
    rebuildChoices(opgDONG);
    rebuildChoices(opgCOT);
}

// As with getsttnhchon, the row group is worked out only on this call, and getsttnhcot does the
// same for columns. Both are needed before a cross-tab reads its groups.
void TFMS3::getsttnhdong()
{
    stt_nhdong = groupOfTag(tagOf(opgDONG));
}

void TFMS3::getsttnhcot()
{
    stt_nhcot = groupOfTag(tagOf(opgCOT));
}

// ---- TFMS5, TFMS4 ------------------------------------------------------------------------

TFMS5::TFMS5(QWidget* parent) : TFMS5(parent, 5) {}

TFMS5::TFMS5(QWidget* parent, int variant) : TFMS2(parent, variant)
{
    // opgBCTHEOClick is virtual, so in a TFMS4 the click reaches the override that also shows the
    // parent box.
    connect(opgBCTHEO, &TRadioGroup::clicked, this, [this] { opgBCTHEOClick(); });
}

// Adds two conditions to a valid account: it must have a detail group, and at least one of its
// groups must have a parent. An account with only NH_DT and an empty STT_ME1 passes the first and
// fails the second. A refusal returns before refreshObject, so the rest of the panel is not
// rebuilt.
bool TFMS5::accountAccepted()
{
    const QString tk = txtTk->text().trimmed();
    // account() reads the current row, and refreshObject, which normally locates it, has not run
    // yet.
    qLuTk.locate(QStringLiteral("MA_HIEU"), {fb::Value(tk)});
    auto refuse = [this](const QString& text) {
        message(text);
        if (txtTk->isVisible() && txtTk->isEnabled()) txtTk->setFocus();
        return false;
    };
    if (account(QStringLiteral("NH_DT")).isEmpty() && account(QStringLiteral("NH_KM")).isEmpty() &&
        account(QStringLiteral("NH_CTK")).isEmpty())
        return refuse(QStringLiteral("Tài khoản ") + tk + QStringLiteral(" không theo dõi chi tiết"));
    if (account(QStringLiteral("STT_ME1")).isEmpty() && account(QStringLiteral("STT_ME2")).isEmpty() &&
        account(QStringLiteral("STT_ME3")).isEmpty())
        return refuse(QStringLiteral("Tài khoản ") + tk +
                      QStringLiteral(" không có chi tiết nào thuộc nhóm \"Mẹ\""));
    refreshObject();
    return true;
}

void TFMS5::refreshObject()
{
    TFMS::refreshObject();
    opgBCTHEO->removeItemsFrom(0);
    static const char* columns[] = {"NH_DT", "NH_KM", "NH_CTK"};
    for (int n = 1; n <= 3; ++n) {
        const QString sn = QString::number(n);
        // An item needs both a detail group and a parent for it. If NH_DT has no parent and NH_KM
        // has one, the list holds a single item at index 0 with tag 6.
        if (account(QString::fromLatin1(columns[n - 1])).isEmpty() ||
            account(QStringLiteral("STT_ME") + sn).isEmpty())
            continue;
        opgBCTHEO->addItem(account(QStringLiteral("TEN_RGME") + sn), 4);
        opgBCTHEO->item(opgBCTHEO->count() - 1)->setProperty("tag", n + 4);
    }
    opgBCTHEO->setItemIndex(0);
    // Called directly so that stt_me and TEN_RGME match the first item without waiting for a
    // click.
    opgBCTHEOClick();
}

void TFMS5::opgBCTHEOClick()
{
    const int tag = tagOf(opgBCTHEO);
    // Outside 5 to 7 the previous stt_me and TEN_RGME are kept. Inside, tag 6 becomes suffix "2"
    // and reads STT_ME2 and TEN_RGME2.
    if (tag < 5 || tag > 7) return;
    const QString sn = QString::number(tag - 4);
    stt_me = account(QStringLiteral("STT_ME") + sn);
    TEN_RGME = account(QStringLiteral("TEN_RGME") + sn);
}

TFMS4::TFMS4(QWidget* parent) : TFMS5(parent, 4)
{
    lbMA_ME = label(this, "lbMA_ME", QStringLiteral("Mã "));
    txtMA_ME = edit(this, "txtMA_ME");
    txtTEN_ME = edit(this, "txtTEN_ME", true);
    const int r = grid()->rowCount();
    grid()->addWidget(lbMA_ME, r, 0);
    grid()->addWidget(txtMA_ME, r, 1);
    grid()->addWidget(txtTEN_ME, r, 2, 1, 3);
    for (QWidget* w :
         {static_cast<QWidget*>(lbMA_ME), static_cast<QWidget*>(txtMA_ME), static_cast<QWidget*>(txtTEN_ME)})
        w->hide();
    // The base keeps its checker private, so the parent box gets one of its own. The event filter
    // below adds F5, which finds the check through exitCheckOf.
    auto* checks = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks->add(txtMA_ME, [this] { return txtMA_MEExit(); });
    txtMA_ME->installEventFilter(this);
}

void TFMS4::refreshObject()
{
    // Hiding must come before the base call, which ends in opgBCTHEOClick and shows the three
    // widgets again when there is a parent group. In the other order they would never stay visible
    // after a refresh.
    for (QWidget* w :
         {static_cast<QWidget*>(lbMA_ME), static_cast<QWidget*>(txtMA_ME), static_cast<QWidget*>(txtTEN_ME)})
        w->hide();
    TFMS5::refreshObject();
}

void TFMS4::opgBCTHEOClick()
{
    TFMS5::opgBCTHEOClick();
    if (stt_me.isEmpty()) return;
    // The caption is the name of the chosen parent group, so it changes with each grouping choice.
    lbMA_ME->setText(TEN_RGME);
    for (QWidget* w :
         {static_cast<QWidget*>(lbMA_ME), static_cast<QWidget*>(txtMA_ME), static_cast<QWidget*>(txtTEN_ME)})
        w->show();
}

std::function<bool()> TFMS4::exitCheckOf(QObject* box)
{
    if (box == txtMA_ME) return [this] { return txtMA_MEExit(); };
    return TFMS5::exitCheckOf(box);
}

// Checks the parent code against the group in stt_me, so opgBCTHEOClick must have run for the
// current account. A blank box is accepted and clears the name; a refused code keeps the focus
// here.
bool TFMS4::txtMA_MEExit()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    ClearQueryParam(dm.qDm, QStringLiteral("MA_HIEU1"));
    if (txtMA_ME->text().trimmed().isEmpty()) {
        txtTEN_ME->clear();
        return true;
    }
    if (!dm.qDmnh.isActive()) dm.qDmnh.open();
    dm.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(stt_me)});
    // These replace what a detail box may have left on the shared lookup. detailExit sets both
    // values again before its own lookup, so nothing needs restoring here.
    LuDm->DMSTT_ME.clear();
    LuDm->Loai_nh = 3;
    QString code = txtMA_ME->text().trimmed();
    bool force = F5Press;
    if (!LookupCodeEdit(*LuDm, true, QStringLiteral("MA_HIEU"), code,
                        QStringLiteral("Chọn ") + TEN_RGME + QStringLiteral(" cần nhập"), force, false)) {
        txtMA_ME->setFocus();
        return false;
    }
    txtMA_ME->setText(code);
    const bool on = dm.qDm.locate(QStringLiteral("MA_HIEU"), {fb::Value(code)});
    ui::showText(txtTEN_ME, on ? dm.qDm.field(QStringLiteral("TEN_HIEU")).asString() : QString());
    return true;
}
