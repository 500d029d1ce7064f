/*
 * Opens the editor for one kind of opening balances. openBalanceEditor settles the month first,
 * asking through the two-button chooser only where there is a choice, then builds the editor that
 * fits the kind, gives it the month, loads its balances and runs it modally.
 */
#include "budget/VDUKP1FORM.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "budget/VDUKPForm.h"
#include "budget/VDUTUForm.h"
#include "budget/VcdtkForm.h"
#include "data/VukDMDFORM.h"

TVDUKP1FORM::TVDUKP1FORM(QWidget* parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("Chọn loại số dư kinh phí"));
    auto* lay = new QVBoxLayout(clientArea());
    auto* g = new QGroupBox(QStringLiteral("Nhập số"), clientArea());
    g->setObjectName(QStringLiteral("opgLoai_Du"));
    auto* gl = new QVBoxLayout(g);
    rbNamTruoc = new QRadioButton(QStringLiteral("Số năm trước chuyển sang"), g);
    rbKyTruoc = new QRadioButton(QStringLiteral("Số kỳ trước chuyển sang"), g);
    rbNamTruoc->setChecked(true);
    gl->addWidget(rbNamTruoc);
    gl->addWidget(rbKyTruoc);
    lay->addWidget(g);
    connect(btChapNhan, &QPushButton::clicked, this, &QDialog::accept);
    connect(btHuyBo, &QPushButton::clicked, this, &QDialog::reject);
}

int TVDUKP1FORM::opgLoai_Du() const
{
    return rbKyTruoc->isChecked() ? 1 : 0;
}

namespace vuk::budget {

void openBalanceEditor(BalanceKind kind, QWidget* parent)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    qint16 month = 1;
    // Account balances stay at month 1 without a question. The other kinds skip it when the
    // current month is 1, as both answers would then give the same month.
    if (kind != BalanceKind::Accounts && dm.M_THANG_HT != 1) {
        TVDUKP1FORM chooser(parent);
        if (kind == BalanceKind::Advances) chooser.setWindowTitle(QStringLiteral("Chọn loại số dư tạm ứng"));
        if (chooser.exec() != QDialog::Accepted) return;
        // With M_THANG_HT = 4, the first button gives month 1 and the second month 4.
        month = chooser.opgLoai_Du() == 0 ? 1 : dm.M_THANG_HT;
    }
    std::unique_ptr<TBalanceForm> f;
    if (kind == BalanceKind::Accounts)
        f = std::make_unique<TVcdtkForm>(parent);
    else if (kind == BalanceKind::Funds)
        f = std::make_unique<TVDUKPForm>(parent);
    else
        f = std::make_unique<TVDUTUForm>(parent);
    f->M_Thang = month;
    f->openBalances();
    f->exec();
}

}  // namespace vuk::budget
