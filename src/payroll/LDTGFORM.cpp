#include "payroll/LDTGFORM.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "catalogs/CatalogCommon.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "payroll/ValidMa.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

using vuk::catalogs::dm;

namespace {

const char* const kFrames[4] = {"Làm thêm giờ vào ban ngày không nghỉ bù ", "Làm thêm giờ vào ban ngày có nghỉ bù ",
                                "Làm thêm giờ vào ban đêm không nghỉ bù ", "Làm thêm giờ vào ban đêm có nghỉ bù "};
const char* const kLines[3] = {"Số giờ làm thêm vào ngày thường", "Số giờ làm thêm vào ngày nghỉ hàng tuần",
                               "Số giờ làm thêm vào ngày nghỉ lễ hoặc ngày  được nghỉ bù ngày lễ, ngày nghỉ"};

QString hourField(int frame, int line)
{
    return QStringLiteral("SG_LT%1%2%3")
        .arg(frame < 2 ? QLatin1Char('N') : QLatin1Char('D'))
        .arg(frame % 2 + 1)
        .arg(line + 1);
}

}  // namespace

TLDTGFORM::TLDTGFORM(QWidget* parent)
    : TbaseEditForm(parent), qBLUONG(dm().Cnn), qBLDTG(dm().Cnn), DdrBLDTG(&dm().Cnn)
{
    setObjectName(QStringLiteral("TLDTGFORM"));
    setWindowTitle(QStringLiteral("Nhập số liệu làm đêm, thêm giờ hàng tháng"));
    qBLUONG.setObjectName(QStringLiteral("qBLUONG"));
    qBLUONG.setSql(QStringLiteral(
        "select ID, MSNV, HO_TEN, CHUC_VU, HSLUONG, NHOM_PB, MA_PB from BLUONG WHERE THANG=:PTHANG AND NAM=:PNAM"));
    qBLUONG.setReadOnly(true);
    qBLDTG.setObjectName(QStringLiteral("qBLDTG"));
    qBLDTG.setSql(QStringLiteral("select * from BLDTG WHERE NAM=:PNAM AND THANG=:PTHANG"));
    qBLDTG.setUpdateTable(QStringLiteral("BLDTG"));
    qBLDTG.setKeyFields(QStringLiteral("ID"));
    qBLDTG.setCachedUpdates(true);
    mBLDTG.setObjectName(QStringLiteral("mBLDTG"));
    mBLDTG.setDataDriver(&DdrBLDTG);
    mBLDTG.setCachedUpdates(true);
    mBLDTG.KeyField = QStringLiteral("ID");
    mBLDTG.Seq = QStringLiteral("G_ID");
    for (const char* f : {"HO_TEN", "CHUC_VU", "NHOM_PB", "MA_PB"})
        mBLDTG.addLookupField(QString::fromLatin1(f), QStringLiteral("MSNV"), qBLUONG, QStringLiteral("MSNV"),
                              QString::fromLatin1(f));
    mBLDTG.afterInsert = [this](ds::Dataset&) { mBLDTGAfterInsert(); };
    mBLDTG.afterScroll = [this](ds::Dataset&) { showNames(); };
    LUCB = new TQzLookup(this);
    LuDm = new TQzLookup(this);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());

    resize(900, 560);
    auto* lay = new QVBoxLayout(clientArea());
    auto* top = new QGridLayout;
    lay->addLayout(top);
    auto edit = [this](const char* name, bool readOnly = false) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        if (readOnly) e->setReadOnly(true);
        return e;
    };
    auto row = [&](int r, int c, const QString& label, QWidget* box) {
        auto* l = new QLabel(label, clientArea());
        l->setBuddy(box);
        top->addWidget(l, r, c);
        top->addWidget(box, r, c + 1);
    };
    txtMSNV = edit("txtMSNV");
    vuk::catalogs::upperCase(txtMSNV);
    txtHo_Ten = edit("txtHo_Ten", true);
    txtChuc_vu = edit("txtChuc_vu", true);
    txtTen_pb = edit("txtTen_pb", true);
    row(0, 0, QStringLiteral("Mã cán bộ"), txtMSNV);
    row(0, 2, QStringLiteral("Họ tên"), txtHo_Ten);
    row(1, 0, QStringLiteral("Chức vụ"), txtChuc_vu);
    row(1, 2, QStringLiteral("Phòng ban"), txtTen_pb);
    txtSG_LD = edit("txtSG_LD");
    row(2, 0, QStringLiteral("Số giờ làm việc vào ban đêm"), txtSG_LD);
    txtMUCLD = edit("txtMUCLD");
    txtMUCTG = edit("txtMUCTG");
    row(3, 0, QStringLiteral("T.mục làm đêm"), txtMUCLD);
    row(3, 2, QStringLiteral("T.mục làm thêm giờ"), txtMUCTG);
    for (QLineEdit* e : {txtMUCLD, txtMUCTG}) vuk::catalogs::upperCase(e);
    auto* frames = new QGridLayout;
    lay->addLayout(frames);
    for (int fr = 0; fr < 4; ++fr) {
        auto* box = new QGroupBox(QString::fromUtf8(kFrames[fr]), clientArea());
        auto* g = new QGridLayout(box);
        for (int ln = 0; ln < 3; ++ln) {
            auto* e = new QLineEdit(box);
            e->setObjectName(QStringLiteral("txt") + hourField(fr, ln));
            e->setMaxLength(10);
            e->setMaximumWidth(100);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* l = new QLabel(QString::fromUtf8(kLines[ln]), box);
            l->setBuddy(e);
            g->addWidget(l, ln, 0);
            g->addWidget(e, ln, 1);
            txtHours[fr][ln] = e;
        }
        frames->addWidget(box, fr / 2, fr % 2);
    }
    lay->addStretch(1);
    txtSG_LD->setMaxLength(10);
    txtSG_LD->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    checks_->add(txtMSNV, [this] { return txtMSNVExit(); });
    checks_->add(txtMUCLD, [this] { return txtMUCLDExit(); });
    checks_->add(txtMUCTG, [this] { return txtMUCTGExit(); });
    checks_->add(txtHours[3][2], [this] {
        // the last hour box hands over to Save, after the focus move under way
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMetaObject::invokeMethod(
                    this, [this] { DBQZNavigator1->GetButtons(nbPost)->setFocus(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return true;
    });
    for (QLineEdit* e : {txtMSNV, txtMUCLD, txtMUCTG}) e->installEventFilter(this);

    setDsedit2(&mBLDTG);
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose});
    DBQZNavigator1->setFocusControl(txtMSNV);
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    FormCreate();
}

void TLDTGFORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    for (ds::Query* q : {&d.qDm0, &d.qDm, &d.qDmnh, &d.qDmFull})
        if (!q->isActive()) q->open();
    lNHom_MucC = d.GetSysvarString(QStringLiteral("NHOM_MUCC")).trimmed();
    LUCB->setLookupDataSet(&qBLUONG);
    LUCB->KeyField = LUCB->SearchField = QStringLiteral("MSNV");
    LuDm->setLookupDataSet(&d.qDm);
    LuDm->LuLuDataSet = &d.qDm0;
    LuDm->LookupType = 1;
    LuDm->setFindMode(fmAnyPos);
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
    LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
}

void TLDTGFORM::openMonth()
{
    const fb::Value year(static_cast<int>(dm().M_Nam)), month(lThang);
    for (ds::Query* q : {&qBLUONG, &qBLDTG}) {
        if (q->isActive()) q->close();
        q->setParam(QStringLiteral("PTHANG"), month);
        q->setParam(QStringLiteral("PNAM"), year);
    }
    qBLUONG.open();
    qBLDTG.open();  // its statements come from its columns
    if (mBLDTG.isActive()) mBLDTG.close();
    DdrBLDTG.ProviderDataSet = &qBLDTG;
    DdrBLDTG.AssignCommands(qBLDTG);
    mBLDTG.open();
    mBLDTG.field(QStringLiteral("ID")).setRequired(false);
    mBLDTG.field(QStringLiteral("MSNV")).setLabel(QStringLiteral("mã cán bộ"));
    for (const auto& f : mBLDTG.fields())
        if (f->name().startsWith(QLatin1String("SG_"))) f->setDisplayFormat(ui::kQuantityFormat);
    const std::pair<QLineEdit*, const char*> fields[] = {
        {txtMSNV, "MSNV"}, {txtHo_Ten, "HO_TEN"}, {txtChuc_vu, "CHUC_VU"}, {txtSG_LD, "SG_LD"},
        {txtMUCLD, "MUCLD"}, {txtMUCTG, "MUCTG"}};
    auto bind = [](QLineEdit* box, ds::Dataset& d, const QString& field) {
        const int max = box->maxLength();
        ui::FieldBinding* b = ui::bindField(box, d, field);
        if (max < 32767) box->setMaxLength(qMin(max, box->maxLength()));
        b->onError = [](const QString& m) { vuk::catalogs::notice(m); };
    };
    if (!ui::bindingOf(txtMSNV)) {
        for (const auto& [box, field] : fields) bind(box, mBLDTG, QString::fromLatin1(field));
        for (int fr = 0; fr < 4; ++fr)
            for (int ln = 0; ln < 3; ++ln) bind(txtHours[fr][ln], mBLDTG, hourField(fr, ln));
    }
    showNames();
}

void TLDTGFORM::showNames()
{
    if (!mBLDTG.isActive() || mBLDTG.isEmpty()) {
        txtTen_pb->clear();
        return;
    }
    txtTen_pb->setText(dm().qDmFull
                           .lookup(QStringList{QStringLiteral("STT_NH"), QStringLiteral("MA_HIEU")},
                                   {fb::Value(mBLDTG.field(QStringLiteral("NHOM_PB")).asString().trimmed()),
                                    fb::Value(mBLDTG.field(QStringLiteral("MA_PB")).asString().trimmed())},
                                   QStringLiteral("TEN_HIEU"))
                           .toString());
}

void TLDTGFORM::setBoxesEnabled(bool on)
{
    for (QLineEdit* e : clientArea()->findChildren<QLineEdit*>())
        e->setEnabled(on && e != txtHo_Ten && e != txtChuc_vu && e != txtTen_pb);
}

void TLDTGFORM::FormShow()
{
    setBoxesEnabled(false);
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

void TLDTGFORM::DBQZNavigator1BtnInsert()
{
    mBLDTG.append();
    setBoxesEnabled(true);
    txtMSNV->setFocus();
}

void TLDTGFORM::DBQZNavigator1BtnEdit()
{
    if (mBLDTG.isEmpty()) return;
    if (!mBLDTG.isEditing()) mBLDTG.edit();
    setBoxesEnabled(true);
    txtMSNV->setFocus();
}

void TLDTGFORM::mBLDTGAfterInsert()
{
    mBLDTG.GetAutoInc(mBLDTG);
    mBLDTG.field(QStringLiteral("THANG")).setInt(lThang);
    mBLDTG.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
    mBLDTG.field(QStringLiteral("MUCLD")).setString(QStringLiteral("6105"));
    mBLDTG.field(QStringLiteral("MUCTG")).setString(QStringLiteral("6106"));
    mBLDTG.field(QStringLiteral("NHOM_MUCLD")).setString(QStringLiteral("11"));
    mBLDTG.field(QStringLiteral("NHOM_MUCTG")).setString(QStringLiteral("11"));
    mBLDTG.field(QStringLiteral("SG_LD")).setDecimal(fb::Decimal());
    for (int fr = 0; fr < 4; ++fr)
        for (int ln = 0; ln < 3; ++ln) mBLDTG.field(hourField(fr, ln)).setDecimal(fb::Decimal());
}

bool TLDTGFORM::txtMSNVExit()
{
    if (!mBLDTG.isActive() || !mBLDTG.isEditing()) return true;
    QString code = txtMSNV->text();
    bool force = F5Press;
    const bool ok = LookupCodeEdit(*LUCB, true, QStringLiteral("MSNV"), code,
                                   QStringLiteral("Chọn nhân viên cần nhập truy lĩnh"), force, true);
    F5Press = false;
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok) return false;
    // the month's list stands on the employee, found or chosen
    const fb::Value id = qBLUONG.field(QStringLiteral("ID")).value();
    ds::Field& msnv = mBLDTG.field(QStringLiteral("MSNV"));
    ds::Field& idLuong = mBLDTG.field(QStringLiteral("IDLUONG"));
    if (msnv.asString().trimmed() != code.trimmed()) msnv.setString(code.trimmed());
    if (idLuong.value() != id) idLuong.setValue(id);
    showNames();
    return true;
}

bool TLDTGFORM::itemExit(QLineEdit* box, const QString& field, const QString& groupField)
{
    if (!mBLDTG.isActive() || !mBLDTG.isEditing()) return true;
    TVukDMDFORM& d = dm();
    if (!vuk::payroll::positionCodeGroup(d, lNHom_MucC,
                                         QStringLiteral("Khai báo nhóm mục chi của MLNS trong tham số hệ thống sai"),
                                         QStringLiteral("mục chi của MLNS")))
        return false;
    LuDm->DMSTT_ME = vuk::payroll::parentGroupOf(d, lNHom_MucC);
    QString code = mBLDTG.field(field).asString().trimmed();
    bool force = F5Press;
    const bool ok = LookupCodeEdit(*LuDm, false, QStringLiteral("MA_HIEU"), code, QStringLiteral("Chọn mục cần nhập"),
                                   force, false);
    F5Press = false;
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok || code.trimmed().isEmpty()) {
        box->setFocus();
        return false;
    }
    if (mBLDTG.field(field).asString() != code) mBLDTG.field(field).setString(code);
    if (mBLDTG.field(groupField).asString() != lNHom_MucC) mBLDTG.field(groupField).setString(lNHom_MucC);
    return true;
}

bool TLDTGFORM::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box == txtMSNV || box == txtMUCLD || box == txtMUCTG) {
            ui::commitEditor(box);
            F5Press = true;
            if (box == txtMSNV)
                txtMSNVExit();
            else if (box == txtMUCLD)
                txtMUCLDExit();
            else
                txtMUCTGExit();
            F5Press = false;
            return true;
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}
