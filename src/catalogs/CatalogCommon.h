#pragma once
// What the catalog forms share: the data module, the message box with the caption "Chú ý", the
// question asked before every delete, and the delete that is written at once. Saves go through
// ds::saveCached and vuk::runSave like every form's.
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
// Saves q (cached or not) in its transaction; false when it failed (shown, the typing kept).
bool saveShown(ds::Dataset& q, QWidget* form = nullptr);
// Deletes the current row and writes the delete at once; false when it failed (the error shown, the
// row back in the list).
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
