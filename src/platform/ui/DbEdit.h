#pragma once
// Data-aware editors: a box bound to one field of a dataset shows that field on the current row,
// follows cursor moves and state changes, and writes what the user types back (putting the dataset
// in Edit first). The binding is a child of the box and lives as long as it does.
//
//   ui::bindField(edTen, qDmtk, "TEN_TK");       // QLineEdit: text, or a number box for numeric fields
//   ui::bindField(cbLoai, qDmtk, "LOAI");        // QComboBox: item data (else text) is the value
//   ui::bindField(chkCT, qDmtk, "CHI_TIET");     // QCheckBox: "C"/"K" for text fields, 1/0 for numbers
//   ui::bindField(deNgay, qCt, "NGAY_CT");       // ui::DateBox (DateBox.h): "dd/MM/yyyy", empty for NULL
//
// A number box shows the field through its display format (Format.h) and takes typed amounts such as
// "1.234.567,5"; a date box takes what DateBox.h describes. Their text is written when the box is
// left or a save asks for it (commit), as is the text of a field with a rule (Field::onValidate), so
// the rule judges what was typed, not a word half typed. Text that cannot be converted (a letter in
// an amount, a value its validator does not accept, a date that does not exist) is refused with a
// message, stays in the box, and the box keeps the focus: Tab, Enter moving on and a click elsewhere
// all stop there.
// Refused values (also too long, or an edit the dataset refused) go to the binding's onError, or,
// when it has none, to the program's input-error presenter. A silent abort (fb::Abort) shows nothing.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/data/Dataset.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace ui {

class DateBox;

// Where refused input is shown when a binding has no onError; the program installs its message box.
void setInputErrorPresenter(std::function<void(const QString&)> presenter);
void presentInputError(const QString& message);
// Set (true) on a window that only tells the user something: keys and clicks in it are no new attempt
// at the box whose refusal it shows.
inline constexpr const char* kMessageWindowProperty = "ui_messageWindow";
// The focus leaves `box` for another widget of the same, visible window (not for a picker, a message
// or a closing window).
bool leavesWithinWindow(const QWidget* box, Qt::FocusReason reason);
// After a box refused its text to a click that took the focus from it: the rest of that click is eaten
// anywhere in the box's window, so that what was clicked does not act on the refused value (a button
// pressed, a grid cell made current) nor show the message again.
void swallowClick(QWidget* box);

class FieldBinding : public QObject, private ds::DatasetObserver {
    Q_OBJECT
public:
    FieldBinding(QWidget* box, ds::Dataset& dataset, const QString& fieldName);
    ~FieldBinding() override;

    QWidget* box() const { return box_; }
    ds::Dataset* dataset() const { return ds_; }
    ds::Field* field() const;
    // Writes what the box holds into the field when it differs; false when it was refused.
    bool commit(bool quiet = false);
    // Shows the field's value again.
    void refresh();

    // Values of a check box bound to a text field (default "C" and "K").
    QString checkedText = QStringLiteral("C");
    QString uncheckedText = QStringLiteral("K");

    std::function<void(const QString&)> onError;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activeChanged(ds::Dataset&) override { refresh(); }
    void layoutChanged(ds::Dataset&) override { refresh(); }
    void stateChanged(ds::Dataset&) override { refresh(); }
    void cursorMoved(ds::Dataset&) override { refresh(); }
    void dataChanged(ds::Dataset&, int row, const ds::Field* f) override;
    void datasetDestroyed(ds::Dataset&) override { ds_ = nullptr; }

    void userChanged();
    bool write(const fb::Value& v);
    fb::Value boxValue(bool& ok) const;
    void report(const QString& message);

    QPointer<QWidget> box_;
    ds::Dataset* ds_;
    QString fieldName_;
    bool disabledByBinding_ = false;
    bool updating_ = false;
    bool dirty_ = false;      // typed but not yet written (a number, a date, text under a rule)
    bool reporting_ = false;  // a message about this box is up
};

FieldBinding* bindField(QLineEdit* box, ds::Dataset& dataset, const QString& fieldName);
FieldBinding* bindField(QComboBox* box, ds::Dataset& dataset, const QString& fieldName);
FieldBinding* bindField(QCheckBox* box, ds::Dataset& dataset, const QString& fieldName);
FieldBinding* bindField(DateBox* box, ds::Dataset& dataset, const QString& fieldName);
// The binding of a box (or of the box holding w), or nullptr.
FieldBinding* bindingOf(QWidget* w);

// A text the user reads rather than types (a name beside its code): shown from its start, as a bound
// box that is read-only or disabled shows its field.
void showText(QLineEdit* box, const QString& text);

// An amount box shows its digits grouped ("1.500.000", the decimals after ",") while they are typed;
// the cursor stays after the same digit.
void groupDigitsWhileTyped(QLineEdit* box);
// Writes the pending text of the box's binding, if any (run before checks and saves); false, after
// its message, when the box refused it.
bool commitEditor(QWidget* w, bool quiet = false);
// Every field bound to a box of `container` that has no label of its own takes the text of the box's
// label (the QLabel whose buddy the box is, as a form layout's row label), so that grids and messages
// name the field as the form does.
void labelBoundFields(QWidget* container);

}  // namespace ui
