#include "admin/StructureUpgrade.h"

// The one-time structure steps, applied in this order to a working database that has not recorded
// them. To add one: append an entry with the next number, what it does (for a failure message) and
// its work on the working database's connection, e.g.
//     {1, QStringLiteral("Xóa chỉ mục IX_X"), [](fb::Connection& c) { dropIndexIfExists(c, "IX_X"); }},
// Never renumber or remove a step that was shipped.
const std::vector<StructureUpgradeStep>& structureUpgradeSteps()
{
    static const std::vector<StructureUpgradeStep> steps = {};
    return steps;
}
