/*
 * Builds, checks and runs two voucher listings. In the first, the user fills a date range and
 * optional filter boxes; the exit checks validate and normalise what is typed, and the chosen
 * account decides which detail boxes appear. Accepting then turns the boxes into query parameters,
 * opens the query and hands its rows to the report as rDS. The catalog datasets and the working
 * year come from the shared VukDMDFORM, so a check that moves or reopens a catalog affects later
 * users of it. The second form takes period and filters from two embedded frames and lists one
 * side of a single account.
 */
#include "reports/statements/BKCTFORM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/Field.h"
#include "platform/report/DatasetSource.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// The parameters are positional inside the procedure call, so their order here has to follow the
// procedure's own argument list, including the two constant NULLs. The ORDER BY gives date, then
// voucher number, then line order within the voucher.
const char* kPbkct =
    "SELECT * FROM PBKCT(NULL, :CHECKNO, :CHECKCO, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
    ":PMA_NV, "
    ":PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, NULL, :PSO_CTGS, :PSO_CT1, :PSO_CT2, :PTK_DU, :PLOAI_TIEN, :PTIEN1, "
    ":PTIEN2) ORDER BY NGAY_CT, SO_CTN, STT_REC0";

// The listing of one side of an account, with the name of the line's first detail on that side.
const char* kPchungtuSide =
    "SELECT P.*, M.TEN_HIEU AS TEN_DT FROM PCHUNGTU(:PMA_DV2, :CHECKNO, :CHECKCO, :PNAM, :PNGAY1, :PNGAY2, "
    ":PMA_CLK, "
    ":PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, NULL, NULL, NULL) P "
    "LEFT JOIN DM M ON M.NAM = :PNAM AND M.STT_NH = IIF(:CHECKNO = 1, P.NHOM_NO1, P.NHOM_CO1) "
    "AND M.MA_HIEU = IIF(:CHECKNO = 1, P.MA_NO1, P.MA_CO1) ORDER BY P.NGAY_CT, P.SO_CTN, P.STT_REC0";

void message(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
}

// Gives a null value for a blank or all-space box, so "not filled in" reaches the query as NULL
// and not as an empty code. Other text goes through trimmed.
fb::Value codeOf(const QLineEdit* box)
{
    const QString t = box->text().trimmed();
    return t.isEmpty() ? fb::Value() : fb::Value(t);
}

// Rewrites the text in capitals as it is typed. It listens to textEdited, which setText does not
// emit, so the rewrite cannot call itself again. The cursor is saved first because setText moves
// it to the end; without that, typing in the middle of a code would jump to its tail.
void upperCase(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        const int pos = box->cursorPosition();
        box->setText(t.toUpper());
        box->setCursorPosition(pos);
    });
}

// Makes a picker keyed on MA_HIEU and owned by the given object, which deletes it. The dataset is
// only borrowed: it belongs to the shared data module and is used by other pickers too.
TQzLookup* lookup(QObject* owner, const char* name, ds::Dataset* data, int type, const QString& filter)
{
    auto* l = new TQzLookup(owner);
    l->setObjectName(QString::fromLatin1(name));
    l->setLookupDataSet(data);
    l->LookupType = type;
    l->KeyField = QStringLiteral("MA_HIEU");
    l->LUFilterSql = filter;
    return l;
}

// A whole amount as typed ("1.000" is a thousand); nothing for a blank box.
std::optional<fb::Decimal> amountOf(const QLineEdit* box, bool* fraction)
{
    *fraction = false;
    // Blank and unreadable text both give nothing, so a caller that must tell them apart looks at
    // the box again: text present with no result means a bad number. A readable number with
    // decimals is still returned, with the fraction flag raised.
    const QString t = box->text().trimmed();
    if (t.isEmpty()) return std::nullopt;
    std::optional<fb::Decimal> d = ui::parseNumber(t);
    if (!d) return std::nullopt;
    if (!d->isInteger()) *fraction = true;
    return d;
}

}  // namespace

// ---- TBKCTFORM -----------------------------------------------------------------------------

TBKCTFORM::TBKCTFORM(QWidget* parent) : TBASERPForm(parent), qBKCT(VukDMDFORM->Cnn)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    qBKCT.setObjectName(QStringLiteral("qBKCT"));
    qBKCT.setReadOnly(true);
    ownDataset(&qBKCT);
    auto* lay = new QVBoxLayout(clientArea());
    auto* top = new QGridLayout;
    auto edit = [this](const char* name, QWidget* parentW) {
        auto* e = new QLineEdit(parentW);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto label = [](const QString& text, QWidget* parentW) { return new QLabel(text, parentW); };
    txtTu_Ngay = new ui::DateBox(clientArea());
    txtTu_Ngay->setObjectName(QStringLiteral("txtTu_Ngay"));
    txtDen_Ngay = new ui::DateBox(clientArea());
    txtDen_Ngay->setObjectName(QStringLiteral("txtDen_Ngay"));
    txtTk = edit("txtTk", clientArea());
    top->addWidget(label(QStringLiteral("Từ ngày"), clientArea()), 0, 0);
    top->addWidget(txtTu_Ngay, 0, 1);
    top->addWidget(label(QStringLiteral("Đến ngày"), clientArea()), 0, 2);
    top->addWidget(txtDen_Ngay, 0, 3);
    top->addWidget(label(QStringLiteral("Tài khoản"), clientArea()), 1, 0);
    top->addWidget(txtTk, 1, 1);
    lay->addLayout(top);

    btnChiTiet = new QToolButton(clientArea());
    btnChiTiet->setObjectName(QStringLiteral("btnChiTiet"));
    btnChiTiet->setText(QStringLiteral("Chi tiết"));
    btnChiTiet->setCheckable(true);
    btnChiTiet->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnChiTiet->setArrowType(Qt::RightArrow);
    lay->addWidget(btnChiTiet);
    grpChiTiet = new QWidget(clientArea());
    grpChiTiet->setObjectName(QStringLiteral("grpChiTiet"));
    lay->addWidget(grpChiTiet);
    grpChiTiet->hide();
    // Folding only hides the panel. The boxes inside keep their contents, and accepting the form
    // still reads them.
    connect(btnChiTiet, &QToolButton::toggled, this, [this](bool on) {
        grpChiTiet->setVisible(on);
        btnChiTiet->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });

    auto* g = new QGridLayout(grpChiTiet);
    QWidget* p = grpChiTiet;
    txtSo_Ct1 = edit("txtSo_Ct1", p);
    txtSo_Ct2 = edit("txtSo_Ct2", p);
    txtSo_Ctgs = edit("txtSo_Ctgs", p);
    txtMa_Clk = edit("txtMa_Clk", p);
    txtMa_CTMT = edit("txtMa_CTMT", p);
    txtMa_Nv = edit("txtMa_Nv", p);
    txtTk2 = edit("txtTk2", p);
    txtMa_Dv = edit("txtMa_Dv", p);
    txtTk_Du = edit("txtTk_Du", p);
    int row = 0;
    g->addWidget(label(QStringLiteral("Từ số"), p), row, 0);
    g->addWidget(txtSo_Ct1, row, 1);
    g->addWidget(label(QStringLiteral("Đến số"), p), row, 2);
    g->addWidget(txtSo_Ct2, row++, 3);
    g->addWidget(label(QStringLiteral("Số CTGS"), p), row, 0);
    g->addWidget(txtSo_Ctgs, row++, 1);
    g->addWidget(label(QStringLiteral("Mã CLK"), p), row, 0);
    g->addWidget(txtMa_Clk, row, 1);
    g->addWidget(label(QStringLiteral("Mã CTMT"), p), row, 2);
    g->addWidget(txtMa_CTMT, row++, 3);
    g->addWidget(label(QStringLiteral("Mã nguồn"), p), row, 0);
    g->addWidget(txtMa_Nv, row, 1);
    g->addWidget(label(QStringLiteral("Mã Đơn vị"), p), row, 2);
    g->addWidget(txtMa_Dv, row++, 3);
    g->addWidget(label(QStringLiteral("Tài khoản"), p), row, 0);
    g->addWidget(txtTk2, row++, 1);
    // Arrays of addresses of the member pointers let one loop create the three detail rows and
    // store each new widget in its own member. The labels start blank because their wording
    // depends on the account and is filled in by refreshObject.
    QLineEdit** codes[] = {&txtMa_So1, &txtMa_So2, &txtMa_So3};
    QLineEdit** names[] = {&txtTen_So1, &txtTen_So2, &txtTen_So3};
    QLabel** labels[] = {&lbMa_So1, &lbMa_So2, &lbMa_So3};
    for (int k = 0; k < 3; ++k) {
        *codes[k] = edit(QStringLiteral("txtMa_So%1").arg(k + 1).toLatin1().constData(), p);
        *names[k] = edit(QStringLiteral("txtTen_So%1").arg(k + 1).toLatin1().constData(), p);
        (*names[k])->setReadOnly(true);
        *labels[k] = label(QString(), p);
        (*labels[k])->setObjectName(QStringLiteral("lbMa_So%1").arg(k + 1));
        // The row counter advances only on the last widget, so label, code and name share a row.
        // The name box spans two columns.
        g->addWidget(*labels[k], row, 0);
        g->addWidget(*codes[k], row, 1);
        g->addWidget(*names[k], row++, 2, 1, 2);
    }
    lbTk_Du = label(QStringLiteral("TK đối ứng"), p);
    g->addWidget(lbTk_Du, row, 0);
    g->addWidget(txtTk_Du, row++, 1);
    opgDang_Ps = new TRadioGroup(QStringLiteral("Lọc ra số"), p);
    opgDang_Ps->setObjectName(QStringLiteral("opgDang_Ps"));
    // The item order is fixed by how accepting reads it: 0 is debit, 1 is credit, 2 is both. Both
    // is the starting choice.
    opgDang_Ps->setItems({QStringLiteral("Ps nợ"), QStringLiteral("Ps có"), QStringLiteral("Cả hai")}, 3);
    opgDang_Ps->setItemIndex(2);
    g->addWidget(opgDang_Ps, row++, 0, 1, 4);
    cboLocTien = new QComboBox(p);
    cboLocTien->setObjectName(QStringLiteral("cboLocTien"));
    // The positions carry meaning: 0 to 2 compare with one amount, 3 is a range, and 4 means no
    // amount condition. The index from 0 to 3 is also sent to the query as PLOAI_TIEN, so
    // reordering the items changes the filter.
    cboLocTien->addItems({QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
                          QStringLiteral("Trong khoảng"), QStringLiteral("Bỏ qua")});
    cboLocTien->setCurrentIndex(4);
    txtTien1 = edit("txtTien1", p);
    txtTien2 = edit("txtTien2", p);
    for (QLineEdit* e : {txtTien1, txtTien2}) {
        e->setAlignment(Qt::AlignRight);
        e->setEnabled(false);
    }
    g->addWidget(label(QStringLiteral("Tìm số tiền"), p), row, 0);
    g->addWidget(cboLocTien, row, 1);
    g->addWidget(txtTien1, row, 2);
    g->addWidget(txtTien2, row++, 3);
    for (QLineEdit* e : {txtTk, txtTk2, txtSo_Ct1, txtSo_Ct2, txtTk_Du}) upperCase(e);
    // Starts with no account chosen, so the counter-account, the side choice and the details stay
    // hidden. The widgets it touches must already exist at this point.
    showAccountParts(false);
    for (QWidget* w : {static_cast<QWidget*>(lbMa_So1), static_cast<QWidget*>(txtMa_So1),
                       static_cast<QWidget*>(txtTen_So1), static_cast<QWidget*>(lbMa_So2),
                       static_cast<QWidget*>(txtMa_So2), static_cast<QWidget*>(txtTen_So2),
                       static_cast<QWidget*>(lbMa_So3), static_cast<QWidget*>(txtMa_So3),
                       static_cast<QWidget*>(txtTen_So3)})
        w->hide();

    LuTk = lookup(this, "LuTk", &dm.qDmtk, 0, QStringLiteral("LOAI_TK='C'"));
    LuTkDU = lookup(this, "LuTkDU", &dm.qDmtk, 0, QStringLiteral("LOAI_TK='C'"));
    // This one picker serves the four system code groups and the three account details. Its parent
    // group, kind and title are therefore set again by the check that is about to use it.
    LuDm = lookup(this, "LuDm", &dm.qDm, 1, QStringLiteral("CHITIET='C'"));
    LuDm->LuLuDataSet = &dm.qDm0;
    luCTGS = lookup(this, "luCTGS", &dm.qDmctgs, 5, QString());
    luCTGS->FormCapTion = QStringLiteral("Chọn chứng từ ghi sổ");

    // Ties each box to its exit check. A check returns true to accept the box and false after it
    // has reported a problem, and the lambdas read the members when they run, so the boxes must be
    // built first.
    checks_ = new ui::FieldChecks(this, [](const QString& m) { message(m); });
    checks_->add(txtTu_Ngay, [this] { return txtTu_NgayExit(); });
    checks_->add(txtDen_Ngay, [this] { return txtDen_NgayExit(); });
    checks_->add(txtTk, [this] { return txtTkExit(txtTk); });
    checks_->add(txtTk2, [this] { return txtTkExit(txtTk2); });
    checks_->add(txtTk_Du, [this] { return txtTk_DuExit(); });
    checks_->add(txtMa_Clk, [this] { return txtMa_ClkExit(); });
    checks_->add(txtMa_CTMT, [this] { return txtMa_CTMTExit(); });
    checks_->add(txtMa_Dv, [this] { return txtMa_DvExit(); });
    checks_->add(txtMa_Nv, [this] { return txtMa_NvExit(); });
    checks_->add(txtMa_So1, [this] { return txtMa_SoExit(1); });
    checks_->add(txtMa_So2, [this] { return txtMa_SoExit(2); });
    checks_->add(txtMa_So3, [this] { return txtMa_SoExit(3); });
    checks_->add(txtSo_Ctgs, [this] { return txtSo_CtgsExit(); });
    checks_->add(txtTien1, [this] { return txtTienExit(txtTien1); });
    checks_->add(txtTien2, [this] { return txtTienExit(txtTien2); });
    checks_->add(cboLocTien, [this] {
        cboLocTienExit();
        return true;
    });
    // These eleven boxes send F5 through eventFilter. A new code box has to be added both here and
    // to the chain in pressF5, or its F5 would be swallowed with no effect.
    for (QWidget* w :
         {static_cast<QWidget*>(txtTk), static_cast<QWidget*>(txtTk2), static_cast<QWidget*>(txtTk_Du),
          static_cast<QWidget*>(txtMa_Clk), static_cast<QWidget*>(txtMa_CTMT),
          static_cast<QWidget*>(txtMa_Dv), static_cast<QWidget*>(txtMa_Nv), static_cast<QWidget*>(txtMa_So1),
          static_cast<QWidget*>(txtMa_So2), static_cast<QWidget*>(txtMa_So3),
          static_cast<QWidget*>(txtSo_Ctgs)})
        w->installEventFilter(this);
    // Comes last because it fills the date boxes built above.
    FormCreate();
}

void TBKCTFORM::FormCreate()
{
    TBASERPForm::FormCreate();
    TVukDMDFORM& d = *VukDMDFORM;
    // The settings name the catalog group behind each of the four code boxes. They are read once
    // here, so a setting changed while the form is open does not reach its checks.
    lNhom_Clk = d.GetSysvarString(QStringLiteral("NHOM_CLK")).trimmed();
    lNhom_Dv = d.GetSysvarString(QStringLiteral("NHOM_DV")).trimmed();
    lNhom_Nv = d.GetSysvarString(QStringLiteral("NHOM_NV")).trimmed();
    lNhom_Ctmt = d.GetSysvarString(QStringLiteral("NHOM_CTMT")).trimmed();
    // Proposes the whole working year, which also satisfies the year test in dateOk. With M_Nam
    // 2024 the range starts as 1 January to 31 December 2024.
    txtTu_Ngay->setDate(QDate(d.M_Nam, 1, 1));
    txtDen_Ngay->setDate(QDate(d.M_Nam, 12, 31));
    // Centres the form across the primary screen and leaves its vertical position alone.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move((s->availableGeometry().width() - width()) / 2, y());
    // A database error while refreshing the catalogs is reported and does not escape, so the
    // constructor still completes and the form can open.
    try {
        d.RefreshPickerCatalogs();
    } catch (const fb::Error& e) {
        d.Cnn.reportError(e);
    }
}

bool TBKCTFORM::eventFilter(QObject* watched, QEvent* event)
{
    // F5 is consumed here, so the box itself never sees it. Other events go on to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        pressF5(static_cast<QWidget*>(watched));
        return true;
    }
    return TBASERPForm::eventFilter(watched, event);
}

void TBKCTFORM::pressF5(QWidget* box)
{
    // The flag is up only while the check runs. It makes the checks of the code boxes go on with a
    // blank box instead of returning early, and it is passed to the lookup to force the picker. It
    // must drop again at the end, or ordinary exits would force the picker too.
    F5Press = true;
    if (box == txtTk || box == txtTk2)
        txtTkExit(static_cast<QLineEdit*>(box));
    else if (box == txtTk_Du)
        txtTk_DuExit();
    else if (box == txtMa_Clk)
        txtMa_ClkExit();
    else if (box == txtMa_CTMT)
        txtMa_CTMTExit();
    else if (box == txtMa_Dv)
        txtMa_DvExit();
    else if (box == txtMa_Nv)
        txtMa_NvExit();
    else if (box == txtMa_So1)
        txtMa_SoExit(1);
    else if (box == txtMa_So2)
        txtMa_SoExit(2);
    else if (box == txtMa_So3)
        txtMa_SoExit(3);
    else if (box == txtSo_Ctgs)
        txtSo_CtgsExit();
    F5Press = false;
}

bool TBKCTFORM::ValidMa(QLineEdit* Sender, TQzLookup* LuCtrl, bool LuReadOnly, const QString& KeyFields,
                        const QString& KeyValues, const QString& FormsCaption, bool ValidOnEmpty)
{
    // Works on a copy because the lookup may replace the code, for example with the one picked
    // from the list. The box is rewritten only if the code really differs from what was passed in.
    QString code = KeyValues;
    if (!LookupCodeEdit(*LuCtrl, LuReadOnly, KeyFields, code, FormsCaption, F5Press, ValidOnEmpty)) {
        // A box in the folded panel is not visible, so it is not given the focus, but the check
        // still fails.
        if (Sender->isVisible()) Sender->setFocus();
        return false;
    }
    if (code != KeyValues) Sender->setText(code);
    return true;
}

bool TBKCTFORM::dateOk(ui::DateBox* box, const QString& emptyMessage)
{
    // The date must exist and lie in the working year. With M_Nam 2024, 31 December 2023 is
    // refused and 1 January 2024 passes. A blank box gets the caller's own message. Accepting
    // relies on this: after a true result the box's date can be dereferenced.
    const int year = VukDMDFORM->M_Nam;
    const std::optional<QDate> d = box->date();
    QString bad;
    if (box->text().trimmed().isEmpty())
        bad = emptyMessage;
    else if (!d || d->isNull() || d->year() != year)
        bad = QStringLiteral("Ngày không hợp lệ\r ngày  phải trong năm ") + QString::number(year);
    if (bad.isEmpty()) return true;
    message(bad);
    box->setFocus();
    return false;
}

bool TBKCTFORM::txtTu_NgayExit()
{
    return dateOk(txtTu_Ngay, QStringLiteral("Chưa vào từ ngày"));
}

bool TBKCTFORM::txtDen_NgayExit()
{
    return dateOk(txtDen_Ngay, QStringLiteral("Chưa vào đến ngày"));
}

void TBKCTFORM::showAccountParts(bool shown)
{
    // Hiding covers everything that depends on the account. Showing brings back only the
    // counter-account and the side; which detail rows appear is left to refreshObject, so the two
    // are called together after an account is accepted.
    for (QWidget* w :
         {static_cast<QWidget*>(lbTk_Du), static_cast<QWidget*>(txtTk_Du), static_cast<QWidget*>(opgDang_Ps)})
        w->setVisible(shown);
    if (!shown)
        for (QWidget* w : {static_cast<QWidget*>(lbMa_So1), static_cast<QWidget*>(txtMa_So1),
                           static_cast<QWidget*>(txtTen_So1), static_cast<QWidget*>(lbMa_So2),
                           static_cast<QWidget*>(txtMa_So2), static_cast<QWidget*>(txtTen_So2),
                           static_cast<QWidget*>(lbMa_So3), static_cast<QWidget*>(txtMa_So3),
                           static_cast<QWidget*>(txtTen_So3)})
            w->setVisible(false);
}

bool TBKCTFORM::txtTkExit(QLineEdit* box)
{
    // The account can be typed in the main area or in the panel, and both boxes must hold the same
    // text because refreshObject and the query read only txtTk. Copying before the test also
    // carries a cleared box across.
    QLineEdit* other = box == txtTk ? txtTk2 : txtTk;
    other->setText(box->text());
    const QString t = box->text().trimmed();
    if (t.isEmpty() && !F5Press) {
        showAccountParts(false);
        return true;
    }
    if (!ValidMa(box, LuTk, true, QStringLiteral("MA_HIEU"), t, QStringLiteral("Chọn tài khoản"), false))
        return false;
    // Copied a second time because the lookup may have completed or replaced the code.
    // refreshObject must run after this, since it finds the account by the text in txtTk.
    other->setText(box->text());
    showAccountParts(true);
    refreshObject();
    return true;
}

bool TBKCTFORM::txtTk_DuExit()
{
    const QString t = txtTk_Du->text().trimmed();
    if (t.isEmpty() && !F5Press) return true;
    return ValidMa(txtTk_Du, LuTkDU, true, QStringLiteral("MA_HIEU"), t, QStringLiteral("Chọn tài khoản"),
                   false);
}

bool TBKCTFORM::groupExit(QLineEdit* box, const QString& group, const QString& badLine1,
                          const QString& badLine2, const QString& caption, bool parentAndKind)
{
    // Common check of the four codes whose group comes from the system settings. A blank box
    // passes unless F5 asked for the picker.
    const QString t = box->text().trimmed();
    if (t.isEmpty() && !F5Press) return true;
    TVukDMDFORM& d = *VukDMDFORM;
    if (!d.qDmnh.isActive()) d.qDmnh.open();
    // Moves the shared group catalog to this box's group before the lookup. If the group named in
    // the settings is not there, the user is told to correct the setting and the box fails without
    // the code being looked up.
    if (!d.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)})) {
        if (!badLine1.isEmpty()) {
            message(badLine1 + QLatin1Char('\r') + badLine2);
            box->setFocus();
            return false;
        }
    } else if (parentAndKind) {
        // The picker works on this box's own group, whatever an earlier box set.
        LuDm->DMSTT_ME = d.qDmnh.field(QStringLiteral("STT_ME")).asString().trimmed();
        LuDm->Loai_nh = int(d.qDmnh.field(QStringLiteral("LOAI_NH")).value().toInt64());
        LuDm->DMTEN_RG = d.qDmnh.field(QStringLiteral("TEN_RG")).asString().trimmed();
    }
    return ValidMa(box, LuDm, true, QStringLiteral("MA_HIEU"), t, caption, false);
}

bool TBKCTFORM::txtMa_ClkExit()
{
    return groupExit(
        txtMa_Clk, lNhom_Clk, QStringLiteral("Khai báo nhóm chương, loại, khoản trong tham số hệ thống sai"),
        QStringLiteral("Bạn phải khai báo lại nhóm CLK trong phần Hệ thống\\Các tham số hệ thống"),
        QStringLiteral("Chọn chương, loại, khoản"), true);
}

bool TBKCTFORM::txtMa_CTMTExit()
{
    return groupExit(
        txtMa_CTMT, lNhom_Ctmt,
        QStringLiteral("Khai báo nhóm chương trình mục tiêu trong tham số hệ thống sai"),
        QStringLiteral(
            "Bạn phải khai báo lại nhóm chương trình mục tiêu trong phần Hệ thống\\Các tham số hệ thống"),
        QStringLiteral("Chọn chương trình mục tiêu"), true);
}

bool TBKCTFORM::txtMa_DvExit()
{
    return groupExit(
        txtMa_Dv, lNhom_Dv, QStringLiteral("Khai báo nhóm đơn vị trong tham số hệ thống sai"),
        QStringLiteral("Bạn phải khai báo lại nhóm đơn vị trong phần Hệ thống\\Các tham số hệ thống"),
        QStringLiteral("Chọn đơn vị"), true);
}

bool TBKCTFORM::txtMa_NvExit()
{
    return groupExit(
        txtMa_Nv, lNhom_Nv, QStringLiteral("Khai báo nhóm tích chất nguồn trong tham số hệ thống sai"),
        QStringLiteral(
            "Bạn phải khai báo lại nhóm Tính chất nguồn trong phần Hệ thống\\Các tham số hệ thống"),
        QStringLiteral("Chọn tính chất nguồn"), true);
}

bool TBKCTFORM::txtMa_SoExit(int k)
{
    // Check of one account detail, with k from 1 to 3. Clearing the code also clears the name
    // beside it, so a stale name does not remain.
    QLineEdit* code = k == 1 ? txtMa_So1 : k == 2 ? txtMa_So2 : txtMa_So3;
    QLineEdit* name = k == 1 ? txtTen_So1 : k == 2 ? txtTen_So2 : txtTen_So3;
    const QString t = code->text().trimmed();
    if (t.isEmpty() && !F5Press) {
        name->clear();
        return true;
    }
    TVukDMDFORM& d = *VukDMDFORM;
    const QString group = k == 1 ? lNhom_So1 : k == 2 ? lNhom_So2 : lNhom_So3;
    const QString label = k == 1 ? lTen_Rg1 : k == 2 ? lTen_Rg2 : lTen_Rg3;
    if (!d.qDmnh.isActive()) d.qDmnh.open();
    const bool found = d.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)});
    // An unknown group is not an error here, unlike in groupExit: the picker gets an empty parent
    // and kind 0, and the lookup goes ahead.
    LuDm->DMSTT_ME = found ? d.qDmnh.field(QStringLiteral("STT_ME")).asString().trimmed() : QString();
    LuDm->Loai_nh = found ? int(d.qDmnh.field(QStringLiteral("LOAI_NH")).value().toInt64()) : 0;
    LuDm->DMTEN_RG = label;
    // A detail whose group's parent is an earlier detail's group offers that code's children only.
    fb::Value parentCode;
    // Detail 1 is tried as the parent before detail 2. If detail 1 uses group 5 and holds code A1,
    // and the group of detail 3 has parent 5, the list for detail 3 is limited to A1. With a blank
    // A1 box, detail 2 is tested next. Detail 1 itself has no earlier detail and is never limited.
    if (k >= 2) {
        const QString so1 = txtMa_So1->text().trimmed(), so2 = txtMa_So2->text().trimmed();
        if (!so1.isEmpty() && !LuDm->DMSTT_ME.isEmpty() && lNhom_So1 == LuDm->DMSTT_ME)
            parentCode = fb::Value(so1);
        else if (k == 3 && !so2.isEmpty() && !LuDm->DMSTT_ME.isEmpty() && lNhom_So2 == LuDm->DMSTT_ME)
            parentCode = fb::Value(so2);
    }
    // The catalog is reopened so that the parent code takes part in the selection. A null value
    // stands for no parent restriction.
    d.qDm.close();
    d.qDm.setParam(QStringLiteral("MA_HIEU1"), parentCode);
    d.qDm.open();
    const bool ok = ValidMa(code, LuDm, true, QStringLiteral("MA_HIEU"), t,
                            QStringLiteral("Chọn ") + label + QStringLiteral(" cần nhập"), false);
    if (ok) {
        // The name is read while the catalog is still open with this detail's restriction, so this
        // step has to stay ahead of the reset below. A code without a name leaves the name box
        // empty.
        d.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)});
        const fb::Value n = d.qDm.lookup(QStringList{QStringLiteral("MA_HIEU")},
                                         {fb::Value(code->text().trimmed())}, QStringLiteral("TEN_HIEU"));
        name->setText(n.isNull() ? QString() : n.toString());
    }
    // The catalog is shared, so the parent restriction is taken off again whether or not the code
    // was accepted. Left in place, it would narrow the list for the next box. When none was set,
    // the reopening is skipped.
    if (k >= 2 && !parentCode.isNull()) {
        d.qDm.close();
        d.qDm.setParam(QStringLiteral("MA_HIEU1"), fb::Value());
        d.qDm.open();
    }
    return ok;
}

bool TBKCTFORM::txtSo_CtgsExit()
{
    QString code = txtSo_Ctgs->text().trimmed();
    if (code.isEmpty()) return true;
    // Calls the lookup directly with its own picker, so the possibly changed code has to be
    // written back to the box here.
    if (!LookupCodeEdit(*luCTGS, true, QStringLiteral("MA_HIEU"), code,
                        QStringLiteral("Chọn chứng từ ghi sổ"), F5Press, true)) {
        txtSo_Ctgs->setFocus();
        return false;
    }
    txtSo_Ctgs->setText(code);
    return true;
}

bool TBKCTFORM::txtTienExit(QLineEdit* box)
{
    bool fraction = false;
    const std::optional<fb::Decimal> v = amountOf(box, &fraction);
    // Nothing from a blank box is fine; nothing from a filled one, or a number with decimals, is
    // refused. An accepted amount is written back in the money format, which amountOf must be able
    // to read again when the form is accepted.
    if (!box->text().trimmed().isEmpty() && (!v || fraction)) {
        message(QStringLiteral("Số tiền chỉ nhận số nguyên"));
        box->setFocus();
        return false;
    }
    if (v) box->setText(ui::formatNumber(*v, ui::kMoneyFormat));
    return true;
}

void TBKCTFORM::cboLocTienExit()
{
    // Enables one amount box for =, >= and <=, both for a range, and none otherwise. No selection
    // (index -1) counts as no condition. With nothing to type, the focus goes to the accept
    // button.
    const int i = cboLocTien->currentIndex();
    if (i >= 0 && i <= 2) {
        txtTien1->setEnabled(true);
        txtTien2->setEnabled(false);
        txtTien1->setFocus();
    } else if (i == 3) {
        txtTien1->setEnabled(true);
        txtTien2->setEnabled(true);
        txtTien1->setFocus();
    } else {
        txtTien1->setEnabled(false);
        txtTien2->setEnabled(false);
        cmdChap_Nhan->setFocus();
    }
}

void TBKCTFORM::refreshObject()
{
    TVukDMDFORM& d = *VukDMDFORM;
    ds::Query& tk = d.qDmtk;
    // If the account catalog is closed or lacks the code, the method returns at once and the
    // detail groups, labels and rows stay as they were.
    if (!tk.isActive() || !tk.locate(QStringLiteral("MA_HIEU"), {fb::Value(txtTk->text().trimmed())})) return;
    // A column the catalog does not have reads as an empty string.
    auto col = [&tk](const char* name) {
        ds::Field* f = tk.findField(QLatin1String(name));
        return f ? f->asString().trimmed() : QString();
    };
    lNhom_So1 = col("NH_DT");
    lNhom_So2 = col("NH_KM");
    lNhom_So3 = col("NH_CTK");
    const QString flags[] = {col("TDDT"), col("TDKM"), col("TDCTK")};
    const QString groups[] = {lNhom_So1, lNhom_So2, lNhom_So3};
    QString* names[] = {&lTen_Rg1, &lTen_Rg2, &lTen_Rg3};
    QLabel* labels[] = {lbMa_So1, lbMa_So2, lbMa_So3};
    QLineEdit* codes[] = {txtMa_So1, txtMa_So2, txtMa_So3};
    QLineEdit* nameBoxes[] = {txtTen_So1, txtTen_So2, txtTen_So3};
    if (!d.qDmnh.isActive()) d.qDmnh.open();
    for (int k = 0; k < 3; ++k) {
        const bool found =
            !groups[k].isEmpty() && d.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(groups[k])});
        // A detail with no group is never shown. One whose group is in the catalog is shown under
        // that group's title, whatever its flag. One whose group is not found is shown with an
        // empty label, unless its flag is K.
        const bool shown = (flags[k] != QLatin1String("K") && !groups[k].isEmpty()) || found;
        *names[k] = found ? d.qDmnh.field(QStringLiteral("TEN_RG")).asString().trimmed() : QString();
        labels[k]->setText(*names[k]);
        for (QWidget* w : {static_cast<QWidget*>(labels[k]), static_cast<QWidget*>(codes[k]),
                           static_cast<QWidget*>(nameBoxes[k])})
            w->setVisible(shown);
    }
}

void TBKCTFORM::SETTIEUDE()
{
    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(QStringLiteral("Bảng kê chứng từ")));
    // The period is printed as it stands in the boxes, and a missing account blanks its line
    // rather than leaving the bare caption.
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), QStringLiteral("Từ ngày ") + txtTu_Ngay->text().trimmed() +
                                                      QStringLiteral(" đến ngày ") +
                                                      txtDen_Ngay->text().trimmed());
    const QString tk = txtTk->text().trimmed();
    rp.setMemoText(QStringLiteral("txtDOITUONG"),
                   tk.isEmpty() ? QString() : QStringLiteral("Tài khoản: ") + tk);
}

bool TBKCTFORM::cmdChap_NhanClick()
{
    // The dates are checked again because accepting must not depend on the exit checks having run.
    // Both must pass before they are dereferenced on the next line.
    if (!txtTu_NgayExit() || !txtDen_NgayExit()) return false;
    const QDate d1 = *txtTu_Ngay->date(), d2 = *txtDen_Ngay->date();
    // Equal dates are allowed and give a one-day listing.
    if (d1 > d2) {
        message(QStringLiteral("Từ ngày phải nhỏ hơn đến ngày"));
        txtTu_Ngay->setFocus();
        return false;
    }
    bool f1 = false, f2 = false;
    const std::optional<fb::Decimal> t1 = amountOf(txtTien1, &f1), t2 = amountOf(txtTien2, &f2);
    const int loai = cboLocTien->currentIndex();
    // Amounts are validated only when a condition is chosen, so text left in a disabled box does
    // not block a run without one. With a condition, both boxes are tested, and this is what makes
    // the whole-number conversion further down lose no decimals.
    if (loai != 4) {
        for (auto [box, v, frac] : {std::tuple{txtTien1, t1, f1}, std::tuple{txtTien2, t2, f2}}) {
            if (!box->text().trimmed().isEmpty() && (!v || frac)) {
                message(QStringLiteral("Số tiền chỉ nhận số nguyên"));
                box->setFocus();
                return false;
            }
        }
    }
    qBKCT.setSql(QString::fromLatin1(kPbkct));
    qBKCT.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    qBKCT.setParam(QStringLiteral("PNGAY1"), fb::Value(d1));
    qBKCT.setParam(QStringLiteral("PNGAY2"), fb::Value(d2));
    const bool account = !txtTk->text().trimmed().isEmpty();
    // Boxes the account does not show filter nothing.
    auto shownCode = [account](QLineEdit* box) {
        // Uses isHidden, not isVisible: a box counts as hidden only when it was hidden itself, not
        // when the panel around it is folded. Details typed before folding the panel therefore
        // still filter, while a detail the account does not have is sent as null.
        return account && !box->isHidden() ? codeOf(box) : fb::Value();
    };
    qBKCT.setParam(QStringLiteral("PSO_CT1"), codeOf(txtSo_Ct1));
    qBKCT.setParam(QStringLiteral("PSO_CT2"), codeOf(txtSo_Ct2));
    qBKCT.setParam(QStringLiteral("PSO_CTGS"), codeOf(txtSo_Ctgs));
    qBKCT.setParam(QStringLiteral("PTK"), codeOf(txtTk));
    qBKCT.setParam(QStringLiteral("PTK_DU"), shownCode(txtTk_Du));
    qBKCT.setParam(QStringLiteral("PMA_CLK"), codeOf(txtMa_Clk));
    qBKCT.setParam(QStringLiteral("PMA_CTMT"), codeOf(txtMa_CTMT));
    qBKCT.setParam(QStringLiteral("PMA_DV"), codeOf(txtMa_Dv));
    qBKCT.setParam(QStringLiteral("PMA_NV"), codeOf(txtMa_Nv));
    qBKCT.setParam(QStringLiteral("PMA_SO1"), shownCode(txtMa_So1));
    qBKCT.setParam(QStringLiteral("PMA_SO2"), shownCode(txtMa_So2));
    qBKCT.setParam(QStringLiteral("PMA_SO3"), shownCode(txtMa_So3));
    // Without a condition all three amount parameters are set to null explicitly, so values from
    // an earlier run of the same query do not linger.
    if (loai == 4) {
        for (const char* p : {"PLOAI_TIEN", "PTIEN1", "PTIEN2"})
            qBKCT.setParam(QLatin1String(p), fb::Value());
    } else {
        qBKCT.setParam(QStringLiteral("PLOAI_TIEN"), fb::Value(loai));
        qBKCT.setParam(QStringLiteral("PTIEN1"),
                       t1 ? fb::Value(static_cast<long long>(t1->toInt64())) : fb::Value());
        qBKCT.setParam(QStringLiteral("PTIEN2"),
                       t2 ? fb::Value(static_cast<long long>(t2->toInt64())) : fb::Value());
    }
    // Without an account the side choice is ignored and both sides are listed.
    const int side = account && !opgDang_Ps->isHidden() ? opgDang_Ps->ItemIndex() : 2;
    // The side becomes two switches: debit gives CHECKNO 1 and CHECKCO 0, credit gives 0 and 1,
    // both gives 1 and 1. The two are never 0 together.
    qBKCT.setParam(QStringLiteral("CHECKNO"), fb::Value(side == 1 ? 0 : 1));
    qBKCT.setParam(QStringLiteral("CHECKCO"), fb::Value(side == 0 ? 0 : 1));
    if (!openReportData({&qBKCT})) return false;
    if (qBKCT.isEmpty()) {
        message(QStringLiteral("Không có số liệu cho báo cáo"));
        return false;
    }
    // The base step runs only once there are rows to print. If it declines, no report is shown.
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qBKCT));
    return showReport();
}

// ---- TBKCCDCFORM ---------------------------------------------------------------------------

TBKCCDCFORM::TBKCCDCFORM(QWidget* parent) : TBASERPForm(parent), qSoLieu(VukDMDFORM->Cnn)
{
    qSoLieu.setObjectName(QStringLiteral("qSoLieu"));
    qSoLieu.setReadOnly(true);
    ownDataset(&qSoLieu);
    auto* lay = new QVBoxLayout(clientArea());
    // The first frame supplies the period and its title text, the second the account and the other
    // filters. Accepting reads them directly instead of keeping copies.
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS1 = new TFMS(clientArea());
    TFMS1->setObjectName(QStringLiteral("TFMS1"));
    lay->addWidget(TFMS1);
    auto* row = new QGridLayout;
    lbTitle = new QLabel(QStringLiteral("Tiêu đề"), clientArea());
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    txtTitle = new QLineEdit(clientArea());
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    row->addWidget(lbTitle, 0, 0);
    row->addWidget(txtTitle, 0, 1);
    lay->addLayout(row);
}

bool TBKCCDCFORM::cmdChap_NhanClick()
{
    // Here the base step comes first, then the account and the period are checked, and the query
    // is touched only after all three succeed.
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    if (books::accountMissing(TFMS1->txtTk, QStringLiteral("Chưa chọn tài khoản cần in"))) return false;
    if (!TFTG21->CheckNgay()) return false;
    // The statement is set before its parameters. The two helpers fill the period and the filters,
    // and the side and the account are then set explicitly on top of them.
    qSoLieu.setSql(QString::fromLatin1(kPchungtuSide));
    books::setPeriod(qSoLieu, *TFTG21);
    books::setFilters(qSoLieu, *TFMS1, true);
    // Exactly one side is switched on: lLoaiSl 1 lists the debit lines, any other value the credit
    // lines. CHECKNO also steers the join in the statement, so the detail name comes from the same
    // side as the lines.
    qSoLieu.setParam(QStringLiteral("CHECKNO"), fb::Value(lLoaiSl == 1 ? 1 : 0));
    qSoLieu.setParam(QStringLiteral("CHECKCO"), fb::Value(lLoaiSl == 1 ? 0 : 1));
    qSoLieu.setParam(QStringLiteral("PTK"), fb::Value(TFMS1->txtTk->text()));
    if (!openReportData({&qSoLieu})) return false;
    // An empty listing is not shown; the user is told and returned to the account box to choose
    // another.
    if (qSoLieu.isEmpty()) {
        message(QStringLiteral("Không có số liệu cho báo cáo"));
        TFMS1->txtTk->setFocus();
        return false;
    }
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*TFMS1, books::Description::A));
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qSoLieu));
    return showReport();
}
