/*
 * Runs PGIAYBAO for a period, filters and a pair of account patterns, then sends the rows down one
 * of two output paths chosen by lLoai_Bc. The constructor builds the controls and the fields of
 * THAMSO, and FormCreate gives it one row with the names that stay the same between runs.
 * cmdChap_NhanClick opens the query and either completes that row and merges it with the result
 * into a document, or fills the memos of the report. lLoai_Bc starts at 0, which stands for no
 * account family, so it has to be set before the run.
 */
#include "reports/statements/GIAYBAOFORM.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/StatementDocs.h"

using FT = fb::FieldType;

namespace {

const char* kGiayBao =
    "SELECT * FROM PGIAYBAO(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PTK1, :PTK2, :PLOAISL)";

}  // namespace

TGIAYBAOFORM::TGIAYBAOFORM(QWidget* parent) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qKetQua.setSql(QString::fromLatin1(kGiayBao));
    ownDataset(&qKetQua);
    THAMSO.setObjectName(QStringLiteral("THAMSO"));
    for (const char* f : {"TEN_CQ2", "TEN_CQX", "TIEU_DE", "THOI_GIAN", "NLB", "TEN_NLB", "KTT", "TEN_KTT",
                          "TTDV", "TEN_TTDV", "TEN_DV", "TEN_NKP"})
        THAMSO.addField(QString::fromLatin1(f), FT::String);
    THAMSO.addField(QStringLiteral("TIEN"), FT::Decimal, 0, 4);
    for (const char* f : {"NAM", "NGAY", "THANG", "NAM2"})
        THAMSO.addField(QString::fromLatin1(f), FT::Integer);

    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS1 = new TFMS(clientArea());
    TFMS1->setObjectName(QStringLiteral("TFMS1"));
    lay->addWidget(TFMS1);
    auto* row = new QGridLayout;
    lbTitle = new QLabel(QStringLiteral("Tiêu đề"), clientArea());
    txtTitle = new QLineEdit(clientArea());
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    row->addWidget(lbTitle, 0, 0);
    row->addWidget(txtTitle, 0, 1);
    lay->addLayout(row);
    // Comes last because it opens THAMSO and writes to the fields added above.
    FormCreate();
}

void TGIAYBAOFORM::FormCreate()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    THAMSO.open();
    THAMSO.append();
    THAMSO.field(QStringLiteral("TEN_CQ2")).setString(dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")));
    // Each of these fields has the same name as the system variable it is filled from, so one
    // string serves both lookups.
    for (const char* f : {"NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        THAMSO.field(QString::fromLatin1(f)).setString(dm.GetSysvarString(QString::fromLatin1(f)));
    // The preparer is the one signed in, as on every other report.
    THAMSO.field(QStringLiteral("TEN_NLB")).setString(dm.M_HO_TEN);
    THAMSO.field(QStringLiteral("NAM")).setInt(dm.M_Nam);
    THAMSO.post();
}

void TGIAYBAOFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TGIAYBAOFORM::FormShow()
{
    TFMS1->LuTk->DataReadOnly = true;
    TFMS1->LuTk->showNavigator = false;
    TFTG21->spnQui->setFocus();
}

std::pair<fb::Value, fb::Value> TGIAYBAOFORM::accountPatterns(int kind, const QString& account)
{
    // A pattern ends in % to take in a whole family, and kind 4 joins five of them with a bar.
    // Kind 3 passes the typed code trimmed and without a %, so " 46121 " becomes "46121". A
    // pattern that a kind does not need is null, and an unknown kind gets two nulls.
    switch (kind) {
        case 1:
            return {fb::Value(QStringLiteral("46121%")), fb::Value(QStringLiteral("46114%"))};
        case 2:
            return {fb::Value(QStringLiteral("46128%")), fb::Value()};
        case 3:
            return {fb::Value(account.trimmed()), fb::Value()};
        case 4:
            return {fb::Value(QStringLiteral("4612%|4411%|4412%|4621%|4622%")), fb::Value()};
        default:
            return {fb::Value(), fb::Value()};
    }
}

bool TGIAYBAOFORM::cmdChap_NhanClick()
{
    // The document carries the day of the run, not of the period. One reading keeps day, month and
    // year consistent even around midnight.
    const QDate today = QDate::currentDate();
    // Kinds 1 to 3 stop here without an account; kind 4 runs with the box empty.
    if (lLoai_Bc >= 1 && lLoai_Bc <= 3 && books::accountMissing(TFMS1->txtTk)) return false;
    if (!TFTG21->CheckNgay()) return false;

    qKetQua.close();
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS1, true);
    const auto [tk1, tk2] = accountPatterns(lLoai_Bc, TFMS1->txtTk->text());
    qKetQua.setParam(QStringLiteral("PTK1"), tk1);
    qKetQua.setParam(QStringLiteral("PTK2"), tk2);
    qKetQua.setParam(QStringLiteral("PLOAISL"), fb::Value(int(lLoai_Bc)));
    if (!openReportData({&qKetQua})) return false;
    // Tested before either output path, so an empty result leaves THAMSO unchanged and opens no
    // report.
    if (qKetQua.recordCount() == 0) {
        statements::sayNoData();
        return false;
    }

    // Kinds 3 and 4 return from this block and never reach the base handler or rp. Their total is
    // added up here from NO_TIEN: rows of 1200 and 300 give a TIEN of 1500.
    if (lLoai_Bc == 3 || lLoai_Bc == 4) {
        fb::Decimal total;
        const int tien = qKetQua.field(QStringLiteral("NO_TIEN")).index();
        for (int r = 0; r < qKetQua.recordCount(); ++r) total += qKetQua.valueAt(r, tien).toDecimal();
        // Edits the single row FormCreate posted, so the names stored there stay and a repeated
        // run overwrites the earlier amounts and dates.
        THAMSO.edit();
        THAMSO.field(QStringLiteral("THOI_GIAN")).setString(TFTG21->lTieuDe2);
        THAMSO.field(QStringLiteral("TIEN")).setValue(fb::Value(total));
        THAMSO.field(QStringLiteral("TEN_DV"))
            .setString((lLoai_Bc == 3 ? TFMS1->txtTen_So1 : TFMS1->txtTen_Dv)->text().trimmed());
        THAMSO.field(QStringLiteral("NGAY")).setInt(today.day());
        THAMSO.field(QStringLiteral("THANG")).setInt(today.month());
        THAMSO.field(QStringLiteral("NAM2")).setInt(today.year());
        THAMSO.post();
        // Both sources are locals passed by address, so they must outlive the merge; mergeAndShow
        // is called while they are still in scope.
        const rpt::DatasetSource head(THAMSO), rows(qKetQua);
        return statements::mergeAndShow(
            this, statements::xlsTemplate(QStringLiteral("TBCHV.RTF")),
            {{QStringLiteral("THAMSO"), &head}, {QStringLiteral("qKetQua"), &rows}}, QStringLiteral("DOC"),
            10, QString());
    }

    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    auto t = [](const QLineEdit* e) { return e->text().trimmed(); };
    // Only filled boxes add a line. With a chapter and a funding source typed, the text is two
    // lines parted by a carriage return; with none it is empty.
    QStringList filters;
    if (!t(TFMS1->txtMa_Clk).isEmpty())
        filters << QStringLiteral("Chương, loại, khoản: ") + t(TFMS1->txtMa_Clk);
    if (!t(TFMS1->txtMa_Ctmt).isEmpty())
        filters << QStringLiteral("Chương trình mục tiêu: ") + t(TFMS1->txtMa_Ctmt);
    if (!t(TFMS1->txtMa_Nv).isEmpty()) filters << QStringLiteral("Nguồn vốn: ") + t(TFMS1->txtMa_Nv);
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2, filters.join(QLatin1Char('\r')));
    rp.setMemoText(QStringLiteral("txtKINHGUI"), QStringLiteral("Kính gửi: ") + t(TFMS1->txtTen_Dv));
    return showReport();
}
