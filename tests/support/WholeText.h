/*
 * Measures the widgets of one window against the space their text needs and returns a line of text
 * per finding, so an empty list means nothing was found. The checks run in a fixed sequence over
 * the window and its descendants and share only the result list and the prefix naming the window.
 * Sizes are read as they stand, so the window has to be laid out at the size of interest before
 * the call. The checks neither resize nor change a widget.
 */
#pragma once
// What of a window does not show whole at its present size: labels, buttons, group captions and
// column headers smaller than their size hints ask, numbers cut in a table's cells, and a title missing
// or wider than the window.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTableView>

namespace vuk::test {

namespace wholetext {
// Republishes a protected method of QHeaderView so that a pointer to it can be formed. The pointer
// keeps the type of the base class, so it works on a header that is no HeaderPeek, and none is
// ever created.
struct HeaderPeek : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};

// Asks whether the widget would show once the window does, so the window itself may still be
// hidden. A widget on a covered tab page or squeezed to zero width is passed over.
inline bool shown(const QWidget* w, const QWidget* window)
{
    return w->isVisibleTo(window) && w->width() > 0;
}

// An amount, a quantity or a count as the grids show them: "1.234.567", "(2.500,50)", "-12".
inline bool isNumber(const QString& text)
{
    // Compiled once, on first use. The brackets need not pair: "(12" passes as well as
    // "(2.500,50)", while "12%", "1 234" and an empty text do not.
    static const QRegularExpression number(QStringLiteral("^[(-]?[0-9][0-9.,]*\\)?$"));
    return number.match(text).hasMatch();
}

}  // namespace wholetext

// What of `window` does not show whole, one line each.
inline QStringList cutTexts(QWidget* window)
{
    QStringList out;
    const QString where =
        window->metaObject()->className() + QStringLiteral(" \"") + window->windowTitle() + u'"';
    const QString title = window->windowTitle().trimmed();
    // A title that merely repeats the application's name counts as missing.
    if (title.isEmpty() || title == QCoreApplication::applicationName())
        out << where + QStringLiteral(": no title of its own");
    // the title bar shows the title whole: its text, the icon and the three buttons of the frame
    QFont titleFont = window->font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + 4 * 24;
    // Only a top-level window has a title bar to fill. With a title 200 pixels wide in bold, it
    // needs 200 + 96 = 296.
    if (window->isWindow() && window->width() < titleWidth)
        out << QStringLiteral("%1: %2 wide, its title needs %3")
                   .arg(where)
                   .arg(window->width())
                   .arg(titleWidth);
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!wholetext::shown(l, window) || l->text().trimmed().isEmpty() || !l->pixmap().isNull()) continue;
        const QSize hint = l->sizeHint();
        // A wrapping label may be narrower than its hint as long as its height holds the lines
        // that its present width produces; any other label needs both sides of the hint.
        const bool fits = l->wordWrap() ? l->height() >= l->heightForWidth(l->width())
                                        : l->width() >= hint.width() && l->height() >= hint.height();
        if (!fits)
            out << QStringLiteral("%1: label \"%2\" %3x%4 < %5x%6")
                       .arg(where, l->text())
                       .arg(l->width())
                       .arg(l->height())
                       .arg(hint.width())
                       .arg(hint.height());
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!wholetext::shown(b, window) || b->text().trimmed().isEmpty()) continue;
        QSize hint = b->sizeHint();
        // a push button's hint holds the style's least width for a button; its text asks less
        if (qobject_cast<QPushButton*>(b)) {
            QString text = b->text();
            // The ampersand marks the shortcut letter and takes no room on the button.
            text.remove(u'&');
            const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                               b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            // The smaller of the two widths counts, so this can only relax the hint. A text of 30
            // with margins of 5 a side and no icon needs 40, even where the style asks 75.
            hint.setWidth(
                std::min(hint.width(), b->fontMetrics().horizontalAdvance(text) + icon + 2 * margin));
        }
        if (b->width() < hint.width() || b->height() < hint.height())
            out << QStringLiteral("%1: button \"%2\" %3x%4 < %5x%6")
                       .arg(where, b->text())
                       .arg(b->width())
                       .arg(b->height())
                       .arg(hint.width())
                       .arg(hint.height());
    }
    for (QGroupBox* g : window->findChildren<QGroupBox*>()) {
        if (!wholetext::shown(g, window) || g->title().trimmed().isEmpty()) continue;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        // The style places the caption from these fields, which initFrom leaves unset; a check box
        // in front moves the caption to the right.
        o.subControls =
            QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // The text's own width is compared too, in case the style fits the caption's rectangle to
        // the box.
        if (label.right() > g->width() || g->fontMetrics().horizontalAdvance(g->title()) > g->width())
            out << QStringLiteral("%1: caption \"%2\" wider than its box %3")
                       .arg(where, g->title())
                       .arg(g->width());
    }
    // a box placed by hand lies inside its panel
    for (QWidget* c : window->findChildren<QWidget*>()) {
        QWidget* panel = c->parentWidget();
        // Skipped are children that a layout places, separate windows, and the contents of scroll
        // areas, which may rightly be larger than the part in view.
        if (!panel || c->isWindow() || panel->layout() || !wholetext::shown(c, window) ||
            !wholetext::shown(panel, window) || qobject_cast<QAbstractScrollArea*>(panel) ||
            qobject_cast<QAbstractScrollArea*>(panel->parentWidget()))
            continue;
        // QRect::right() is left + width - 1, so a child 100 wide at 0 ends at 99 and just fits a
        // panel of 100.
        if (c->geometry().right() >= panel->width() || c->geometry().bottom() >= panel->height())
            out << QStringLiteral("%1: %2 %3 reaches past its panel %4 (%5x%6)")
                       .arg(where, QString::fromLatin1(c->metaObject()->className()), c->objectName(),
                            panel->objectName())
                       .arg(panel->width())
                       .arg(panel->height());
    }
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (h->orientation() != Qt::Horizontal || !wholetext::shown(h, window) || !h->model()) continue;
        const bool wraps = h->defaultAlignment() & Qt::TextWordWrap;
        QFont bold = h->font();
        // Wrapped captions are measured in bold, the wider case, whatever weight the header has
        // now.
        bold.setBold(true);
        const QFontMetrics fm(bold);
        // the label's room in a section as the style lays it out, a style sheet's padding included
        QStyleOptionHeader probe;
        probe.initFrom(h);
        probe.orientation = Qt::Horizontal;
        // The width of 1000 is arbitrary: only the difference between it and the label's room is
        // used, as padding.
        probe.rect = QRect(0, 0, 1000, std::max(h->height(), 1));
        const QRect room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &probe, h);
        const int pad = std::max(probe.rect.width() - room.width(),
                                 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h));
        const int high = std::min(room.height(), h->height());
        int last = -1;
        // Sections may have been moved, so the last visible one is sought from the right in visual
        // order; it stays -1 if all are hidden.
        for (int v = h->count() - 1; v >= 0 && last < 0; --v)
            if (!h->isSectionHidden(h->logicalIndex(v))) last = h->logicalIndex(v);
        for (int c = 0; c < h->count(); ++c) {
            // A stretched last section takes whatever width is left over, so its size says nothing
            // about its caption.
            if (h->isSectionHidden(c) || (h->stretchLastSection() && c == last)) continue;
            const QString text = h->model()->headerData(c, Qt::Horizontal).toString();
            if (text.trimmed().isEmpty()) continue;
            const int w = h->sectionSize(c);
            bool fits;
            if (wraps) {
                fits = true;
                // Lines break between words only, so a single word wider than the section is cut
                // even when the height suffices. With padding 8, a word of 55 does not fit a
                // section of 60.
                for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
                    fits = fits && fm.horizontalAdvance(word) + pad <= w;
                const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, w - pad), 10000),
                                                Qt::AlignCenter | Qt::TextWordWrap, text);
                fits = fits && r.height() <= high;
            } else {
                // The call is virtual, so a header class with its own size calculation is measured
                // by that.
                fits = w >= (h->*(&wholetext::HeaderPeek::sectionSizeFromContents))(c).width();
            }
            if (!fits)
                out << QStringLiteral("%1: column \"%2\" %3 wide, %4 high")
                           .arg(where, text)
                           .arg(w)
                           .arg(h->height());
        }
    }
    // a number in a table's cell shows whole: a cut one reads as another ("150.000.0…"); the grids'
    // footers of totals are such tables too
    for (QTableView* v : window->findChildren<QTableView*>()) {
        if (!wholetext::shown(v, window) || !v->model()) continue;
        const QAbstractItemModel* m = v->model();
        // Qt's common style keeps this margin on both sides of a cell's text.
        const int pad = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        // Only the first 50 rows are read, which bounds the time spent on long grids.
        for (int r = 0; r < std::min(m->rowCount(), 50); ++r) {
            if (v->isRowHidden(r)) continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (v->isColumnHidden(c)) continue;
                const QModelIndex i = m->index(r, c);
                // This is the model's display text; formatting added by a delegate is not seen
                // here.
                const QString text = i.data().toString().trimmed();
                if (!wholetext::isNumber(text)) continue;
                const QVariant font = i.data(Qt::FontRole);
                // A cell with a font of its own, such as a bold total, is measured in that font.
                const QFontMetrics fm(font.isValid() ? font.value<QFont>() : v->font());
                if (fm.horizontalAdvance(text) + pad > v->columnWidth(c))
                    out << QStringLiteral("%1: %2 %3 row %4 column %5: \"%6\" in %7 wide")
                               .arg(where, QString::fromLatin1(v->metaObject()->className()), v->objectName())
                               .arg(r)
                               .arg(c)
                               .arg(text)
                               .arg(v->columnWidth(c));
            }
        }
    }
    return out;
}

}  // namespace vuk::test
