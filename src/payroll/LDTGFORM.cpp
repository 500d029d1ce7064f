/*
 * Builds the entry form for monthly night-work and overtime hours on top of TPayrollMonthForm,
 * which supplies the employee box, the navigator, the opening of the month and the item lookup.
 * This class adds the night-hours box, two item codes and a grid of four frames by three hour
 * lines. One pair of indexes, frame and line, drives the captions, the box names and the BLDTG
 * fields, so the three must keep the same order. New lines get their starting values in
 * mBLDTGAfterInsert.
 */
#include "payroll/LDTGFORM.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/ui/Format.h"

using vuk::dm;

namespace {

// The order is fixed by hourField: the first two frames are day, the last two night, and within
// each pair the one without rest in lieu comes first.
const char* const kFrames[4] = {
    "Làm thêm giờ vào ban ngày không nghỉ bù ", "Làm thêm giờ vào ban ngày có nghỉ bù ",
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
    : TPayrollMonthForm(parent, QStringLiteral("TLDTGFORM"),
                        QStringLiteral("Nhập số liệu làm đêm, thêm giờ hàng tháng"), QStringLiteral("BLDTG"),
                        QStringLiteral("MSNV"), QStringLiteral("MSNV"))
{
    // Hooked to the dataset, so the defaults are filled as part of the insert, before the user
    // reaches the boxes.
    mBLDTG.afterInsert = [this](ds::Dataset&) { mBLDTGAfterInsert(); };

    resize(900, 560);
    txtSG_LD = edit("txtSG_LD");
    row(2, 0, QStringLiteral("Số giờ làm việc vào ban đêm"), txtSG_LD);
    txtMUCLD = edit("txtMUCLD");
    txtMUCTG = edit("txtMUCTG");
    row(3, 0, QStringLiteral("T.mục làm đêm"), txtMUCLD);
    row(3, 2, QStringLiteral("T.mục làm thêm giờ"), txtMUCTG);
    for (QLineEdit* e : {txtMUCLD, txtMUCTG}) vuk::upperCase(e);
    auto* frames = new QGridLayout;
    lay->addLayout(frames);
    for (int fr = 0; fr < 4; ++fr) {
        auto* box = new QGroupBox(QString::fromUtf8(kFrames[fr]), clientArea());
        auto* g = new QGridLayout(box);
        for (int ln = 0; ln < 3; ++ln) {
            auto* e = new QLineEdit(box);
            e->setObjectName(QStringLiteral("txt") + hourField(fr, ln));
            // bind() keeps this limit when the binding would allow a longer text.
            e->setMaxLength(10);
            e->setMaximumWidth(100);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* l = new QLabel(QString::fromUtf8(kLines[ln]), box);
            l->setBuddy(e);
            g->addWidget(l, ln, 0);
            g->addWidget(e, ln, 1);
            txtHours[fr][ln] = e;
        }
        // Two frames to a row: frame 2 goes to row 1, column 0, so day stands above night.
        frames->addWidget(box, fr / 2, fr % 2);
    }
    lay->addStretch(1);
    txtSG_LD->setMaxLength(10);
    txtSG_LD->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    addCodeBox(txtMUCLD, [this] { return txtMUCLDExit(); });
    addCodeBox(txtMUCTG, [this] { return txtMUCTGExit(); });
    addCheck(txtHours[3][2], [this] {
        // the last hour box hands over to Save, after the focus move under way
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMetaObject::invokeMethod(
                    this, [this] { DBQZNavigator1->GetButtons(nbPost)->setFocus(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        // Leaving the box is not refused; this check exists for the focus move alone.
        return true;
    });
    // Called here because the base constructor does not call it; without it the lookups have no
    // dataset and lNHom_MucC stays empty.
    FormCreate();
}

// Called by openMonth after each opening of the month. The display formats are set each time,
// while the boxes are bound on the first opening alone.
void TLDTGFORM::bindLines(bool bindBoxes)
{
    for (const auto& f : mBLDTG.fields())
        if (f->name().startsWith(QLatin1String("SG_"))) f->setDisplayFormat(ui::kQuantityFormat);
    if (!bindBoxes) return;
    bind(txtSG_LD, QStringLiteral("SG_LD"));
    bind(txtMUCLD, QStringLiteral("MUCLD"));
    bind(txtMUCTG, QStringLiteral("MUCTG"));
    for (int fr = 0; fr < 4; ++fr)
        for (int ln = 0; ln < 3; ++ln) bind(txtHours[fr][ln], hourField(fr, ln));
}

// Gives a new line its ID, then the month and year on show, the same two values qLines selects by.
// A line with other values would be missing when the month is opened again.
void TLDTGFORM::mBLDTGAfterInsert()
{
    mBLDTG.GetAutoInc(mBLDTG);
    mBLDTG.field(QStringLiteral("THANG")).setInt(lThang);
    mBLDTG.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
    // Starting codes that the user may change. When an item box is left, itemExit puts lNHom_MucC
    // in the group field if it differs from the group set here.
    mBLDTG.field(QStringLiteral("MUCLD")).setString(QStringLiteral("6105"));
    mBLDTG.field(QStringLiteral("MUCTG")).setString(QStringLiteral("6106"));
    mBLDTG.field(QStringLiteral("NHOM_MUCLD")).setString(QStringLiteral("11"));
    mBLDTG.field(QStringLiteral("NHOM_MUCTG")).setString(QStringLiteral("11"));
    mBLDTG.field(QStringLiteral("SG_LD")).setDecimal(fb::Decimal());
    // Gives each of the twelve hour fields a value, so that a new line does not carry unset hours.
    for (int fr = 0; fr < 4; ++fr)
        for (int ln = 0; ln < 3; ++ln) mBLDTG.field(hourField(fr, ln)).setDecimal(fb::Decimal());
}
