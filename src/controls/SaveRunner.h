#pragma once
// The form side of saving: runs a save and makes sure no failure passes unseen.
//
//     if (!vuk::runSave(this, [&] { ds::saveCached({&qHeader, &qLines}, dm.Trans); })) return;
//
// A database error is shown once, by the connection's error hook, and only after the save has unwound:
// while it runs the hook is put off (fb::DeferredReports), so the save's transaction has rolled back
// and holds no row lock while the message is read. Every other failure is shown once in the message
// box ("Chú ý"): a field left empty ("Chưa vào ..."), a value a field refused, a dataset's refusal as
// its own text, anything else thrown as "ERROR: " + its message. A field error puts the focus
// on the form's box bound to that field. A silent abort (fb::Abort) shows nothing. The caller learns
// only whether the save went through; ds::saveCached has already put back what was typed.
#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace vuk {

// true when save returned normally.
bool runSave(QWidget* form, const std::function<void()>& save);
// Shows the exception the way runSave does (for code that catches itself): a database error the hook
// put off is shown now through the hook, one it showed already is not shown again.
void showSaveFailure(QWidget* form, std::exception_ptr error);

}  // namespace vuk
