#pragma once
// The date box: a line edit typed the way an accountant types a date.
//
//   "15032020", "15/03/2020", "15/3/2020", "15.3.20" -> 15/03/2020 (a two-digit year is 20yy)
//
// Digits typed at the end of the box get their separators filled in after the day and the month; a
// separator typed where one was just filled in is swallowed. Nothing already typed is rewritten while
// the box has the focus; the text becomes "dd/MM/yyyy" once the box is left. Up and Down step the
// part under the cursor (day, month or year) of a complete date. An empty box is no date (NULL when
// bound, see DbEdit.h); a date that does not exist or lies outside 01/01/1900 - 31/12/2099 is refused
// with kInvalidDateMessage and the box keeps the focus.
#include <QDate>
#include <QLineEdit>
#include <optional>

namespace ui {

inline const QString kInvalidDateMessage = QStringLiteral("Ngày không hợp lệ");
inline const QDate kFirstDate(1900, 1, 1);
inline const QDate kLastDate(2099, 12, 31);

// The date a user typed: an empty optional when the text is not a date in range; a null QDate for an
// empty text.
std::optional<QDate> parseTypedDate(const QString& text);

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The typed date (null when empty); nothing when the text is not a valid date.
    std::optional<QDate> date() const { return parseTypedDate(text()); }
    // Shows the date as "dd/MM/yyyy", or an empty box for a null date.
    void setDate(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void typeDigit(const QString& digit);
    void typeSeparator();
    bool step(int delta);
};

}  // namespace ui
