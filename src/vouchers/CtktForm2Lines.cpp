// The line panel of TCtktForm2: which boxes the current line's accounts call for, the account exits
// and the amount rules (quantity x price, foreign amount x rate, the issue price of stock).
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/CodeList.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/fb/Statement.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"
#include "vouchers/CtktForm2.h"
#include "vouchers/VoucherRules.h"

using namespace vuk::vouchers;

using vuk::dm;

namespace {

void showAll(std::initializer_list<QWidget*> ws, bool on)
{
    for (QWidget* w : ws) w->setVisible(on);
}

void enableAll(std::initializer_list<QWidget*> ws, bool on)
{
    for (QWidget* w : ws) w->setEnabled(on);
}

// Gives the database a null for a code that was left out, where an empty text would be a value to
// match: "  " becomes null and " A01 " becomes "A01".
fb::Value blankAsNull(const QString& s)
{
    return s.trimmed().isEmpty() ? fb::Value() : fb::Value(s.trimmed());
}

}  // namespace

// True while the line is being typed and also after it was posted to the dataset, as long as it is
// still marked as inserted. The amount rules then recompute without asking whether a field
// changed.
bool TCtktForm2::lineIsNew() const
{
    return qCtkt_d.state() == ds::DatasetState::Insert ||
           qCtkt_d.updateStatus() == ds::UpdateStatus::Inserted;
}

// Changed since the box was entered (or, when it was not entered, since the database's value).
bool TCtktForm2::lineFieldChanged(const QString& field) const
{
    // The box is found by the address of its bound field, so the value remembered at its last
    // focus decides. Say the database has 5 and an earlier visit made it 8: entering and leaving
    // with 8 is no change, although the old value is still 5.
    const ds::Field& f = qCtkt_d.field(field);
    for (const auto& [box, value] : enteredWith_) {
        ui::FieldBinding* b = ui::bindingOf(box);
        if (b && b->field() == &f) return !(f.value() == value);
    }
    return !(f.value() == f.oldValue());
}

bool TCtktForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        for (QLineEdit* b : f5Boxes_)
            if (watched == b) {
                // The typed text goes into the field first, so the picker starts from what the
                // user sees in the box.
                ui::commitEditor(b);
                // The focus moves on only after a successful pick. The key is swallowed in either
                // case, so the box itself does not see F5.
                if (f5Pressed(b)) vuk::forms::moveOnAfterPick(b);
                return true;
            }
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Remembers the value at entry for lineFieldChanged, replacing the one of the previous
        // visit. Without a current line nothing is recorded. The event is not swallowed and goes
        // on to the base form.
        if (ui::FieldBinding* b = ui::bindingOf(w);
            b && b->field() && qCtkt_d.isActive() && !qCtkt_d.isEmpty())
            enteredWith_[w] = b->field()->value();
    }
    return TbaseEditForm::eventFilter(watched, event);
}

void TCtktForm2::placeAmount(bool withCorrection)
{
    // Both places are absolute, so repeated refreshes do not make the amount box drift. Just the
    // horizontal position changes, and y is kept from the box.
    const int y = txtTien->y();
    lbTien->move(withCorrection ? oldLeftLbTien : 603, y);
    txtTien->move(withCorrection ? oldLefttxtTien : 648, y);
}

void TCtktForm2::focusFirstOf(std::initializer_list<QLineEdit*> boxes)
{
    // Chooses the next box without moving the focus: the target and the box being left are noted
    // in focusTarget_ and focusTargetOwner_. Cleared first, so a list without a usable box leaves
    // no target from an earlier exit.
    focusTarget_ = nullptr;
    QWidget* owner = checks_->boxOf(focusWidget());
    // The boxes are tried in the order given. Visibility and enabling are set by RefreshLinePanel,
    // so callers have to refresh the panel before they ask for a target.
    for (QLineEdit* b : boxes)
        if (b->isVisibleTo(this) && b->isEnabled() && b->focusPolicy() != Qt::NoFocus) {
            focusTarget_ = b;
            focusTargetOwner_ = owner;
            return;
        }
}

// Rebuilds the state of the panel from the current header and line, so it can be called after any
// change of account, code or amount. Without a line the accounts read as blank and the detail
// boxes are hidden. Most boxes are enabled only while panelsOpen says so.
void TCtktForm2::RefreshLinePanel()
{
    const bool loaded = qCtkt_h.isActive() && !qCtkt_h.isEmpty();
    const bool hasLine = loaded && qCtkt_d.isActive() && !qCtkt_d.isEmpty();
    const bool open = panelsOpen();
    auto D = [&](const char* f) {
        return hasLine ? qCtkt_d.field(QString::fromLatin1(f)).asString().trimmed() : QString();
    };
    const QString tkNo = D("TK_NO"), tkCo = D("TK_CO");
    QLineEdit* const no[3] = {txtMa_No1, txtMa_No2, txtMa_No3};
    QLineEdit* const tenNo[3] = {txtTen_No1, txtTen_No2, txtTen_No3};
    QLabel* const rgn[3] = {lbTen_RGN1, lbTen_RGN2, lbTen_RGN3};
    QLineEdit* const co[3] = {txtMa_Co1, txtMa_Co2, txtMa_Co3};
    QLineEdit* const tenCo[3] = {txtTen_Co1, txtTen_Co2, txtTen_Co3};
    QLabel* const rgc[3] = {lbTen_RGC1, lbTen_RGC2, lbTen_RGC3};

    const bool funding = inFamily(kFundingAccounts, tkNo) || inFamily(kFundingAccounts, tkCo);

    // The posting voucher fixes one side.
    const QString soCtgs = loaded ? qCtkt_h.field(QStringLiteral("SO_CTGS")).asString().trimmed() : QString();
    if (!soCtgs.isEmpty() && !dm().qDmctgs.isActive()) dm().qDmctgs.open();
    const QString noco = soCtgs.isEmpty() ? QString()
                                          : dm().qDmctgs
                                                .lookup(QStringList{QStringLiteral("MA_HIEU")},
                                                        {fb::Value(soCtgs)}, QStringLiteral("NOCO"))
                                                .toString()
                                                .trimmed();
    // Asked separately because a blank NOCO could mean either an unknown voucher or a known one
    // with no side filled in, and only a known one may fix a side.
    const bool ctgsFound = !soCtgs.isEmpty() && !dm().qDmctgs
                                                     .lookup(QStringList{QStringLiteral("MA_HIEU")},
                                                             {fb::Value(soCtgs)}, QStringLiteral("MA_HIEU"))
                                                     .isNull();
    // The side the posting voucher fills is locked and the other stays open. With NOCO "N",
    // applyPostingVoucher writes TK_NO, so the debit box is disabled and the credit box is left to
    // the user.
    if (dm().M_LOAI_DV == 2 && ctgsFound) {
        txtTk_No->setEnabled(open && noco != QLatin1String("N"));
        txtTk_Co->setEnabled(open && noco == QLatin1String("N"));
    } else {
        txtTk_No->setEnabled(open);
        txtTk_Co->setEnabled(open);
    }

    RecordNum->setText(loaded ? QStringLiteral("%1/%2").arg(qCtkt_h.recNo()).arg(qCtkt_h.recordCount())
                              : QString());

    // The nature of an advance.
    const bool advance =
        loaded && qCtkt_h.field(QStringLiteral("TAM_UNG")).asString().trimmed() == QLatin1String("1");
    // One spending account on either side is enough, but the header must also be marked as an
    // advance; otherwise the box is hidden.
    const bool spending = inFamily(kSpendingAccounts, tkNo) || inFamily(kSpendingAccounts, tkCo);
    if (spending && advance) {
        showAll({lbTc_Tu, txtTc_Tu}, true);
        txtTc_Tu->setEnabled(open);
        // only a line being typed gets the default; browsing changes nothing
        if (hasLine && D("TC_TU").isEmpty() && qCtkt_d.isEditing() && !qCtkt_d.isReadOnly())
            qCtkt_d.field(QStringLiteral("TC_TU")).setString(QStringLiteral("1"));
    } else {
        showAll({lbTc_Tu, txtTc_Tu}, false);
    }

    // The details of each side.
    auto details = [&](const QString& tk, QLineEdit* const* codes, QLineEdit* const* names,
                       QLabel* const* labels) {
        // The arrays count from 0 and the details from 1, hence k + 1. A detail the account has
        // stays visible while the panel is closed and is merely disabled, so its code can still be
        // read.
        for (int k = 0; k < 3; ++k) {
            const QString group = hasLine ? detailGroup(tk, k + 1) : QString();
            const bool on = !group.isEmpty();
            showAll({codes[k], names[k], labels[k]}, on);
            codes[k]->setEnabled(on && open);
            labels[k]->setText(on ? groupShortName(group) : QString());
        }
    };
    details(tkNo, no, tenNo, rgn);
    details(tkCo, co, tenCo, rgc);

    // Budget-expenditure recording: the flag is asked for where the save demands it.
    auto recording = [&](const QString& tk, const char* code) {
        return hasLine && inFamily(kSpendingAccounts, tk) && vuk::codelist::contains(lNguon_Phi, D(code));
    };
    // The debit side is tested first and shuts out the credit side, so at most one of the two
    // flags is shown for a line.
    const bool gcN = recording(tkNo, "MA_NO2"), gcC = !gcN && recording(tkCo, "MA_CO2");
    showAll({lbChua_GcnsN, txtChua_GcnsN}, gcN);
    showAll({lbChua_GCNSC, txtChua_GCNSC}, gcC);
    txtChua_GcnsN->setEnabled(gcN && open);
    txtChua_GCNSC->setEnabled(gcC && open);

    // Funding nature.
    enableAll({txtMa_Nv, lbMa_Nv}, funding && open);
    if (!funding) lbMa_Nv->setEnabled(false);

    // Correction of a negative estimate line.
    const fb::Decimal tien = hasLine ? qCtkt_d.field(QStringLiteral("TIEN")).asDecimal() : fb::Decimal();
    // Depends on the sign of the amount: with an estimate account on the credit side, -500 shows
    // the correction box and 500 hides it. A change of TIEN therefore needs a refresh before the
    // box's visibility is relied on.
    const bool correction = inFamily(kEstimateAccounts, tkCo) && tien.sign() < 0;
    showAll({lbDieu_Chinh, txtDieu_Chinh}, correction);
    txtDieu_Chinh->setEnabled(correction && open);
    placeAmount(correction);

    // Currency.
    const bool foreign = accountAttr(tkNo, QStringLiteral("TK_NT")) == QLatin1String("C") ||
                         accountAttr(tkCo, QStringLiteral("TK_NT")) == QLatin1String("C");
    if (!foreign) {
        enableAll({txtMa_Tte, txtTy_Gia, txtTien_Nt, txtGia_Nt, lbMa_Tte, lbTy_Gia, lbGia_Nt}, false);
    } else {
        enableAll({txtMa_Tte, txtTy_Gia, txtTien_Nt, lbMa_Tte, lbTy_Gia, lbGia_Nt}, open);
        // The label is set back here because the quantity part below may have given it the other
        // wording for an earlier line.
        lbGia_Nt->setText(QStringLiteral("Tiền ngoại tệ"));
    }

    // Quantity.
    const bool quantity = accountAttr(tkNo, QStringLiteral("TDSL")) == QLatin1String("C") ||
                          accountAttr(tkCo, QStringLiteral("TDSL")) == QLatin1String("C");
    if (!quantity) {
        enableAll({txtSl, txtTon, txtGia, lbSl, lbTon, lbGia}, false);
    } else {
        if (!foreign) {
            txtGia_Nt->setEnabled(false);
        } else {
            lbGia_Nt->setText(QStringLiteral("Giá/Tiền n.tệ"));
            txtGia_Nt->setEnabled(open);
        }
        enableAll({txtSl, txtGia, lbSl, lbGia}, open);
        // The stock on hand is shown for information, so its box stays disabled even when its
        // label is enabled. GetIssuePrice fills it.
        txtTon->setEnabled(false);
        lbTon->setEnabled(true);
    }

    // Commitment.
    showAll({lbSO_CTCKC, txtSO_CTCKC}, inFamily(kEstimateAccounts, tkCo));
    // Looks at the credit account alone, since commitmentAccount also derives the commitment's
    // account from TK_CO.
    txtSO_CTCKC->setEnabled(open && inFamily(kEstimateAccounts, tkCo));

    // Tax amount.
    const bool tax = inFamily(kTaxCreditAccounts, tkCo);
    showAll({lbTIEN_VAT, txtTIEN_VAT}, tax);
    txtTIEN_VAT->setEnabled(tax && open);

    showNames();
}

void TCtktForm2::showNames()
{
    // Makes its own test for a line because dimensionExit calls it directly. Without a line the
    // texts come out blank, so the names of the previous line do not stay on the screen.
    const bool hasLine = qCtkt_h.isActive() && !qCtkt_h.isEmpty() && qCtkt_d.isActive() && !qCtkt_d.isEmpty();
    auto D = [&](const QString& f) { return hasLine ? qCtkt_d.field(f).asString().trimmed() : QString(); };
    auto codeName = [](const QString& group, const QString& code) {
        return dm().CodeName(group, code).toString();
    };
    ui::showText(txtTen_tk_no, accountAttr(D(QStringLiteral("TK_NO")), QStringLiteral("TEN_HIEU")));
    ui::showText(txtTen_Tk_Co, accountAttr(D(QStringLiteral("TK_CO")), QStringLiteral("TEN_HIEU")));
    QLineEdit* const tenNo[3] = {txtTen_No1, txtTen_No2, txtTen_No3};
    QLineEdit* const tenCo[3] = {txtTen_Co1, txtTen_Co2, txtTen_Co3};
    for (int k = 1; k <= 3; ++k) {
        // A code is named together with its group. The groups of the details are derived from the
        // account here, so these names follow the account even before the line's own group fields
        // are looked at.
        ui::showText(tenNo[k - 1], codeName(detailGroup(D(QStringLiteral("TK_NO")), k),
                                            D(QStringLiteral("MA_NO%1").arg(k))));
        ui::showText(tenCo[k - 1], codeName(detailGroup(D(QStringLiteral("TK_CO")), k),
                                            D(QStringLiteral("MA_CO%1").arg(k))));
    }
    // The unit's group is read from the line itself, so NHOM_DV has to be stored before the name
    // can be found.
    ui::showText(txtTen_Dv, codeName(D(QStringLiteral("NHOM_DV")), D(QStringLiteral("MA_DV"))));
}

bool TCtktForm2::LookupCode(QLineEdit* box, TQzLookup* picker, bool required, const QString& caption,
                            const QString& keyField, bool readOnly)
{
    // Common path of the code boxes: the typed text goes to the field, LookupCodeEdit checks it or
    // opens the picker and may replace code, and the result is written back. A box without a bound
    // field is checked by its own text.
    ui::commitEditor(box);
    ui::FieldBinding* b = ui::bindingOf(box);
    ds::Field* f = b ? b->field() : nullptr;
    QString code = f ? f->asString().trimmed() : box->text().trimmed();
    if (!LookupCodeEdit(*picker, readOnly, keyField, code, caption, F5Press, required)) {
        // A refused code keeps the user in the box. F5Press is cleared here because many callers
        // return at once on false and would otherwise leave it set for the next box.
        if (box->isEnabled() && box->isVisible()) box->setFocus();
        F5Press = false;
        return false;
    }
    // Compared without surrounding spaces, so a confirmed code does not put the dataset in edit.
    // The field names its own dataset, which lets one method serve header and line boxes alike.
    if (f && f->asString().trimmed() != code.trimmed()) {
        if (!f->dataset().isEditing()) f->dataset().edit();
        f->setString(code);
    }
    return true;
}

bool TCtktForm2::accountExit(bool debit)
{
    QLineEdit* box = debit ? txtTk_No : txtTk_Co;
    ui::commitEditor(box);
    const QString tk =
        qCtkt_d.isActive() && !qCtkt_d.isEmpty()
            ? qCtkt_d.field(debit ? QStringLiteral("TK_NO") : QStringLiteral("TK_CO")).asString()
            : QString();
    // A blank account may be passed over even though the lookup below is required. Its details
    // have no meaning then, so the three boxes of that side are disabled; the rest of the panel is
    // left as it is.
    if (tk.trimmed().isEmpty() && !F5Press) {
        // named arrays: a list built inside a ?: would be gone before the loop reads it
        QLineEdit* const no[] = {txtMa_No1, txtMa_No2, txtMa_No3};
        QLineEdit* const co[] = {txtMa_Co1, txtMa_Co2, txtMa_Co3};
        for (QLineEdit* e : debit ? no : co) e->setEnabled(false);
        return true;
    }
    if (!LookupCode(box, LuTk, true,
                    debit ? QStringLiteral("Chọn tài khoản nợ cần nhập")
                          : QStringLiteral("Chọn tài khoản có cần nhập"),
                    QStringLiteral("MA_HIEU"), true))
        return false;
    F5Press = false;
    // Done before the refresh, so that the panel shows the copied codes with their names. It
    // depends on TK_CO being stored, which the lookup above has seen to.
    if (!debit && lineIsNew()) copyDebitDetailsToCredit();
    RefreshLinePanel();
    // With the Up key the user is going back, so no target ahead is chosen. This comes after the
    // refresh because focusFirstOf skips the boxes the refresh has hidden or disabled.
    if (LastKeyPress != Qt::Key_Up) {
        if (debit)
            focusFirstOf({txtMa_No1, txtMa_No2, txtMa_No3, txtTk_Co, txtMa_Co1, txtMa_Co2, txtMa_Co3,
                          txtMa_Nv, txtMa_Tte, txtTy_Gia, txtSl, txtGia_Nt, txtGia, txtTien});
        else
            focusFirstOf({txtMa_Co1, txtMa_Co2, txtMa_Co3, txtMa_Nv, txtMa_Tte, txtTy_Gia, txtSl, txtGia_Nt,
                          txtGia, txtTien});
    }
    return true;
}

bool TCtktForm2::txtTk_NoExit()
{
    return accountExit(true);
}

bool TCtktForm2::txtTk_CoExit()
{
    return accountExit(false);
}

// Spending against an estimate on a new line: the credit side takes the debit side's details.
void TCtktForm2::copyDebitDetailsToCredit()
{
    auto D = [this](const char* f) -> ds::Field& { return qCtkt_d.field(QString::fromLatin1(f)); };
    const QString tkNo = D("TK_NO").asString().trimmed(), tkCo = D("TK_CO").asString().trimmed();
    // A family is a list of accounts separated by commas, with a comma at the end, in the form
    // handed to inFamily.
    static const QString credit = QStringLiteral("461,464,465,462,441,");
    if (!inFamily(credit, tkCo)) return;
    // Both sides have to fit. A credit account of the list against a debit account outside
    // kCarryDebitAccounts leaves the credit codes as they were.
    if (!inFamily(kCarryDebitAccounts, tkNo)) return;
    if (!qCtkt_d.isEditing()) qCtkt_d.edit();
    for (int k = 1; k <= 3; ++k) {
        ds::Field& c = qCtkt_d.field(QStringLiteral("MA_CO%1").arg(k));
        const fb::Value v = qCtkt_d.field(QStringLiteral("MA_NO%1").arg(k)).value();
        // All three codes follow the debit side, blanks included: with MA_NO1 "A01" and MA_NO2
        // null, MA_CO1 becomes "A01" and MA_CO2 is emptied. Equal codes are not written again.
        if (!(c.value() == v)) c.setValue(v);
    }
}

void TCtktForm2::applyPostingVoucher()
{
    // Needs a voucher and a line, as the accounts it writes belong to the current line; other
    // lines are not touched.
    if (!qCtkt_h.isActive() || qCtkt_h.isEmpty() || !qCtkt_d.isActive() || qCtkt_d.isEmpty()) return;
    const QString so = qCtkt_h.field(QStringLiteral("SO_CTGS")).asString().trimmed();
    ds::Query& g = dm().qDmctgs;
    if (!g.isActive()) g.open();
    // locate places the list on the posting voucher, and TK and NOCO are read from that row. An
    // unknown number leaves the line unchanged.
    if (so.isEmpty() || !g.locate(QStringLiteral("MA_HIEU"), {fb::Value(so)})) return;
    const QString tk = g.field(QStringLiteral("TK")).asString().trimmed();
    const bool debit = g.field(QStringLiteral("NOCO")).asString().trimmed() == QLatin1String("N");
    if (!qCtkt_d.isEditing()) qCtkt_d.edit();
    qCtkt_d.field(debit ? QStringLiteral("TK_NO") : QStringLiteral("TK_CO")).setString(tk);
    // An account beginning with N stands alone on its line, so the other side is emptied: TK
    // "N0081" with NOCO "N" fills TK_NO and clears TK_CO. For other accounts the opposite side
    // keeps its value.
    if (tk.startsWith(u'N')) qCtkt_d.field(debit ? QStringLiteral("TK_CO") : QStringLiteral("TK_NO")).clear();
    RefreshLinePanel();
}

// --- amounts ---

fb::Decimal TCtktForm2::GetIssuePrice(const QString& tk, const QString& nhom1, const QString& ma1,
                                      const QString& nhom2, const QString& ma2, const QString& nhom3,
                                      const QString& ma3, const fb::Decimal& sl, qint64 sttRec0)
{
    // Prices an issue by the method in the PPGIA setting: 0 works from the quantity and amount on
    // hand, 1 and 2 from batches. The variable starts at 0, so a call that leaves it untouched
    // selects the first way.
    int method = 0;
    dm().GetSysvar(QStringLiteral("PPGIA"), method);
    const fb::Value year(static_cast<int>(dm().M_Nam));
    const fb::Value date = qCtkt_h.field(QStringLiteral("NGAY_HT")).value();
    if (method == 0) {
        // The quantity of the issue is not needed for this method and goes as null. Blank detail
        // codes are sent as null too.
        const auto row = dm().Cnn.selectOne(
            QStringLiteral("select SL, TIEN from PGETGIABQ(:PNAM, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PSL, "
                           ":PNGAY, :PSTT_REC)"),
            {{QStringLiteral("PNAM"), year},
             {QStringLiteral("PTK"), fb::Value(tk.trimmed())},
             {QStringLiteral("PMA_SO1"), blankAsNull(ma1)},
             {QStringLiteral("PMA_SO2"), blankAsNull(ma2)},
             {QStringLiteral("PMA_SO3"), blankAsNull(ma3)},
             {QStringLiteral("PSL"), fb::Value()},
             {QStringLiteral("PNGAY"), date},
             {QStringLiteral("PSTT_REC"), qCtkt_h.field(QStringLiteral("STT_REC")).value()}});
        // Nothing on hand gives a price of zero, and txtTon is set to zero as well so that it does
        // not show the stock of the previous material.
        if (!row) {
            txtTon->setText(ui::formatNumber(fb::Decimal(0, 0), ui::kQuantityFormat));
            return fb::Decimal(0, 4);
        }
        const fb::Decimal onHand = row->value(0).toDecimal();
        txtTon->setText(ui::formatNumber(onHand, ui::kQuantityFormat));
        // The price is brought to four decimals, the same scale as the zero prices returned
        // elsewhere in this method.
        return averageIssuePrice(row->value(1).toDecimal(), onHand).rescaled(4);
    }
    // The batch methods need the quantity, since it is passed to the procedure; a zero quantity
    // falls through to the zero price at the end.
    if ((method == 1 || method == 2) && !sl.isZero()) {
        const bool fifo = method == 1;
        // The two procedures get a missing detail in different forms: GETGIA1 as null and GETGIA2
        // as empty text. Keep this difference when changing the parameters.
        auto group = [fifo](const QString& s) { return fifo ? blankAsNull(s) : fb::Value(s.trimmed()); };
        const auto row = dm().Cnn.selectOne(
            QStringLiteral("SELECT SUM(SL) AS SL, SUM(TIEN) AS TIEN FROM %1(:PID, :PNGAY, :PTK, :PNHOM_SO1, "
                           ":PMA_SO1, :PNHOM_SO2, :PMA_SO2, :PNHOM_SO3, :PMA_SO3, :PSL, :PNAM)")
                .arg(fifo ? QStringLiteral("GETGIA1") : QStringLiteral("GETGIA2")),
            {{QStringLiteral("PID"), fb::Value(static_cast<long long>(sttRec0))},
             {QStringLiteral("PNGAY"), date},
             {QStringLiteral("PTK"), fb::Value(tk.trimmed())},
             {QStringLiteral("PNHOM_SO1"), group(nhom1)},
             {QStringLiteral("PMA_SO1"), group(ma1)},
             {QStringLiteral("PNHOM_SO2"), group(nhom2)},
             {QStringLiteral("PMA_SO2"), group(ma2)},
             {QStringLiteral("PNHOM_SO3"), group(nhom3)},
             {QStringLiteral("PMA_SO3"), group(ma3)},
             {QStringLiteral("PSL"), fb::Value(sl)},
             {QStringLiteral("PNAM"), year}});
        // A SUM without grouping gives one row even when there is nothing to add up, with null in
        // it. The null test is therefore what finds that no batch was there.
        if (!row || row->value(0).isNull()) return fb::Decimal(0, 4);
        return batchIssuePrice(row->value(1).toDecimal(), row->value(0).toDecimal());
    }
    // Reached for a setting other than 0, 1 or 2, and for methods 1 and 2 while the quantity is
    // still zero.
    return fb::Decimal(0, 4);
}

namespace {
// The line's field behind an amount box, in edit.
ds::Field& lineField(ds::Query& q, const char* name)
{
    if (!q.isEditing()) q.edit();
    return q.field(QString::fromLatin1(name));
}
}  // namespace

// Leaving an amount box: on a new line, or when the box's field changed, TIEN := a x b.
void TCtktForm2::recomputeAmount(QLineEdit* box, const char* changed, const char* a, const char* b,
                                 const std::function<void()>& before)
{
    if (!ui::commitEditor(box) || !qCtkt_d.isActive() || qCtkt_d.isEmpty() || qCtkt_d.isReadOnly()) return;
    const QString field = QString::fromLatin1(changed);
    // Keeps an amount corrected by hand on a stored line. With SL 10, GIA 25 and TIEN set to 251,
    // passing through the box without a change leaves 251; changing SL to 12 computes the amount
    // anew.
    if (!lineIsNew() && !lineFieldChanged(field)) return;
    // The hook runs after the change test and before the product, so a price it sets is the one
    // multiplied below.
    if (before) before();
    lineField(qCtkt_d, "TIEN")
        .setDecimal(amountOf(qCtkt_d.field(QString::fromLatin1(a)).asDecimal(),
                             qCtkt_d.field(QString::fromLatin1(b)).asDecimal()));
    // The value just used becomes the new point of comparison, so running the exit again without a
    // change does not compute a stored line's amount a second time.
    enteredWith_[box] = qCtkt_d.field(field).value();
}

void TCtktForm2::txtSlExit()
{
    recomputeAmount(txtSl, "SL", "SL", "GIA", [this] {
        auto D = [this](const char* f) { return qCtkt_d.field(QString::fromLatin1(f)).asString(); };
        // Just a credit account beginning with 15 is priced here; on other lines the price typed
        // by the user is multiplied as it stands.
        if (!D("TK_CO").trimmed().startsWith(QLatin1String("15"))) return;
        // Asked again with the new quantity, because the batch methods can give another price for
        // another quantity. With SL 10 and a price of 2500, GIA becomes 2500 and TIEN 25000.
        const fb::Decimal price =
            GetIssuePrice(D("TK_CO"), D("NHOM_CO1"), D("MA_CO1"), D("NHOM_CO2"), D("MA_CO2"), D("NHOM_CO3"),
                          D("MA_CO3"), qCtkt_d.field(QStringLiteral("SL")).asDecimal(),
                          qCtkt_d.field(QStringLiteral("STT_REC0")).asInt64());
        lineField(qCtkt_d, "GIA").setDecimal(price);
    });
}

void TCtktForm2::txtGiaExit()
{
    // No hook is given, so a price typed by hand on a stock issue is taken as it is until the
    // quantity or a detail code prompts a new one.
    recomputeAmount(txtGia, "GIA", "SL", "GIA");
}

void TCtktForm2::txtTien_NtExit()
{
    // Foreign amount times rate: 100 at a rate of 23000 gives 2300000 in TIEN.
    recomputeAmount(txtTien_Nt, "TIEN_NT", "TIEN_NT", "TY_GIA");
}

void TCtktForm2::txtTy_GiaExit()
{
    // The same product as in txtTien_NtExit, so the amount comes out alike whichever of the two
    // boxes is filled last.
    recomputeAmount(txtTy_Gia, "TY_GIA", "TIEN_NT", "TY_GIA");
}

void TCtktForm2::txtTienExit()
{
    ui::commitEditor(txtTien);
    // The refresh follows the commit because the sign of TIEN decides whether txtDieu_Chinh is
    // shown, and the choice of target below reads that.
    RefreshLinePanel();
    const int k = LastKeyPress;
    // After these keys no new target is set, so the focus is not steered on towards the save
    // button.
    if (k == Qt::Key_Up || k == Qt::Key_F2 || k == Qt::Key_F3 || k == Qt::Key_F6 || k == Qt::Key_F7) return;
    focusTarget_ = nullptr;
    focusTargetOwner_ = txtTien;
    // A negative estimate line goes to the correction box first; other lines go straight to the
    // button that posts the voucher.
    if (txtDieu_Chinh->isVisibleTo(this) && txtDieu_Chinh->isEnabled())
        focusTarget_ = txtDieu_Chinh;
    else
        focusTarget_ = DBQZNavigator1->GetButtons(nbPost);
}

void TCtktForm2::txtDieu_ChinhExit()
{
    ui::commitEditor(txtDieu_Chinh);
    // The correction box is the last stop of the line, so the post button follows without any
    // test.
    focusTarget_ = DBQZNavigator1->GetButtons(nbPost);
    focusTargetOwner_ = txtDieu_Chinh;
}
