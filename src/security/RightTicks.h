#pragma once
// The tick lists of a user's rights (menu items, voucher types): each ticked row of the list is one
// row of the user's rights query, whose ENABLED column (1 or 0) keeps the tick.
#include <QString>
#include <utility>
#include <vector>

#include "platform/fb/Value.h"

class QWidget;
class TVukDMDFORM;
namespace ds {
class Query;
}

namespace vuk::security {

// Writes each (key, ticked) into ENABLED of the rights row with that key and saves them in one
// transaction; false after the failure was shown, with the ticks still pending.
bool saveRightTicks(QWidget* form, TVukDMDFORM& dm, ds::Query& rights, const QString& keyField,
                    const std::vector<std::pair<fb::Value, bool>>& ticks);
// Drops what was ticked and not saved.
void dropRightTicks(ds::Query& rights);

}  // namespace vuk::security
