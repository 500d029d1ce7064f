#pragma once
// What the catalog forms share: the data module, the message box with the caption "Chú ý", the
// question asked before every delete, and the rollback of a failed save of cached updates.
#include <QString>

class QWidget;
class TVukDMDFORM;

namespace ds {
class Dataset;
class Query;
}  // namespace ds

namespace vuk::catalogs {

TVukDMDFORM& dm();
// The message box, OK only, caption "Chú ý".
void notice(const QString& text);
// "Có chắc chắn xóa không?" (Yes / No, default Yes); true for Yes.
bool confirmDelete();
// Starts the data module's transaction unless one is active.
void startTrans();
// After a failed apply: the cached changes become pending again and the transaction is rolled back.
void restoreAndRollback(ds::Dataset& d);
// Posts an open edit, applies the cached updates in the data module's transaction and commits; on an
// restores them, rolls back and rethrows (the connection's error hook has shown the error).
void applyAndCommit(ds::Query& q);
// Deletes the current row and writes the delete at once; false when it failed (restored, rolled
// back, the error already shown).
bool deleteAndCommit(ds::Query& q);

}  // namespace vuk::catalogs

class QLineEdit;

namespace vuk::catalogs {
// Makes the box upper case; with `allowed` only those letters are accepted (one character).
void upperCase(QLineEdit* box, const QString& allowed = {}, int maxLength = 0);
// Enables or disables a box. A data-aware box enables itself again when it shows its field anew, so
// forms lock again after moving (their after-action handlers).
void setLocked(QWidget* box, bool locked);
}  // namespace vuk::catalogs
