#pragma once
// The check every window's grids pass: each shown column names its field with a Vietnamese caption,
// never the raw column name; it is wide enough for every word of its header and for what it shows;
// the wrapped header fits the header's height; and the navigator bars show their captions whole.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "controls/DBQZNavigator.h"
#include "platform/data/Field.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"

namespace vuk::test {

// Checks every shown column of the grid; `where` names the window in failures.
inline void checkGrid(ui::DataGrid* g, const QString& where)
{
    ASSERT_TRUE(g->model()) << where.toStdString();
    QTableView* v = g->view();
    QHeaderView* h = v->horizontalHeader();
    QFont bold = h->font();  // as a column holding the selection draws it
    bold.setBold(true);
    const QFontMetrics head(bold);
    const QFontMetrics cell(v->font());
    int shown = 0, lastShown = -1;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!v->isColumnHidden(c) && (lastShown < 0 || h->visualIndex(c) > h->visualIndex(lastShown)))
            lastShown = c;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (v->isColumnHidden(c)) continue;
        ++shown;
        ds::Field* f = g->model()->fieldAt(c);
        ASSERT_TRUE(f);
        const QString label = v->model()->headerData(c, Qt::Horizontal).toString();
        const std::string at = (where + " / " + f->name() + " \"" + label + "\"").toStdString();
        EXPECT_NE(label.compare(f->name(), Qt::CaseInsensitive), 0) << at;
        EXPECT_FALSE(label.contains(u'_')) << at;
        EXPECT_FALSE(label.trimmed().isEmpty()) << at;
        // the last column may stretch over what is left of the grid
        const bool stretched = h->stretchLastSection() && c == lastShown;
        const int w = v->columnWidth(c);
        EXPECT_GE(w, 30) << at;
        if (!stretched) EXPECT_LE(w, 420) << at;
        // no word of the header is cut, and the wrapped header fits the header's height
        for (const QString& word : label.split(u' ', Qt::SkipEmptyParts))
            EXPECT_LE(head.horizontalAdvance(word), w) << at << " word " << word.toStdString();
        const QRect r =
            head.boundingRect(QRect(0, 0, w - 8, 10000), Qt::AlignCenter | Qt::TextWordWrap, label);
        EXPECT_LE(r.height(), h->height()) << at;
        // content is shown whole up to the widest a column gets
        for (int row = 0; row < std::min(v->model()->rowCount(), 50); ++row) {
            const QString text = v->model()->index(row, c).data().toString();
            if (cell.horizontalAdvance(text) + 4 <= 400)
                EXPECT_LE(cell.horizontalAdvance(text), w) << at << " row " << row;
        }
    }
    EXPECT_GT(shown, 0) << where.toStdString();
}

// Every bound grid of the window, and its navigator bars.
inline void checkGrids(QWidget* w, const QString& where)
{
    const auto grids = w->findChildren<ui::DataGrid*>();
    ASSERT_FALSE(grids.isEmpty()) << where.toStdString();
    for (ui::DataGrid* g : grids)
        if (g->model()) checkGrid(g, where + " / " + g->objectName());
    for (TDBQZNavigator* nav : w->findChildren<TDBQZNavigator*>())
        for (int b = 0; b < kQZNavButtonCount; ++b) {
            TQZNavButton* button = nav->GetButtons(TQZNavigateBtn(b));
            if (button->isHidden() || !nav->isVisible()) continue;
            EXPECT_GE(button->width(), button->sizeHint().width())
                << where.toStdString() << " / " << button->text().toStdString();
        }
}

// The tooltip of a flag column's header: its label, then what each letter means.
inline QString headerTip(ui::DataGrid* g, const char* field)
{
    const int c = g->model()->columnOf(QString::fromLatin1(field));
    return c < 0 ? QString() : g->view()->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
}

}  // namespace vuk::test
