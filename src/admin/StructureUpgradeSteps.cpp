#include <QStringList>

#include "admin/StructureUpgrade.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"

namespace {

// Readies MF021 for its key on (MA_BC, MA_COT): a line that repeats another of its code in every
// column is the same line twice and goes; lines of one code that differ cannot become one without
// losing what one of them says, so they are listed and the upgrade stops.
void uniqueReportLines(fb::Connection& c)
{
    if (!c.objectExists(QStringLiteral("MF021"))) return;
    QStringList same;
    for (const char* col :
         {"TEN_HIEU", "TK", "TK_DU", "DT", "CONGTHUC", "STT", "MA_HIEU", "KIEUIN", "CHITIET"})
        same << QStringLiteral("O.%1 IS NOT DISTINCT FROM M.%1").arg(QLatin1String(col));
    c.execute(
        QStringLiteral("DELETE FROM MF021 M WHERE M.MA_COT IS NOT NULL AND EXISTS (SELECT 1 FROM MF021 O "
                       "WHERE O.MA_BC = M.MA_BC AND O.MA_COT = M.MA_COT AND O.ID0 < M.ID0 AND ") +
        same.join(QStringLiteral(" AND ")) + ')');
    QStringList twice;
    {
        fb::Statement st(c,
                         QStringLiteral("SELECT MA_BC, MA_COT, COUNT(*) FROM MF021 WHERE MA_COT IS NOT NULL "
                                        "GROUP BY MA_BC, MA_COT HAVING COUNT(*) > 1 ORDER BY MA_BC, MA_COT"));
        st.execute();
        while (st.fetch())
            twice << QStringLiteral("báo cáo %1 dòng %2 (%3 dòng)")
                         .arg(st.value(0).toString(), st.value(1).toString(), st.value(2).toString());
    }  // released: the index it read through can then go
    if (!twice.isEmpty())
        throw fb::Error(
            QStringLiteral("Mẫu báo cáo có các dòng cùng mã dòng mà nội dung khác nhau, không gộp được "
                           "mà không mất dòng nào: ") +
            twice.join(QStringLiteral("; ")));
    dropIndexIfExists(c, QStringLiteral("IX_MF021_MA_BC"));  // the key's own index serves its reads
}

}  // namespace

// The one-time structure steps, applied in this order to a working database that has not recorded
// them. To add one: append an entry with the next number, what it does (for a failure message) and
// its work on the working database's connection, e.g.
//     {1, QStringLiteral("Xóa chỉ mục IX_X"), [](fb::Connection& c) { dropIndexIfExists(c, "IX_X"); }},
// Never renumber or remove a step that was shipped.
const std::vector<StructureUpgradeStep>& structureUpgradeSteps()
{
    static const std::vector<StructureUpgradeStep> steps = {
        // no query reads through them (a detail is an optional filter or follows an account prefix,
        // which the account's own index serves) and every line written paid for them
        {1, QStringLiteral("Xóa chỉ mục IX_CTKT_D_TK_NO_1, IX_CTKT_D_TK_CO_1"),
         [](fb::Connection& c) {
             dropIndexIfExists(c, QStringLiteral("IX_CTKT_D_TK_NO_1"));
             dropIndexIfExists(c, QStringLiteral("IX_CTKT_D_TK_CO_1"));
         }},
        {2,
         QStringLiteral("Đặt bộ đệm trang cho một năm chứng từ"),
         {},
         [](fb::Services& server, const QString& database) {
             server.setPageBuffers(database, kYearPageBuffers);
         }},
        // the year's cache of step 2 held a quarter of a gigabyte of the program's memory
        {3,
         QStringLiteral("Đặt lại bộ đệm trang"),
         {},
         [](fb::Services& server, const QString& database) {
             server.setPageBuffers(database, kPageBuffers);
         }},
        // the book's reads add its rows up by key and sort them themselves; every row written paid
        // for a key that carries the row's text (a third of the book's time on a busy year)
        {4, QStringLiteral("Xóa chỉ mục IX_TMPSOTGX_CT"),
         [](fb::Connection& c) { dropIndexIfExists(c, QStringLiteral("IX_TMPSOTGX_CT")); }},
        // the carry-over writes the balances with the four decimals of the journal's lines, and the
        // engine cannot give a column more decimals in place
        {5, QStringLiteral("Chuyển các cột tiền của CDTK, DUKP, DUTU sang 4 chữ số thập phân"),
         [](fb::Connection& c) {
             for (const char* table : {"CDTK", "DUKP", "DUTU"}) widenDecimals(c, QLatin1String(table), 4);
         }},
        {6, QStringLiteral("Khóa mã dòng của các mẫu báo cáo"), uniqueReportLines, {}, true},
    };
    return steps;
}
