// The checks of TCtktForm2's boxes when the user leaves them: codes against their catalogs (with the
// picker), dates inside the working year and after the locked date, the number proposal, the payee
// copy, the posting voucher and the commitment a line spends against.
#include <QKeyEvent>
#include <QLineEdit>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "lookup/QzLookup.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"
#include "vouchers/CtktForm2.h"
#include "vouchers/VoucherRules.h"

using namespace vuk::vouchers;

using vuk::dm;

namespace {

// Groups whose second-detail codes the picker may add or change only after F12.
const QStringList kF12Groups{"69", "71", "72", "73", "74", "75", "76", "81",
                             "83", "84", "85", "86", "87", "88", "89"};

// The resting state of the shared code list between checks: leaf codes, no parent restriction.
void restDm()
{
    ds::Query& q = dm().qDm;
    // The comparison reads the old parameters, so it has to come before the two writes below. A
    // list already at rest keeps its open result, and a closed list stays closed and takes the
    // parameters at its next open.
    const bool changed = q.param(QStringLiteral("CHITIET")).toString() != QLatin1String("C") ||
                         !q.param(QStringLiteral("MA_HIEU1")).isNull();
    q.setParam(QStringLiteral("CHITIET"), fb::Value(QStringLiteral("C")));
    q.setParam(QStringLiteral("MA_HIEU1"), fb::Value());
    if (changed && q.isActive()) {
        q.close();
        q.open();
    }
}

// Restricts the shared code list; reopens only when a parameter really changes.
void restrictDm(const fb::Value& chiTiet, const fb::Value& parent)
{
    ds::Query& q = dm().qDm;
    // An inactive list counts as changed here, unlike in restDm, so the list gets opened whatever
    // its state before. The old parameters are compared before they are overwritten.
    const bool changed = !(q.param(QStringLiteral("CHITIET")) == chiTiet) ||
                         !(q.param(QStringLiteral("MA_HIEU1")) == parent) || !q.isActive();
    q.setParam(QStringLiteral("CHITIET"), chiTiet);
    q.setParam(QStringLiteral("MA_HIEU1"), parent);
    if (changed) {
        q.close();
        q.open();
    }
}

// Puts the shared group list on a group; false when the group is not there.
bool onGroup(const QString& group)
{
    // On success the cursor of the group list stands on the group's row, and the callers read
    // STT_ME, LOAI_NH and TEN_RG from that row. An empty group fails without moving the cursor.
    ds::Query& g = dm().qDmnh;
    if (!g.isActive()) g.open();
    return !group.isEmpty() && g.locate(QStringLiteral("STT_NH"), {fb::Value(group)});
}

}  // namespace

// A voucher still being typed shows in the dataset's state; one already posted to the dataset but
// still marked as inserted shows in the update status. Either one lets the exits propose a number
// and a posting date, which a stored voucher keeps.
bool TCtktForm2::headerInserting() const
{
    return qCtkt_h.state() == ds::DatasetState::Insert ||
           qCtkt_h.updateStatus() == ds::UpdateStatus::Inserted;
}

// Without an open list or a line the result is an empty text, so the checks can test for blank
// without looking at the dataset first. The text is trimmed: a field holding just spaces counts as
// blank.
QString TCtktForm2::lineText(const char* field) const
{
    return qCtkt_d.isActive() && !qCtkt_d.isEmpty()
               ? qCtkt_d.field(QString::fromLatin1(field)).asString().trimmed()
               : QString();
}

QString TCtktForm2::headerText(const char* field) const
{
    return qCtkt_h.isActive() && !qCtkt_h.isEmpty()
               ? qCtkt_h.field(QString::fromLatin1(field)).asString().trimmed()
               : QString();
}

// Hands back the result of refuse, so that a check can report the message and return its verdict
// in one statement.
bool TCtktForm2::fails(QWidget* box, const QString& message)
{
    return vuk::refuse(message, box);
}

// Adds one to the number GetMaxSoCt gives for the header's voucher type: with 41 returned, SO_CT
// becomes "42". MA_CT must already be in the header field. A number typed before is overwritten,
// and the proposal is also kept in proposedSoCt_.
void TCtktForm2::ProposeNumber()
{
    const qint64 n = dm().GetMaxSoCt(QStringLiteral("Ctkt_h"), headerText("MA_CT")) + 1;
    proposedSoCt_ = QString::number(n);
    if (!qCtkt_h.isEditing()) qCtkt_h.edit();
    qCtkt_h.field(QStringLiteral("SO_CT")).setString(proposedSoCt_);
}

// --- header ---

bool TCtktForm2::txtMa_CtExit()
{
    if (!LookupCode(txtMa_Ct, LuCt, true, QStringLiteral("Chọn loại chứng từ kế toán"),
                    QStringLiteral("MA_CT"), false))
        return false;
    F5Press = false;
    // LookupCode has stored the code in MA_CT by now, and ProposeNumber reads it from there, so
    // the order matters. On a new voucher each successful leave of this box proposes the number
    // afresh.
    if (headerInserting()) ProposeNumber();
    return true;
}

bool TCtktForm2::txtSo_CtExit()
{
    // The test below reads the dataset and not the box, so the typed text has to be brought into
    // the field first. The same holds for the other exits that begin with commitEditor.
    ui::commitEditor(txtSo_Ct);
    if (headerText("SO_CT").isEmpty()) return fails(txtSo_Ct, QStringLiteral("Chưa vào số chứng từ"));
    return true;
}

bool TCtktForm2::txtNgay_CtExit()
{
    // A commit that fails ends the check here, so the tests below do not judge a field that the
    // typed date did not reach.
    if (!ui::commitEditor(txtNgay_Ct)) return false;
    const ds::Field& f = qCtkt_h.field(QStringLiteral("NGAY_CT"));
    if (f.isNull()) return fails(txtNgay_Ct, QStringLiteral("Chưa vào ngày chứng từ"));
    const int y = dm().M_Nam;
    const QDate d = f.asDate();
    if (!inVoucherDateWindow(d, y)) return fails(txtNgay_Ct, QStringLiteral("Ngày chứng từ không hợp lệ"));
    if (headerInserting()) {
        if (!qCtkt_h.isEditing()) qCtkt_h.edit();
        // A voucher dated in the year after the working year is posted on the working year's last
        // day, because txtNgay_HtExit accepts no other year. With working year 2023, a voucher of
        // 15 January 2024 gets 31 December 2023, and one of 10 June 2023 keeps its own date. A
        // stored voucher keeps the posting date it has.
        qCtkt_h.field(QStringLiteral("NGAY_HT")).setDate(d.year() == y + 1 ? QDate(y, 12, 31) : d);
    }
    return true;
}

bool TCtktForm2::txtNgay_HtExit()
{
    if (!ui::commitEditor(txtNgay_Ht)) return false;
    const ds::Field& f = qCtkt_h.field(QStringLiteral("NGAY_HT"));
    if (f.isNull()) return fails(txtNgay_Ht, QStringLiteral("Chưa vào ngày hạch toán"));
    const int y = dm().M_Nam;
    if (f.asDate().year() != y)
        return fails(txtNgay_Ht, QStringLiteral("Ngày hạch toán không hợp lệ") + u'\r' +
                                     QStringLiteral(" ngày hạch toán phải trong năm ") + QString::number(y));
    // Without a row in qMaxNgay the date stays invalid, and then no day counts as locked.
    const QDate locked = qMaxNgay.isEmpty() ? QDate() : qMaxNgay.field(QStringLiteral("NGAY_HT")).asDate();
    // The locked day itself is refused too: with the books locked to 31 March, 31 March fails and
    // 1 April passes.
    if (locked.isValid() && f.asDate() <= locked)
        return fails(txtNgay_Ht, QStringLiteral("Ngày hạch toán không hợp lệ") + u'\r' +
                                     QStringLiteral(" Đã khóa sổ đến ngày ") + ui::formatDate(locked));
    return true;
}

bool TCtktForm2::txtTk_dvExit()
{
    ui::commitEditor(txtTk_dv);
    // The account is optional. A blank box passes before the system setting is read, unless F5
    // asked for the picker.
    if (headerText("TK_DV").isEmpty() && !F5Press) return true;
    const QString group = dm().GetSysvarString(QStringLiteral("NHOM_TK")).trimmed();
    // Besides testing the setting, onGroup places qDmnh on the group's row, from which STT_ME is
    // read below.
    if (!onGroup(group))
        return fails(
            txtTk_dv,
            QStringLiteral("Khai báo nhóm tài khoản dự toán, tiền gửi trong tham số hệ thống sai") + u'\r' +
                QStringLiteral("Bạn phải khai báo lại nhóm tài khoản dự toán, tiền gửi trong phần Hệ "
                               "thống\\Các tham số hệ thống"));
    const QString parent = dm().qDmnh.field(QStringLiteral("STT_ME")).asString().trimmed();
    if (!parent.isEmpty()) LuDm->DMSTT_ME = parent;
    restrictDm(fb::Value(QStringLiteral("C")), fb::Value());
    const bool ok = LookupCode(txtTk_dv, LuDm, false, QStringLiteral("Chọn tài khoản cần nhập"),
                               QStringLiteral("MA_HIEU"), false);
    if (ok) {
        if (!qCtkt_h.isEditing()) qCtkt_h.edit();
        ds::Field& g = qCtkt_h.field(QStringLiteral("NHOM_TK"));
        // The lookup is not marked as required, so it can end with a blank code, and then the
        // group goes with it. A group that already matches is not written again.
        if (headerText("TK_DV").isEmpty())
            g.clear();
        else if (g.asString().trimmed() != group)
            g.setString(group);
    }
    // Cleared on success and on failure alike, or the next box left would be treated as if F5 had
    // been pressed in it.
    F5Press = false;
    return ok;
}

bool TCtktForm2::txtMA_DTTTExit()
{
    ds::Query& p = dm().qDmdttt;
    // Reopened on each leave, so that the copy below is made from the payee's present data and not
    // from a list read earlier.
    p.close();
    p.open();
    ui::commitEditor(txtMA_DTTT);
    if (headerText("MA_DTTT").isEmpty() && !F5Press) return true;
    if (!LookupCode(txtMA_DTTT, luDttt, false, QStringLiteral("Chọn đối tượng thanh toán cần nhập"),
                    QStringLiteral("MA_HIEU"), false))
        return false;
    F5Press = false;
    // locate also places the list on the payee, and the copies below read that row. A code that is
    // not in the list passes, and the header keeps the payee data it has.
    if (!p.locate(QStringLiteral("MA_HIEU"), {fb::Value(headerText("MA_DTTT"))})) return true;
    if (!qCtkt_h.isEditing()) qCtkt_h.edit();
    auto copy = [&](const char* to, const fb::Value& v) {
        ds::Field& f = qCtkt_h.field(QString::fromLatin1(to));
        // The new value is converted to the field's own type before the comparison, so the same
        // value held in another type does not count as a change.
        if (!(f.value() == f.convert(v))) f.setValue(v);
    };
    auto P = [&](const char* f) { return p.field(QString::fromLatin1(f)).value(); };
    // The voucher holds its own copy of the payee's data, so each run of this check with a code
    // found in the list replaces what was typed by hand in these fields.
    copy("ONG_BA", P("TEN_HIEU"));
    copy("DIA_CHI", P("DIA_CHI"));
    copy("SO_CM", P("SO_CMND"));
    copy("NGAY_CM", P("NGAY_CAP"));
    copy("SO_TK", P("SO_TK"));
    // the bank of the account when the payee has one, else the place of issue of the papers; a payee
    // without either leaves neither of the previous payee's behind
    fb::Value taiNh;
    // Both tests read the header fields just filled, so SO_CM and SO_TK have to be copied first.
    // With both present the second assignment wins; with neither, taiNh stays null and empties
    // TAI_NH.
    if (!headerText("SO_CM").isEmpty()) taiNh = P("NOI_CAP");
    if (!headerText("SO_TK").isEmpty()) taiNh = P("TAI_NH");
    copy("TAI_NH", taiNh);
    return true;
}

bool TCtktForm2::txtDien_GiaiExit()
{
    ui::commitEditor(txtDien_Giai);
    if (!qCtkt_d.isActive() || qCtkt_d.isEmpty() || qCtkt_d.isReadOnly()) return true;
    // The header's text goes to the current line alone, and just when that line has no text of its
    // own. A later change of DIEN_GIAI therefore leaves a filled NOI_DUNG as it is.
    if (lineText("NOI_DUNG").isEmpty() && !headerText("DIEN_GIAI").isEmpty()) {
        if (!qCtkt_d.isEditing()) qCtkt_d.edit();
        qCtkt_d.field(QStringLiteral("NOI_DUNG"))
            .setValue(qCtkt_h.field(QStringLiteral("DIEN_GIAI")).value());
    }
    return true;
}

bool TCtktForm2::txtSo_CtgsExit()
{
    ds::Query& g = dm().qDmctgs;
    g.close();
    g.open();
    if (!LookupCode(txtSo_Ctgs, luCTGS, true, QStringLiteral("Chọn chứng từ ghi sổ"),
                    QStringLiteral("MA_HIEU"), false))
        return false;
    F5Press = false;
    // The posting voucher is read back from the header's SO_CTGS, so this has to follow the lookup
    // that stores it. It can change the accounts of the current line.
    applyPostingVoucher();
    return true;
}

// --- the fixed dimensions of a line ---

bool TCtktForm2::dimensionExit(QLineEdit* box, const char* codeField, const char* groupField,
                               const char* sysvar, const QString& wrongGroup, const QString& caption,
                               bool checkBlank, bool clearGroup)
{
    // Shared by the four dimension boxes. The system setting named by sysvar gives the group, and
    // the group is stored in groupField beside the code. checkBlank sends a blank box on to the
    // group test and the lookup as well; clearGroup empties the group when the code is blank.
    ui::commitEditor(box);
    if (!qCtkt_d.isActive() || qCtkt_d.isEmpty()) return true;
    if (lineText(codeField).isEmpty() && !F5Press && !checkBlank) {
        // The null test keeps a line whose group is already empty from being put in edit just
        // because the user passed through the box.
        if (clearGroup && !qCtkt_d.field(QString::fromLatin1(groupField)).isNull()) {
            if (!qCtkt_d.isEditing()) qCtkt_d.edit();
            qCtkt_d.field(QString::fromLatin1(groupField)).clear();
        }
        return true;
    }
    const QString group = dm().GetSysvarString(QString::fromLatin1(sysvar)).trimmed();
    if (!onGroup(group)) return fails(box, wrongGroup);
    // The picker is set up from the row on which onGroup left the group list, so nothing may move
    // qDmnh between that call and these three reads.
    LuDm->DMSTT_ME = dm().qDmnh.field(QStringLiteral("STT_ME")).asString().trimmed();
    LuDm->Loai_nh = dm().qDmnh.field(QStringLiteral("LOAI_NH")).asInt();
    LuDm->DMTEN_RG = dm().qDmnh.field(QStringLiteral("TEN_RG")).asString();
    restrictDm(fb::Value(QStringLiteral("C")), fb::Value());
    if (!LookupCode(box, LuDm, false, caption, QStringLiteral("MA_HIEU"), false)) return false;
    F5Press = false;
    ds::Field& g = qCtkt_d.field(QString::fromLatin1(groupField));
    // Tested after the lookup, because the lookup may have replaced the code. The group is written
    // with the code so that the pair stays consistent, and just when it differs.
    if (!lineText(codeField).isEmpty()) {
        if (g.asString().trimmed() != group) {
            if (!qCtkt_d.isEditing()) qCtkt_d.edit();
            g.setString(group);
        }
    } else if (clearGroup && !g.isNull()) {
        if (!qCtkt_d.isEditing()) qCtkt_d.edit();
        g.clear();
    }
    // The unit's name is found from NHOM_DV and MA_DV together, so the names are shown after the
    // group has been stored.
    showNames();
    return true;
}

// An account of the family on either side is enough. RefreshLinePanel makes the same test to
// enable txtMa_Nv, so the two have to be changed together.
bool TCtktForm2::lineCallsForFunding() const
{
    return inFamily(kFundingAccounts, lineText("TK_NO")) || inFamily(kFundingAccounts, lineText("TK_CO"));
}

// dimensionExit runs its lookup as not required, so a blank code can come through it; the second
// test here is what refuses the blank.
bool TCtktForm2::txtMa_ClkExit()
{
    if (!dimensionExit(
            txtMa_Clk, "MA_CLK", "NHOM_CLK", "NHOM_CLK",
            QStringLiteral("Khai báo nhóm chương, loại, khoản trong tham số hệ thống sai") + u'\r' +
                QStringLiteral("Bạn phải khai báo lại nhóm CLK trong phần Hệ thống\\Các tham số hệ thống"),
            QStringLiteral("Chọn chương, loại, khoản cần nhập"), true, false))
        return false;
    // a line cannot be saved without it: told as the box is left, not at the save
    if (qCtkt_d.isActive() && !qCtkt_d.isEmpty() && lineText("MA_CLK").isEmpty())
        return fails(txtMa_Clk, QStringLiteral("Chưa vào chương, loại, khoản"));
    return true;
}

// The unit is optional: the two flags let a blank box pass without a lookup and empty NHOM_DV
// along with the code.
bool TCtktForm2::txtMa_DvExit()
{
    return dimensionExit(
        txtMa_Dv, "MA_DV", "NHOM_DV", "NHOM_DV",
        QStringLiteral("Khai báo nhóm đơn vị trong tham số hệ thống sai") + u'\r' +
            QStringLiteral("Bạn phải khai báo lại nhóm đơn vị trong phần Hệ thống\\Các tham số hệ thống"),
        QStringLiteral("Chọn đơn vị cần nhập"), false, true);
}

bool TCtktForm2::txtMa_CtmtExit()
{
    return dimensionExit(
        txtMa_Ctmt, "MA_CTMT", "NHOM_CTMT", "NHOM_CTMT",
        QStringLiteral("Khai báo nhóm chương trình mục tiêu trong tham số hệ thống sai") + u'\r' +
            QStringLiteral("Bạn phải khai báo lại nhóm chương trình mục tiêu trong phần Hệ thống\\Các tham "
                           "số hệ thống"),
        QStringLiteral("Chọn chương trình mục tiêu cần nhập"), false, true);
}

bool TCtktForm2::txtMa_NvExit()
{
    // Whether a blank code skips the lookup depends on the accounts the line has at this moment,
    // so the same box may pass on one line and be looked up on the next.
    return dimensionExit(
        txtMa_Nv, "MA_NV", "NHOM_NV", "NHOM_NV",
        QStringLiteral("Khai báo nhóm tích chất nguồn trong tham số hệ thống sai") + u'\r' +
            QStringLiteral("Bạn phải khai báo lại nhóm Tính chất nguồn trong phần Hệ thống\\Các tham số hệ "
                           "thống"),
        QStringLiteral("Chọn tính chất nguồn kinh phí cần nhập"), lineCallsForFunding(), true);
}

// --- the analytic details ---

bool TCtktForm2::detailExit(bool debit, int k)
{
    // Checks detail k of one side, where k must be 1, 2 or 3 because it indexes the arrays below
    // as k - 1. The account gives the detail's group, the group's row sets up the picker, and the
    // code of an earlier detail may narrow the list.
    static const char* const codesNo[] = {"MA_NO1", "MA_NO2", "MA_NO3"};
    static const char* const codesCo[] = {"MA_CO1", "MA_CO2", "MA_CO3"};
    QLineEdit* const boxes[2][3] = {{txtMa_No1, txtMa_No2, txtMa_No3}, {txtMa_Co1, txtMa_Co2, txtMa_Co3}};
    const char* const* codes = debit ? codesNo : codesCo;
    QLineEdit* box = boxes[debit ? 0 : 1][k - 1];
    ui::commitEditor(box);
    if (!qCtkt_d.isActive() || qCtkt_d.isEmpty()) return true;
    const QString tk = lineText(debit ? "TK_NO" : "TK_CO");
    const QString group = detailGroup(tk, k);
    // The account has no such detail, so there is nothing to check; RefreshLinePanel hides the box
    // in this case.
    if (group.isEmpty()) return true;
    if (!onGroup(group))
        return fails(box, groupShortName(group) + QStringLiteral(" không có trong danh mục"));
    const QString parent = dm().qDmnh.field(QStringLiteral("STT_ME")).asString().trimmed();
    LuDm->DMSTT_ME = parent;
    LuDm->Loai_nh = dm().qDmnh.field(QStringLiteral("LOAI_NH")).asInt();
    LuDm->DMTEN_RG = dm().qDmnh.field(QStringLiteral("TEN_RG")).asString();
    const QString tenRg = LuDm->DMTEN_RG.trimmed();
    if (k > 1 && !parent.isEmpty()) {
        LuDm->DMTEN_RGME = groupShortName(parent);
        LuDm->LuLuDataSet = &dm().qDm0;
    }
    // the parent code a detail's codes hang under, when its group is the group of an earlier detail
    fb::Value under;
    // The first earlier detail that matches and has a code wins. If the group of detail 3 has the
    // group of detail 1 as its parent and MA_CO1 holds "A01", the list is narrowed to codes under
    // A01. Without a match the value stays null and no parent is imposed.
    for (int j = 1; j < k && under.isNull(); ++j)
        if (!parent.isEmpty() && parent == detailGroup(tk, j) && !lineText(codes[j - 1]).isEmpty())
            under = fb::Value(lineText(codes[j - 1]));
    // For these accounts the third detail takes any code and not just leaf codes, so CHITIET goes
    // out as null where "C" is otherwise used.
    const bool anyCode = k == 3 && inFamily(kThirdDetailFreeAccounts, tk);
    restrictDm(anyCode ? fb::Value() : fb::Value(QStringLiteral("C")), under);
    // This is the field's old value and not the one the box was entered with, so a code changed on
    // an earlier visit and not yet saved still counts as changed below.
    const fb::Value before = qCtkt_d.field(QString::fromLatin1(codes[k - 1])).oldValue();
    const bool readOnly = k == 2 && kF12Groups.contains(group) && !SuaThem;
    // every detail group of the account needs its code (the save refuses a blank one): an empty box
    // opens its picker on leaving
    const bool ok = LookupCode(box, LuDm, true, QStringLiteral("Chọn ") + tenRg + QStringLiteral(" cần nhập"),
                               QStringLiteral("MA_HIEU"), readOnly);
    if (ok) {
        F5Press = false;
        // a stock issue is priced again when the material changes
        const bool fresh = lineIsNew();
        const bool changed = !(qCtkt_d.field(QString::fromLatin1(codes[k - 1])).value() == before);
        // Only the credit side of an account beginning with 15 is priced. On a new line the second
        // detail alone triggers it, as txtSlExit prices the line again once the quantity is
        // entered; on a stored line a change of any of the three details does.
        if (!debit && tk.startsWith(QLatin1String("15")) && changed && (k == 2 || !fresh)) {
            auto D = [this](const char* f) { return lineText(f); };
            const fb::Decimal price =
                GetIssuePrice(tk, D("NHOM_CO1"), D("MA_CO1"), D("NHOM_CO2"), D("MA_CO2"), D("NHOM_CO3"),
                              D("MA_CO3"), qCtkt_d.field(QStringLiteral("SL")).asDecimal(),
                              qCtkt_d.field(QStringLiteral("STT_REC0")).asInt64());
            if (!qCtkt_d.isEditing()) qCtkt_d.edit();
            qCtkt_d.field(QStringLiteral("GIA")).setDecimal(price);
        }
    }
    // Runs after a refused lookup as well, so the shared list does not stay narrowed for its next
    // user. The early returns above come before restrictDm and have nothing to undo.
    restDm();
    if (ok) RefreshLinePanel();
    return ok;
}

bool TCtktForm2::txtMa_TteExit()
{
    // RefreshLinePanel disables this box when neither account is kept in foreign currency. Without
    // this test the required lookup would demand a currency on such a line.
    if (!txtMa_Tte->isEnabled()) return true;
    const bool ok = LookupCode(txtMa_Tte, LuDmTte, true, QStringLiteral("Chọn ngoại tệ cần nhập"),
                               QStringLiteral("MA_HIEU"), false);
    if (ok) F5Press = false;
    return ok;
}

// --- the commitment of a line ---

QString TCtktForm2::commitmentAccount(const QString& tkCo)
{
    // Maps the credit account to the account the commitment list is filtered by: "4612101" begins
    // with 46121 and gives N0081, "46211" begins with 462 and gives N0091, and "111" gives an
    // empty text. No prefix of one group begins a prefix of another, so the order of the tests
    // does not matter.
    const QString tk = tkCo.trimmed();
    auto starts = [&](std::initializer_list<const char*> prefixes) {
        for (const char* p : prefixes)
            if (tk.startsWith(QLatin1String(p))) return true;
        return false;
    };
    if (starts({"46121", "33611", "N0081", "0081"})) return QStringLiteral("N0081");
    if (starts({"46122", "33612", "N0082", "0082"})) return QStringLiteral("N0082");
    if (starts({"461231", "N0083"})) return QStringLiteral("N0083");
    if (starts({"462", "33621", "0091", "N0091"})) return QStringLiteral("N0091");
    if (starts({"441", "33622", "0092", "N0092"})) return QStringLiteral("N0092");
    return {};
}

bool TCtktForm2::txtSO_CTCKCExit()
{
    ui::commitEditor(txtSO_CTCKC);
    if (!qCtkt_d.isActive() || qCtkt_d.isEmpty()) return true;
    const QString so = lineText("SO_CTCKC");
    if (so.isEmpty() && !F5Press) {
        // SO_CTCKC and REC0_CKC name one commitment together, so removing the number removes the
        // id as well.
        if (!qCtkt_d.field(QStringLiteral("REC0_CKC")).isNull()) {
            if (!qCtkt_d.isEditing()) qCtkt_d.edit();
            qCtkt_d.field(QStringLiteral("REC0_CKC")).clear();
        }
        return true;
    }
    // Closed and opened again on each pass, because the list depends on the line's present
    // account, codes and posting date. A blank MA_CTMT is sent as null, while the other blank
    // codes go as empty text.
    qCKC.close();
    qCKC.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam)));
    qCKC.setParam(QStringLiteral("PNGAY"), qCtkt_h.field(QStringLiteral("NGAY_HT")).value());
    qCKC.setParam(QStringLiteral("PTK"), fb::Value(commitmentAccount(lineText("TK_CO"))));
    qCKC.setParam(QStringLiteral("PMA_CLK"), fb::Value(lineText("MA_CLK")));
    qCKC.setParam(QStringLiteral("PMA_NV"), fb::Value(lineText("MA_NV")));
    qCKC.setParam(QStringLiteral("PMUC"), fb::Value(lineText("MA_CO3")));
    qCKC.setParam(QStringLiteral("PMA_CTMT"),
                  lineText("MA_CTMT").isEmpty() ? fb::Value() : fb::Value(lineText("MA_CTMT")));
    qCKC.open();
    const fb::Value rec0 = qCtkt_d.field(QStringLiteral("REC0_CKC")).value();
    // A commitment chosen earlier passes without the picker as long as its number and id are both
    // still in the list. If a change of account or code has taken it out of the list, or the
    // number was typed without an id, the picker opens.
    if (!F5Press && !so.isEmpty() && !rec0.isNull() &&
        qCKC.locate(QStringLiteral("SO_CT;ID"), {fb::Value(so), rec0}))
        return true;
    luCKC->SearchValue = so;
    luCKC->FormCapTion = QStringLiteral("Chọn chứng từ cam kết chi");
    luCKC->DataReadOnly = true;
    if (!luCKC->Execute()) {
        F5Press = false;
        if (txtSO_CTCKC->isEnabled()) txtSO_CTCKC->setFocus();
        return false;
    }
    F5Press = false;
    if (!qCtkt_d.isEditing()) qCtkt_d.edit();
    // Both fields are taken from the row the picker left current, so a partly typed number is
    // replaced by the full one and the id belongs to it.
    qCtkt_d.field(QStringLiteral("SO_CTCKC")).setValue(qCKC.field(QStringLiteral("SO_CT")).value());
    qCtkt_d.field(QStringLiteral("REC0_CKC")).setValue(qCKC.field(QStringLiteral("ID")).value());
    return true;
}

// --- wiring ---

void TCtktForm2::setupChecks()
{
    // Ties each box to its check; for the detail boxes the lambda fixes the side and the number of
    // the detail. The lambdas hold this, so checks_ must not run them once the form is gone.
    checks_->add(txtMa_Ct, [this] { return txtMa_CtExit(); });
    checks_->add(txtSo_Ct, [this] { return txtSo_CtExit(); });
    checks_->add(txtNgay_Ct, [this] { return txtNgay_CtExit(); });
    checks_->add(txtNgay_Ht, [this] { return txtNgay_HtExit(); });
    checks_->add(txtTk_dv, [this] { return txtTk_dvExit(); });
    checks_->add(txtMA_DTTT, [this] { return txtMA_DTTTExit(); });
    checks_->add(txtSo_Ctgs, [this] { return txtSo_CtgsExit(); });
    checks_->add(txtDien_Giai, [this] { return txtDien_GiaiExit(); });
    checks_->add(txtMa_Clk, [this] { return txtMa_ClkExit(); });
    checks_->add(txtMa_Dv, [this] { return txtMa_DvExit(); });
    checks_->add(txtMa_Ctmt, [this] { return txtMa_CtmtExit(); });
    checks_->add(txtMa_Nv, [this] { return txtMa_NvExit(); });
    checks_->add(txtMa_No1, [this] { return detailExit(true, 1); });
    checks_->add(txtMa_No2, [this] { return detailExit(true, 2); });
    checks_->add(txtMa_No3, [this] { return detailExit(true, 3); });
    checks_->add(txtMa_Co1, [this] { return detailExit(false, 1); });
    checks_->add(txtMa_Co2, [this] { return detailExit(false, 2); });
    checks_->add(txtMa_Co3, [this] { return detailExit(false, 3); });
    checks_->add(txtMa_Tte, [this] { return txtMa_TteExit(); });
    checks_->add(txtSO_CTCKC, [this] { return txtSO_CTCKCExit(); });
    // F5 forces the picker of a code box
    for (QLineEdit* e :
         {txtMa_Clk, txtMa_Dv, txtMa_Ctmt, txtMa_No1, txtMa_No2, txtMa_No3, txtMa_Co1, txtMa_Co2, txtMa_Co3,
          txtTk_No, txtSO_CTCKC, txtMa_Ct, txtTk_Co, txtMa_Tte, txtMa_Nv, txtTk_dv, txtMA_DTTT, txtSo_Ctgs})
        f5Boxes_.push_back(e);
    // A box needs both steps to answer F5: its place in f5Boxes_, by which eventFilter recognises
    // it, and the filter itself.
    for (QLineEdit* e : f5Boxes_) e->installEventFilter(this);
}

bool TCtktForm2::f5Pressed(QLineEdit* box)
{
    // While the flag is set, LookupCode asks for the picker even for a valid code, and the exits
    // do not let a blank box pass early.
    F5Press = true;
    bool ok = true;
    // These three boxes go straight to the lookup, without the rest of their exits. Picking a
    // voucher type with F5 therefore does not propose a number yet; txtMa_CtExit does that when
    // the box is left.
    if (box == txtMa_Ct)
        ok = LookupCode(txtMa_Ct, LuCt, true, QStringLiteral("Chọn loại chứng từ kế toán"),
                        QStringLiteral("MA_CT"), false);
    else if (box == txtTk_Co)
        ok = LookupCode(txtTk_Co, LuTk, true, QStringLiteral("Chọn tài khoản có cần nhập"),
                        QStringLiteral("MA_HIEU"), true);
    else if (box == txtMa_Tte)
        ok = LookupCode(txtMa_Tte, LuDmTte, true, QStringLiteral("Chọn ngoại tệ cần nhập"),
                        QStringLiteral("MA_HIEU"), false);
    else
        ok = checks_->runFor(box);
    // Some checks return without clearing the flag, so it is cleared here for all of them.
    F5Press = false;
    // The direct lookup of the credit account has not updated the panel, and a new account may
    // call for other detail boxes.
    if (ok && (box == txtTk_Co)) RefreshLinePanel();
    return ok;
}
