#include "admin/StructureUpgrade.h"
#include "platform/fb/Services.h"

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
    };
    return steps;
}
