/*
 * Parses dates typed day first and gives a line edit the keys to enter and step them. Digits,
 * separators and the up and down arrows are taken in keyPressEvent before QLineEdit sees them, and
 * the text stays free-form while typing. Losing focus then rewrites a readable date in full, or
 * refuses an unreadable one.
 */
#include "platform/ui/DateBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>

#include "platform/ui/DbEdit.h"
#include "platform/ui/Format.h"

namespace ui {
namespace {

std::optional<int> yearOf(const QString& digits)
{
    // Two digits always land in 2000-2099, so "99" is 2099; the caller's range check still
    // applies.
    if (digits.size() == 2) return 2000 + digits.toInt();
    if (digits.size() == 4) return digits.toInt();
    return std::nullopt;
}

}  // namespace

std::optional<QDate> parseTypedDate(const QString& text)
{
    QString t = text.trimmed();
    // Empty text is a valid answer, a null QDate; nullopt is kept for text that can't be read.
    if (t.isEmpty()) return QDate();
    t.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('/'));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = digitsOnly.match(t);
    if (!m.hasMatch()) m = separated.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const std::optional<int> year = yearOf(m.captured(3));
    if (!year) return std::nullopt;
    // The patterns capture day, month, year, while QDate takes them reversed: "010224" gives 1
    // February 2024. isValid() then drops days such as 31/02.
    const QDate d(*year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid() || d < kFirstDate || d > kLastDate) return std::nullopt;
    return d;
}

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16;
    setMinimumWidth(w);
}

void DateBox::setDate(const QDate& date)
{
    setText(date.isNull() ? QString() : formatDate(date));
}

void DateBox::typeDigit(const QString& digit)
{
    // the separator after a complete day or month comes with the next digit, so a backspace over it
    // stays a backspace
    if (!hasSelectedText() && cursorPosition() == text().size()) {
        // Typing 15032020 at the end of the box gives 15/03/2020: the "0" after "15" brings the
        // first slash, the "2" after "15/03" the second.
        static const QRegularExpression dayOrMonthDone(QStringLiteral("^(\\d{2}|\\d{1,2}/\\d{2})$"));
        if (dayOrMonthDone.match(text()).hasMatch() && text().size() + 2 <= maxLength())
            insert(QStringLiteral("/"));
    }
    insert(digit);
}

void DateBox::typeSeparator()
{
    const QString before = text().left(cursorPosition());
    // A selection skips these checks because insert() replaces it.
    if (!hasSelectedText() &&
        (before.isEmpty() || before.endsWith(QLatin1Char('/')) || text().count(QLatin1Char('/')) >= 2))
        return;
    insert(QStringLiteral("/"));
}

bool DateBox::step(int delta)
{
    const std::optional<QDate> d = date();
    if (!d || d->isNull()) return false;
    // the part under the cursor, counted by the separators before it ("15032020" counts by place)
    const QString before = text().left(cursorPosition());
    int part = int(before.count(QLatin1Char('/')));
    // Without slashes, a cursor after three characters of "15032020" is in the month.
    if (!text().contains(QLatin1Char('/'))) part = before.size() <= 2 ? 0 : before.size() <= 4 ? 1 : 2;
    // addMonths shortens the day to fit, so 31/01 goes to the end of February and stepping back
    // doesn't restore 31.
    QDate next = part == 0 ? d->addDays(delta) : part == 1 ? d->addMonths(delta) : d->addYears(delta);
    // At a limit the key is still consumed, leaving the date unchanged.
    if (next < kFirstDate || next > kLastDate) return true;
    setText(formatDate(next));
    // The end of the same part, so repeated presses keep stepping it.
    setCursorPosition(part == 0 ? 2 : part == 1 ? 5 : 10);
    // setText() doesn't emit textEdited, so listeners to user edits are told here.
    emit textEdited(text());
    return true;
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !isReadOnly()) {
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            if (step(e->key() == Qt::Key_Up ? 1 : -1)) return;
        }
        const QString t = e->text();
        if (t.size() == 1 && t[0].isDigit()) {
            typeDigit(t);
            return;
        }
        if (t == QLatin1String("/") || t == QLatin1String(".") || t == QLatin1String("-")) {
            typeSeparator();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    const std::optional<QDate> d = date();
    if (d) {
        if (!d->isNull() && text() != formatDate(*d)) setText(formatDate(*d));
        return;
    }
    // A bound box is checked by its binding; an unbound one checks itself.
    if (!bindingOf(this) && leavesWithinWindow(this, e->reason())) {
        presentInputError(kInvalidDateMessage);
        setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace ui
