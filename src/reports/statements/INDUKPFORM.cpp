/*
 * Lists the balances that PKCDUKP2 returns for a kind of funding picked in cboSo, split by the
 * details that are ticked. The constructor fills the list from the data module's qDmMau and stores
 * code and name with each entry; FormShow picks a default. cmdChap_NhanClick reads the entry
 * again, turns its code into a report line with columnOf, binds the five boxes as flags and prints
 * the result. The year is the data module's M_Nam, as the form has no period of its own.
 */
#include "reports/statements/INDUKPFORM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStringList>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/statements/StatementDocs.h"

namespace {

// Zero and null amounts are dropped in the SQL, so a kind whose balances are all zero ends in the
// no-data message.
const char* kKcDuKp =
    "SELECT TK, MA_CLK, MA_SO1, MA_SO2, MA_SO3, TIEN FROM PKCDUKP2(:PNAM, :PMA_BC, :PMA_COT, :PINTK, "
    ":PINMA_SO1, "
    ":PINMA_SO2, :PINMA_SO3, :PINMA_CLK) WHERE TIEN <> 0";

}  // namespace

TINDUKPFORM::TINDUKPFORM(QWidget* parent) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qKetQua.setSql(QString::fromLatin1(kKcDuKp));
    ownDataset(&qKetQua);
    auto* lay = new QGridLayout(clientArea());
    lbSo = new QLabel(QStringLiteral("Loại kinh phí"), clientArea());
    cboSo = new QComboBox(clientArea());
    cboSo->setObjectName(QStringLiteral("cboSo"));
    lay->addWidget(lbSo, 0, 0);
    lay->addWidget(cboSo, 0, 1);
    // Each entry holds the address of the member pointer, so the loop below can create the box and
    // store it in the form. The order here is the order on screen.
    struct Box {
        QCheckBox** box;
        const char* name;
        const char* caption;
        bool ticked;
    } boxes[] = {{&chkInTk, "chkInTk", "In tài khoản", true},
                 {&ChkInMA_So1, "ChkInMA_So1", "In chi tiết thứ nhất", true},
                 {&ChkInMA_SO2, "ChkInMA_SO2", "In chi tiết thứ hai", false},
                 {&ChkInMA_SO3, "ChkInMA_SO3", "In chi tiết thứ ba", false},
                 {&ChkInMA_CLK, "ChkInMA_CLK", "In C/L/K", false}};
    // Row 0 is taken by the list of kinds.
    int row = 1;
    for (const Box& b : boxes) {
        *b.box = new QCheckBox(QString::fromUtf8(b.caption), clientArea());
        (*b.box)->setObjectName(QLatin1String(b.name));
        (*b.box)->setChecked(b.ticked);
        lay->addWidget(*b.box, row++, 1);
    }
    // The kinds the dispatcher reopened the data module's list with.
    ds::Query& m = VukDMDFORM->qDmMau;
    // If the data module's list is not open, cboSo stays empty and cmdChap_NhanClick stops with
    // its warning.
    if (m.isActive()) {
        const int ma = m.field(QStringLiteral("MA_BC")).index();
        const int ten = m.field(QStringLiteral("TEN_BC")).index();
        // The item data is code first, name second; cboSoPropertiesChange and cmdChap_NhanClick
        // read it by those positions.
        for (int r = 0; r < m.recordCount(); ++r)
            cboSo->addItem(m.valueAt(r, ten).toString() + QStringLiteral("  (") +
                               m.valueAt(r, ma).toString() + QLatin1Char(')'),
                           QStringList{m.valueAt(r, ma).toString(), m.valueAt(r, ten).toString()});
    }
    // Connected after the list is filled, because adding the first item already changes the
    // current index and would call the handler during construction.
    connect(cboSo, &QComboBox::currentIndexChanged, this, [this] { cboSoPropertiesChange(); });
}

void TINDUKPFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TINDUKPFORM::FormShow()
{
    // The third kind of the list, whatever its code.
    if (cboSo->count() > 2) cboSo->setCurrentIndex(2);
    // Called directly because setCurrentIndex sends no signal when the index is already 2, and a
    // list of fewer than three entries skips it altogether.
    cboSoPropertiesChange();
    cboSo->setFocus();
}

void TINDUKPFORM::cboSoPropertiesChange()
{
    // value(0) gives an empty string when nothing is selected, which is what cmdChap_NhanClick
    // tests for.
    const QStringList k = cboSo->currentData().toStringList();
    lMA_Bc = k.value(0);
}

QString TINDUKPFORM::columnOf(const QString& maBc)
{
    if (maBc == QLatin1String("4H") || maBc.left(2) == QLatin1String("5H")) return QStringLiteral("18");
    if (maBc == QLatin1String("F021A")) return QStringLiteral("22");
    if (maBc == QLatin1String("10H")) return QStringLiteral("11");
    if (maBc == QLatin1String("B07H1")) return QStringLiteral("13");
    return QString();
}

bool TINDUKPFORM::cmdChap_NhanClick()
{
    const QStringList k = cboSo->currentData().toStringList();
    // Code and name are taken from the same entry, so the title always belongs to the kind that
    // was queried.
    lMA_Bc = k.value(0);
    const QString tenBc = k.value(1);
    if (lMA_Bc.isEmpty()) {
        QzMessageBox(mbOK, QStringLiteral("Chưa chọn loại kinh phí"), mtWarning, {mbOK},
                     QStringLiteral("Chú ý"));
        cboSo->setFocus();
        return false;
    }
    qKetQua.close();
    qKetQua.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    qKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    qKetQua.setParam(QStringLiteral("PMA_COT"), fb::Value(columnOf(lMA_Bc)));
    const std::pair<const char*, QCheckBox*> flags[] = {{"PINTK", chkInTk},
                                                        {"PINMA_SO1", ChkInMA_So1},
                                                        {"PINMA_SO2", ChkInMA_SO2},
                                                        {"PINMA_SO3", ChkInMA_SO3},
                                                        {"PINMA_CLK", ChkInMA_CLK}};
    // Ticked boxes go in as 1 and the others as 0. With the starting ticks, PINTK and PINMA_SO1
    // are 1 and the remaining three are 0.
    for (const auto& [p, box] : flags)
        qKetQua.setParam(QLatin1String(p), fb::Value(box->isChecked() ? 1 : 0));
    // The query runs before the base handler, so a failed or empty result ends the run without
    // preparing a report.
    if (!openReportData({&qKetQua})) return false;
    if (qKetQua.recordCount() == 0) {
        statements::sayNoData();
        return false;
    }
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    // The title is two lines, the fixed text and the name of the chosen kind, parted by a carriage
    // return.
    rp.setMemoText(QStringLiteral("txtTITLE"),
                   UpperCaseVN(QStringLiteral("Số dư kinh phí chuyển năm sau") + QLatin1Char('\r') + tenBc));
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"),
                   UpperCaseVN(QStringLiteral("Năm ") + QString::number(VukDMDFORM->M_Nam)));
    return showReport();
}
