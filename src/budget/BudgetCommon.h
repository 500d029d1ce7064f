#pragma once
// What the budget and balance windows share: the wrong-group message and the moves of the focus that
// pass the boxes' exit checks.
#include <QString>

class QObject;
class QWidget;

namespace vuk::budget {

// The message shown when the system parameter (NHOM_CLK, NHOM_DV, NHOM_CTMT, NHOM_NV) names no
// group of the catalog.
QString wrongGroupMessage(const char* sysvar);

// A window's exit checks let the focus go while `bypass` is set: the window moves the focus itself
// (after a refused save, to the box after the account).
struct FocusMover {
    bool bypass = false;
    int scheduled = 0;  // moves asked for with later(): a key that ran a check sees whether it chose one
    int dropped = 0;    // the moves up to this one are not made (a refusal came after them)
    void now(QWidget* box);
    // At the next turn of the event loop, when the box can still take the focus.
    void later(QObject* owner, QWidget* box);
};

// Shows the message (OK, "Chú ý") and focuses the box when it can take it; returns false.
bool refuse(FocusMover& mover, const QString& message, QWidget* box);

}  // namespace vuk::budget
