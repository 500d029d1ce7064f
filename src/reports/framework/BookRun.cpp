/*
 * Turns the boxes of a book form into query parameters, heading texts and small decisions about
 * the run. A form typically checks its account, sets the period and filters on its queries, and
 * describes the same filters in the title memos. The functions keep no state of their own: they
 * work on the frames, query or report passed in and on the shared data module. Those that touch a
 * report need its template loaded first, because they write to its memos or look up its fields.
 */
#include "reports/framework/BookRun.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/data/Field.h"
#include "platform/report/Report.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace books {

void setPeriod(ds::Query& q, const TFTG2& f)
{
    q.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    q.setParam(QStringLiteral("PNGAY1"), fb::Value(f.lNgay1.date()));
    q.setParam(QStringLiteral("PNGAY2"), fb::Value(f.lNgay2.date()));
}

// Sets PMA_DV2 to NULL explicitly, so no value from an earlier run stays on the query. Without
// withDetails the last four parameters are not touched, which suits a query that does not declare
// them. The caller sets the account itself.
void setFilters(ds::Query& q, const TFMS& f, bool withDetails)
{
    q.setParam(QStringLiteral("PMA_DV2"), fb::Value());
    q.setParam(QStringLiteral("PMA_CLK"), TFMS::code(f.txtMa_Clk));
    q.setParam(QStringLiteral("PMA_DV"), TFMS::code(f.txtMa_Dv));
    q.setParam(QStringLiteral("PMA_CTMT"), TFMS::code(f.txtMa_Ctmt));
    q.setParam(QStringLiteral("PMA_NV"), TFMS::code(f.txtMa_Nv));
    if (!withDetails) return;
    q.setParam(QStringLiteral("PMA_SO1"), TFMS::code(f.txtMa_So1));
    q.setParam(QStringLiteral("PMA_SO2"), TFMS::code(f.txtMa_So2));
    q.setParam(QStringLiteral("PMA_SO3"), TFMS::code(f.txtMa_So3));
    q.setParam(QStringLiteral("PMA_TTE"), TFMS::code(f.txtMa_Tte));
}

// Builds the heading lines from the trimmed box texts, leaving out blank filters. The account line
// of variant A is the exception: it is written even when its boxes are blank, and also with
// fundingOnly.
QString describeFilters(const TFMS& f, Description variant, bool fundingOnly)
{
    auto t = [](const QLineEdit* e) { return e->text().trimmed(); };
    QStringList lines;
    if (variant == Description::A)
        lines << QStringLiteral("Tài khoản: ") + t(f.txtTk) + QStringLiteral(" - ") + t(f.txtTen_Tk);
    if (!t(f.txtMa_Clk).isEmpty()) lines << QStringLiteral("Chương, loại, khoản: ") + t(f.txtMa_Clk);
    if (!t(f.txtMa_Dv).isEmpty())
        lines << QStringLiteral("Đơn vị: ") + t(f.txtMa_Dv) + QStringLiteral(" - ") + t(f.txtTen_Dv);
    if (!t(f.txtMa_Ctmt).isEmpty()) lines << QStringLiteral("Chương trình mục tiêu: ") + t(f.txtMa_Ctmt);
    if (!t(f.txtMa_Nv).isEmpty()) lines << QStringLiteral("Nguồn vốn: ") + t(f.txtMa_Nv);
    if (!fundingOnly) {
        const std::tuple<QLineEdit*, QLineEdit*, const char*> details[] = {
            {f.txtMa_So1, f.txtTen_So1, "TEN_RG1"},
            {f.txtMa_So2, f.txtTen_So2, "TEN_RG2"},
            {f.txtMa_So3, f.txtTen_So3, "TEN_RG3"}};
        // Variant B stops after the second detail.
        const int shown = variant == Description::B ? 2 : 3;
        // The label comes from the frame's account settings, so it follows the chosen account.
        // Label L, code 01 and name X give "L: 01 - X"; a code without a name still gets the dash.
        for (int i = 0; i < shown; ++i) {
            const auto& [box, name, rg] = details[i];
            if (!t(box).isEmpty())
                lines << f.account(QLatin1String(rg)) + QStringLiteral(": ") + t(box) +
                             QStringLiteral(" - ") + t(name);
        }
        if (variant == Description::A && !t(f.txtMa_Tte).isEmpty())
            lines << QStringLiteral("Ngoại tệ: ") + t(f.txtMa_Tte);
    }
    return lines.join(QLatin1Char('\r'));
}

void fillTitles(rpt::Report& rp, const QString& title, const QString& period, const QString& doiTuong)
{
    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(title));
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), period);
    rp.setMemoText(QStringLiteral("txtDOITUONG"), doiTuong);
}

// Leaves the box empty when qDmMauBc is not open. Readers of the item data depend on its order:
// code, name, account.
void fillBookKinds(QComboBox* box)
{
    box->clear();
    ds::Query& m = VukDMDFORM->qDmMauBc;
    if (!m.isActive()) return;
    const int ma = m.field(QStringLiteral("MA_BC")).index();
    const int ten = m.field(QStringLiteral("TEN_BC")).index();
    const int tk = m.field(QStringLiteral("TK")).index();
    for (int r = 0; r < m.recordCount(); ++r)
        box->addItem(m.valueAt(r, ten).toString() + QStringLiteral("  (") + m.valueAt(r, ma).toString() +
                         QLatin1Char(')'),
                     QStringList{m.valueAt(r, ma).toString(), m.valueAt(r, ten).toString(),
                                 m.valueAt(r, tk).toString()});
}

// True means the caller must stop the run. The focus moves only after the message is closed, so
// the user can type the account at once.
bool accountMissing(QLineEdit* box, const QString& message)
{
    if (!box->text().trimmed().isEmpty()) return false;
    QzMessageBox(mbOK, message, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    box->setFocus();
    return true;
}

// An explicit side of "N" or "C" decides alone. With any other side the first three characters of
// the account do: "3311" gives "331", which is listed, so 2; "1111" gives "111", so 1.
int orderOf(const QString& account, const QString& side)
{
    if (side == QLatin1String("N")) return 1;
    if (side == QLatin1String("C")) return 2;
    static const QStringList creditFirst{QStringLiteral("331"), QStringLiteral("334"), QStringLiteral("332"),
                                         QStringLiteral("333"), QStringLiteral("511"), QStringLiteral("531")};
    return creditFirst.contains(account.trimmed().left(3)) ? 2 : 1;
}

// If the template reads A and C out of A, B, C, the result is "A, C, ". The trailing comma lets
// the caller put it straight before another column in a SELECT, and no match gives an empty string
// that fits there as well. Names are compared case-sensitively.
QString printedColumns(const rpt::Report& rp, std::initializer_list<const char*> columns)
{
    const QStringList used = rp.templ().fieldsOf(QStringLiteral("rDS"));
    QString out;
    for (const char* c : columns)
        if (used.contains(QLatin1String(c))) out += QLatin1String(c) + QLatin1String(", ");
    return out;
}

}  // namespace books
