/*
 * Prepares statement reports whose codes become columns. A form lays out its boxes once through
 * layOut, and SETTIEUDE later turns them into the heading memos. For the indicator cross-tabs,
 * runIndicators runs a procedure that fills a work table, reads the lines and codes back from that
 * table, pivots them in tab and hands mKetQua to the report. The procedure's query therefore has
 * to come before the two that read its table. The free functions in statements hold the checks and
 * messages that decide whether a run goes on.
 */
#include "reports/statements/StatementCross.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/data/Field.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace statements {

// The first row of a code settles its title, even when a later row has a better one: rows (A,
// blank), (A, Alpha), (B, Beta) give keys A, B and titles A, Beta. Both lists grow together, so
// entry i of one belongs to entry i of the other. Rows with a NULL code make no column.
void columnsOf(const ds::Dataset& q, const QString& codeField, const QString& titleField, QStringList& keys,
               QStringList& titles)
{
    keys.clear();
    titles.clear();
    QSet<QString> seen;
    const int k = q.field(codeField).index();
    const int t = q.field(titleField).index();
    for (int r = 0; r < q.recordCount(); ++r) {
        const fb::Value& code = q.valueAt(r, k);
        if (code.isNull() || seen.contains(code.toString())) continue;
        seen.insert(code.toString());
        keys << code.toString();
        const QString title = q.valueAt(r, t).toString().trimmed();
        titles << (title.isEmpty() ? code.toString() : title);
    }
}

// Two checks in order: the parameter must name a group that exists in qDmnh, and only then is it
// compared with the user's choice. This way a wrong parameter is reported as such and not as a
// wrong choice.
bool activityGroupChecked(TFMS2& f)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    const QString group = dm.GetSysvarString(QStringLiteral("NHOM_HDSN")).trimmed();
    // The frame is asked for its choice before stt_nhchon is compared below.
    f.getsttnhchon();
    const QString name = QStringLiteral("\"Hoạt động sự nghiệp có thu\"");
    ds::Query& nh = dm.qDmnh;
    if (!nh.isActive()) nh.open();
    bool known = false;
    const int stt = nh.field(QStringLiteral("STT_NH")).index();
    // Rows are read by number and the loop stops at the first match. Both sides are trimmed, so
    // padding in a stored code does not matter.
    for (int r = 0; r < nh.recordCount() && !known; ++r)
        known = nh.valueAt(r, stt).toString().trimmed() == group;
    // The empty parameter is tested on its own because it would otherwise match a group row whose
    // STT_NH is blank.
    if (group.isEmpty() || !known) {
        QzMessageBox(mbOK,
                     QStringLiteral("Khai báo nhóm ") + name + QStringLiteral(" trong tham số hệ thống sai") +
                         QLatin1Char('\r') + QStringLiteral("Bạn phải khai báo lại nhóm ") + name +
                         QStringLiteral(" trong phần Hệ thống\\Các tham số hệ thống"),
                     mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        return false;
    }
    if (f.stt_nhchon.trimmed() != group) {
        QzMessageBox(mbOK,
                     QStringLiteral("Báo cáo theo được chọn khác với") + QLatin1Char('\r') +
                         QStringLiteral("Nhóm ") + name +
                         QStringLiteral(" được khai báo trong tham số hệ thống"),
                     mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        return false;
    }
    return true;
}

QString noLinesText(const QString& maBc)
{
    return QStringLiteral("Chưa khai báo các chỉ tiêu của báo cáo ") + maBc + QLatin1Char('\r') +
           QStringLiteral(
               "bạn vào chức năng \"Mã hiệu › Danh mục công thức tính báo cáo\" để khai báo "
               "các chỉ tiêu");
}

void noLinesDeclared(const QString& maBc)
{
    QzMessageBox(mbOK, noLinesText(maBc), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
}

void noData()
{
    QzMessageBox(mbOK, QStringLiteral("Không có số liệu cho báo cáo"), mtWarning, {mbOK},
                 QStringLiteral("Chú ý"));
}

// Each cell is tested by itself and nothing is summed, so amounts of 5 and -5 count as data
// although their total is 0. NULL counts as zero, and a result without rows gives false.
bool hasAmounts(const ds::Dataset& q, const QStringList& fields)
{
    QList<int> idx;
    for (const QString& f : fields) idx << q.field(f).index();
    for (int r = 0; r < q.recordCount(); ++r)
        for (int i : idx)
            if (const fb::Value& v = q.valueAt(r, i); !v.isNull() && !v.toDecimal().isZero()) return true;
    return false;
}

}  // namespace statements

TStatementForm::TStatementForm(QWidget* parent) : TBASERPForm(parent) {}

// Called once from the derived constructor, which passes a frame made without a parent; the frame
// gets its parent here. Until this has run, filters_ and the title boxes are null, so describe()
// and SETTIEUDE() must not be called earlier.
void TStatementForm::layOut(TFMS* frame)
{
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    filters_ = frame;
    frame->setParent(clientArea());
    frame->setObjectName(QStringLiteral("TFMS21"));
    lay->addWidget(frame);
    auto* row = new QGridLayout;
    auto* lb = new QLabel(QStringLiteral("Tiêu đề báo cáo"), clientArea());
    txtTitle1 = new QLineEdit(clientArea());
    txtTitle1->setObjectName(QStringLiteral("txtTitle1"));
    txtTitle2 = new QLineEdit(clientArea());
    txtTitle2->setObjectName(QStringLiteral("txtTitle2"));
    row->addWidget(lb, 0, 0);
    row->addWidget(txtTitle1, 0, 1);
    row->addWidget(txtTitle2, 1, 1);
    lay->addLayout(row);
}

// Virtual so that a form can word its filters differently while SETTIEUDE stays the same.
QString TStatementForm::describe() const
{
    return books::describeFilters(*filters_, books::Description::B, true);
}

// Titles "Báo cáo" and "Quý 1" give "BÁO CÁO", a CR and "QUÝ 1"; a second title of spaces only
// adds no empty line. The filter text is also kept in lDoiTuong, not just in the memo.
void TStatementForm::SETTIEUDE()
{
    QString title = UpperCaseVN(txtTitle1->text());
    if (!txtTitle2->text().trimmed().isEmpty()) title += QLatin1Char('\r') + UpperCaseVN(txtTitle2->text());
    lDoiTuong = describe();
    rp.setMemoText(QStringLiteral("txtTITLE"), title);
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2);
    rp.setMemoText(QStringLiteral("txtDOITUONG"), lDoiTuong);
}

// ---- TIndicatorCrossForm -------------------------------------------------------------------

TIndicatorCrossForm::TIndicatorCrossForm(QWidget* parent)
    : TStatementForm(parent),
      qKetQua(VukDMDFORM->Cnn),
      qChiTieu(VukDMDFORM->Cnn),
      qDtps(VukDMDFORM->Cnn),
      qMau(VukDMDFORM->Cnn)
{
    for (auto [q, name] : {std::pair{&qKetQua, "qKetQua"}, std::pair{&qChiTieu, "qChiTieu"},
                           std::pair{&qDtps, "qDtps"}, std::pair{&qMau, "qMau"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    mKetQua.setObjectName(QStringLiteral("mKetQua"));
    // COUNT(*) returns one row even when nothing matches, so the later test looks at the value and
    // not only at whether a row came back.
    qMau.setSql(QStringLiteral("SELECT COUNT(*) AS SO_DONG FROM MF021 WHERE MA_BC = :PMA_BC"));
    // TFMS21 keeps the frame's concrete type for setFilters, while layOut stores the same object
    // in filters_ for the heading.
    TFMS21 = new TFMS2;
    layOut(TFMS21);
}

// Refusals come in a fixed order: a failed read, then no declared lines, then no amounts. A report
// without lines is thus told apart from one whose lines are all zero. The cross-tab is built only
// after all three have passed.
bool TIndicatorCrossForm::runIndicators(const Run& run)
{
    for (ds::Query* q : {&qKetQua, &qChiTieu, &qDtps, &qMau}) q->close();
    // COALESCE keeps the rows whose MA_COT is NULL: NULL <> '00' is not true in SQL, so a bare
    // comparison would drop them together with the "00" lines.
    const QString skip = run.skipHeading ? QStringLiteral(" AND COALESCE(MA_COT, '') <> '00'") : QString();
    const QString table = QString::fromLatin1(run.workTable);
    // Procedure and table names cannot be bound as parameters, so they are joined into the text
    // from the constants in Run; the user's values go in as parameters. WHERE 1 = 1 lets skip be
    // appended as it is, empty or not.
    qKetQua.setSql(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(run.procedure) +
                   QStringLiteral("(:PLOAI, :PSTT_NH, :PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, "
                                  ":PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2) WHERE 1 = 1") +
                   skip + QStringLiteral(" ORDER BY MA_COT, MA_DT"));
    // Summing over MA_DT gives one row per line with its total: 100 under one code and 50 under
    // another become a single row with TIEN 150. These seven fields are the fixed part of the
    // cross-tab.
    qChiTieu.setSql(
        QStringLiteral("SELECT MA_COT, MA_HIEU, KIEUIN, TEN_CT, STT, CHITIET, SUM(TIEN) AS TIEN FROM ") +
        table + QStringLiteral(" WHERE 1 = 1") + skip +
        QStringLiteral(" GROUP BY MA_COT, MA_HIEU, KIEUIN, TEN_CT, STT, CHITIET "
                       "ORDER BY MA_COT, MA_HIEU, KIEUIN, TEN_CT, STT, CHITIET"));
    // A code stored with two short names gives two rows here; columnsOf folds them back into one
    // column.
    qDtps.setSql(QStringLiteral("SELECT MA_DT, TEN_RG, COUNT(*) AS SOLAN FROM ") + table +
                 QStringLiteral(" WHERE MA_DT IS NOT NULL") + skip +
                 QStringLiteral(" GROUP BY MA_DT, TEN_RG ORDER BY MA_DT, TEN_RG"));
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS21, false);
    qKetQua.setParam(QStringLiteral("PLOAI"), fb::Value(run.ploai));
    qKetQua.setParam(QStringLiteral("PSTT_NH"), fb::Value(run.sttNh));
    qKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    // Both parameters stand in the call, so they get an explicit NULL after setFilters.
    qKetQua.setParam(QStringLiteral("PMA_SO1"), fb::Value());
    qKetQua.setParam(QStringLiteral("PMA_SO2"), fb::Value());
    qMau.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    // qKetQua runs the procedure that fills the work table, so it stands before qChiTieu and
    // qDtps, which read that table.
    if (!openReportData({&qMau, &qKetQua, &qChiTieu, &qDtps})) return false;
    if (qMau.isEmpty() || qMau.valueAt(0, 0).toInt64() == 0) {
        statements::noLinesDeclared(lMA_Bc);
        return false;
    }
    if (!statements::hasAmounts(qKetQua, {QStringLiteral("TIEN")})) {
        statements::noData();
        return false;
    }
    QStringList keys, titles;
    statements::columnsOf(qDtps, QStringLiteral("MA_DT"), QStringLiteral("TEN_RG"), keys, titles);
    // define() lays down the fixed fields and one column per key, so it has to come before fill(),
    // which places each amount by its MA_COT row and MA_DT column.
    tab.define(qChiTieu, keys, titles);
    tab.fill(qChiTieu, qKetQua, {QStringLiteral("MA_COT")}, QStringLiteral("MA_DT"));
    auto data = rpt::datasetSource(mKetQua);
    rp.setDataSource(QStringLiteral("rDS"), data);
    // fieldCount() is 7 here, the number of fixed fields ahead of the code columns. Adding a field
    // to the qChiTieu query changes this argument with it.
    SHOWCROSSRP(run.tmp1, run.tmp2, qChiTieu.fieldCount(), run.numCol1, run.numCol2, data.get(), nullptr,
                nullptr, nullptr, nullptr, QStringLiteral("RH"), QStringLiteral("RDATA"),
                QStringLiteral("RTPS"), QStringLiteral("RTLK"), QStringLiteral("RDD"), QStringLiteral("RDC"));
    return true;
}
