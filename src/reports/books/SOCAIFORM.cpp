/*
 * Prints the account books, either for one chosen account or for all accounts in one report. A run
 * checks its input, takes the base step, sets the query texts and parameters from the period and
 * filter frames, opens the data, binds it as "SODU" (balances) and "rDS" (entries) and fills the
 * memos. Entries are read through statement sources. The single-account book joins two balance
 * reads into one row, so that its opening is ready before the period has been summed.
 */
#include "reports/books/SOCAIFORM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/StatementSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// A FROM item without the word FROM; both entrySql versions end with it, so the plain book and the
// unit book bind the same parameters. No ORDER BY follows, so the rows come in the order the
// procedure returns them, which PORDERBY selects.
const char* kSoCai2 =
    "SOCAI2(:PMA_DV2, :CHECKNO, :CHECKCO, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, "
    ":PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PORDERBY, :PLOAISL, :PLOAI_DG)";

// The entry columns the book templates of these forms may print (SOCAI, SOCHITIET, SOQUY, SOCAINT,
// SOCAISL), the content apart: the unit book gives its own. The long texts no template prints
// (description, payer, unit name) stay in the database.
const std::initializer_list<const char*> kSoCai2Columns = {
    "SO_CT",   "NGAY_CT",  "NGAY_HT",  "TK_DU",     "LOAI_PS",  "PS_NO",  "PS_CO",
    "PS_NO_L", "PS_CO_L",  "PS_NO_NT", "PS_CO_NT",  "GIA",      "TY_GIA", "DU_NO2",
    "DU_CO2",  "DU_NO2_L", "DU_CO2_L", "DU_NO2_NT", "DU_CO2_NT"};

// The balances the templates print: opening, period, year to date and closing, in money, quantity
// and foreign currency.
const char* kPdu1tk =
    "SELECT DU_NO1, DU_CO1, PS_NO, PS_CO, LK_NO, LK_CO, DU_NO2, DU_CO2, DU_NO1_L, DU_CO1_L, PS_NO_L, "
    "PS_CO_L, LK_NO_L, LK_CO_L, DU_NO2_L, DU_CO2_L, DU_NO1_NT, DU_CO1_NT, PS_NO_NT, PS_CO_NT, LK_NO_NT, "
    "LK_CO_NT, DU_NO2_NT, DU_CO2_NT "
    "FROM PDU1TK(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)";

// The opening balances alone: PDU1TK up to the day before the period reads no line of it.
const char* kPdu1tkOpening =
    "SELECT DU_NO1, DU_CO1, DU_NO1_L, DU_CO1_L, DU_NO1_NT, DU_CO1_NT "
    "FROM PDU1TK(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)";

// The balances row of a book: the opening from its own read, every other figure from the period's.
class Balances final : public rpt::DataSource {
public:
    // Matches the columns by name, so both sources must already know their fields. DU_NO1_L is
    // field 8 of the period and column 2 of the opening, so from_[8] is 2; PS_NO, field 2, is
    // missing from the opening and gets -1. A column added to kPdu1tkOpening is then taken from
    // the opening without a change here, provided kPdu1tk has it too.
    Balances(std::shared_ptr<rpt::StatementSource> opening, std::shared_ptr<rpt::StatementSource> period)
        : opening_(std::move(opening)), period_(std::move(period))
    {
        for (int f = 0; f < period_->fieldCount(); ++f)
            from_.push_back(opening_->fieldIndex(period_->fieldName(f)));
    }
    // Rows are counted on the opening, so asking for them does not touch the period's read. The
    // row number is passed on unchanged to either source, which relies on both returning the same
    // rows.
    int rowCount() const override { return opening_->rowCount(); }
    bool hasRow(int row) const override { return opening_->hasRow(row); }
    // The fields are described by the period, whose select list includes every column of the
    // opening.
    int fieldCount() const override { return period_->fieldCount(); }
    QString fieldName(int field) const override { return period_->fieldName(field); }
    rpt::FieldKind fieldKind(int field) const override { return period_->fieldKind(field); }
    QVariant value(int row, int field) const override
    {
        // The period's source is asked only for a column the opening lacks; printing an opening
        // balance therefore does not start its read.
        return from_[field] >= 0 ? opening_->value(row, from_[field]) : period_->value(row, field);
    }
    rpt::Value cell(int row, int field) const override
    {
        // Must choose the source exactly as value does, or the two would disagree on a figure.
        return from_[field] >= 0 ? opening_->cell(row, from_[field]) : period_->cell(row, field);
    }
    // Passed to the period's source alone, the one of the two whose read is put off until a band
    // needs it.
    void endReading(bool complete) override { period_->endReading(complete); }

private:
    std::shared_ptr<rpt::StatementSource> opening_, period_;
    std::vector<int> from_;  // per field: the opening's column, -1 for the period's own
};

// The balances of every account of the period, one row per account and balance side.
const char* kSoDuX =
    "SELECT P.TK AS MA_DT, P.DANG_DU, SUM(P.DU_NO1) AS DU_NO1, SUM(P.DU_CO1) AS DU_CO1, "
    "SUM(P.PS_NO) AS PS_NO, SUM(P.PS_CO) AS PS_CO, SUM(P.LK_NO) AS LK_NO, SUM(P.LK_CO) AS LK_CO, "
    "SUM(P.DU_NO2) AS DU_NO2, SUM(P.DU_CO2) AS DU_CO2, T.TEN_HIEU AS TEN_DT "
    "FROM PCDTKCT(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE) P "
    "LEFT JOIN DMTK T ON T.NAM = :PNAM AND T.MA_HIEU = P.TK "
    "GROUP BY P.TK, P.DANG_DU, T.TEN_HIEU ORDER BY 1";

// TK ties each entry to its account's section.
const char* kSoCaiX =
    "SELECT TK, SO_CT, NGAY_CT, NGAY_HT, TK_DU, NOI_DUNG, PS_NO, PS_CO FROM SOCAIX(:PMA_DV2, :PNAM, :PNGAY1, "
    ":PNGAY2, :MA_DT, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV) "
    "ORDER BY TK, NGAY_CT, SO_CTN";

// Returns a layout that has no parent until the caller adds it to its own; the label and the box
// belong to area from the start. They are handed back through the reference arguments. The box is
// named here, while the label's name differs from form to form and is set by the caller.
QGridLayout* titleRow(QWidget* area, QLabel*& label, const QString& caption, QLineEdit*& box)
{
    auto* lay = new QGridLayout;
    label = new QLabel(caption, area);
    box = new QLineEdit(area);
    box->setObjectName(QStringLiteral("txtTitle"));
    lay->addWidget(label, 0, 0);
    lay->addWidget(box, 0, 1);
    return lay;
}

}  // namespace

// ---- TSOCAIFORM ----------------------------------------------------------------------------

TSOCAIFORM::TSOCAIFORM(QWidget* parent)
    : TBASERPForm(parent),
      qKetQua(VukDMDFORM->Cnn),
      qSoDu(VukDMDFORM->Cnn),
      qDauKy(VukDMDFORM->Cnn),
      rKetQua(std::make_shared<rpt::StatementSource>()),
      rDauKy(std::make_shared<rpt::StatementSource>()),
      rSoDu(std::make_shared<rpt::StatementSource>())
{
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qSoDu.setObjectName(QStringLiteral("qSoDu"));
    qDauKy.setObjectName(QStringLiteral("qDauKy"));
    ownDataset(&qKetQua);
    ownDataset(&qSoDu);
    ownDataset(&qDauKy);
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    lay->addWidget(TFTG21);
    TFMS1 = new TFMS(clientArea());
    TFMS1->setObjectName(QStringLiteral("TFMS1"));
    lay->addWidget(TFMS1);
    lay->addLayout(titleRow(clientArea(), lbTitle, QStringLiteral("Tiêu đề"), txtTitle));
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    chkLoai_Dg = new QCheckBox(QStringLiteral("Lấy theo nội dung"), clientArea());
    chkLoai_Dg->setObjectName(QStringLiteral("chkLoai_Dg"));
    // Hidden and unchecked at first, yet the run still reads it: PLOAI_DG stays null unless the
    // box gets checked.
    chkLoai_Dg->hide();
    lay->addWidget(chkLoai_Dg);
}

void TSOCAIFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // Skipping them keeps the focus where the user left it.
    if (!e->spontaneous()) FormShow();
}

void TSOCAIFORM::FormShow()
{
    // Set at each show the program makes, not in the constructor: the account lookup serves for
    // choosing only, without editing or navigator.
    TFMS1->LuTk->DataReadOnly = true;
    TFMS1->LuTk->showNavigator = false;
    TFTG21->spnQui->setFocus();
}

int TSOCAIFORM::orderOf(const QString& account, const QString& side)
{
    return books::orderOf(account, side);
}

// The answer depends on the template held by rp, so it is valid only for the report now loaded.
QString TSOCAIFORM::printedColumns() const
{
    return books::printedColumns(rp, kSoCai2Columns);
}

QString TSOCAIFORM::entrySql() const
{
    // printedColumns ends each name with a comma, so NOI_DUNG closes the list and the statement
    // stays valid even when no other column is printed. A template with SO_CT and PS_NO gives
    // "SELECT SO_CT, PS_NO, NOI_DUNG FROM SOCAI2(...)".
    return QStringLiteral("SELECT ") + printedColumns() + QStringLiteral("NOI_DUNG FROM ") +
           QString::fromLatin1(kSoCai2);
}

QString TSOCAIDVFORM::entrySql() const
{
    // In SQL, joining text with null gives null, so each side is tested first. Content "A" and
    // unit "B" give "A - B"; if one is null the other stands alone, and two nulls give null. The
    // result keeps the name NOI_DUNG, so the same template field prints it.
    return QStringLiteral("SELECT ") + printedColumns() +
           QStringLiteral(
               "CAST(CASE WHEN NOI_DUNG IS NULL THEN TEN_DV WHEN TEN_DV IS NULL THEN NOI_DUNG "
               "ELSE NOI_DUNG || ' - ' || TEN_DV END AS VARCHAR(600)) AS NOI_DUNG FROM ") +
           QString::fromLatin1(kSoCai2);
}

QString TSOCAIFORM::doiTuong() const
{
    return books::describeFilters(*TFMS1, books::Description::A);
}

// The account and the period are checked before the base step, so a run refused there has changed
// no query.
bool TSOCAIFORM::cmdChap_NhanClick()
{
    const QString tk = TFMS1->txtTk->text().trimmed();
    if (tk.isEmpty()) {
        QzMessageBox(mbOK, QStringLiteral("Chưa chọn tài khoản"), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        TFMS1->txtTk->setFocus();
        return false;
    }
    if (!TFTG21->CheckNgay()) return false;
    if (!TBASERPForm::cmdChap_NhanClick()) return false;

    qKetQua.close();
    // The text is built anew in each run because its column list follows the loaded template.
    qKetQua.setSql(entrySql());
    qKetQua.setParam(QStringLiteral("PLOAISL"), fb::Value(int(lLoaiSl)));
    // The value 2 needs both conditions: with lLoaiSl at 1, a checked box still sends null.
    qKetQua.setParam(QStringLiteral("PLOAI_DG"),
                     lLoaiSl == 0 && chkLoai_Dg->isChecked() ? fb::Value(2) : fb::Value());
    // The account's balance side decides whether debit or credit entries come first within a day.
    qKetQua.setParam(QStringLiteral("PORDERBY"), fb::Value(orderOf(tk, VukDMDFORM->GetDangDu(tk))));
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS1, true);
    qKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS1->txtTk->text()));
    qKetQua.setParam(QStringLiteral("CHECKNO"), fb::Value(1));
    qKetQua.setParam(QStringLiteral("CHECKCO"), fb::Value(1));

    qSoDu.close();
    qSoDu.setSql(QString::fromLatin1(kPdu1tk));
    books::setPeriod(qSoDu, *TFTG21);
    books::setFilters(qSoDu, *TFMS1, true);
    qSoDu.setParam(QStringLiteral("PTK"), fb::Value(tk));
    // Prepared exactly like qSoDu, with the same period, filters and account, so that both reads
    // describe the same balance; only the end date is moved afterwards.
    qDauKy.close();
    qDauKy.setSql(QString::fromLatin1(kPdu1tkOpening));
    books::setPeriod(qDauKy, *TFTG21);
    books::setFilters(qDauKy, *TFMS1, true);
    qDauKy.setParam(QStringLiteral("PTK"), fb::Value(tk));
    // Read back from the parameter that setPeriod has just filled, so it has to come after that
    // call. A null start means the year's beginning: with M_Nam 2024 the date is 01/01/2024.
    const fb::Value from = qDauKy.param(QStringLiteral("PNGAY1"));
    const QDate d1 = from.isNull() ? QDate(VukDMDFORM->M_Nam, 1, 1) : from.toDate();
    // PNGAY1 is left as it is, so the end falls one day before the start and the range is empty: a
    // period from 01/04/2024 gets 31/03/2024 here. What remains is the balance carried into the
    // period.
    qDauKy.setParam(QStringLiteral("PNGAY2"), fb::Value(d1.addDays(-1)));
    // Each query is paired with the source that will hold its rows. The opening is listed first
    // and without the flags the other two carry. On failure the run ends before anything is bound
    // to the template.
    if (!openReportData(
            {},
            {{&qDauKy, rDauKy.get()}, {&qKetQua, rKetQua.get(), true}, {&qSoDu, rSoDu.get(), true, true}}))
        return false;
    rp.setDataSource(QStringLiteral("rDS"), rKetQua);
    // Created only after a successful open, since its constructor looks up the fields of both
    // sources.
    rp.setDataSource(QStringLiteral("SODU"), std::make_shared<Balances>(rDauKy, rSoDu));

    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(txtTitle->text()));
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2);
    // For these two reports the headings speak of money deposited, withdrawn and remaining; for
    // others the template's own headings stay.
    if (rId == 10240 || rId == 10250) {
        rp.setMemoText(QStringLiteral("hCTTHU"), QStringLiteral("Gửi"));
        rp.setMemoText(QStringLiteral("hCTCHI"), QStringLiteral("Rút"));
        rp.setMemoText(QStringLiteral("hTIENTHU"), QStringLiteral("Gửi vào"));
        rp.setMemoText(QStringLiteral("hTIENCHI"), QStringLiteral("Rút ra"));
        rp.setMemoText(QStringLiteral("hTIENTON"), QStringLiteral("Còn lại"));
    }
    rp.setMemoText(QStringLiteral("txtDOITUONG"), doiTuong());
    return showReport();
}

// ---- TSOCAIXFORM ---------------------------------------------------------------------------

TSOCAIXFORM::TSOCAIXFORM(QWidget* parent)
    : TBASERPForm(parent),
      qSoDu(VukDMDFORM->Cnn),
      qKetQua(VukDMDFORM->Cnn),
      rKetQua(std::make_shared<rpt::StatementSource>())
{
    qSoDu.setObjectName(QStringLiteral("qSoDu"));
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    ownDataset(&qSoDu);
    ownDataset(&qKetQua);
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    lay->addWidget(TFTG21);
    TFMS21 = new TFMS2(clientArea());
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    // This book covers all accounts, so the account box with its label and name is hidden, and the
    // run sends null in its place.
    for (QWidget* w :
         std::initializer_list<QWidget*>{TFMS21->lbTk, TFMS21->txtTk, TFMS21->txtTen_Tk, TFMS21->txtTen_Rg1,
                                         TFMS21->txtTen_Rg2, TFMS21->txtTen_Rg3, TFMS21->opgBCTHEO})
        w->hide();
    TFMS21->lbMa_Clk->setText(QStringLiteral("Chương, loại, khoản"));
    lay->addWidget(TFMS21);
    lay->addLayout(titleRow(clientArea(), lbl1, QStringLiteral("Tiêu đề báo cáo"), txtTitle));
    lbl1->setObjectName(QStringLiteral("lbl1"));
    cboInRaSo = new QComboBox(clientArea());
    cboInRaSo->setObjectName(QStringLiteral("cboInRaSo"));
    cboInRaSo->hide();
    lay->addWidget(cboInRaSo);
}

void TSOCAIXFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // As in TSOCAIFORM, a show that comes from the window system does not move the focus.
    if (!e->spontaneous()) FormShow();
}

void TSOCAIXFORM::FormShow()
{
    TFTG21->spnQui->setFocus();
}

bool TSOCAIXFORM::cmdChap_NhanClick()
{
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    if (!TFTG21->CheckNgay()) return false;
    qSoDu.close();
    qSoDu.setSql(QString::fromLatin1(kSoDuX));
    books::setPeriod(qSoDu, *TFTG21);
    // Called with false here, where the single-account book passes true; the account and the
    // analytic codes are then set to null below.
    books::setFilters(qSoDu, *TFMS21, false);
    // These five parameters occur in kSoDuX but not in kSoCaiX, so only the balances query
    // receives them. A null PTK leaves the balances open to all accounts.
    for (const char* p : {"PTK", "PMA_SO1", "PMA_SO2", "PMA_SO3", "PMA_TTE"})
        qSoDu.setParam(QLatin1String(p), fb::Value());
    // One read of every account's entries; each section shows its own through the template's link.
    qKetQua.close();
    // The entries are sorted by TK first and the balances by account, so sections and entries run
    // in the same order.
    qKetQua.setSql(QString::fromLatin1(kSoCaiX));
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS21, false);
    // Null stands for no particular account, as PTK does in the balances query.
    qKetQua.setParam(QStringLiteral("MA_DT"), fb::Value());
    // The balances are opened as an ordinary dataset, while the entries go through the statement
    // source rKetQua.
    if (!openReportData({&qSoDu}, {{&qKetQua, rKetQua.get(), true}})) return false;
    rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
    rp.setDataSource(QStringLiteral("rDS"), rKetQua);

    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(txtTitle->text()));
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2);
    lDoiTuong = books::describeFilters(*TFMS21, books::Description::B, true);
    // The filter text travels as a variable and the memo only names it, so brackets within a
    // filter's text are not read as an expression.
    rp.setVariable(QStringLiteral("VDOITUONG"), lDoiTuong);
    // The bracketed fields are left for the template to resolve, so each section shows the code
    // and name of its own SODU row.
    const QString account = QStringLiteral("Tài khoản: [SODU.\"MA_DT\"] - [SODU.\"TEN_DT\"]");
    // With no filter filled the memo is the account line alone, which avoids an empty line above
    // it; otherwise the filters come first and the account follows after the line break.
    rp.setMemoText(QStringLiteral("txtDOITUONG"),
                   lDoiTuong.isEmpty() ? account : QStringLiteral("[VDOITUONG]\r") + account);
    return showReport();
}
