/*
 * Carries check box states into a rights query as cached edits, then saves them together.
 */
#include "security/RightTicks.h"

#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"

namespace vuk::security {

bool saveRightTicks(QWidget* form, TVukDMDFORM& dm, ds::Query& q, const QString& keyField,
                    const std::vector<std::pair<fb::Value, bool>>& ticks)
{
    return vuk::runSave(form, [&] {
        for (const auto& [key, ticked] : ticks) {
            const int enabled = ticked ? 1 : 0;
            if (!q.locate(keyField, {key})) continue;
            ds::Field& f = q.field(QStringLiteral("ENABLED"));
            // Unchanged rows are skipped, but a null ENABLED is written even for an empty box, so
            // it becomes 0.
            if (f.asInt() == enabled && !f.isNull()) continue;
            q.edit();
            f.setInt(enabled);
            q.post();
        }
        ds::saveCached({&q}, dm.Trans);
    });
}

void dropRightTicks(ds::Query& q)
{
    // The open edit is cancelled first, then the posted changes.
    if (q.isEditing()) q.cancel();
    if (q.updatesPending()) q.cancelUpdates();
}

}  // namespace vuk::security
