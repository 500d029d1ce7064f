// Saving a voucher of TCtktForm2: the full check of the header and of every new or changed line (a
// save key can fire without leaving a box, so no exit check is the only guard), the user and time
// stamp, and one transaction that writes the header and then the lines.
#include <QDateTime>
#include <QLineEdit>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/CodeList.h"
#include "data/EntryCodes.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"
#include "vouchers/CtktForm2.h"
#include "vouchers/VoucherRules.h"

using namespace vuk::vouchers;

using vuk::dm;

namespace {

bool inCatalog(ds::Query& q, const QString& key, const QString& value)
{
    if (!q.isActive()) q.open();
    return !q.lookup(QStringList{key}, {fb::Value(value)}, key).isNull();
}

// The year's settings named, as GetSysvarString reads each, from one read of them.
QStringList sysvarStrings(const QStringList& names)
{
    ds::Query& q = dm().qSysvar;
    q.close();
    q.open();
    QStringList out;
    for (const QString& name : names) {
        q.first();
        out << (q.locate(QStringList{QStringLiteral("NAME")}, {fb::Value(name)})
                    ? q.field(QStringLiteral("VARVALUE")).asString()
                    : QString());
    }
    return out;
}

// Accounts and currencies from the lists the form has loaded, codes through the data module.
class LineCatalog : public vuk::EntryCatalog {
public:
    explicit LineCatalog(const TCtktForm2& form) : EntryCatalog(dm()), form_(form) {}
    bool knowsAccount(const QString& tk, bool) override
    {
        return !form_.accountAttr(tk, QStringLiteral("MA_HIEU")).isEmpty();
    }
    bool knowsCurrency(const QString& code) override
    {
        return inCatalog(dm().qDmtte, QStringLiteral("MA_HIEU"), code);
    }

private:
    const TCtktForm2& form_;
};

}  // namespace

// (group, code) is a code of the year; with leafOnly a posting code (CHITIET 'C').
bool TCtktForm2::codeExists(const QString& group, const QString& code, bool leafOnly) const
{
    return dm().IsCatalogCode(group, code, leafOnly);
}

bool TCtktForm2::CheckHeader()
{
    const int y = dm().M_Nam;
    const QString maCt = headerText("MA_CT");
    if (maCt.isEmpty()) return fails(txtMa_Ct, QStringLiteral("Chưa vào loại chứng từ"));
    if (!inCatalog(dm().qDmct, QStringLiteral("MA_CT"), maCt))
        return fails(txtMa_Ct, QStringLiteral("Loại chứng từ không có trong danh mục"));
    if (headerText("SO_CT").isEmpty()) return fails(txtSo_Ct, QStringLiteral("Chưa vào số chứng từ"));
    const QDate ngayCt = qCtkt_h.field(QStringLiteral("NGAY_CT")).asDate();
    if (!inVoucherDateWindow(ngayCt, y))
        return fails(txtNgay_Ct, QStringLiteral("Ngày chứng từ không hợp lệ") + u'\r' +
                                     QStringLiteral("Ngày chứng từ phải từ 01/01/") + QString::number(y) +
                                     QStringLiteral(" đến ngày 31/03/") + QString::number(y + 1));
    const QDate ngayHt = qCtkt_h.field(QStringLiteral("NGAY_HT")).asDate();
    if (!ngayHt.isValid() || ngayHt.year() != y)
        return fails(txtNgay_Ht, QStringLiteral("Ngày hạch toán không hợp lệ") + u'\r' +
                                     QStringLiteral("Ngày hạch toán phải trong năm ") + QString::number(y));
    // read again: another user may have locked a period since the form opened
    const QDate locked = latestLockedDate();
    if (locked.isValid() && ngayHt <= locked)
        return fails(txtNgay_Ht, QStringLiteral("Ngày hạch toán không hợp lệ") + u'\r' +
                                     QStringLiteral(" Đã khóa sổ đến ngày ") + ui::formatDate(locked));
    const QString soCtgs = headerText("SO_CTGS");
    if (soCtgs.isEmpty() || !inCatalog(dm().qDmctgs, QStringLiteral("MA_HIEU"), soCtgs)) {
        txtSo_Ctgs->setEnabled(panelsOpen());  // the user must be able to put it right
        return fails(txtSo_Ctgs, soCtgs.isEmpty()
                                     ? QStringLiteral("Chưa vào số chứng từ ghi sổ")
                                     : QStringLiteral("Số chứng từ ghi sổ không có trong danh mục"));
    }
    const QString dttt = headerText("MA_DTTT");
    if (!dttt.isEmpty() && !inCatalog(dm().qDmdttt, QStringLiteral("MA_HIEU"), dttt))
        return fails(txtMA_DTTT, QStringLiteral("Mã đối tượng thanh toán không có trong danh mục"));
    const QString tkDv = headerText("TK_DV");
    if (!tkDv.isEmpty()) {
        const QString group = dm().GetSysvarString(QStringLiteral("NHOM_TK")).trimmed();
        if (!codeExists(group, tkDv, false))
            return fails(txtTk_dv, QStringLiteral("Tài khoản dự toán, tiền gửi không có trong danh mục"));
        if (headerText("NHOM_TK") != group) qCtkt_h.field(QStringLiteral("NHOM_TK")).setString(group);
    } else if (!qCtkt_h.field(QStringLiteral("NHOM_TK")).isNull()) {
        qCtkt_h.field(QStringLiteral("NHOM_TK")).clear();
    }
    return true;
}

bool TCtktForm2::CheckLine(const SaveGroups& g)
{
    if (!qCtkt_d.isEditing()) qCtkt_d.edit();
    auto F = [this](const char* f) -> ds::Field& { return qCtkt_d.field(QString::fromLatin1(f)); };
    auto clear = [&](std::initializer_list<const char*> fields) {
        for (const char* f : fields)
            if (!F(f).isNull()) F(f).clear();
    };
    const QString tkNo = lineText("TK_NO"), tkCo = lineText("TK_CO");
    // tidy: details the accounts do not have, a currency no account keeps
    qCtkt_dBeforePost();
    const bool foreign = accountAttr(tkNo, QStringLiteral("TK_NT")) == QLatin1String("C") ||
                         accountAttr(tkCo, QStringLiteral("TK_NT")) == QLatin1String("C");
    if (!foreign) clear({"MA_TTE"});

    // the codes, against the voucher line's rules
    vuk::EntryCodes row;
    row.clk = {lineText("MA_CLK"), g.clk};
    row.dv = {lineText("MA_DV"), g.dv};
    row.ctmt = {lineText("MA_CTMT"), g.ctmt};
    row.nv = {lineText("MA_NV"), g.nv, QString(), lineCallsForFunding()};
    row.tte = {lineText("MA_TTE")};
    row.tkNo = {tkNo};
    row.tkCo = {tkCo};
    row.sheetNo = accountAttr(tkNo, QStringLiteral("TRONG_BANG")).toInt();
    row.sheetCo = accountAttr(tkCo, QStringLiteral("TRONG_BANG")).toInt();
    for (int s = 0; s < 2; ++s) {
        const QString tk = s == 0 ? tkNo : tkCo;
        vuk::EntryCode* details = s == 0 ? row.no : row.co;
        for (int k = 1; k <= 3; ++k) {
            const QString group = detailGroup(tk, k);
            const QString field = (s == 0 ? QStringLiteral("MA_NO%1") : QStringLiteral("MA_CO%1")).arg(k);
            details[k - 1] = {qCtkt_d.field(field).asString().trimmed(), group, groupShortName(group),
                              !group.isEmpty(), k == 3 && inFamily(kThirdDetailFreeAccounts, tk)};
        }
    }
    LineCatalog catalog(*this);
    if (const auto no = vuk::checkEntryCodes(row, vuk::entryrules::kVoucherLine, catalog)) {
        const vuk::EntryBoxes boxes{txtTk_No,   txtTk_Co,  txtMa_No1, txtMa_No2, txtMa_No3,
                                    txtMa_Co1,  txtMa_Co2, txtMa_Co3, txtMa_Clk, txtMa_Dv,
                                    txtMa_Ctmt, txtMa_Nv,  txtMa_Tte};
        return fails(vuk::boxOf(boxes, no->field), no->message);
    }
    // the codes stand: their groups follow, and what the line does not ask is not kept
    vuk::keepCodeGroups(qCtkt_d, row);

    const bool advance = headerText("TAM_UNG") == QLatin1String("1");
    const bool spending = inFamily(kSpendingAccounts, tkNo) || inFamily(kSpendingAccounts, tkCo);
    if (spending && advance && !tkNo.isEmpty() && !tkCo.isEmpty()) {
        const QString tc = lineText("TC_TU");
        if (tc != QLatin1String("1") && tc != QLatin1String("2"))
            return fails(txtTc_Tu, QStringLiteral("Tính chất tạm ứng phải nhập vào giá trị:") + u'\r' +
                                       QStringLiteral("1-Chi từ khoản tạm ứng khi đã được giao dự toán") +
                                       u'\r' +
                                       QStringLiteral("2-Chi từ khoản tạm ứng khi chưa được giao dự toán"));
    } else {
        clear({"TC_TU"});
    }

    const QString gcMessage = QStringLiteral("Chưa ghi chi ngân sách  phải nhập vào giá trị:") + u'\r' +
                              QStringLiteral("C-Chưa làm thủ tục ghi chi ngân sách ") + u'\r' +
                              QStringLiteral("K-Đã làm thủ tục ghi chi ngân sách");
    const QString gc = lineText("CHUA_GTGC");
    const bool gcOk = gc == QLatin1String("C") || gc == QLatin1String("K");
    if (inFamily(kSpendingAccounts, tkNo)) {
        if (vuk::codelist::contains(lNguon_Phi, lineText("MA_NO2"))) {
            if (!gcOk) return fails(txtChua_GcnsN, gcMessage);
        } else {
            clear({"CHUA_GTGC"});
        }
    }
    if (inFamily(kSpendingAccounts, tkCo)) {
        if (vuk::codelist::contains(lNguon_Phi, lineText("MA_CO2"))) {
            if (!gcOk) return fails(txtChua_GCNSC, gcMessage);
        } else {
            clear({"CHUA_GTGC"});
        }
    }

    const fb::Decimal tien = F("TIEN").asDecimal();
    if (inFamily(kEstimateAccounts, tkCo) && tien.sign() < 0) {
        const QString dc = lineText("DIEU_CHINH");
        if (dc != QLatin1String("C") && dc != QLatin1String("K"))
            return fails(txtDieu_Chinh, QStringLiteral("Điều chỉnh hay nộp khôi phục dự toán:") + u'\r' +
                                            QStringLiteral("C-Điều chỉnh số liệu ") + u'\r' +
                                            QStringLiteral("K-Nộp khôi phục dự toán"));
    } else {
        clear({"DIEU_CHINH"});
    }

    if (tien.isZero() && F("SL").asDecimal().isZero())
        return fails(txtTien, QStringLiteral("Chưa vào số tiền   "));
    return true;
}

bool TCtktForm2::CheckVoucher()
{
    SaveGroups g;
    const QStringList groups = sysvarStrings({QStringLiteral("NHOM_NV"), QStringLiteral("NHOM_DV"),
                                              QStringLiteral("NHOM_CLK"), QStringLiteral("NHOM_CTMT")});
    g.nv = groups[0].trimmed();
    g.dv = groups[1].trimmed();
    g.clk = groups[2].trimmed();
    g.ctmt = groups[3].trimmed();
    if (!qCtkt_h.isEditing()) qCtkt_h.edit();
    if (!CheckHeader()) return false;
    if (qCtkt_d.isEmpty()) return fails(txtTk_No, QStringLiteral("Chưa vào định khoản nợ có"));
    // every line typed or changed, the current one first
    const ds::Bookmark current = qCtkt_d.bookmark();
    std::vector<ds::Bookmark> toCheck{current};
    // The bound boxes follow the cursor once, at the end (or on the line that failed); the panel's
    // boxes are set for each line before its check, which focuses them.
    qCtkt_d.disableControls();
    for (qCtkt_d.first(); !qCtkt_d.eof(); qCtkt_d.next())
        if (qCtkt_d.updateStatus() != ds::UpdateStatus::Unmodified && qCtkt_d.bookmark() != current)
            toCheck.push_back(qCtkt_d.bookmark());
    qCtkt_d.gotoBookmark(current);
    bool ok = true;
    for (ds::Bookmark b : toCheck) {
        if (b != qCtkt_d.bookmark()) qCtkt_d.gotoBookmark(b);
        RefreshLinePanel();
        if (!CheckLine(g)) {
            ok = false;
            break;
        }
    }
    if (ok && qCtkt_d.bookmark() != current) qCtkt_d.gotoBookmark(current);
    qCtkt_d.enableControls();
    RefreshLinePanel();
    return ok;
}

// A new voucher whose proposed number another user's save took meanwhile gets the next free number.
// Saves of new vouchers of one type are serialised from the check of the proposed number to the
// commit: the guard row of the type is held by the save's transaction. A save that finds the row
// held waits for the other one; when that one has committed, the guard procedure says so and the
// transaction starts again, to see the number the other save took.
void TCtktForm2::TakeNumberGuard(fb::Transaction& tr)
{
    const fb::Params p{{QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam))},
                       {QStringLiteral("PLOAI"), fb::Value(QStringLiteral("SO_CT ") + headerText("MA_CT"))}};
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (!tr.inTransaction()) tr.start();
        const auto row =
            dm().Cnn.selectOne(QStringLiteral("SELECT OK FROM PKCGUARDCHO(:PNAM, :PLOAI)"), p, &tr);
        if (row && row->value(0).toInt64() == 1) return;
        tr.rollback();
    }
    throw ds::DatasetError(QStringLiteral("Đang có người khác thực hiện, hãy thực hiện lại sau"));
}

void TCtktForm2::RenumberIfTaken(fb::Transaction& tr)
{
    if (!headerInserting() || proposedSoCt_.isEmpty() || headerText("SO_CT") != proposedSoCt_) return;
    const auto row = dm().Cnn.selectOne(
        QStringLiteral("SELECT COUNT(*) FROM CTKT_H WHERE NAM=:PNAM AND MA_CT=:C AND SO_CT=:S"),
        {{QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam))},
         {QStringLiteral("C"), fb::Value(headerText("MA_CT"))},
         {QStringLiteral("S"), fb::Value(proposedSoCt_)}},
        &tr);
    if (!row || row->value(0).toInt64() == 0) return;
    const QString taken = proposedSoCt_;
    ProposeNumber();
    renumberedFrom_ = taken;
}

bool TCtktForm2::saveVoucher()
{
    lastSaveOk_ = false;
    renumberedFrom_.clear();
    if (!qCtkt_h.isActive() || qCtkt_h.isEmpty() || lReadOnly) return false;
    // the box being typed in is checked as if it were left
    if (QWidget* f = focusWidget(); f && !ui::FieldChecks::canLeave(f)) return false;
    if (refuseLocked()) return false;
    fb::Transaction& tr = *qCtkt_h.writeTransaction();
    bool written = false;
    const bool ran = vuk::runSave(this, [&] {
        if (!CheckVoucher()) return;
        const ds::Bookmark line = qCtkt_d.isEmpty() ? 0 : qCtkt_d.bookmark();
        // one transaction from the numbering guard to the commit; on a failure it is rolled back
        // (the guard let go, the typing pending again) before the message shows
        fb::runInTransaction(tr, [&] {
            if (headerInserting() && !proposedSoCt_.isEmpty() && headerText("SO_CT") == proposedSoCt_)
                TakeNumberGuard(tr);
            RenumberIfTaken(tr);
            if (!qCtkt_h.isEditing()) qCtkt_h.edit();
            qCtkt_h.field(QStringLiteral("USERNAME")).setString(dm().M_UserName);
            qCtkt_h.field(QStringLiteral("LASTEDIT")).setDateTime(QDateTime::currentDateTime());
            ds::saveCached({&qCtkt_h, &qCtkt_d}, tr);
        });
        if (line && qCtkt_d.bookmarkValid(line)) qCtkt_d.gotoBookmark(line);
        written = true;
    });
    if (!ran || !written) return false;
    proposedSoCt_.clear();
    if (!renumberedFrom_.isEmpty())
        vuk::notice(QStringLiteral("Số chứng từ ") + renumberedFrom_ +
                    QStringLiteral(" đã có, chứng từ được ghi với số ") + headerText("SO_CT"));
    lastSaveOk_ = true;
    return true;
}
