/*
 * Prints the posting-voucher reports: forms for one voucher number, a register, a summary of
 * source vouchers and a journal-ledger. The single-voucher forms share a base that looks the
 * number up in the catalog and keeps the voucher's date, account, side and name for the SQL and
 * the headings. A print request checks its input, sets SQL and parameters, opens the queries
 * together and stops with a message when there is nothing to print. Plain lists then go straight
 * to the report, while cross-tabs are first turned into row and column tables with one column per
 * account. The report data are tied to members of the form, and SETTIEUDE fills the headings from
 * the same state.
 */
#include "reports/statements/CTGSFORMS.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <map>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/Field.h"
#include "platform/report/DatasetSource.h"
#include "platform/ui/FieldChecks.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// Used as a table source inside a larger SELECT, so it has no SELECT of its own. Every parameter
// named here must be set by the form that embeds it.
const char* kPinctgs1 = "PINCTGS1(NULL, :PNAM, :PSO_CTGS, :PLOAITIEN, :PLOAI_BC)";

// The year's lines of one posting voucher with its account on either side.
const char* kPchungtuCtgs =
    "PCHUNGTU(NULL, 1, 1, :PNAM, :PNGAY1, :PNGAY2, NULL, NULL, NULL, NULL, :PTK, NULL, NULL, NULL, NULL, "
    ":PSO_CTGS, NULL, NULL)";

// Counts the CTKT_H rows filed under one number in one year. The result feeds the heading line
// that says how many source vouchers are attached.
const char* kRecc = "SELECT COUNT(*) AS RECC FROM CTKT_H WHERE NAM = :PNAM AND SO_CTGS = :PSO_CTGS";

// The summary's lines: it needs a few columns of a year of lines, so it reads the line filter's
// narrow rows, not PCHUNGTU's whole ones.
const char* kPchungtu =
    "PCHUNGTU_LOC(:PMA_DV2, :CHECKNO, :CHECKCO, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
    ":PMA_NV, "
    ":PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, NULL, NULL, NULL)";

void message(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
}

void readOnlyQuery(ds::Query& q, const char* name, TBASERPForm* owner)
{
    q.setObjectName(QString::fromLatin1(name));
    q.setReadOnly(true);
    owner->ownDataset(&q);
}

// Fills two parallel lists, so keys[i] and titles[i] describe the same column. Keys are kept
// untrimmed because they have to match the data again later, while a blank title becomes a single
// space so that no heading text is empty.
void columnsOf(const ds::Dataset& q, QStringList& keys, QStringList& titles,
               const QString& keyField = "MA_DT", const QString& titleField = "MA_DT")
{
    keys.clear();
    titles.clear();
    const int k = q.field(keyField).index();
    const int t = q.field(titleField).index();
    for (int r = 0; r < q.recordCount(); ++r) {
        keys << q.valueAt(r, k).toString();
        const QString title = q.valueAt(r, t).toString().trimmed();
        titles << (title.isEmpty() ? QStringLiteral(" ") : title);
    }
}

// A cross-tab's rows and columns from its one grouped read, ordered by row: a row per run of equal
// rowFields with TIEN the sum of its cells, and a column (MA_DT, TIEN, SOLAN its cells) per colField
// value in code order. One pass over the read, so the lines are read once.
void splitCross(const ds::Dataset& q, const QStringList& rowFields, const QString& colField,
                ds::MemTable& rows, ds::MemTable& cols)
{
    // Both tables are members of the form and are used again at the next print. Their old rows and
    // fields have to go first, or addField would add to the previous layout.
    for (ds::MemTable* t : {&rows, &cols}) {
        t->close();
        t->emptyTable();
        t->clearFields();
    }
    QList<int> rf;
    for (const QString& n : rowFields) {
        const ds::Field& f = q.field(n);
        rf << f.index();
        rows.addField(n, f.type(), f.size(), f.scale());
    }
    // TIEN is added after the row fields, so its position in rows equals rf.size(), which flush
    // relies on. Adding a field between them would send the sum to the wrong column.
    const int tien = q.field(QStringLiteral("TIEN")).index(), col = q.field(colField).index();
    rows.addField(QStringLiteral("TIEN"), fb::FieldType::Decimal, 18, 4);
    cols.addField(QStringLiteral("MA_DT"), fb::FieldType::String, 20);
    cols.addField(QStringLiteral("TIEN"), fb::FieldType::Decimal, 18, 4);
    cols.addField(QStringLiteral("SOLAN"), fb::FieldType::Integer);
    rows.open();
    cols.open();
    // The map keeps its keys sorted, which gives the columns their code order whatever order the
    // lines arrive in. Each entry holds the column's sum and its number of cells.
    std::map<QString, std::pair<fb::Decimal, int>> perCol;
    QString last;
    bool any = false;
    fb::Decimal sum;
    // Completes the row still being appended: the sum is known only when the run has ended. Before
    // the first row there is nothing to post, hence the test on any.
    auto flush = [&] {
        if (!any) return;
        rows.field(rf.size()).setDecimal(sum);
        rows.post();
    };
    // Say the read gives A/111 = 100, A/112 = 50 and B/111 = 30. The rows become A = 150 and B =
    // 30; the columns become 111 = 130 with SOLAN 2 and 112 = 50 with SOLAN 1.
    for (int r = 0; r < q.recordCount(); ++r) {
        // A null amount adds zero to both sums, yet its line still counts in SOLAN.
        const fb::Value v = q.valueAt(r, tien);
        const fb::Decimal a = v.isNull() ? fb::Decimal() : v.toDecimal();
        auto& c = perCol[q.valueAt(r, col).toString()];
        c.first += a;
        ++c.second;
        // The key is compared with the previous line's only, so lines of one row must be adjacent
        // in the read. If a run were split, the same row would appear twice.
        const QString key = books::CrossTab::keyOf(q, r, rf);
        if (!any || key != last) {
            flush();
            rows.append();
            for (int i = 0; i < rf.size(); ++i) rows.field(i).setValue(q.valueAt(r, rf[i]));
            sum = fb::Decimal();
            last = key;
            any = true;
        }
        sum += a;
    }
    // The loop posts a row only when the next one begins, so the last row is posted here. For an
    // empty read this does nothing.
    flush();
    for (const auto& [k, c] : perCol) {
        cols.append();
        cols.field(0).setString(k);
        cols.field(1).setDecimal(c.first);
        cols.field(2).setInt(c.second);
        cols.post();
    }
    rows.first();
    cols.first();
}

QString dayText(const QDate& d)
{
    return QStringLiteral("Ngày %1 tháng %2 năm %3").arg(d.day()).arg(d.month()).arg(d.year());
}

QString sideText(bool debit)
{
    return debit ? QStringLiteral("Nợ") : QStringLiteral("Có");
}

void noDataMessage()
{
    message(QStringLiteral("Không có số liệu cho báo cáo"));
}

// Hands the new label and box back through the reference parameters, so the caller's members point
// at them. The layout has no parent yet; the caller has to add it to its own layout.
QGridLayout* titleRow(QWidget* area, QLabel*& label, QLineEdit*& box)
{
    auto* lay = new QGridLayout;
    label = new QLabel(QStringLiteral("Tiêu đề"), area);
    label->setObjectName(QStringLiteral("lbTitle"));
    box = new QLineEdit(area);
    box->setObjectName(QStringLiteral("txtTitle"));
    lay->addWidget(label, 0, 0);
    lay->addWidget(box, 0, 1);
    return lay;
}

// The item's index goes on as a value: 0 sorts by date and 1 by number. Reordering the items would
// change what the register sends as PSAPXEP and which ORDER BY the journal-ledger picks.
TRadioGroup* sortChoice(QWidget* area, int columns)
{
    auto* g = new TRadioGroup(QStringLiteral("Sắp xếp theo"), area);
    g->setObjectName(QStringLiteral("opSapXep"));
    g->setItems({QStringLiteral("Ngày CTGS"), QStringLiteral("Số CTGS")}, columns);
    g->setItemIndex(0);
    return g;
}

}  // namespace

// ---- TCtgsPrintForm ------------------------------------------------------------------------

TCtgsPrintForm::TCtgsPrintForm(QWidget* parent, bool upperCase) : TBASERPForm(parent)
{
    auto* lay = new QGridLayout(clientArea());
    auto* lb = new QLabel(QStringLiteral("Số CTGS"), clientArea());
    txtSo_Ctgs = new QLineEdit(clientArea());
    txtSo_Ctgs->setObjectName(QStringLiteral("txtSo_Ctgs"));
    txtSo_Ctgs->setMaxLength(10);
    lay->addWidget(lb, 0, 0);
    lay->addWidget(txtSo_Ctgs, 0, 1);
    if (upperCase)
        connect(txtSo_Ctgs, &QLineEdit::textEdited, this, [this](const QString& t) {
            // setText moves the cursor to the end, which would disturb typing in the middle of the
            // number, so the position is saved and put back. The handler does not call itself, as
            // textEdited is emitted for the user's edits and not for setText.
            const int pos = txtSo_Ctgs->cursorPosition();
            txtSo_Ctgs->setText(t.toUpper());
            txtSo_Ctgs->setCursorPosition(pos);
        });
    luCTGS = new TQzLookup(this);
    luCTGS->setObjectName(QStringLiteral("luCTGS"));
    luCTGS->setLookupDataSet(&VukDMDFORM->qDmctgs);
    luCTGS->LookupType = 5;
    luCTGS->KeyField = QStringLiteral("MA_HIEU");
    luCTGS->setFindMode(fmAnyPos);
    luCTGS->FormCapTion = QStringLiteral("Chọn chứng từ ghi sổ");
    checks_ = new ui::FieldChecks(this, [](const QString& m) { message(m); });
    checks_->add(txtSo_Ctgs, [this] { return txtSo_CtgsExit(); });
    txtSo_Ctgs->installEventFilter(this);
    // During construction the call reaches this class's own FormCreate, never an override in a
    // derived form, whose members don't exist yet.
    FormCreate();
}

// The catalog is shared through VukDMDFORM, so it is opened only when nobody has opened it before.
// A database error is reported and goes no further: the form still comes up, and txtSo_CtgsExit
// tests for a closed catalog.
void TCtgsPrintForm::FormCreate()
{
    TBASERPForm::FormCreate();
    ds::Query& g = VukDMDFORM->qDmctgs;
    if (!g.isActive()) {
        try {
            g.open();
        } catch (const fb::Error& e) {
            VukDMDFORM->Cnn.reportError(e);
        }
    }
}

bool TCtgsPrintForm::eventFilter(QObject* watched, QEvent* event)
{
    // F5 runs the lookup from inside the box. Returning true consumes the key press, so the line
    // edit doesn't see it; other events go on to the base form.
    if (watched == txtSo_Ctgs && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        txtSo_CtgsKeyDown();
        return true;
    }
    return TBASERPForm::eventFilter(watched, event);
}

void TCtgsPrintForm::txtSo_CtgsKeyDown()
{
    // The flag is how the shared check learns that F5 started it, as it is passed on to
    // LookupCodeEdit. It must be set before the call.
    F5Press = true;
    txtSo_CtgsExit();
    F5Press = false;
}

// Validates the number and loads the voucher's details, for the F5 key as well as for the
// registered field check. On success the box shows the code as the lookup returned it. On refusal
// the focus goes back to the box, and the details loaded earlier stay unchanged.
bool TCtgsPrintForm::txtSo_CtgsExit()
{
    ds::Query& g = VukDMDFORM->qDmctgs;
    QString code = txtSo_Ctgs->text().trimmed();
    const bool ok = LookupCodeEdit(*luCTGS, true, QStringLiteral("MA_HIEU"), code,
                                   QStringLiteral("Chọn chứng từ ghi sổ"), F5Press, true);
    F5Press = false;
    if (!ok) {
        txtSo_Ctgs->setFocus();
        return false;
    }
    txtSo_Ctgs->setText(code);
    // The details come from the catalog's current row, so they belong to the number only if the
    // lookup has left the catalog on that row. With a closed or empty catalog the earlier values
    // stay. vTk goes into the SQL of two forms, and the rest into the headings.
    if (g.isActive() && !g.isEmpty()) {
        vNgay_CTgs = g.field(QStringLiteral("NGAY_CTGS")).value().toDate();
        vTk = g.field(QStringLiteral("TK")).value().toString().trimmed();
        vNoCo = g.field(QStringLiteral("NOCO")).value().toString().trimmed();
        vTen_Ctgs = g.field(QStringLiteral("TEN_HIEU")).value().toString().trimmed();
    }
    return true;
}

QString TCtgsPrintForm::number() const
{
    return txtSo_Ctgs->text().trimmed();
}

// True means stop: the box is blank, the user has been told and the focus is back in it. A print
// request calls this before it builds any SQL.
bool TCtgsPrintForm::numberMissing()
{
    if (!number().isEmpty()) return false;
    message(QStringLiteral("Chưa vào số chứng từ ghi sổ"));
    txtSo_Ctgs->setFocus();
    return true;
}

// The result is always false, so a print request can show the message and leave in one statement
// with return noData().
bool TCtgsPrintForm::noData()
{
    noDataMessage();
    txtSo_Ctgs->setFocus();
    return false;
}

// ---- TInctgs1Form --------------------------------------------------------------------------

TInctgs1Form::TInctgs1Form(QWidget* parent) : TCtgsPrintForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    readOnlyQuery(qKetQua, "qKetQua", this);
    mChiTieu.setObjectName(QStringLiteral("mChiTieu"));
    mDtps.setObjectName(QStringLiteral("mDtps"));
    mKetQua.setObjectName(QStringLiteral("mKetQua"));
    mTongps.setObjectName(QStringLiteral("mTongps"));
}

// TInctgs1XForm replaces this name, the description and the fixed columns, and uses the rest of
// the print as it stands. lLoaiTien is also sent to the query as PLOAITIEN, so template and
// amounts follow the same choice.
QString TInctgs1Form::templateName() const
{
    return lLoaiTien == 2 ? QStringLiteral("INCTGSZYQ1X.FR3") : QStringLiteral("INCTGSZYQ1.FR3");
}

QString TInctgs1XForm::templateName() const
{
    return lLoaiTien == 2 ? QStringLiteral("INCTGSZYQ1XXX.FR3") : QStringLiteral("INCTGSZYQ1XX.FR3");
}

QString TInctgs1Form::descriptionSql() const
{
    return QStringLiteral("DIEN_GIAI");
}

QString TInctgs1XForm::descriptionSql() const
{
    // In SQL, joining NULL to a text gives NULL. Without the IIF a line with no TEN_DV would lose
    // its whole description; with it, the description prints alone and without the dash.
    return QStringLiteral("DIEN_GIAI || IIF(TEN_DV IS NULL, '', ' - ' || TEN_DV)");
}

QString TInctgs1Form::fixedColumns() const
{
    // The text serves as select list, as GROUP BY list and, split at a comma and one space, as the
    // row fields of the cross-tab. Keep exactly that separator, and use plain column names that
    // the inner SELECT supplies.
    return QStringLiteral("STT_REC, SO_CTN, SO_CT, DIEN_GIAI");
}

QString TInctgs1XForm::fixedColumns() const
{
    return QStringLiteral("STT_REC, SO_CTN, NGAY_CT, SO_CT, DIEN_GIAI");
}

// Reads the voucher's lines once, grouped, and derives everything else in memory: splitCross makes
// the rows and columns, tab is defined from them, totalled and filled, and the report gets the
// result. The ORDER BY matters beyond looks, since it keeps the lines of one row together for
// splitCross.
bool TInctgs1Form::cmdChap_NhanClick()
{
    if (numberMissing()) return false;
    // The description keeps its own width: both sorts of the grouped read carry it at full length.
    const QString lines = QStringLiteral("(SELECT STT_REC, SO_CTN, SO_CT, NGAY_CT, ") + descriptionSql() +
                          QStringLiteral(" AS DIEN_GIAI, TK_DU, TIEN FROM ") + QLatin1String(kPinctgs1) +
                          QStringLiteral(") L");
    // One read, a row per voucher, description and counter-account; rows and columns come from it.
    qKetQua.setSql(QStringLiteral("SELECT ") + fixedColumns() +
                   QStringLiteral(", TK_DU, SUM(TIEN) AS TIEN FROM ") + lines + QStringLiteral(" GROUP BY ") +
                   fixedColumns() +
                   QStringLiteral(", TK_DU ORDER BY SO_CTN, SO_CT, STT_REC, DIEN_GIAI, TK_DU"));
    qKetQua.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    qKetQua.setParam(QStringLiteral("PSO_CTGS"), fb::Value(number()));
    qKetQua.setParam(QStringLiteral("PLOAITIEN"), fb::Value(int(lLoaiTien)));
    qKetQua.setParam(QStringLiteral("PLOAI_BC"), fb::Value(int(lLOAI_BC)));
    if (!openReportData({&qKetQua})) return false;
    if (qKetQua.isEmpty()) return noData();
    splitCross(qKetQua, fixedColumns().split(QStringLiteral(", ")), QStringLiteral("TK_DU"), mChiTieu, mDtps);

    QStringList keys, titles;
    columnsOf(mDtps, keys, titles);
    // The columns have to be defined before totals and cells can be placed in them. The column
    // keys are the TK_DU codes from mDtps, which is why the fill below names TK_DU as its column
    // field.
    tab.define(mChiTieu, keys, titles);
    tab.addTotals(mTongps, mDtps, QStringLiteral("MA_DT"));
    // A cell finds its row by voucher and description together. One voucher with two descriptions
    // takes two rows, so the voucher alone would not be enough.
    tab.fill(mChiTieu, qKetQua, {QStringLiteral("STT_REC"), QStringLiteral("DIEN_GIAI")},
             QStringLiteral("TK_DU"));
    // SHOWCROSSRP receives bare pointers to these sources, so the local owners have to live until
    // it returns. The three null sources mean that this report has no year-to-date, opening or
    // closing rows.
    auto data = rpt::datasetSource(mKetQua);
    auto tps = rpt::datasetSource(mTongps);
    rp.setDataSource(QStringLiteral("rDS"), data);
    rp.setDataSource(QStringLiteral("rpDSTPS"), tps);
    SHOWCROSSRP(templateName(), templateName(), mChiTieu.fieldCount(), slotCount(), slotCount(), data.get(),
                tps.get(), nullptr, nullptr, nullptr, QStringLiteral("RH"), QStringLiteral("RDATA"),
                QStringLiteral("RTPS"), QStringLiteral("RTLK"), QStringLiteral("RDD"), QStringLiteral("RDC"));
    return true;
}

void TInctgs1Form::SETTIEUDE()
{
    rp.setMemoText(QStringLiteral("txtTITLE"),
                   UpperCaseVN(QStringLiteral("bảng kê chứng từ ghi sổ số ") + txtSo_Ctgs->text()));
    QString dt = QStringLiteral("Nội dung: ") + vTen_Ctgs +
                 QStringLiteral("\rTháng: %1/%2").arg(vNgay_CTgs.month()).arg(vNgay_CTgs.year());
    // Counting rows would overstate the vouchers. With rows V1/rent, V1/power and V2/rent the set
    // ends up with V1 and V2, so the heading says 2, not 3.
    if (lLOAI_BC == 1) {
        // One row per source voucher and description: the vouchers are counted.
        QSet<QString> vouchers;
        if (mKetQua.isActive()) {
            const int f = mKetQua.field(QStringLiteral("STT_REC")).index();
            for (int r = 0; r < mKetQua.recordCount(); ++r) vouchers.insert(mKetQua.valueAt(r, f).toString());
        }
        dt += QStringLiteral("\rKèm theo %1 chứng từ gốc").arg(vouchers.size());
    }
    rp.setMemoText(QStringLiteral("txtDOITUONG"), dt);
    // N marks the voucher's account as the debit side, and any other value is taken as credit. The
    // counter-accounts get the opposite word: N prints Nợ over the account and Có over the others.
    const bool debit = vNoCo == QLatin1String("N");
    rp.setMemoText(QStringLiteral("txtTK"),
                   QStringLiteral("Tài khoản ") + sideText(debit) + QLatin1Char('\r') + vTk);
    rp.setMemoText(QStringLiteral("txtTK_DU"), QStringLiteral("Tài khoản ") + sideText(!debit));
}

// ---- TInctgs2Form --------------------------------------------------------------------------

TInctgs2Form::TInctgs2Form(QWidget* parent)
    : TCtgsPrintForm(parent), qKetQua(VukDMDFORM->Cnn), qRecc(VukDMDFORM->Cnn)
{
    readOnlyQuery(qKetQua, "qKetQua", this);
    readOnlyQuery(qRecc, "qRecc", this);
}

// Prints the voucher's postings summed per debit account, credit account and text. PLOAI_BC
// decides inside the SQL which text that is: 2 takes NOI_DUNG, anything else DIEN_GIAI. As the
// grouping works on the chosen text, the same postings can give a different number of rows.
bool TInctgs2Form::cmdChap_NhanClick()
{
    if (numberMissing()) return false;
    const int y = VukDMDFORM->M_Nam;
    qKetQua.setSql(
        QStringLiteral("SELECT TK_NO, TK_CO, DIEN_GIAI, SUM(TIEN) AS TIEN FROM (SELECT TK_NO, TK_CO, "
                       "CAST(IIF(:PLOAI_BC = 2, NOI_DUNG, DIEN_GIAI) AS VARCHAR(360)) AS DIEN_GIAI, TIEN "
                       "FROM ") +
        QLatin1String(kPchungtuCtgs) + QStringLiteral(") GROUP BY TK_NO, TK_CO, DIEN_GIAI ORDER BY 1, 2, 3"));
    // The dates span the whole working year, so the voucher is found by its number whatever month
    // it was posted in.
    qKetQua.setParam(QStringLiteral("PNGAY1"), fb::Value(QDate(y, 1, 1)));
    qKetQua.setParam(QStringLiteral("PNGAY2"), fb::Value(QDate(y, 12, 31)));
    // vTk is filled by txtSo_CtgsExit, so the number must have passed the lookup before this
    // point. The box alone gives the number, not its account.
    qKetQua.setParam(QStringLiteral("PTK"), fb::Value(vTk));
    qKetQua.setParam(QStringLiteral("PLOAI_BC"), fb::Value(int(lLoai_Bc)));
    qRecc.setSql(QString::fromLatin1(kRecc));
    // Both statements name the year and the number alike, so one loop keeps the count and the
    // lines on the same voucher.
    for (ds::Query* q : {&qKetQua, &qRecc}) {
        q->setParam(QStringLiteral("PNAM"), fb::Value(y));
        q->setParam(QStringLiteral("PSO_CTGS"), fb::Value(number()));
    }
    if (!openReportData({&qKetQua, &qRecc})) return false;
    if (qKetQua.isEmpty()) return noData();
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    showReport();
    return true;
}

void TInctgs2Form::SETTIEUDE()
{
    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(rTitle));
    QString dt = QStringLiteral("Số: ") + number() + QStringLiteral(" - ") + vTen_Ctgs + QLatin1Char('\r') +
                 dayText(vNgay_CTgs);
    if (lLoai_Bc == 1) {
        // The count is read from the first cell of the query; a closed or empty one counts as 0,
        // so the heading can be filled at any time.
        const int n = qRecc.isActive() && !qRecc.isEmpty() ? int(qRecc.valueAt(0, 0).toInt64()) : 0;
        dt += QStringLiteral("\rKèm theo %1 chứng từ gốc").arg(n);
    }
    rp.setMemoText(QStringLiteral("txtDOITUONG"), dt);
}

// ---- TTONGCTGSForm -------------------------------------------------------------------------

TTONGCTGSForm::TTONGCTGSForm(QWidget* parent)
    : TCtgsPrintForm(parent, false), mKetQua(VukDMDFORM->Cnn), qChiTieu(VukDMDFORM->Cnn)
{
    // This form passes false for upperCase to its base, so letters typed in the number box keep
    // their case here, unlike in the two INCTGS forms.
    readOnlyQuery(mKetQua, "mKetQua", this);
    readOnlyQuery(qChiTieu, "qChiTieu", this);
}

// Gives the number of attached source vouchers for the heading, or 0 while qChiTieu is closed or
// empty.
int TTONGCTGSForm::recc() const
{
    return qChiTieu.isActive() && !qChiTieu.isEmpty() ? int(qChiTieu.valueAt(0, 0).toInt64()) : 0;
}

bool TTONGCTGSForm::cmdChap_NhanClick()
{
    if (numberMissing()) return false;
    const int y = VukDMDFORM->M_Nam;
    // One row per pair of debit and credit account, with the amount in money and in foreign
    // currency. Unlike TInctgs2Form it does not split by description.
    mKetQua.setSql(QStringLiteral("SELECT TK_NO, TK_CO, SUM(TIEN) AS TIEN, SUM(TIEN_NT) AS TIEN_NT FROM ") +
                   QLatin1String(kPchungtuCtgs) + QStringLiteral(" GROUP BY TK_NO, TK_CO ORDER BY 1, 2"));
    mKetQua.setParam(QStringLiteral("PNGAY1"), fb::Value(QDate(y, 1, 1)));
    mKetQua.setParam(QStringLiteral("PNGAY2"), fb::Value(QDate(y, 12, 31)));
    mKetQua.setParam(QStringLiteral("PTK"), fb::Value(vTk));
    qChiTieu.setSql(QString::fromLatin1(kRecc));
    for (ds::Query* q : {&mKetQua, &qChiTieu}) {
        q->setParam(QStringLiteral("PNAM"), fb::Value(y));
        q->setParam(QStringLiteral("PSO_CTGS"), fb::Value(number()));
    }
    if (!openReportData({&qChiTieu, &mKetQua})) return false;
    if (mKetQua.isEmpty()) return noData();
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    // Setting is limited to variables the loaded template declares, so a template may leave out
    // either one. The base form's step has to come first, as it precedes every use of rp here.
    if (rp.hasVariable(QStringLiteral("VTK"))) rp.setVariable(QStringLiteral("VTK"), vTk);
    if (rp.hasVariable(QStringLiteral("VNOCO"))) rp.setVariable(QStringLiteral("VNOCO"), vNoCo);
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(mKetQua));
    showReport();
    return true;
}

void TTONGCTGSForm::SETTIEUDE()
{
    rp.setMemoText(QStringLiteral("txtTITLE"),
                   UpperCaseVN(QStringLiteral("chứng từ ghi sổ số ") + txtSo_Ctgs->text()));
    rp.setMemoText(QStringLiteral("txtDOITUONG"),
                   dayText(vNgay_CTgs) + QStringLiteral("\rKèm theo %1 chứng từ gốc").arg(recc()));
    rp.setMemoText(QStringLiteral("txtTen_CTGS"), vTen_Ctgs);
}

// ---- TSoDkCTGSForm -------------------------------------------------------------------------

TSoDkCTGSForm::TSoDkCTGSForm(QWidget* parent) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    readOnlyQuery(qKetQua, "qKetQua", this);
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS21 = new TFMS2(clientArea());
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    lay->addWidget(TFMS21);
    // Only the chapter-type-item box is offered.
    for (QWidget* w : std::initializer_list<QWidget*>{TFMS21->txtTk, TFMS21->txtTen_Tk, TFMS21->lbTk,
                                                      TFMS21->txtMa_Ctmt, TFMS21->lbMa_Ctmt, TFMS21->txtMa_Nv,
                                                      TFMS21->lbMa_Nv, TFMS21->txtMa_Dv, TFMS21->txtTen_Dv,
                                                      TFMS21->lbMa_Dv, TFMS21->opgBCTHEO})
        w->hide();
    TFMS21->lbMa_Clk->setText(QStringLiteral("C/L/K"));
    chkNgoaiBang = new QCheckBox(QStringLiteral("Tài khoản ngoài bảng"), clientArea());
    chkNgoaiBang->setObjectName(QStringLiteral("chkNgoaiBang"));
    lay->addWidget(chkNgoaiBang);
    opSapXep = sortChoice(clientArea(), 2);
    lay->addWidget(opSapXep);
    FormCreate();
}

void TSoDkCTGSForm::FormCreate()
{
    TBASERPForm::FormCreate();
    TVukDMDFORM& dm = *VukDMDFORM;
    try {
        // The four catalogs share one try block: the first that fails is reported and those after
        // it stay closed for now, but the form still opens.
        for (ds::Query* q : {&dm.qDmnh, &dm.qDm, &dm.qDmnh0, &dm.qDm0})
            if (!q->isActive()) q->open();
    } catch (const fb::Error& e) {
        dm.Cnn.reportError(e);
    }
}

void TSoDkCTGSForm::SETTIEUDE()
{
    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(rTitle));
    rp.setMemoText(QStringLiteral("txtDOITUONG"), TFTG21->lTieuDe2);
}

// Prints the register for a period, with only the chapter code, the off-balance tick and the sort
// order as further choices. PSODKCTGS gets the sort as a parameter, so the rows are printed in the
// order it returns them.
bool TSoDkCTGSForm::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    qKetQua.setSql(
        QStringLiteral("SELECT * FROM PSODKCTGS(NULL, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PTKNB, :PSAPXEP)"));
    qKetQua.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    qKetQua.setParam(QStringLiteral("PNGAY1"), fb::Value(TFTG21->lNgay1.date()));
    qKetQua.setParam(QStringLiteral("PNGAY2"), fb::Value(TFTG21->lNgay2.date()));
    qKetQua.setParam(QStringLiteral("PMA_CLK"), TFMS::code(TFMS21->txtMa_Clk));
    qKetQua.setParam(QStringLiteral("PTKNB"), fb::Value(chkNgoaiBang->isChecked() ? 1 : 0));
    qKetQua.setParam(QStringLiteral("PSAPXEP"), fb::Value(opSapXep->ItemIndex()));
    if (!openReportData({&qKetQua})) return false;
    if (qKetQua.isEmpty()) {
        noDataMessage();
        return false;
    }
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    showReport();
    return true;
}

// ---- TBTHCTGOCFORM -------------------------------------------------------------------------

TBTHCTGOCFORM::TBTHCTGOCFORM(QWidget* parent) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    readOnlyQuery(qKetQua, "qKetQua", this);
    mChiTieu.setObjectName(QStringLiteral("mChiTieu"));
    mDtps.setObjectName(QStringLiteral("mDtps"));
    mKetQua.setObjectName(QStringLiteral("mKetQua"));
    mTongps.setObjectName(QStringLiteral("mTongps"));
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS1 = new TFMS(clientArea());
    TFMS1->setObjectName(QStringLiteral("TFMS1"));
    lay->addWidget(TFMS1);
    lay->addLayout(titleRow(clientArea(), lbTitle, txtTitle));
}

void TBTHCTGOCFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TBTHCTGOCFORM::FormShow()
{
    // These flags are set at each program-made show, before the user can reach the account box.
    // They make the account picker's data read-only and hide its navigator.
    TFMS1->LuTk->DataReadOnly = true;
    TFMS1->LuTk->showNavigator = false;
    TFTG21->spnQui->setFocus();
}

void TBTHCTGOCFORM::SETTIEUDE()
{
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*TFMS1, books::Description::A));
    const QString tk = TFMS1->txtTk->text().trimmed();
    // lCheckNo = 1 puts the chosen account on the debit side. For account 111 own reads "Ghi Nợ
    // tài khoản 111" and other "Ghi Có các tài khoản"; any other value swaps Nợ and Có.
    const bool debit = lCheckNo == 1;
    const QString own = QStringLiteral("Ghi ") + sideText(debit) + QStringLiteral(" tài khoản ") + tk;
    const QString other = QStringLiteral("Ghi ") + sideText(!debit) + QStringLiteral(" các tài khoản");
    if (rId == 10120 || rId == 10130) {
        // Both headings in the one memo, the account's side first.
        rp.setMemoText(QStringLiteral("txtTK_DU"), own + QLatin1Char('\r') + other);
    } else {
        rp.setMemoText(QStringLiteral("txtTK_DU"), other);
        rp.setMemoText(QStringLiteral("txtTK"), own);
    }
}

// Spreads the lines of one account over a column per counter-account. The account is required,
// since it selects the lines and also appears in the heading. From the grouped read on, the path
// is that of TInctgs1Form, with six row fields and the templates taken from ReportTmp and
// ReportTmp2.
bool TBTHCTGOCFORM::cmdChap_NhanClick()
{
    qKetQua.close();
    if (books::accountMissing(TFMS1->txtTk)) return false;
    if (!TFTG21->CheckNgay()) return false;
    // One read of the lines, a row per voucher and counter-account in the print's order; the rows
    // (keyed by voucher with the printed fields, so two vouchers never share a row) and the columns
    // come from it.
    qKetQua.setSql(
        QStringLiteral("SELECT SO_CTN, SO_CT, NGAY_CT, SO_CTGS, STT_REC, DIEN_GIAI, TK_DU, SUM(TIEN) AS TIEN "
                       "FROM (SELECT SO_CTN, SO_CT, NGAY_CT, SO_CTGS, STT_REC, DIEN_GIAI, "
                       "IIF(:CHECKNO = 1, TK_CO, TK_NO) AS TK_DU, TIEN FROM ") +
        QLatin1String(kPchungtu) +
        QStringLiteral(") L GROUP BY 1, 2, 3, 4, 5, 6, 7 ORDER BY NGAY_CT, SO_CTN, SO_CT, STT_REC, TK_DU"));
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS1, true);
    // CHECKNO works twice: as an argument of PCHUNGTU_LOC and in the IIF that picks the
    // counter-account. With 1, a line debit 111 and credit 331 falls in column 331; with another
    // value the debit account names the column.
    qKetQua.setParam(QStringLiteral("CHECKNO"), fb::Value(int(lCheckNo)));
    qKetQua.setParam(QStringLiteral("CHECKCO"), fb::Value(int(lCheckCo)));
    qKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS1->txtTk->text()));
    if (!openReportData({&qKetQua})) return false;
    if (qKetQua.isEmpty()) {
        noDataMessage();
        TFMS1->txtTk->setFocus();
        return false;
    }
    // The row fields are the printed columns, and TK_DU is left out because it becomes the column.
    // Every name listed here must be in the SELECT above.
    splitCross(qKetQua,
               {QStringLiteral("SO_CTN"), QStringLiteral("SO_CT"), QStringLiteral("NGAY_CT"),
                QStringLiteral("SO_CTGS"), QStringLiteral("STT_REC"), QStringLiteral("DIEN_GIAI")},
               QStringLiteral("TK_DU"), mChiTieu, mDtps);
    QStringList keys, titles;
    columnsOf(mDtps, keys, titles);
    tab.define(mChiTieu, keys, titles);
    tab.addTotals(mTongps, mDtps, QStringLiteral("MA_DT"));
    tab.fill(mChiTieu, qKetQua, {QStringLiteral("STT_REC"), QStringLiteral("DIEN_GIAI")},
             QStringLiteral("TK_DU"));
    auto data = rpt::datasetSource(mKetQua);
    auto tps = rpt::datasetSource(mTongps);
    rp.setDataSource(QStringLiteral("rDS"), data);
    rp.setDataSource(QStringLiteral("rpDSTPS"), tps);
    SHOWCROSSRP(ReportTmp, ReportTmp2, mChiTieu.fieldCount(), 6, 11, data.get(), tps.get(), nullptr, nullptr,
                nullptr, QStringLiteral("RH"), QStringLiteral("RDATA"), QStringLiteral("RTPS"),
                QStringLiteral("RTLK"), QStringLiteral("RDD"), QStringLiteral("RDC"));
    return true;
}

// ---- TNKSCFORM -----------------------------------------------------------------------------

TNKSCFORM::TNKSCFORM(QWidget* parent)
    : TBASERPForm(parent),
      pKetQua(VukDMDFORM->Cnn),
      qKetQua(VukDMDFORM->Cnn),
      qChiTieu(VukDMDFORM->Cnn),
      qDtps(VukDMDFORM->Cnn),
      qSoDu(VukDMDFORM->Cnn)
{
    // Each query is paired with its object name, so all five get the same read-only set-up and the
    // same owner.
    for (auto [q, name] :
         {std::pair{&pKetQua, "pKetQua"}, std::pair{&qKetQua, "qKetQua"}, std::pair{&qChiTieu, "qChiTieu"},
          std::pair{&qDtps, "qDtps"}, std::pair{&qSoDu, "qSoDu"}})
        readOnlyQuery(*q, name, this);
    mKetQua.setObjectName(QStringLiteral("mKetQua"));
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS21 = new TFMS2(clientArea());
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    lay->addWidget(TFMS21);
    for (QWidget* w :
         std::initializer_list<QWidget*>{TFMS21->txtTk, TFMS21->txtTen_Tk, TFMS21->lbTk, TFMS21->opgBCTHEO})
        w->hide();
    lay->addLayout(titleRow(clientArea(), lbTitle, txtTitle));
    chkNgoaiBang = new QCheckBox(QStringLiteral("Tài khoản ngoài bảng"), clientArea());
    chkNgoaiBang->setObjectName(QStringLiteral("chkNgoaiBang"));
    lay->addWidget(chkNgoaiBang);
    opSapXep = sortChoice(clientArea(), 2);
    lay->addWidget(opSapXep);
}

// Gives the two slot counts for SHOWCROSSRP by report id: 2 and 10 for 10141, 6 and 16 for every
// other id. They have to fit the templates in ReportTmp and ReportTmp2.
std::pair<int, int> TNKSCFORM::slotsOf(int rid)
{
    return rid == 10141 ? std::pair{2, 10} : std::pair{6, 16};
}

void TNKSCFORM::SETTIEUDE()
{
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*TFMS21, books::Description::B, true));
}

// Builds the journal-ledger, where each account has a debit and a credit column. PNKSC is opened
// first, the four reads of its work tables follow, and the cells are then added up in memory, as
// one posting belongs in two columns. The totals rows come ready-made from TMPNKSCTONGPS and are
// not summed from the cells.
bool TNKSCFORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    pKetQua.setSql(
        QStringLiteral("SELECT * FROM PNKSC(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
                       ":PMA_NV, :PTKNB)"));
    books::setPeriod(pKetQua, *TFTG21);
    books::setFilters(pKetQua, *TFMS21, false);
    // Ticked sends NULL and unticked sends 0. This differs from the register, which sends 1 or 0
    // to its own procedure, so the two calls can't be exchanged.
    pKetQua.setParam(QStringLiteral("PTKNB"), chkNgoaiBang->isChecked() ? fb::Value() : fb::Value(0));
    qKetQua.setSql(
        QStringLiteral("SELECT NGAY_CTGS, SO_CTGSN, SO_CTGS, NOCO, NOCO_DU, TK, TK_DU, TEN_CTGS, TIEN "
                       "FROM TMPNKSC"));
    // Unfiled postings last; by number, "9" before "10".
    const QString order = opSapXep->ItemIndex() == 0
                              ? QStringLiteral("NGAY_CTGS, SO_CTGSN NULLS LAST, SO_CTGS")
                              : QStringLiteral("SO_CTGSN NULLS LAST, SO_CTGS, NGAY_CTGS");
    // TKS must be spelt exactly like the text built for each posting further down, because it is
    // part of the row key. TK_DUS starts as a copy of TK, cast to a wider text type, and only
    // holds the place for the list of counter-accounts written later.
    qChiTieu.setSql(
        QStringLiteral(
            "SELECT NGAY_CTGS, SO_CTGSN, SO_CTGS, TK, "
            "CAST(IIF(NOCO = 'N', 'Ghi Nợ TK:', 'Ghi Có TK:') || TK AS DM_ONG_BA) AS TKS, TEN_CTGS, "
            "CAST(TK AS DM_DIEN_GIAI) AS TK_DUS, SUM(TIEN) AS TIEN FROM TMPNKSC "
            "GROUP BY NGAY_CTGS, SO_CTGSN, SO_CTGS, TK, NOCO, TEN_CTGS "
            "ORDER BY IIF(SO_CTGS IS NULL, 1, 0), ") +
        order + QStringLiteral(", TK"));
    // Each account gives two columns, debit first: 111 becomes N111 and C111. An account used
    // three times as counter-account and twice as main account has SOLAN 5. The last branch adds
    // 0, which gives an account with balances but no postings its columns too. RDB$DATABASE is
    // Firebird's one-row table, so S has exactly two rows.
    qDtps.setSql(QStringLiteral(
        "SELECT A.TK_DU, S.NOCO_DU, S.NOCO_DU || A.TK_DU AS MA_DT, A.SOLAN FROM "
        "(SELECT TK_DU, SUM(N) AS SOLAN FROM (SELECT TK_DU, COUNT(*) AS N FROM TMPNKSC WHERE TK_DU IS NOT "
        "NULL GROUP BY 1 "
        "UNION ALL SELECT TK, COUNT(*) FROM TMPNKSC GROUP BY 1 "
        "UNION ALL SELECT TK, 0 FROM TMPNKSCTONGPS) GROUP BY TK_DU) A "
        "CROSS JOIN (SELECT 'N' AS NOCO_DU FROM RDB$DATABASE UNION ALL SELECT 'C' FROM RDB$DATABASE) S "
        "ORDER BY A.TK_DU, IIF(S.NOCO_DU = 'N', 0, 1)"));
    qSoDu.setSql(QStringLiteral("SELECT * FROM TMPNKSCTONGPS"));
    // Keep pKetQua first in this list. The other four read TMPNKSC and TMPNKSCTONGPS, and no other
    // statement here could fill those tables.
    if (!openReportData({&pKetQua, &qKetQua, &qChiTieu, &qDtps, &qSoDu})) return false;
    // Balances alone are enough to print: a period without postings still shows its opening and
    // closing amounts.
    if (qKetQua.isEmpty() && qSoDu.isEmpty()) {
        noDataMessage();
        return false;
    }

    QStringList keys, titles;
    // The key carries the side, the title only the account. N111 and C111 are thus different
    // columns under the same heading 111.
    columnsOf(qDtps, keys, titles, QStringLiteral("MA_DT"), QStringLiteral("TK_DU"));
    tab.define(qChiTieu, keys, titles);
    // The totals rows: each account's pair of columns from its row of balances.
    QHash<QString, int> soDu;
    const int tkF = qSoDu.field(QStringLiteral("TK")).index();
    // Maps each account to its row of balances, so a column finds its totals without a search.
    // Should an account occur twice, the later row counts.
    for (int r = 0; r < qSoDu.recordCount(); ++r) soDu.insert(qSoDu.valueAt(r, tkF).toString(), r);
    auto amount = [this](int r, const char* f) {
        const fb::Value& v = qSoDu.valueAt(r, qSoDu.field(QLatin1String(f)).index());
        return v.isNull() ? fb::Decimal() : v.toDecimal();
    };
    const int tkDuF = qDtps.field(QStringLiteral("TK_DU")).index();
    const int nocoF = qDtps.field(QStringLiteral("NOCO_DU")).index();
    for (int c = 0; c < qDtps.recordCount(); ++c) {
        // An account that has postings but no row of balances gets no totals; its columns still
        // take cells.
        const int r = soDu.value(qDtps.valueAt(c, tkDuF).toString(), -1);
        if (r < 0) continue;
        // Column N111 takes PS_NO, LK_NO, DU_NO1 and DU_NO2 from the row of 111, and C111 takes
        // the four credit fields of the same row.
        const bool n = qDtps.valueAt(c, nocoF).toString() == QLatin1String("N");
        tab.setTotal(mTongps, c, amount(r, n ? "PS_NO" : "PS_CO"));
        tab.setTotal(mTongLk, c, amount(r, n ? "LK_NO" : "LK_CO"));
        tab.setTotal(mDuDau, c, amount(r, n ? "DU_NO1" : "DU_CO1"));
        tab.setTotal(mDuCuoi, c, amount(r, n ? "DU_NO2" : "DU_CO2"));
    }

    // Each posting counts twice in its row: its account on its side, its counter-account on the other.
    const int n = tab.columnCount();
    // The account columns follow the query's own fields, so column c is field fixed + c in
    // mKetQua.
    const int fixed = qChiTieu.fieldCount();
    // The order of these four fields is the order in which the posting loop joins its values into
    // a key. Change one and the other must follow, or no posting finds its row.
    const QList<int> rk{qChiTieu.field(QStringLiteral("NGAY_CTGS")).index(),
                        qChiTieu.field(QStringLiteral("SO_CTGS")).index(),
                        qChiTieu.field(QStringLiteral("TK")).index(),
                        qChiTieu.field(QStringLiteral("TKS")).index()};
    QHash<QString, int> rowOf;
    // Runs backwards because a later insert replaces an earlier one. If two rows share a key, the
    // first in print order is the one that stays.
    for (int r = qChiTieu.recordCount() - 1; r >= 0; --r)
        rowOf.insert(books::CrossTab::keyOf(qChiTieu, r, rk), r);
    std::vector<std::vector<fb::Decimal>> cells(qChiTieu.recordCount(), std::vector<fb::Decimal>());
    // Remembers which cells were touched, which the amount can't tell. Postings of 100 and -100
    // leave a cell that prints 0, while an untouched cell stays empty.
    std::vector<std::vector<bool>> set(qChiTieu.recordCount());
    std::vector<QStringList> dus(qChiTieu.recordCount());
    auto f = [this](const char* name) { return qKetQua.field(QLatin1String(name)).index(); };
    const int dNgay = f("NGAY_CTGS"), dSo = f("SO_CTGS"), dTk = f("TK"), dNoCo = f("NOCO"),
              dNoCoDu = f("NOCO_DU"), dTkDu = f("TK_DU"), dTien = f("TIEN");
    for (int d = 0; d < qKetQua.recordCount(); ++d) {
        const QString tks =
            (qKetQua.valueAt(d, dNoCo).toString() == QLatin1String("N") ? QStringLiteral("Ghi Nợ TK:")
                                                                        : QStringLiteral("Ghi Có TK:")) +
            qKetQua.valueAt(d, dTk).toString();
        // Rebuilds the text that keyOf gave for the row, each value followed by the character
        // 0x1f. The separator keeps neighbouring values apart, so "1" and "23" can't be mistaken
        // for "12" and "3".
        QString key;
        for (const fb::Value& v :
             {qKetQua.valueAt(d, dNgay), qKetQua.valueAt(d, dSo), qKetQua.valueAt(d, dTk), fb::Value(tks)}) {
            key += v.toString();
            key += QChar(0x1f);
        }
        const int r = rowOf.value(key, -1);
        if (r < 0) continue;
        // A row's cells are allocated with its first posting. Rows that get none keep empty
        // vectors, and the write-back loop passes over them.
        if (cells[r].empty()) {
            cells[r].resize(n);
            set[r].assign(n, false);
        }
        const fb::Value& t = qKetQua.valueAt(d, dTien);
        const fb::Decimal amt = t.isNull() ? fb::Decimal() : t.toDecimal();
        // Take a posting of 500 with NOCO N, TK 111, NOCO_DU C and TK_DU 331. Its row gets 500 in
        // column N111 here and 500 in column C331 below.
        const int c1 =
            tab.columnOf(qKetQua.valueAt(d, dNoCo).toString() + qKetQua.valueAt(d, dTk).toString());
        if (c1 >= 0) {
            cells[r][c1] += amt;
            set[r][c1] = true;
        }
        const QString du = qKetQua.valueAt(d, dTkDu).toString();
        // A posting without a counter-account fills its own account's column only. The test comes
        // first because the side letter alone is no column key.
        const int c2 = du.isEmpty() ? -1 : tab.columnOf(qKetQua.valueAt(d, dNoCoDu).toString() + du);
        if (c2 >= 0) {
            cells[r][c2] += amt;
            set[r][c2] = true;
            // Each counter-account is listed once per row, in the order in which the postings
            // first bring it up.
            if (!dus[r].contains(du)) dus[r] << du;
        }
    }
    mKetQua.loadFrom(qChiTieu);
    mKetQua.first();
    const int tkDus = mKetQua.field(QStringLiteral("TK_DUS")).index();
    // r and the cursor of mKetQua move together, as cells, set and dus are indexed by the row
    // number in qChiTieu. Anything that reorders mKetQua before this loop would put the amounts in
    // the wrong rows.
    for (int r = 0; r < qChiTieu.recordCount() && !mKetQua.eof(); ++r, mKetQua.next()) {
        mKetQua.edit();
        QString list;
        for (const QString& du : dus[r]) list += du + QStringLiteral(", ");
        // Replaces the placeholder account in TK_DUS. Counter-accounts 331 and 511 give "331, 511,
        // ", and a row without any gets NULL, so the placeholder never reaches the print.
        mKetQua.field(tkDus).setValue(list.isEmpty() ? fb::Value() : fb::Value(list));
        for (int c = 0; c < int(cells[r].size()); ++c)
            if (set[r][c]) mKetQua.field(fixed + c).setDecimal(cells[r][c]);
        mKetQua.post();
    }
    mKetQua.first();

    // All five sources are kept in locals because SHOWCROSSRP takes bare pointers. Here the
    // year-to-date, opening and closing rows have sources of their own, which the other cross-tabs
    // pass as null.
    auto data = rpt::datasetSource(mKetQua);
    auto tps = rpt::datasetSource(mTongps);
    auto tlk = rpt::datasetSource(mTongLk);
    auto tdd = rpt::datasetSource(mDuDau);
    auto tdc = rpt::datasetSource(mDuCuoi);
    rp.setDataSource(QStringLiteral("rDS"), data);
    rp.setDataSource(QStringLiteral("rpDSTPS"), tps);
    rp.setDataSource(QStringLiteral("rpDSTLK"), tlk);
    rp.setDataSource(QStringLiteral("rpDsDuDau"), tdd);
    rp.setDataSource(QStringLiteral("rpDsDuCuoi"), tdc);
    const auto [n1, n2] = slotsOf(rId);
    SHOWCROSSRP(ReportTmp, ReportTmp2, fixed, n1, n2, data.get(), tps.get(), tlk.get(), tdd.get(), tdc.get(),
                QStringLiteral("RH"), QStringLiteral("RDATA"), QStringLiteral("RTPS"), QStringLiteral("RTLK"),
                QStringLiteral("RDD"), QStringLiteral("RDC"));
    return true;
}
