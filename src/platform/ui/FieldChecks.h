#pragma once
// The field-exit rule: a check runs when the user leaves a box; when it fails its message shows, the
// focus stays in the box and whatever caused the leave (a click elsewhere, Tab, Enter moving to the
// next box) stops silently.
//
//   ui::FieldChecks checks(this, [](const QString& m) { QzMessageBox(mbOK, m, ...); });
//   checks.add(edMaCt, [this] { return checkMaCt(); });               // shows its own message
//   checks.addMessage(edNgay, [this] { return ngayOk() ? QString() : "Ngày không hợp lệ"; });
//   ...
//   if (!checks.runAll()) return;   // saving: F2 can fire without leaving the box
//
// A box is a widget and everything inside it (the line edit of a combo box or a date box). Leaving
// means the focus moves to another widget of the same window; a dialog or another window taking the
// focus is not a leave. Before a check runs, a data-aware editor of the box writes what was typed
// into its field (see DbEdit.h), so the check reads the field. Hidden and disabled boxes are not
// checked by runAll().
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

class FieldChecks : public QObject {
    Q_OBJECT
public:
    using Check = std::function<bool()>;
    using MessageCheck = std::function<QString()>;
    using Messenger = std::function<void(const QString&)>;

    // form: the window whose boxes are checked (also the QObject parent).
    explicit FieldChecks(QWidget* form, Messenger showMessage = {});
    ~FieldChecks() override;

    // check returns false after showing its own message.
    void add(QWidget* box, Check check);
    // check returns the message, empty when the value is fine; the messenger shows it.
    void addMessage(QWidget* box, MessageCheck check);

    // Runs the checks of the visible, enabled boxes in the order they were added; at the first failure
    // focuses that box and returns false.
    bool runAll();
    // Runs the check of the box holding `focus` (if any) as a leave would; true when the focus may go.
    bool runFor(QWidget* focus);
    // For key handlers that move the focus themselves (Enter as Tab): true when the box holding the
    // focus widget may be left; on false the caller stops silently.
    static bool canLeave(QWidget* focus);
    // runAll() of every FieldChecks of that window (a save button runs it before saving).
    static bool runAllOf(QWidget* window);

    // Whether some FieldChecks checks the box that holds w (its leave is then handled there).
    static bool covers(QWidget* w);

    // A button that closes its window ("Thoát", "Quay ra"): a click on it is never held by a check,
    // the close decides (a save it asks for runs the checks). The box left for it is checked once the
    // focus lands on another widget of the window.
    static void markClosing(QWidget* button);

    // The box that holds w (w itself or an ancestor), or nullptr.
    QWidget* boxOf(QWidget* w) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> box;
        Check check;
    };
    bool run(QWidget* box);
    void focusChanged(QWidget* old, QWidget* now);
    void keepFocus(QWidget* box);

    QWidget* form_;
    Messenger messenger_;
    std::vector<Entry> entries_;
    QPointer<QWidget> passed_;  // its check passed for the leave that is under way
    bool running_ = false;
    bool swallowMouse_ = false;
};

}  // namespace ui
