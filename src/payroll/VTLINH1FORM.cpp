#include "payroll/VTLINH1FORM.h"

#include <QApplication>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "catalogs/CatalogCommon.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "payroll/PayrollRows.h"
#include "payroll/ValidMa.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

using vuk::catalogs::dm;

namespace {
const QString kCaption = QStringLiteral("Chú ý");
const QString kCoefficientFormat = QStringLiteral(",0.000;(,0.000)");
}  // namespace

QString RetroEndMonth(const QString& startMonth, int months)
{
    const QString s = startMonth.trimmed().remove(QLatin1Char(' '));
    if (s.size() < 6) return QString();
    bool okM = false, okY = false;
    const int m = (s.size() > 1 && s[1] == QLatin1Char('/') ? s.left(1) : s.left(2)).toInt(&okM);
    const int y = s.right(4).toInt(&okY);
    if (!okM || !okY) return QString();
    const int c = m + months - 1;
    const int month = c % 12 == 0 ? 12 : c % 12;
    return QStringLiteral("%1/%2").arg(month).arg(y + (c - 1) / 12);
}

TVTLINH1FORM::TVTLINH1FORM(QWidget* parent)
    : TbaseEditForm(parent), qBLUONG(dm().Cnn), qBTLINH(dm().Cnn), DdrBTLINH(&dm().Cnn)
{
    setObjectName(QStringLiteral("TVTLINH1FORM"));
    setWindowTitle(QStringLiteral("Nhập truy lĩnh hệ số lương, phụ cấp chức vụ, phụ cấp TNVK"));
    qBLUONG.setObjectName(QStringLiteral("qBLUONG"));
    qBLUONG.setSql(QStringLiteral(
        "select ID, MSNV, HO_TEN, CHUC_VU, HSLUONG, NHOM_PB, MA_PB from BLUONG WHERE THANG=:PTHANG AND NAM=:PNAM"));
    qBLUONG.setReadOnly(true);
    qBTLINH.setObjectName(QStringLiteral("qBTLINH"));
    qBTLINH.setSql(QStringLiteral("select * from BTLINH WHERE THANG=:PTHANG AND NAM=:PNAM"));
    qBTLINH.setUpdateTable(QStringLiteral("BTLINH"));
    qBTLINH.setKeyFields(QStringLiteral("ID"));
    qBTLINH.setCachedUpdates(true);
    mBTLINH.setObjectName(QStringLiteral("mBTLINH"));
    mBTLINH.setDataDriver(&DdrBTLINH);
    mBTLINH.setCachedUpdates(true);
    mBTLINH.KeyField = QStringLiteral("ID");
    mBTLINH.Seq = QStringLiteral("G_ID");
    for (const char* f : {"HO_TEN", "CHUC_VU", "NHOM_PB", "MA_PB"})
        mBTLINH.addLookupField(QString::fromLatin1(f), QStringLiteral("IDLUONG"), qBLUONG, QStringLiteral("ID"),
                               QString::fromLatin1(f));
    mBTLINH.afterInsert = [this](ds::Dataset&) { qBTLINHAfterInsert(); };
    mBTLINH.afterScroll = [this](ds::Dataset&) { showNames(); };
    LUCB = new TQzLookup(this);
    LuDm = new TQzLookup(this);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());

    resize(820, 380);
    auto* lay = new QVBoxLayout(clientArea());
    auto* grid = new QGridLayout;
    lay->addLayout(grid);
    lay->addStretch(1);
    auto edit = [this](const char* name, bool readOnly = false) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        if (readOnly) e->setReadOnly(true);
        return e;
    };
    auto row = [&](int r, int c, const QString& label, QWidget* box) {
        auto* l = new QLabel(label, clientArea());
        l->setBuddy(box);
        grid->addWidget(l, r, c);
        grid->addWidget(box, r, c + 1);
    };
    txtMSNV = edit("txtMSNV");
    vuk::catalogs::upperCase(txtMSNV);
    txtHo_Ten = edit("txtHo_Ten", true);
    txtChuc_vu = edit("txtChuc_vu", true);
    txtTen_pb = edit("txtTen_pb", true);
    txtMLTT_TL = edit("txtMLTT_TL");
    txtHSCU = edit("txtHSCU");
    txtHSMOI = edit("txtHSMOI");
    txtHSTL = edit("txtHSTL", true);
    spnSo_Thang = edit("spnSo_Thang");
    spnSo_Thang->setValidator(new QIntValidator(0, 60, spnSo_Thang));
    txtTu_Thang = edit("txtTu_Thang");
    txtTu_Thang->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(0?[1-9]|1[012])/(20[0-2][0-9])")), txtTu_Thang));
    txtDen_Thang = edit("txtDen_Thang", true);
    txtMucTL = edit("txtMucTL");
    vuk::catalogs::upperCase(txtMucTL);
    txtDien_Giai = edit("txtDien_Giai");
    for (QLineEdit* e : {txtMLTT_TL, txtHSCU, txtHSMOI, txtHSTL, spnSo_Thang})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row(0, 0, QStringLiteral("Mã cán bộ"), txtMSNV);
    row(0, 2, QStringLiteral("Họ tên"), txtHo_Ten);
    row(1, 0, QStringLiteral("Chức vụ"), txtChuc_vu);
    row(1, 2, QStringLiteral("Phòng ban"), txtTen_pb);
    row(2, 0, QStringLiteral("Mức lương tối thiểu"), txtMLTT_TL);
    row(3, 0, QStringLiteral("Hệ số cũ"), txtHSCU);
    row(3, 2, QStringLiteral("Hệ số mới"), txtHSMOI);
    row(4, 0, QStringLiteral("Hệ số truy lĩnh"), txtHSTL);
    row(4, 2, QStringLiteral("Số tháng t.lĩnh"), spnSo_Thang);
    row(5, 0, QStringLiteral("Từ tháng"), txtTu_Thang);
    row(5, 2, QStringLiteral("Đến tháng"), txtDen_Thang);
    row(6, 0, QStringLiteral("Tiểu mục"), txtMucTL);
    row(7, 0, QStringLiteral("Diễn giải"), txtDien_Giai);
    grid->addWidget(txtDien_Giai, 7, 1, 1, 3);

    checks_->add(txtMSNV, [this] { return txtMSNVExit(); });
    checks_->add(txtHSCU, [this] { return txtHSCUExit(); });
    checks_->add(txtHSMOI, [this] { return txtHSCUExit(); });
    checks_->add(spnSo_Thang, [this] { return spnSo_ThangExit(); });
    checks_->add(txtTu_Thang, [this] { return txtTu_ThangPropertiesValidate() && txtTu_ThangExit(); });
    checks_->add(txtMucTL, [this] { return txtMucTLExit(); });
    for (QLineEdit* e : {txtMSNV, txtMucTL}) e->installEventFilter(this);

    setDsedit2(&mBTLINH);
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose});
    DBQZNavigator1->setFocusControl(txtMSNV);
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    FormCreate();
}

void TVTLINH1FORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    for (ds::Query* q : {&d.qDm0, &d.qDm, &d.qDmnh, &d.qDmFull})
        if (!q->isActive()) q->open();
    lNHom_MucC = d.GetSysvarString(QStringLiteral("NHOM_MUCC")).trimmed();
    // the minimum wage as a whole number
    lMLTT = vuk::payroll::PayrollParams::read(d).mltt.round(0);
    LUCB->setLookupDataSet(&qBLUONG);
    LUCB->KeyField = LUCB->SearchField = QStringLiteral("MSNV");
    LuDm->setLookupDataSet(&d.qDm);
    LuDm->LuLuDataSet = &d.qDm0;
    LuDm->LookupType = 1;
    LuDm->setFindMode(fmAnyPos);
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
    LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
}

void TVTLINH1FORM::openMonth()
{
    const fb::Value year(static_cast<int>(dm().M_Nam)), month(lThang);
    for (ds::Query* q : {&qBLUONG, &qBTLINH}) {
        if (q->isActive()) q->close();
        q->setParam(QStringLiteral("PTHANG"), month);
        q->setParam(QStringLiteral("PNAM"), year);
    }
    qBLUONG.open();
    qBTLINH.open();
    if (mBTLINH.isActive()) mBTLINH.close();
    DdrBTLINH.ProviderDataSet = &qBTLINH;
    DdrBTLINH.AssignCommands(qBTLINH);
    mBTLINH.open();
    mBTLINH.field(QStringLiteral("ID")).setRequired(false);
    mBTLINH.field(QStringLiteral("MSNV")).setLabel(QStringLiteral("mã cán bộ"));
    mBTLINH.field(QStringLiteral("IDLUONG")).setLabel(QStringLiteral("mã cán bộ"));
    for (const char* f : {"HSCU", "HSMOI", "HSTL"}) mBTLINH.field(QString::fromLatin1(f)).setDisplayFormat(kCoefficientFormat);
    mBTLINH.field(QStringLiteral("MLTT_TL")).setDisplayFormat(ui::kMoneyFormat);
    const std::pair<QLineEdit*, const char*> fields[] = {
        {txtMSNV, "MSNV"},           {txtHo_Ten, "HO_TEN"},         {txtChuc_vu, "CHUC_VU"}, {txtMLTT_TL, "MLTT_TL"},
        {txtHSCU, "HSCU"},           {txtHSMOI, "HSMOI"},           {txtHSTL, "HSTL"},       {spnSo_Thang, "SO_THANG"},
        {txtTu_Thang, "TU_THANG"},   {txtDen_Thang, "DEN_THANG"},   {txtMucTL, "MUCTL"},     {txtDien_Giai, "DIEN_GIAI"}};
    if (!ui::bindingOf(txtMSNV)) {
        for (const auto& [box, field] : fields) {
            const int max = box->maxLength();
            ui::FieldBinding* b = ui::bindField(box, mBTLINH, QString::fromLatin1(field));
            if (max < 32767) box->setMaxLength(qMin(max, box->maxLength()));
            b->onError = [](const QString& m) { vuk::catalogs::notice(m); };
        }
    }
    showNames();
}

void TVTLINH1FORM::showNames()
{
    if (!mBTLINH.isActive() || mBTLINH.isEmpty()) {
        txtTen_pb->clear();
        return;
    }
    txtTen_pb->setText(dm().qDmFull
                           .lookup(QStringList{QStringLiteral("STT_NH"), QStringLiteral("MA_HIEU")},
                                   {fb::Value(mBTLINH.field(QStringLiteral("NHOM_PB")).asString().trimmed()),
                                    fb::Value(mBTLINH.field(QStringLiteral("MA_PB")).asString().trimmed())},
                                   QStringLiteral("TEN_HIEU"))
                           .toString());
}

bool TVTLINH1FORM::editing() const
{
    return mBTLINH.isActive() && mBTLINH.isEditing();
}

void TVTLINH1FORM::setBoxesEnabled(bool on)
{
    for (QLineEdit* e : clientArea()->findChildren<QLineEdit*>())
        e->setEnabled(on && !e->isReadOnly());
}

void TVTLINH1FORM::FormShow()
{
    setBoxesEnabled(false);
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

void TVTLINH1FORM::DBQZNavigator1BtnInsert()
{
    mBTLINH.append();
    mBTLINH.field(QStringLiteral("HSCU")).setDecimal(fb::Decimal());
    mBTLINH.field(QStringLiteral("HSMOI")).setDecimal(fb::Decimal());
    mBTLINH.field(QStringLiteral("MLTT_TL")).setDecimal(lMLTT);
    setBoxesEnabled(true);
    txtMSNV->setFocus();
}

void TVTLINH1FORM::DBQZNavigator1BtnEdit()
{
    if (mBTLINH.isEmpty()) return;
    if (!mBTLINH.isEditing()) mBTLINH.edit();
    setBoxesEnabled(true);
    txtMSNV->setFocus();
}

void TVTLINH1FORM::qBTLINHAfterInsert()
{
    mBTLINH.GetAutoInc(mBTLINH);
    mBTLINH.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
    mBTLINH.field(QStringLiteral("THANG")).setInt(lThang);
}

bool TVTLINH1FORM::txtMSNVExit()
{
    if (!editing()) return true;
    QString code = txtMSNV->text();
    bool force = F5Press;
    const bool ok = LookupCodeEdit(*LUCB, true, QStringLiteral("MSNV"), code,
                                   QStringLiteral("Chọn nhân viên cần nhập truy lĩnh"), force, true);
    F5Press = false;
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok) {
        txtMSNV->setFocus();
        return false;
    }
    // the month's list stands on the employee, found or chosen
    const fb::Value id = qBLUONG.field(QStringLiteral("ID")).value();
    ds::Field& msnv = mBTLINH.field(QStringLiteral("MSNV"));
    ds::Field& idLuong = mBTLINH.field(QStringLiteral("IDLUONG"));
    if (msnv.asString().trimmed() != code.trimmed()) msnv.setString(code.trimmed());
    if (idLuong.value() != id) idLuong.setValue(id);
    ds::Field& hsMoi = mBTLINH.field(QStringLiteral("HSMOI"));
    if (hsMoi.asDecimal().isZero()) hsMoi.setDecimal(qBLUONG.field(QStringLiteral("HSLUONG")).asDecimal());
    showNames();
    return true;
}

bool TVTLINH1FORM::txtHSCUExit()
{
    if (!editing()) return true;
    const fb::Decimal diff = mBTLINH.field(QStringLiteral("HSMOI")).asDecimal() -
                             mBTLINH.field(QStringLiteral("HSCU")).asDecimal();
    ds::Field& hstl = mBTLINH.field(QStringLiteral("HSTL"));
    if (diff > fb::Decimal()) {
        if (hstl.isNull() || hstl.asDecimal() != diff) hstl.setDecimal(diff);
    } else if (hstl.asDecimal() > fb::Decimal()) {
        // a coefficient that did not rise pays nothing back
        hstl.setDecimal(fb::Decimal());
    }
    return true;
}

bool TVTLINH1FORM::spnSo_ThangExit()
{
    if (!editing()) return true;
    if (mBTLINH.field(QStringLiteral("SO_THANG")).asInt() == 0) {
        QzMessageBox(mbOK, QStringLiteral("Chưa vào số tháng truy lĩnh"), mtWarning, {mbOK}, kCaption);
        spnSo_Thang->setFocus();
        return false;
    }
    return true;
}

bool TVTLINH1FORM::txtTu_ThangPropertiesValidate()
{
    if (!editing()) return true;
    if (txtTu_Thang->text().trimmed().size() < 6) {
        QzMessageBox(mbOK, QStringLiteral("Nhập sai từ tháng"), mtWarning, {mbOK}, kCaption);
        txtTu_Thang->setFocus();
        return false;
    }
    return true;
}

bool TVTLINH1FORM::txtTu_ThangExit()
{
    if (!editing()) return true;
    const QString end = RetroEndMonth(mBTLINH.field(QStringLiteral("TU_THANG")).asString(),
                                      mBTLINH.field(QStringLiteral("SO_THANG")).asInt());
    ds::Field& den = mBTLINH.field(QStringLiteral("DEN_THANG"));
    if (den.asString() != end) den.setString(end);
    return true;
}

bool TVTLINH1FORM::txtMucTLExit()
{
    if (!editing()) return true;
    TVukDMDFORM& d = dm();
    if (!vuk::payroll::positionCodeGroup(d, lNHom_MucC,
                                         QStringLiteral("Khai báo nhóm mục chi của MLNS trong tham số hệ thống sai"),
                                         QStringLiteral("mục chi của MLNS")))
        return false;
    LuDm->DMSTT_ME = vuk::payroll::parentGroupOf(d, lNHom_MucC);
    QString code = mBTLINH.field(QStringLiteral("MUCTL")).asString().trimmed();
    bool force = F5Press;
    const bool ok = LookupCodeEdit(*LuDm, false, QStringLiteral("MA_HIEU"), code, QStringLiteral("Chọn mục cần nhập"),
                                   force, false);
    F5Press = false;
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok || code.trimmed().isEmpty()) {
        txtMucTL->setFocus();
        return false;
    }
    if (mBTLINH.field(QStringLiteral("MUCTL")).asString() != code) mBTLINH.field(QStringLiteral("MUCTL")).setString(code);
    if (mBTLINH.field(QStringLiteral("NHOM_MUCTL")).asString() != lNHom_MucC)
        mBTLINH.field(QStringLiteral("NHOM_MUCTL")).setString(lNHom_MucC);
    return true;
}

bool TVTLINH1FORM::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box == txtMSNV || box == txtMucTL) {
            ui::commitEditor(box);
            F5Press = true;
            if (box == txtMSNV)
                txtMSNVExit();
            else
                txtMucTLExit();
            F5Press = false;
            return true;
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}
