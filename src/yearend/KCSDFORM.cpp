/*
 * Runs the year-end procedures as a list of steps that stand or fall together. Each dialog turns
 * its button click into steps and hands them to runSteps, which executes them in one transaction
 * through runQuietly and reports a failure itself, so the callers simply return on false. Only
 * after true do they show the closing message and accept the dialog; after a failed run it stays
 * open.
 */
#include "yearend/KCSDFORM.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Transaction.h"
#include "yearend/YearEndCommon.h"

namespace vuk::yearend {

TYearRunForm::TYearRunForm(int year, QWidget* parent) : TBaseForm(parent)
{
    auto* grid = new QGridLayout(clientArea());
    auto* label = new QLabel(QStringLiteral("Năm"), clientArea());
    spnNam = new QSpinBox(clientArea());
    spnNam->setObjectName(QStringLiteral("spnNam"));
    spnNam->setRange(1900, 2100);
    spnNam->setValue(year);
    // The box only shows the year: the steps take theirs from M_Nam, not from here.
    spnNam->setEnabled(false);
    label->setBuddy(spnNam);
    grid->addWidget(label, 0, 0);
    grid->addWidget(spnNam, 0, 1);
    grid->setColumnStretch(2, 1);
}

bool TYearRunForm::runSteps(const std::vector<Step>& steps, const QString& undone)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    ShowBusySplash(QStringLiteral("Đang thực hiện..."));
    const Step* at = nullptr;
    const auto error = runQuietly(dm, [&](fb::Transaction& t) {
        for (const Step& s : steps) {
            // Noted before the call, so that after an error it still points at the step that
            // failed. It stays null when the error comes before the first step, and the message
            // then has no caption.
            at = &s;
            dm.Cnn.executeProcedure(s.procedure, {{QStringLiteral("PNAM"), fb::Value(s.year)}}, &t);
        }
    });
    HideBusySplash();
    if (!error) return true;
    QzMessageBox(mbOK, (at ? at->caption : QString()) + QStringLiteral(":\r") + *error + undone, mtError,
                 {mbOK}, QStringLiteral("Chú ý"));
    return false;
}

}  // namespace vuk::yearend

// The box shows the year being filled: with M_Nam 2024 it reads 2025.
TKCSDFORM::TKCSDFORM(QWidget* parent) : TYearRunForm(VukDMDFORM->M_Nam + 1, parent)
{
    setObjectName(QStringLiteral("KCSDFORM"));
    setWindowTitle(QStringLiteral("Chuyển số dư sang năm sau"));
    connect(btChapNhan, &QPushButton::clicked, this, [this] { btChapNhanClick(); });
}

void TKCSDFORM::btChapNhanClick()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    const int year = dm.M_Nam, next = year + 1;
    // With M_Nam 2024, PNAMMOI gets 2025 while both carry procedures get 2024, the year they carry
    // from. The new year comes first because the balances are carried into it.
    if (!runSteps({{QStringLiteral("Tạo năm ") + QString::number(next), QStringLiteral("PNAMMOI"), next},
                   {QStringLiteral("Chuyển số dư tài khoản"), QStringLiteral("PKCSODUTK"), year},
                   {QStringLiteral("Chuyển số dư kinh phí, tạm ứng"), QStringLiteral("PKCDUKP"), year}},
                  QStringLiteral("\rChưa chuyển gì sang năm ") + QString::number(next)))
        return;
    // the balances typed into the next year were kept beside the carried ones
    const auto typed = dm.Cnn.selectOne(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM CDTK WHERE NAM = :N AND NAM_KC IS NULL) + "
                       "(SELECT COUNT(*) FROM DUKP WHERE NAM = :N AND NAM_KC IS NULL) + "
                       "(SELECT COUNT(*) FROM DUTU WHERE NAM = :N AND NAM_KC IS NULL) FROM RDB$DATABASE"),
        {{QStringLiteral("N"), fb::Value(next)}});
    QString text = QStringLiteral("Đã thực hiện xong");
    // The query adds up the rows of three tables in one number; the extra line appears only above
    // zero, and a missing result counts as zero.
    if (const qint64 n = typed ? typed->value(0).toInt64() : 0; n > 0)
        text += QStringLiteral("\rNăm ") + QString::number(next) + QStringLiteral(" có ") +
                QString::number(n) + QStringLiteral(" số dư nhập tay được giữ lại");
    QzMessageBox(mbOK, text, mtInformation, {mbOK}, QStringLiteral("Chú ý"));
    accept();
}

TNNNTFORM::TNNNTFORM(QWidget* parent) : TYearRunForm(VukDMDFORM->M_Nam, parent)
{
    setObjectName(QStringLiteral("NNNTFORM"));
    setWindowTitle(QStringLiteral("Chuyển 4612->4611, 6612->6611"));
    connect(btChapNhan, &QPushButton::clicked, this, [this] { btChapNhanClick(); });
}

void TNNNTFORM::btChapNhanClick()
{
    const int year = VukDMDFORM->M_Nam;
    // lLoai 1 posts, any other value deletes.
    const bool post = lLoai == 1;
    if (!runSteps({{post ? QStringLiteral("Chuyển 4612->4611, 6612->6611")
                         : QStringLiteral("Xóa chuyển 4612->4611, 6612->6611"),
                    post ? QStringLiteral("PDKNNNT") : QStringLiteral("PDKXOANNNT"), year}}))
        return;
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, QStringLiteral("Chú ý"));
    accept();
}
