#pragma once
// What every work form shares: the data module, the message box with the caption "Chú ý", the
// question asked before every delete, the save and the delete that are written at once, and the
// small box helpers. Saves go through ds::saveCached and vuk::runSave.
#include <QString>

class QLineEdit;
class QWidget;
class TVukDMDFORM;

namespace ds {
class Dataset;
class Query;
}  // namespace ds

namespace vuk {

// The one way to reach the data module.
TVukDMDFORM& dm();
// The message box, OK only, caption "Chú ý".
void notice(const QString& text);
// "Có chắc chắn xóa không?" (Yes / No, default No); true for Yes.
bool confirmDelete();
// Saves q (cached or not) in its transaction; false when it failed (shown, the typing kept).
bool saveShown(ds::Dataset& q, QWidget* form = nullptr);
// Deletes the current row and writes the delete at once; false when it failed (the error shown, the
// row back in the list).
bool deleteAndCommit(ds::Query& q);

// Refuse, focus, stop: shows the message, puts the focus on box when it can take it, returns false
// (so a check reads `return refuse(text, box);`).
bool refuse(const QString& message, QWidget* box);

// Makes the box upper case; with `allowed` only those letters are accepted (one character).
void upperCase(QLineEdit* box, const QString& allowed = {}, int maxLength = 0);
// Enables or disables a box. A data-aware box enables itself again when it shows its field anew, so
// forms lock again after moving (their after-action handlers).
void setLocked(QWidget* box, bool locked);

}  // namespace vuk
