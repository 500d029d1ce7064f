/*
 * Gathers the criteria of a voucher search and hands them over as one VoucherSearch. Checks
 * registered with FieldChecks run when a box is left, on F5 and again at OK, and most codes are
 * settled by ValidMa. The account in txtTk drives the rest: refreshObject reads its settings,
 * fills lNhom_So and lTen_Rg for the three details and shows or hides boxes, and detailExit then
 * relies on those values. F5Press is shared by the event filter and the checks to force a picker
 * open.
 */
#include "vouchers/TimCtForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/Qzutility.h"
#include "data/AccountFamily.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"
#include "reports/framework/FTG.h"
#include "vouchers/VoucherRules.h"

using vuk::dm;
using vuk::notice;

namespace {

// Trimming makes a box that holds only spaces count as blank in the checks and in the criteria.
QString text(const QLineEdit* e)
{
    return e->text().trimmed();
}

// The accounts whose lines may be advances or need budget recording.
bool spendingAccount(const QString& tk)
{
    // The same codes as kSpendingAccounts in VoucherRules.cpp; a change to one list needs the
    // other looked at too.
    return vuk::accountfamily::contains(QStringLiteral("6612,6642,6352,6621,6622,241,"), tk);
}

}  // namespace

// The order matters: boxes first, then the lookups and checks that refer to them, and FormCreate
// last, because it fills the date boxes and calls refreshObject, which touches nearly all the
// optional widgets.
TTimCtForm::TTimCtForm(QWidget* parent) : TBaseForm0(parent)
{
    setObjectName(QStringLiteral("TimCtForm"));
    setWindowTitle(QStringLiteral("Bảng kê chứng từ"));
    auto* grid = new QGridLayout(lcMain);
    int row = 0;
    auto edit = [this](const char* name, bool upper = true) {
        auto* e = new QLineEdit(lcMain);
        e->setObjectName(QString::fromLatin1(name));
        if (upper) vuk::upperCase(e);
        return e;
    };
    // The row counter is captured by reference and shared with the group helper below, so rows
    // appear in the order of the calls. Passing lb hands the caption label back to the caller,
    // which needs it to hide or rename it later.
    auto add = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr, QLabel** lb = nullptr) {
        auto* l = new QLabel(caption, lcMain);
        if (lb) *lb = l;
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    txtTu_Ngay = new ui::DateBox(lcMain);
    txtTu_Ngay->setObjectName(QStringLiteral("txtTu_Ngay"));
    txtDen_Ngay = new ui::DateBox(lcMain);
    txtDen_Ngay->setObjectName(QStringLiteral("txtDen_Ngay"));
    add(QStringLiteral("Từ ngày"), txtTu_Ngay);
    add(QStringLiteral("Đến ngày"), txtDen_Ngay);
    txtTk = edit("txtTk");
    add(QStringLiteral("Tài khoản"), txtTk);
    txtTk_Du = edit("txtTk_Du");
    add(QStringLiteral("TK đối ứng"), txtTk_Du, nullptr, &lbTk_Du);
    // These arrays hold the addresses of the members, so the loop can assign the members
    // themselves. The name boxes are read-only and take no focus because detailExit fills them
    // from the code.
    QLineEdit** codes[] = {&txtMa_So1, &txtMa_So2, &txtMa_So3};
    QLineEdit** names[] = {&txtTen_So1, &txtTen_So2, &txtTen_So3};
    QLabel** labels[] = {&lbMa_So1, &lbMa_So2, &lbMa_So3};
    for (int k = 0; k < 3; ++k) {
        *codes[k] = edit(QStringLiteral("txtMa_So%1").arg(k + 1).toLatin1().constData());
        *names[k] = edit(QStringLiteral("txtTen_So%1").arg(k + 1).toLatin1().constData(), false);
        (*names[k])->setReadOnly(true);
        (*names[k])->setFocusPolicy(Qt::NoFocus);
        add(QString(), *codes[k], *names[k], labels[k]);
    }
    txtSo_Ct1 = edit("txtSo_Ct1");
    add(QStringLiteral("Từ số"), txtSo_Ct1);
    txtSo_Ct2 = edit("txtSo_Ct2");
    add(QStringLiteral("Đến số"), txtSo_Ct2);
    txtSo_Ctgs = edit("txtSo_Ctgs");
    add(QStringLiteral("Số CTGS"), txtSo_Ctgs);
    txtMa_Clk = edit("txtMa_Clk");
    add(QStringLiteral("Mã CLK"), txtMa_Clk);
    txtMa_CTMT = edit("txtMa_CTMT");
    add(QStringLiteral("Mã CTMT"), txtMa_CTMT);
    txtMa_Nv = edit("txtMa_Nv");
    add(QStringLiteral("Mã nguồn"), txtMa_Nv);
    txtMa_Dv = edit("txtMa_Dv");
    add(QStringLiteral("Mã Đơn vị"), txtMa_Dv);
    // Each group starts on item 2, which is "Cả hai" in all five item lists, so an untouched group
    // stands for both choices.
    auto group = [&](TRadioGroup*& g, const char* name, const QString& caption, const QStringList& items) {
        g = new TRadioGroup(caption, lcMain);
        g->setObjectName(QString::fromLatin1(name));
        g->setItems(items, 3);
        g->setItemIndex(2);
        grid->addWidget(g, row++, 0, 1, 3);
    };
    group(opgChinhLy, "opgChinhLy", QStringLiteral("Dữ liệu"),
          {QStringLiteral("Trong thời gian chỉnh lý"), QStringLiteral("Trong năm tài chính"),
           QStringLiteral("Cả hai")});
    // the account again beside the side it is filtered on; the two boxes hold one account
    txtTk2 = edit("txtTk2");
    add(QStringLiteral("Tài khoản"), txtTk2);
    // The comparison ends the echo: typing in txtTk sets txtTk2, whose own signal finds the texts
    // equal and stops, leaving the cursor in txtTk where it was.
    connect(txtTk, &QLineEdit::textChanged, txtTk2, [this](const QString& t) {
        if (txtTk2->text() != t) txtTk2->setText(t);
    });
    connect(txtTk2, &QLineEdit::textChanged, txtTk, [this](const QString& t) {
        if (txtTk->text() != t) txtTk->setText(t);
    });
    group(opgDang_Ps, "opgDang_Ps", QStringLiteral("Lọc ra số"),
          {QStringLiteral("Ps nợ"), QStringLiteral("Ps có"), QStringLiteral("Cả hai")});
    group(opgTam_ung, "opgTam_ung", QStringLiteral("Loại chứng từ"),
          {QStringLiteral("Tạm ứng"), QStringLiteral("Thực chi"), QStringLiteral("Cả hai")});
    group(opgTC_TU, "opgTC_TU", QStringLiteral("Tính chất tạm ứng"),
          {QStringLiteral("Đã giao dự toán"), QStringLiteral("Chưa được giao dự toán"),
           QStringLiteral("Cả hai")});
    group(opgGTGC, "opgGTGC", QStringLiteral("Ghi chi ngân sách"),
          {QStringLiteral("Chưa ghi chi NS"), QStringLiteral("Không cần hặc  không phải ghi chi NS"),
           QStringLiteral("Cả hai")});
    cboLocTien = new QComboBox(lcMain);
    cboLocTien->setObjectName(QStringLiteral("cboLocTien"));
    cboLocTien->addItems({QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
                          QStringLiteral("Trong khoảng"), QStringLiteral("Bỏ qua")});
    // Entry 4 is "Bỏ qua", no search by amount, which matches the two amount boxes being disabled
    // in FormCreate.
    cboLocTien->setCurrentIndex(4);
    txtTien1 = edit("txtTien1", false);
    txtTien2 = edit("txtTien2", false);
    auto* money = new QWidget(lcMain);
    auto* ml = new QHBoxLayout(money);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(txtTien1);
    ml->addWidget(txtTien2);
    add(QStringLiteral("Tìm số tiền"), cboLocTien, money);

    // LuTk serves both account boxes, and LuDm serves the four dimension boxes and the three
    // details, so settings left on LuDm by one check are still there for the next.
    LuTk = new TQzLookup(this);
    LuTkDU = new TQzLookup(this);
    LuDm = new TQzLookup(this);
    luCTGS = new TQzLookup(this);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    // Only a blank date is refused here. There is no test against the working year, and the end
    // date can indeed move into the next one through the adjustment period choice below.
    checks_->add(txtTu_Ngay, [this] {
        if (txtTu_Ngay->date() && txtTu_Ngay->date()->isNull()) {
            notice(QStringLiteral("Chưa vào từ ngày"));
            return false;
        }
        return true;
    });
    checks_->add(txtDen_Ngay, [this] {
        if (txtDen_Ngay->date() && txtDen_Ngay->date()->isNull()) {
            notice(QStringLiteral("Chưa vào đến ngày"));
            return false;
        }
        return true;
    });
    // Each account box passes itself, so a refusal returns the focus to the box in use rather than
    // to its twin.
    checks_->add(txtTk, [this] { return txtTkExit(txtTk); });
    checks_->add(txtTk2, [this] { return txtTkExit(txtTk2); });
    // The blank test lets F5 through, otherwise the picker could not be opened from an empty box.
    checks_->add(txtTk_Du, [this] {
        if (text(txtTk_Du).isEmpty() && !F5Press) return true;
        return ValidMa(txtTk_Du, LuTkDU, false, QStringLiteral("Chọn tài khoản"), QStringLiteral("MA_HIEU"),
                       true);
    });
    checks_->add(txtSo_Ctgs, [this] {
        if (text(txtSo_Ctgs).isEmpty()) return true;
        return ValidMa(txtSo_Ctgs, luCTGS, false, QStringLiteral("Chọn chứng từ ghi sổ"),
                       QStringLiteral("MA_HIEU"), true);
    });
    // The group code is read through this when the check runs, not when it is registered;
    // FormCreate loads it only at the end of the constructor.
    checks_->add(txtMa_Clk, [this] {
        return dimensionExit(txtMa_Clk, lNhom_Clk, QStringLiteral("chương, loại, khoản"),
                             QStringLiteral("CLK"), QStringLiteral("Chọn chương, loại, khoản"));
    });
    checks_->add(txtMa_CTMT, [this] {
        return dimensionExit(txtMa_CTMT, lNhom_Ctmt, QStringLiteral("chương trình mục tiêu"),
                             QStringLiteral("chương trình mục tiêu"),
                             QStringLiteral("Chọn chương trình mục tiêu"));
    });
    checks_->add(txtMa_Dv, [this] {
        return dimensionExit(txtMa_Dv, lNhom_Dv, QStringLiteral("đơn vị"), QStringLiteral("đơn vị"),
                             QStringLiteral("Chọn đơn vị"));
    });
    checks_->add(txtMa_Nv, [this] {
        return dimensionExit(txtMa_Nv, lNhom_Nv, QStringLiteral("tích chất nguồn"),
                             QStringLiteral("Tính chất nguồn"), QStringLiteral("Chọn tính chất nguồn"));
    });
    // an amount to look for is read as every amount box reads it, and is whole
    for (QLineEdit* box : {txtTien1, txtTien2})
        checks_->addMessage(
            box, [box] { return ui::wholeAmountRefusal(box->text(), QStringLiteral("Tìm số tiền")); });
    checks_->add(txtMa_So1, [this] { return detailExit(0); });
    checks_->add(txtMa_So2, [this] { return detailExit(1); });
    checks_->add(txtMa_So3, [this] { return detailExit(2); });
    for (QLineEdit* e : {txtTk, txtTk2, txtTk_Du, txtSo_Ctgs, txtMa_Clk, txtMa_CTMT, txtMa_Dv, txtMa_Nv,
                         txtMa_So1, txtMa_So2, txtMa_So3})
        e->installEventFilter(this);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so setting the
    // start entry in code does not move the focus.
    connect(cboLocTien, &QComboBox::activated, this, [this] { cboLocTienExit(); });
    // Repeats the rule at the end of refreshObject, because a click in this group does not run
    // that method.
    connect(opgTam_ung, &TRadioGroup::clicked, this,
            [this] { opgTC_TU->setVisible(opgTam_ung->isVisible() && opgTam_ung->ItemIndex() == 0); });
    connect(opgChinhLy, &TRadioGroup::clicked, this, [this] {
        // the adjustment period runs to 31/03 of the next year
        const int y = dm().M_Nam;
        // The end date moves only while it is still the default. For 2024, 31/12/2024 becomes
        // 31/03/2025, but a typed 30/11/2024 stays.
        if (opgChinhLy->ItemIndex() == 0 && txtDen_Ngay->date() == QDate(y, 12, 31))
            txtDen_Ngay->setDate(vuk::vouchers::voucherDateLast(y));
    });
    connect(btChapNhan, &QPushButton::clicked, this, [this] {
        if (!ui::FieldChecks::canLeave(focusWidget()) || !checks_->runAll()) return;
        accept();
    });
    FormCreate();
}

void TTimCtForm::FormCreate()
{
    TVukDMDFORM& d = dm();
    if (!d.Qkbnkp.isActive()) d.Qkbnkp.open();
    // With no row, both funding lists stay empty strings, no key is found in them, and
    // refreshObject keeps the advance and budget-recording groups hidden.
    if (!d.Qkbnkp.isEmpty()) {
        d.Qkbnkp.first();
        lNguon_Phi = d.Qkbnkp.field(QStringLiteral("MA5")).asString();
        lNguon_Ns = d.Qkbnkp.field(QStringLiteral("MA1")).asString();
    }
    // A parameter that is blank is not reported here; dimensionExit reports it when a code of that
    // kind is checked.
    lNhom_Nv = d.GetSysvarString(QStringLiteral("NHOM_NV")).trimmed();
    lNhom_Dv = d.GetSysvarString(QStringLiteral("NHOM_DV")).trimmed();
    lNhom_Clk = d.GetSysvarString(QStringLiteral("NHOM_CLK")).trimmed();
    lNhom_Ctmt = d.GetSysvarString(QStringLiteral("NHOM_CTMT")).trimmed();
    txtTu_Ngay->setDate(QDate(d.M_Nam, 1, 1));
    txtDen_Ngay->setDate(QDate(d.M_Nam, 12, 31));
    for (TQzLookup* lu : {LuTk, LuTkDU}) {
        lu->setLookupDataSet(&d.qDmtk);
        lu->KeyField = lu->SearchField = QStringLiteral("MA_HIEU");
    }
    // These settings stay fixed for the life of the form. DMSTT_ME and Loai_nh on the same lookup
    // are set by detailExit before each picker.
    LuDm->setLookupDataSet(&d.qDm);
    LuDm->LuLuDataSet = &d.qDm0;
    LuDm->LookupType = 1;
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
    LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
    luCTGS->setLookupDataSet(&d.qDmctgs);
    luCTGS->KeyField = luCTGS->SearchField = QStringLiteral("MA_HIEU");
    luCTGS->FormCapTion = QStringLiteral("Chọn chứng từ ghi sổ");
    txtTien1->setEnabled(false);
    txtTien2->setEnabled(false);
    // No account is entered yet, so this first call hides the parts of the form that depend on
    // one.
    refreshObject();
}

// Works on a copy of the text: LookupCodeEdit gets the copy and may replace it with the code
// picked, and the box is rewritten only on success, so a refused or cancelled entry stays as
// typed.
bool TTimCtForm::ValidMa(QLineEdit* box, TQzLookup* lookup, bool pickWhenBlank, const QString& caption,
                         const QString& keyField, bool readOnly)
{
    QString code = text(box);
    if (code.isEmpty() && !pickWhenBlank && !F5Press) return true;
    const bool ok = LookupCodeEdit(*lookup, readOnly, keyField, code, caption, F5Press, pickWhenBlank);
    if (!ok) {
        // Cleared before setFocus so that nothing set off by the focus change still sees a forced
        // picker.
        F5Press = false;
        box->setFocus();
        return false;
    }
    box->setText(code);
    return true;
}

// The two text arguments fill different sentences of the message: wrong names the group that is
// badly declared, words the one to declare again.
bool TTimCtForm::dimensionExit(QLineEdit* box, const QString& group, const QString& wrong,
                               const QString& words, const QString& caption)
{
    if (text(box).isEmpty() && !F5Press) return true;
    ds::Query& nh = dm().qDmnh;
    if (!nh.isActive()) nh.open();
    // An empty group is caught before locate. On success locate also leaves the shared group
    // dataset on the row of this group, a side effect that other users of qDmnh will see.
    if (group.isEmpty() || !nh.locate(QStringList{QStringLiteral("STT_NH")}, {fb::Value(group)})) {
        notice(QStringLiteral("Khai báo nhóm ") + wrong + QStringLiteral(" trong tham số hệ thống sai") +
               u'\r' + QStringLiteral("Bạn phải khai báo lại nhóm ") + words +
               QStringLiteral(" trong phần Hệ thống\\Các tham số hệ thống"));
        return false;
    }
    return ValidMa(box, LuDm, false, caption, QStringLiteral("MA_HIEU"), true);
}

// k is 0 to 2 and indexes the boxes as well as lNhom_So and lTen_Rg, which refreshObject must have
// filled for the present account.
bool TTimCtForm::detailExit(int k)
{
    QLineEdit* boxes[] = {txtMa_So1, txtMa_So2, txtMa_So3};
    QLineEdit* names[] = {txtTen_So1, txtTen_So2, txtTen_So3};
    // Cleared first, so a name never remains beside a code that was emptied or refused.
    names[k]->clear();
    if (text(boxes[k]).isEmpty() && !F5Press) return true;
    TVukDMDFORM& d = dm();
    ds::Query& nh = d.qDmnh;
    if (!nh.isActive()) nh.open();
    // detail 2 and 3 list only the children of the code of their parent detail
    QString parentCode;
    if (k > 0) {
        // STT_ME of the detail's group names its parent group, which is then sought among the
        // earlier details. If lNhom_So holds A, B, C and the parent of C is A, then for k = 2 the
        // match is j = 0 and the text of txtMa_So1 becomes the parent code. No match, or a blank
        // parent box, leaves it empty.
        const QString parent = nh.lookup(QStringList{QStringLiteral("STT_NH")}, {fb::Value(lNhom_So[k])},
                                         QStringLiteral("STT_ME"))
                                   .toString()
                                   .trimmed();
        for (int j = 0; j < k && parentCode.isEmpty(); ++j)
            if (!parent.isEmpty() && parent == lNhom_So[j]) parentCode = text(boxes[j]);
    }
    // A group that is not in the list ends the check with the code accepted as typed and the name
    // left blank, before the shared lookup or query is changed.
    if (!nh.locate(QStringList{QStringLiteral("STT_NH")}, {fb::Value(lNhom_So[k])})) return true;
    // Detail 1 sets an empty parent on purpose: the lookup is shared and would otherwise keep the
    // value from detail 2 or 3.
    LuDm->DMSTT_ME = k > 0 ? TrimStr(nh.field(QStringLiteral("STT_ME")).asString()) : QString();
    LuDm->Loai_nh = nh.field(QStringLiteral("LOAI_NH")).asInt();
    // The query is closed and reopened around the parameter so that its rows are fetched with the
    // new value. An empty parent code is sent as null, not as an empty string.
    d.qDm.close();
    d.qDm.setParam(QStringLiteral("MA_HIEU1"), parentCode.isEmpty() ? fb::Value() : fb::Value(parentCode));
    d.qDm.open();
    const bool ok =
        ValidMa(boxes[k], LuDm, false, QStringLiteral("Chọn ") + lTen_Rg[k] + QStringLiteral(" cần nhập"),
                QStringLiteral("MA_HIEU"), true);
    // The name is read while the rows the code was checked against are still open, which is why
    // this comes before the reset.
    if (ok)
        names[k]->setText(d.qDm
                              .lookup(QStringList{QStringLiteral("MA_HIEU")}, {fb::Value(text(boxes[k]))},
                                      QStringLiteral("TEN_HIEU"))
                              .toString());
    // The parameter goes back to null whether or not the code was accepted; without this the
    // dimension boxes, which use the same query through LuDm, would go on seeing only this
    // parent's children.
    d.qDm.close();
    d.qDm.setParam(QStringLiteral("MA_HIEU1"), fb::Value());
    d.qDm.open();
    // The funding key in refreshObject is built from the second detail, so a new code there can
    // show or hide the advance and budget-recording groups.
    if (ok && k == 1) refreshObject();
    return ok;
}

bool TTimCtForm::txtTkExit(QLineEdit* box)
{
    // A blank account is allowed and still needs the refresh, to hide what the former account had
    // shown.
    if (text(box).isEmpty() && !F5Press) {
        refreshObject();
        return true;
    }
    // the other box follows the text (and the code picked)
    if (!ValidMa(box, LuTk, true, QStringLiteral("Chọn tài khoản"), QStringLiteral("MA_HIEU"), true))
        return false;
    // refreshObject reads txtTk alone, so it has to run after ValidMa has written the code and the
    // text link has copied it across from txtTk2.
    refreshObject();
    return true;
}

// Recomputes the visibility from the current texts, so it can be called at any time and as often
// as needed. It hides boxes without clearing them; criteria() is what keeps the text of a hidden
// detail out of the search.
void TTimCtForm::refreshObject()
{
    TVukDMDFORM& d = dm();
    const QString tk = text(txtTk);
    QLineEdit* boxes[] = {txtMa_So1, txtMa_So2, txtMa_So3};
    QLineEdit* names[] = {txtTen_So1, txtTen_So2, txtTen_So3};
    QLabel* labels[] = {lbMa_So1, lbMa_So2, lbMa_So3};
    const bool has = !tk.isEmpty();
    opgDang_Ps->setVisible(has);
    txtTk_Du->setVisible(has);
    lbTk_Du->setVisible(has);
    const char* groups[] = {"NH_DT", "NH_KM", "NH_CTK"};
    const char* flags[] = {"TDDT", "TDKM", "TDCTK"};
    if (has && !d.qDmTkEdit.isActive()) d.qDmTkEdit.open();
    if (has && !d.qDmnh.isActive()) d.qDmnh.open();
    for (int k = 0; k < 3; ++k) {
        bool show = false;
        // Without an account the group codes and headings keep their former values, but show stays
        // false and the boxes are hidden.
        if (has) {
            const QStringList key{QStringLiteral("MA_HIEU")};
            lNhom_So[k] =
                d.qDmTkEdit.lookup(key, {fb::Value(tk)}, QString::fromLatin1(groups[k])).toString().trimmed();
            const QString flag =
                d.qDmTkEdit.lookup(key, {fb::Value(tk)}, QString::fromLatin1(flags[k])).toString().trimmed();
            const fb::Value rg = d.qDmnh.lookup(QStringList{QStringLiteral("STT_NH")},
                                                {fb::Value(lNhom_So[k])}, QStringLiteral("TEN_RG"));
            // A detail needs a group, and a flag of "K" hides it unless the group has a TEN_RG
            // heading. A group with flag "K" and a null heading is hidden; the same group with a
            // heading is shown.
            show = !lNhom_So[k].isEmpty() && (flag != QLatin1String("K") || !rg.isNull());
            lTen_Rg[k] = rg.toString().trimmed();
        }
        labels[k]->setText(lTen_Rg[k]);
        for (QWidget* w : {static_cast<QWidget*>(boxes[k]), static_cast<QWidget*>(names[k]),
                           static_cast<QWidget*>(labels[k])})
            w->setVisible(show);
    }
    const QString funding = txtMa_So2->isVisible() ? text(txtMa_So2) : QString();
    // The plus sign and semicolon make the search match whole codes: "+12;" is found in "+12;+31;"
    // but not in "+123;" or "+312;". A blank code is sought as a run of underscores, so it matches
    // only a list that has that very entry.
    const QString key = u'+' + (funding.isEmpty() ? QStringLiteral("__________") : funding) + u';';
    const bool spending = has && spendingAccount(tk);
    opgGTGC->setVisible(spending && lNguon_Phi.contains(key));
    opgTam_ung->setVisible(spending && lNguon_Ns.contains(key));
    opgTC_TU->setVisible(opgTam_ung->isVisible() && opgTam_ung->ItemIndex() == 0);
}

// Entries 0 to 2 compare with one amount, entry 3 is a range and needs both, entry 4 needs none.
// The boxes are enabled before setFocus because a disabled widget cannot take the focus.
void TTimCtForm::cboLocTienExit()
{
    const int i = cboLocTien->currentIndex();
    txtTien1->setEnabled(i <= 3);
    txtTien2->setEnabled(i == 3);
    if (i <= 3)
        txtTien1->setFocus();
    else
        btChapNhan->setFocus();
}

vuk::vouchers::VoucherSearch TTimCtForm::criteria() const
{
    vuk::vouchers::VoucherSearch s;
    // A box without a readable date gives a null QDate instead of failing, so this method can be
    // called in any state of the form.
    s.tuNgay = txtTu_Ngay->date().value_or(QDate());
    s.denNgay = txtDen_Ngay->date().value_or(QDate());
    s.tk = text(txtTk);
    // The contra box is shown exactly when there is an account. The test on the account keeps its
    // text once the dialog has closed, when isVisible() is false for every child.
    s.tkDu = txtTk_Du->isVisible() || !s.tk.isEmpty() ? text(txtTk_Du) : QString();
    s.so1 = text(txtSo_Ct1);
    s.so2 = text(txtSo_Ct2);
    s.soCtgs = text(txtSo_Ctgs);
    s.maClk = text(txtMa_Clk);
    s.maCtmt = text(txtMa_CTMT);
    s.maNv = text(txtMa_Nv);
    s.maDv = text(txtMa_Dv);
    const QLineEdit* boxes[] = {txtMa_So1, txtMa_So2, txtMa_So3};
    // isHidden() looks at the box's own hidden state, so it still tells shown from hidden details
    // after the dialog has closed, where isVisible() would drop all three codes.
    for (int k = 0; k < 3; ++k) s.maSo[k] = boxes[k]->isHidden() ? QString() : text(boxes[k]);
    s.chinhLy = opgChinhLy->ItemIndex();
    s.dangPs = opgDang_Ps->ItemIndex();
    // The index below has a value even when the group was never offered, so this flag goes along
    // to tell the two cases apart.
    s.tamUngShown = !opgTam_ung->isHidden();
    s.tamUng = opgTam_ung->ItemIndex();
    s.tcTu = opgTC_TU->ItemIndex();
    s.locTien = cboLocTien->currentIndex();
    // the boxes' checks refused any text that is no amount; a blank box looks for nothing
    auto amount = [](const QLineEdit* e) { return ui::parseNumber(e->text()).value_or(fb::Decimal()); };
    s.tien1 = amount(txtTien1);
    s.tien2 = amount(txtTien2);
    return s;
}

// F5 is taken only from the line edits this filter was installed on; other keys and events go on
// to the base class.
bool TTimCtForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // The flag is up only for the duration of the check, which runs inside canLeave. Left
            // on, it would open a picker at each later check of a blank box.
            F5Press = true;
            ui::FieldChecks::canLeave(box);  // runs the box's check, the picker forced
            F5Press = false;
            return true;
        }
    }
    return TBaseForm0::eventFilter(watched, event);
}
