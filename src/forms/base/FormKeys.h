#pragma once
// What the base forms share: reading every key of their window before the focused control does,
// moving the focus to the next or previous control after the key handler returns, and telling
// whether a control sits in a grid or a tree.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;
class QPushButton;
class QWidget;
class TDBQZNavigator;

namespace vuk::forms {

// Calls handler for each key press aimed at a widget of `form`; a true result consumes the key.
class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    std::function<bool(QKeyEvent*)> handler_;
};

// Calls handler for each key press aimed at one box, before the box sees it; a true result consumes
// the key. Owned by the box.
class BoxKeys : public QObject {
public:
    BoxKeys(QWidget* box, std::function<bool(QKeyEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QKeyEvent*)> handler_;
};

// What the focused control does with a key before the form's Enter / Up / Down moves: Enter on a
// focused push button presses it (Pressed: consume the key); Up and Down in a date box step its date,
// and Alt+Down / Alt+Up open and close a drop-down list (Kept: no move, the box gets the key).
enum class FocusKey { None, Pressed, Kept };
FocusKey focusedControlKey(QWidget* focus, QKeyEvent* key);

// Runs the field check of the focused box (see ui::FieldChecks), then posts the move; false when the
// check kept the focus. When the move lands on `press` (the dialog's "Chấp nhận"), that button is
// pressed: an Enter in the last box does what the dialog is for.
bool postFocusMove(QWidget* form, bool next, QPushButton* press = nullptr);
// A box that takes the focus but no typing: a read-only line edit or spin box.
bool readOnlyBox(const QWidget* w);
// Runs `move` (the window's Tab / Shift+Tab move) with the read-only boxes of the form's window out of
// the Tab order, so that Enter, Tab, Up and Shift+Tab pass over them as over disabled ones; a click
// still puts the focus there. The base forms route their focusNextPrevChild through it.
bool moveOverReadOnlyBoxes(QWidget* form, const std::function<bool()>& move);
// After F5 chose a code in a picker: the box takes an Enter (on the next event-loop turn, while it
// still has the focus), so the focus moves on as if the code had been typed.
void moveOnAfterPick(QWidget* box);
// w is an item view (grid or tree) or sits inside one.
bool inItemView(const QWidget* w);
bool inTreeView(const QWidget* w);

// Clears the CHITIET and MA_HIEU1 filters of the shared detail-code list; the owner of that list
// installs it. Every base form runs it when it is created.
void setSharedFilterReset(std::function<void()> reset);
void resetSharedFilters();

// The record navigator of a base form: "DBQZNavigator1" filling `panel` (which gets its layout).
TDBQZNavigator* addNavigatorBar(QWidget* panel);
// A form being shown that chose no box to open in opens in the first control of `area` (the boxes,
// the grid), else in the first control of the window, never in one of `avoid` (the buttons that
// create or delete: an Enter on opening would run them).
void focusOpeningBox(QWidget* form, QWidget* area, const std::vector<QWidget*>& avoid = {});
// Before a form is first shown: at least as wide as its content wants (the whole navigator bar).
void widenToContent(QWidget* form);

// Shows a failed field check's message in the program's message box ("Chú ý", OK):
//   ui::FieldChecks checks(this, vuk::forms::checkMessenger());
std::function<void(const QString&)> checkMessenger();

// The base forms' background.
void paintFormColour(QWidget* form, unsigned bgr);

}  // namespace vuk::forms
