/*
 * Shows a dataset as an editable table with filter boxes, column totals, caption bands and frozen
 * columns. Values run from ds::Dataset through ds::TableModel and a filtering proxy into the main
 * view; the frozen view lies over it and shares its model and selection. Typed text goes back
 * through the cell delegate and the model's parser, and a refusal returns as the errorOccurred
 * signal, caught in refusal_ while writingCell_ is set. The main view's column widths lead:
 * syncWidths() copies them to the footer, the filter boxes and the frozen view.
 */
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/data/TableModel.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/Format.h"

namespace ui {
namespace {

// Longest content a column is widened for; longer texts are cut at the column's edge.
constexpr int kMaxColumnWidth = 400;
constexpr int kMinColumnWidth = 32;
// Rows measured for a column's width.
constexpr int kMeasuredRows = 200;
constexpr int kMaxHeaderLines = 3;

// Sits between the table model and the views, so a view's row number may differ from the dataset's
// while a filter is set; code that crosses over goes through mapToSource() or mapFromSource().
// Columns keep their numbers, which is why a proxy column can be used for a field lookup directly.
class ColumnFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // One text per column, by column number. applyFilters() copies the filter boxes in here and
    // then calls changed(), which has the rows judged again.
    std::vector<QString> texts;
    std::function<QString(int)> headerTip;
    std::function<QString(const QModelIndex&)> cellTip;
    void changed() { invalidateFilter(); }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::ToolTipRole && o == Qt::Horizontal && headerTip) return headerTip(section);
        return QSortFilterProxyModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The callback reads the cell's display text through this same method; that does not
        // recurse further, because the inner call asks for another role. An empty tip falls
        // through to the source model's own answer.
        if (role == Qt::ToolTipRole && cellTip) {
            const QString tip = cellTip(index);
            if (!tip.isEmpty()) return tip;
        }
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // A row has to match each filled box. With the texts "" and "an" the first column is
        // skipped, and a row showing "Hanoi" in the second stays. What is compared is the display
        // text, not the stored value.
        for (int c = 0; c < int(texts.size()); ++c) {
            if (texts[c].isEmpty()) continue;
            const QString cell = sourceModel()->index(row, c, parent).data().toString();
            if (!cell.contains(texts[c], Qt::CaseInsensitive)) return false;
        }
        return true;
    }
};

}  // namespace

// The band captions over the column headers, drawn where their columns are.
class BandRow : public QWidget {
public:
    explicit BandRow(DataGrid* grid) : QWidget(grid), grid_(grid)
    {
        setObjectName(QStringLiteral("bands"));
        setFixedHeight(fontMetrics().height() + 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // the frozen columns' band last, over what scrolls beneath it
        std::vector<int> order;
        for (int b = 0; b < int(grid_->bands_.size()); ++b) order.push_back(b);
        // Scrolling bands sort before frozen ones, and the stable sort keeps the given order
        // within each group. With two frozen columns and bands starting at columns 0, 2 and 5, the
        // bands are drawn in the order 1, 2, 0.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return firstColumn(a) >= grid_->frozen_ && firstColumn(b) < grid_->frozen_;
        });
        for (int b : order) {
            // bandRect() answers in the grid's coordinates, so this row's own position is taken
            // off. An empty rectangle means the band is scrolled out of sight or has no visible
            // column.
            const QRect r = grid_->bandRect(b).translated(-pos());
            if (r.isEmpty()) continue;
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = QRect(r.left(), 0, r.width(), height());
            opt.text = grid_->bands_[b].caption;
            opt.textAlignment = Qt::AlignCenter;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        }
    }

private:
    int firstColumn(int band) const
    {
        // A band none of whose fields is a column keeps this large number and so sorts with the
        // scrolling bands; bandRect() is empty for it and nothing is drawn.
        int first = 1 << 30;
        if (!grid_->model_) return first;
        for (const QString& f : grid_->bands_[band].fields) {
            const int c = grid_->model_->columnOf(f);
            if (c >= 0) first = std::min(first, c);
        }
        return first;
    }
    DataGrid* grid_;
};

namespace {
// The editor text its field holds already: writing it again changes nothing.
constexpr const char* kWrittenText = "ui_writtenText";

// The open cell editor that holds w, and its view.
QAbstractItemView* editorView(QWidget* w, QWidget** editor)
{
    // Climbs from w, which may be a child inside the editor, to the ancestor whose parent is an
    // item view's viewport. A null w, or one outside such a view, ends in nullptr.
    for (QWidget* e = w; e && !e->isWindow(); e = e->parentWidget()) {
        QWidget* port = e->parentWidget();
        auto* view = port ? qobject_cast<QAbstractItemView*>(port->parentWidget()) : nullptr;
        if (!view || port != view->viewport()) continue;
        const QModelIndex i = view->currentIndex();
        // Other widgets can live in a viewport too, such as the grid's own empty-text label; just
        // the widget belonging to the current cell counts as its editor.
        if (!i.isValid() || view->indexWidget(i) != e) return nullptr;
        *editor = e;
        return view;
    }
    return nullptr;
}
}  // namespace

// Opens amounts as they are typed and keeps a refused text in its editor.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // The view hands over a proxy index, while the dataset is asked by its own row number.
        // With a filter hiding the first two rows, view row 0 is dataset row 2.
        const QModelIndex src = grid_->proxy_->mapToSource(index);
        ds::Field* f = grid_->model_ ? grid_->model_->fieldAt(src.column()) : nullptr;
        if (line && f && isNumeric(*f) && grid_->ds_ && grid_->ds_->isActive()) {
            const fb::Value& v = grid_->ds_->valueAt(src.row(), f->index());
            QString typed = v.isNull() ? QString() : typedAmount(v.toDecimal());
            // a column shown without thousands separators (a year, a number) opens without them too
            if (!f->displayFormat().section(u';', 0, 0).section(u'.', 0, 0).contains(u','))
                typed.remove(u'.');
            line->setText(typed);
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);  // where the cell shows it
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
        // Remembers the text the editor opened with, whichever branch set it, so that
        // setModelData() can tell an untouched editor from a changed one.
        if (line) line->setProperty(kWrittenText, line->text());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Opening a cell and leaving it again writes nothing. This also absorbs the second commit
        // that the base class issues for Tab or Enter after write() has already stored the same
        // text.
        if (line && line->property(kWrittenText).toString() == line->text()) return;
        grid_->refusal_.clear();
        // While this is set, the model's error handler puts the message into refusal_ instead of
        // showing it at once. The flag has to surround just this call, since errors at other
        // times, such as a refused move, are shown directly.
        grid_->writingCell_ = true;
        QStyledItemDelegate::setModelData(editor, model, index);
        grid_->writingCell_ = false;
        const QString refusal = std::exchange(grid_->refusal_, QString());
        if (refusal.isEmpty()) {
            // After a refusal the property is left alone, so the same text is tried again at the
            // next commit instead of passing for written.
            if (line) line->setProperty(kWrittenText, line->text());
        } else if (writing_) {
            refused_ = refusal;
        } else {
            // the view writes on its own as the cell is left: the cell keeps its value, the user is told
            QTimer::singleShot(0, grid_, [refusal] { presentInputError(refusal); });
        }
    }

    // Writes the editor's text now; false after the message of a refused text.
    bool write(QWidget* editor)
    {
        // The commitData signal makes the view call setModelData() before emit returns, so
        // refused_ is already filled when it is read below. writing_ tells setModelData() to leave
        // the message to this method.
        refused_.clear();
        writing_ = true;
        emit commitData(editor);
        writing_ = false;
        if (refused_.isEmpty()) return true;
        const QString message = std::exchange(refused_, QString());
        // The message box takes the focus from the editor. With telling_ set, eventFilter()
        // ignores that loss; otherwise the editor would be committed again or closed while its
        // message is still showing.
        telling_ = true;
        presentInputError(message);
        telling_ = false;
        editor->setFocus(Qt::OtherFocusReason);
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // the message box taking the focus is no leave of the cell
        if (telling_) return false;
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            const bool leaves =
                k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter;
            // A refused text stops the key here, so the editor stays open on the same cell. After
            // a successful write the base class still gets the key and closes the editor or moves
            // on. Escape is not in the list and cancels without writing.
            if (leaves && !write(editor)) return true;
        }
        // a click on another cell or box: a refused text keeps its editor open, the click goes nowhere
        if (editor && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
            leavesWithinWindow(editor, Qt::MouseFocusReason) &&
            !editor->isAncestorOf(QApplication::focusWidget()) && !write(editor)) {
            // Returning true hides the focus loss from the base class, which would close the
            // editor. Focus going to a child of the editor does not get this far, as it is no
            // leave.
            swallowClick(editor);
            return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    DataGrid* grid_;
    // Mutable because the const setModelData() fills it during write(), which takes the message
    // out again, leaving it empty between calls.
    mutable QString refused_;
    bool writing_ = false;
    bool telling_ = false;
};

// Writes the cell being edited around the given focus widget. Returns false just when a
// CellDelegate's text was refused and its editor stays open; with no open editor there is nothing
// to write and the answer is true.
bool DataGrid::commitOpenCell(QWidget* focus)
{
    QWidget* editor = nullptr;
    QAbstractItemView* view = editorView(focus, &editor);
    if (!view) return true;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
    if (auto* d = dynamic_cast<CellDelegate*>(delegate)) return d->write(editor);
    // A view with another kind of delegate gets a plain commit, whose outcome is not reported
    // back, so the caller is told true.
    emit delegate->commitData(editor);
    return true;
}

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    filterRow_ = new QWidget(this);
    filterRow_->setLayout(new QHBoxLayout);
    filterRow_->layout()->setContentsMargins(0, 0, 0, 0);
    filterRow_->layout()->setSpacing(0);
    filterRow_->hide();
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setDefaultAlignment(headerAlignment());
    view_->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // The frozen view copies this row height when it is created; rows of different height would no
    // longer line up between the two views.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->setItemDelegate(new CellDelegate(this));
    auto* filter = new ColumnFilter(this);
    proxy_ = filter;
    filter->headerTip = [this](int c) { return headerToolTip(c); };
    filter->cellTip = [this](const QModelIndex& i) -> QString {
        ds::Field* f = model_ ? model_->fieldAt(i.column()) : nullptr;
        if (!f) return {};
        const auto m = meanings_.find(f->name().toUpper());
        if (m == meanings_.end()) return {};
        const QString v = i.data().toString().trimmed();
        for (const auto& [code, meaning] : m->second)
            if (code == v) return meaning;
        return {};
    };
    footer_ = new QTableWidget(1, 0, this);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->horizontalHeader()->hide();
    // The footer's own row header stands in for the grid's record indicator, so that its cells sit
    // under their columns; a scroll area's contents margins do not move its viewport.
    footer_->setVerticalHeaderItem(0, new QTableWidgetItem(QString()));
    footer_->verticalHeader()->hide();
    footer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer_->setFocusPolicy(Qt::NoFocus);
    footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->setFixedHeight(footer_->fontMetrics().height() + 10);
    footer_->hide();
    bandRow_ = new BandRow(this);
    bandRow_->hide();
    lay->addWidget(bandRow_);
    lay->addWidget(filterRow_);
    lay->addWidget(view_, 1);
    lay->addWidget(footer_);
    // A child of the viewport and not part of the layout, so it floats over the area where rows
    // would be and takes no room of its own.
    empty_ = new QLabel(QStringLiteral("<Không có dữ liệu>"), view_->viewport());
    empty_->setObjectName(QStringLiteral("emptyText"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->move(4, 4);
    // Covers a column dragged by the user as well as widths set from code, so the footer and the
    // filter boxes follow both.
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::syncWidths);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, bandRow_, qOverload<>(&QWidget::update));
    view_->installEventFilter(this);
}

DataGrid::~DataGrid()
{
    // Members such as model_ are destroyed before the base class deletes the child widgets. The
    // view and the proxy let go of the model here, while it still exists.
    view_->setModel(nullptr);
    proxy_->setSourceModel(nullptr);
}

void DataGrid::setDataset(ds::Dataset* dataset)
{
    // Takes the chain apart from the view inwards, so that neither the view nor the proxy holds
    // the old model when it is deleted. A null dataset leaves the grid in this detached state.
    view_->setModel(nullptr);
    proxy_->setSourceModel(nullptr);
    model_.reset();
    ds_ = dataset;
    if (ds_) {
        model_ = std::make_unique<ds::TableModel>(*ds_);
        model_->setFormatter([](const ds::Field& f, const fb::Value& v) { return formatValue(f, v); });
        model_->setParser([](ds::Field& f, const QVariant& v) { setTypedText(f, v.toString()); });
        connect(model_.get(), &ds::TableModel::errorOccurred, this, [this](const QString& message) {
            if (writingCell_)
                refusal_ = message;
            else
                presentInputError(message);  // a move the dataset refused
        });
        proxy_->setSourceModel(model_.get());
        view_->setModel(proxy_);
        connect(model_.get(), &ds::TableModel::currentRowChanged, this, [this](int row) {
            if (!view_->selectionModel()) return;
            // A current row hidden by the filter has no proxy index, and the selection then stays
            // as it is. When the view is already on that row nothing is set, which keeps the
            // user's column; otherwise the first column becomes current.
            const QModelIndex i = proxy_->mapFromSource(model_->index(row, 0));
            if (i.isValid() && view_->currentIndex().row() != i.row())
                view_->selectionModel()->setCurrentIndex(
                    i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        });
        // Has to come after setModel(), which gives the view a new selection model. The row
        // comparisons in this handler and in the one above stop the two sides from answering each
        // other endlessly.
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& now) {
                    const QModelIndex src = proxy_->mapToSource(now);
                    if (src.isValid() && src.row() != model_->currentRow()) model_->setCurrentRow(src.row());
                });
        connect(proxy_, &QAbstractItemModel::modelReset, this, &DataGrid::rebuild);
        connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] { rebuild(); });
        // while rows come and go the dataset is still between states: the sums are taken again once
        // the change is over (a deleted line left the footer at 0)
        auto sumAgain = [this] {
            updateFooter();
            QMetaObject::invokeMethod(
                this, [this] { updateFooter(); }, Qt::QueuedConnection);
        };
        connect(proxy_, &QAbstractItemModel::rowsInserted, this,
                [this, sumAgain](const QModelIndex&, int first, int last) {
                    widenFor(first, last);
                    sumAgain();
                });
        connect(proxy_, &QAbstractItemModel::rowsRemoved, this, sumAgain);
        connect(proxy_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& tl, const QModelIndex& br) {
                    if (tl.isValid() && br.isValid()) widenFor(tl.row(), br.row());
                    updateFooter();
                });
    }
    setReadOnly(readOnly_);
    rebuild();
}

void DataGrid::setReadOnly(bool on)
{
    readOnly_ = on;
    view_->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
}

void DataGrid::rebuild()
{
    const int cols = model_ ? model_->columnCount() : 0;
    auto* lay = filterRow_->layout();
    // With an unchanged number of columns the filter boxes and the text typed in them are kept.
    if (int(filters_.size()) != cols) {
        for (QLineEdit* e : filters_) delete e;
        filters_.clear();
        auto* f = static_cast<ColumnFilter*>(proxy_);
        f->texts.assign(cols, QString());
        for (int c = 0; c < cols; ++c) {
            auto* e = new QLineEdit(filterRow_);
            e->setObjectName(QStringLiteral("filter%1").arg(c));
            connect(e, &QLineEdit::textChanged, this, &DataGrid::applyFilters);
            lay->addWidget(e);
            filters_.push_back(e);
        }
        static_cast<QHBoxLayout*>(lay)->addStretch(1);
    }
    // The footer needs its columns and items before the steps below: syncWidths() goes by the
    // footer's column count, and updateFooter() passes over a column without an item.
    footer_->setColumnCount(cols);
    for (int c = 0; c < cols; ++c) {
        if (!footer_->item(0, c)) footer_->setItem(0, c, new QTableWidgetItem);
        footer_->item(0, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    fitColumns();
    updateFooter();
    updateFrozen();
}

Qt::Alignment DataGrid::headerAlignment()
{
    // The wrap flag travels with the alignment so that a header is drawn over several lines.
    // fitColumns() measures with the same flags; if they differed, the reserved height would not
    // suit what is drawn.
    return Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap));
}

void DataGrid::fitColumns()
{
    QHeaderView* header = view_->horizontalHeader();
    const QFontMetrics cellFont(view_->font());
    // the header of a column holding the selection is drawn bold: measured as it is then
    QFont boldHead = header->font();
    boldHead.setBold(true);
    const QFontMetrics headFont(boldHead);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // a style sheet's padding and border of a section narrow its label beyond the style's margin
    QStyleOptionHeader probe;
    probe.initFrom(header);
    probe.orientation = Qt::Horizontal;
    probe.rect = QRect(0, 0, 1000, 100);
    const int sectionPad =
        probe.rect.width() - header->style()->subElementRect(QStyle::SE_HeaderLabel, &probe, header).width();
    // The larger of the two paddings applies, plus 6 pixels to spare. With a margin of 4 and a
    // style sheet taking 14 pixels, it is max(8, 14) + 6 = 20.
    const int headPad = std::max(2 * margin, sectionPad) + 6;
    const int cellPad = 2 * view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 10;
    auto lines = [&](const QString& text, int width) {
        const QRect r = headFont.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                              Qt::AlignCenter | Qt::TextWordWrap, text);
        // A text of n lines is n heights and n - 1 leadings tall, so one leading is added before
        // dividing. With height 15 and leading 1, three lines measure 47, and (47 + 1) / 16 = 3.
        return std::max(1, (r.height() + headFont.leading()) / headFont.lineSpacing());
    };
    const int cols = model_ ? model_->columnCount() : 0;
    const int rows = std::min(proxy_->rowCount(), kMeasuredRows);
    int headerLines = 1;
    for (int c = 0; c < cols; ++c) {
        const QString label = proxy_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int content = 0;
        for (int r = 0; r < rows; ++r)
            content = std::max(content, cellFont.horizontalAdvance(proxy_->index(r, c).data().toString()));
        // With no rows to measure, the field's display width stands in, at most 20 average
        // characters, so an empty grid does not open with columns of minimum width.
        if (rows == 0)
            if (ds::Field* f = model_->fieldAt(c))
                content = cellFont.averageCharWidth() * std::min(f->displayWidth(), 20);
        // The cap holds for cell text and totals but not for the header words below. Content of
        // 380 with a padding of 14 gives 394; content of 500 is cut to 400, yet a header word
        // needing 420 makes the column 420.
        int width = std::min(std::max(content + cellPad, footerNeed(c)), kMaxColumnWidth);
        // every word of the header whole, the header over at most three lines
        for (const QString& word : label.split(u' ', Qt::SkipEmptyParts))
            width = std::max(width, headFont.horizontalAdvance(word) + headPad);
        width = std::max(width, kMinColumnWidth);
        const int oneLine = headFont.horizontalAdvance(label) + headPad;
        // Widens by one average character at a time until the label fits the allowed lines.
        // Reaching the one-line width ends the loop in any case.
        while (width < oneLine && lines(label, width - headPad) > kMaxHeaderLines)
            width += headFont.averageCharWidth();
        view_->setColumnWidth(c, width);
        headerLines = std::max(headerLines, lines(label, width - headPad));
    }
    header->setMinimumHeight(headerLines * headFont.lineSpacing() + 2 * margin + 4);
    // The table view lays out its header in answer to this signal; without it the new minimum
    // height would not show until some other change of layout.
    emit header->geometriesChanged();
    syncWidths();
}

// Grows columns for new or changed rows and never narrows them, so that widths do not jump back
// and forth during editing. As in fitColumns(), the number of measured rows is limited to keep a
// large insert quick.
void DataGrid::widenFor(int first, int last)
{
    if (!model_) return;
    const QFontMetrics cellFont(view_->font());
    const int cellPad = 2 * view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 10;
    last = std::min(last, first + kMeasuredRows);
    bool widened = false;
    for (int c = 0; c < proxy_->columnCount(); ++c) {
        // A hidden column reports a width of 0, so its content would seem too wide and it would be
        // given a width.
        if (view_->isColumnHidden(c)) continue;
        int content = 0;
        for (int r = std::max(first, 0); r <= last && r < proxy_->rowCount(); ++r)
            content = std::max(content, cellFont.horizontalAdvance(proxy_->index(r, c).data().toString()));
        const int width = std::min(content + cellPad, kMaxColumnWidth);
        if (width > view_->columnWidth(c)) {
            view_->setColumnWidth(c, width);
            widened = true;
        }
    }
    if (widened) syncWidths();
}

QString DataGrid::headerToolTip(int column) const
{
    ds::Field* f = model_ ? model_->fieldAt(column) : nullptr;
    if (!f) return {};
    QString tip = f->label();
    const auto m = meanings_.find(f->name().toUpper());
    // Adds one line per code under the label: a field labelled "Type" with the code 1 meaning
    // "cash" gives "Type" and then "1: cash".
    if (m != meanings_.end())
        for (const auto& [code, meaning] : m->second) tip += u'\n' + code + QStringLiteral(": ") + meaning;
    return tip;
}

void DataGrid::setValueMeanings(const QString& fieldName, Meanings meanings)
{
    // Keys are stored in upper case and the tooltips look them up the same way, so the case of the
    // field name does not matter. A second call for a field replaces its list.
    meanings_[fieldName.toUpper()] = std::move(meanings);
}

void DataGrid::syncWidths()
{
    const int cols = footer_->columnCount();
    // Asked of a grid not shown yet too: isVisible() would say no for a header that will show.
    QHeaderView* rows = view_->verticalHeader();
    // Before the grid is shown, the header's width may not be settled yet, so its size hint is
    // taken when that is larger. An explicitly hidden header takes no room.
    const int indicator = rows->isHidden() ? 0 : std::max(rows->width(), rows->sizeHint().width());
    // The view's frame also shifts its cells: with an indicator of 18 and a frame of 1, the first
    // filter box starts at 19. The footer has its own frame and needs the indicator alone.
    filterRow_->layout()->setContentsMargins(indicator + view_->frameWidth(), 0, 0, 0);
    footer_->verticalHeader()->setFixedWidth(indicator);
    footer_->verticalHeader()->setVisible(indicator > 0);
    for (int c = 0; c < cols; ++c) {
        footer_->setColumnWidth(c, view_->columnWidth(c));
        if (c < int(filters_.size())) filters_[c]->setFixedWidth(view_->columnWidth(c));
    }
    if (frozenView_) {
        for (int c = 0; c < cols && c < frozen_; ++c) frozenView_->setColumnWidth(c, view_->columnWidth(c));
        // updateFrozen() sets the frozen view's place and total width from the new column widths.
        // It must not call back into syncWidths(), or the two would run in a circle.
        updateFrozen();
    }
    bandRow_->update();
}

void DataGrid::setFooterSums(const QStringList& fieldNames)
{
    sums_ = fieldNames;
    footer_->setVisible(!sums_.isEmpty());
    updateFooter();
}

// Adds the rows the proxy lets through, so a total follows the filter. Each proxy row of a shown
// column is mapped to its dataset row first. Nulls are passed over: 100, null and 50 give 150.
// Without an active dataset or the field, the result is an untouched Decimal.
fb::Decimal DataGrid::footerSum(const QString& fieldName) const
{
    fb::Decimal sum;
    if (!ds_ || !model_ || !ds_->isActive()) return sum;
    const int col = model_->columnOf(fieldName);
    ds::Field* f = ds_->findField(fieldName);
    if (!f) return sum;
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        const int src = col >= 0 ? proxy_->mapToSource(proxy_->index(r, col)).row() : r;
        const fb::Value& v = ds_->valueAt(src, f->index());
        if (!v.isNull()) sum += v.toDecimal();
    }
    return sum;
}

QString DataGrid::footerText(const QString& fieldName) const
{
    ds::Field* f = ds_ ? ds_->findField(fieldName) : nullptr;
    return f ? formatNumber(footerSum(fieldName), f->displayFormat()) : QString();
}

void DataGrid::updateFooter()
{
    // Comes before the early return, because the empty text has to follow the rows in a grid
    // without totals too.
    updateEmpty();
    if (sums_.isEmpty() || !model_) return;
    bool widened = false;
    for (const QString& name : sums_) {
        const int c = model_->columnOf(name);
        if (c < 0 || !footer_->item(0, c)) continue;
        footer_->item(0, c)->setText(footerText(name));
        // a total is wider than its lines: its column takes it whole
        if (const int need = std::min(footerNeed(c), kMaxColumnWidth); need > view_->columnWidth(c)) {
            view_->setColumnWidth(c, need);
            widened = true;
        }
    }
    if (widened) syncWidths();
}

// Width in pixels the column's total needs, or 0 for a column without one, so that it drops out of
// the maximum taken in fitColumns(). An item with a font of its own is measured in that font.
int DataGrid::footerNeed(int column) const
{
    ds::Field* f = model_ ? model_->fieldAt(column) : nullptr;
    if (!f || !sums_.contains(f->name(), Qt::CaseInsensitive)) return 0;
    footer_->ensurePolished();  // the skin may give the footer its own font
    QFont font = footer_->font();
    if (const QTableWidgetItem* it = footer_->item(0, column); it && it->data(Qt::FontRole).isValid())
        font = it->font();
    const int pad = 2 * footer_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, footer_) + 10;
    return QFontMetrics(font).horizontalAdvance(footerText(f->name())) + pad;
}

void DataGrid::updateEmpty()
{
    // visibleRowCount() is 0 without a model as well, so the text shows for a missing dataset, an
    // empty one and a filter that matches nothing.
    empty_->setVisible(visibleRowCount() == 0);
    empty_->adjustSize();
}

void DataGrid::setFilterRowVisible(bool on)
{
    filterRow_->setVisible(on);
}

void DataGrid::setColumnFilter(const QString& fieldName, const QString& text)
{
    const int c = model_ ? model_->columnOf(fieldName) : -1;
    // Goes through the box instead of the proxy: its textChanged signal runs applyFilters(), and
    // the box and the active filter stay the same. This works while the filter row is hidden; an
    // unknown field is ignored.
    if (c >= 0 && c < int(filters_.size())) filters_[c]->setText(text);
}

void DataGrid::applyFilters()
{
    auto* f = static_cast<ColumnFilter*>(proxy_);
    for (int c = 0; c < int(filters_.size()) && c < int(f->texts.size()); ++c)
        f->texts[c] = filters_[c]->text();
    f->changed();
    updateFooter();
}

void DataGrid::setNewRowLine(const QString& text, std::function<void()> onClick)
{
    // The button's handler reads this member at the moment of the click, so a later call exchanges
    // the action without a new connection.
    onNewRow_ = std::move(onClick);
    if (text.isEmpty()) {
        delete newRow_;
        newRow_ = nullptr;
        return;
    }
    if (!newRow_) {
        newRow_ = new QPushButton(this);
        newRow_->setObjectName(QStringLiteral("newRow"));
        newRow_->setFlat(true);
        newRow_->setFocusPolicy(Qt::NoFocus);
        newRow_->setCursor(Qt::PointingHandCursor);
        newRow_->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 2px 6px; color: gray; }"));
        connect(newRow_, &QPushButton::clicked, this, [this] {
            if (onNewRow_) onNewRow_();
        });
        // under the rows, above the footer
        auto* lay = static_cast<QVBoxLayout*>(layout());
        // The footer's position is looked up each time a button is made, which puts the line
        // directly before it whatever stands above.
        lay->insertWidget(lay->indexOf(footer_), newRow_);
    }
    newRow_->setText(text);
}

void DataGrid::setEmptyText(const QString& text)
{
    empty_->setText(text);
    updateEmpty();
}

int DataGrid::visibleRowCount() const
{
    return model_ ? proxy_->rowCount() : 0;
}

void DataGrid::setBands(std::vector<Band> bands)
{
    bands_ = std::move(bands);
    bandRow_->setVisible(!bands_.empty());
    bandRow_->update();
}

int DataGrid::columnX(int column) const
{
    // frozen columns do not move; the others scroll under them
    if (column < frozen_) {
        // Frozen columns are placed by adding up the main view's widths, since the main view's own
        // copies of them scroll away underneath. With widths 60 and 90, column 1 stays at 60
        // however far the grid is scrolled.
        int x = 0;
        for (int c = 0; c < column; ++c) x += view_->columnWidth(c);
        return x;
    }
    return view_->horizontalHeader()->sectionViewportPosition(column);
}

QRect DataGrid::bandRect(int band) const
{
    if (band < 0 || band >= int(bands_.size()) || !model_) return {};
    // These start values cross over, so a band with no visible column keeps left above right and
    // comes out empty.
    int left = 1 << 30, right = -(1 << 30);
    for (const QString& f : bands_[band].fields) {
        const int c = model_->columnOf(f);
        if (c < 0 || view_->isColumnHidden(c)) continue;
        left = std::min(left, columnX(c));
        right = std::max(right, columnX(c) + view_->columnWidth(c));
    }
    if (left >= right) return {};
    const int indicator = view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0;
    const int x0 = view_->geometry().left() + view_->frameWidth() + indicator;
    const int viewportWidth = view_->viewport()->width();
    // Cuts the band to what the viewport shows. Columns from -30 to 50 and from 50 to 170 give -30
    // to 170, cut to 0 to 170 in a viewport of 300. A band wholly outside ends with left not below
    // right.
    left = std::max(left, 0);
    right = std::min(right, viewportWidth);
    if (left >= right) return {};
    return QRect(x0 + left, bandRow_->geometry().top(), right - left, bandRow_->height());
}

void DataGrid::setFrozenColumns(int count)
{
    // A negative count means none. Zero deletes the overlay and returns to scrolling by whole
    // columns; the bands are redrawn because columnX() now treats each column as scrolling.
    frozen_ = std::max(0, count);
    if (frozen_ == 0) {
        delete frozenView_;
        frozenView_ = nullptr;
        view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        bandRow_->update();
        return;
    }
    if (!frozenView_) {
        frozenView_ = new QTableView(view_);
        frozenView_->setObjectName(QStringLiteral("frozen"));
        frozenView_->setFocusPolicy(Qt::NoFocus);
        frozenView_->verticalHeader()->hide();
        frozenView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozenView_->horizontalHeader()->setDefaultAlignment(headerAlignment());
        frozenView_->setSelectionBehavior(QAbstractItemView::SelectRows);
        frozenView_->setSelectionMode(QAbstractItemView::SingleSelection);
        frozenView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozenView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        frozenView_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        frozenView_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
        view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The two scroll bars drive each other. Setting a value a bar already has emits nothing,
        // so this does not loop. Both views scroll vertically by pixel, which gives a value the
        // same meaning in each.
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozenView_->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(frozenView_->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(),
                &QScrollBar::setValue);
    }
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    updateFrozen();
}

void DataGrid::updateFrozen()
{
    if (!frozenView_) return;
    if (frozenView_->model() != view_->model()) {
        // setModel() gives the frozen view a selection model of its own, so the shared one has to
        // be set afterwards. Sharing it makes a row selected in one view selected in the other.
        frozenView_->setModel(view_->model());
        if (view_->selectionModel()) frozenView_->setSelectionModel(view_->selectionModel());
    }
    const int cols = view_->model() ? view_->model()->columnCount() : 0;
    int width = 0;
    for (int c = 0; c < cols; ++c) {
        // The overlay holds the same columns as the main view and hides those that scroll, so
        // column numbers are equal in both.
        frozenView_->setColumnHidden(c, c >= frozen_);
        if (c < frozen_) {
            frozenView_->setColumnWidth(c, view_->columnWidth(c));
            width += view_->columnWidth(c);
        }
    }
    const int indicator = view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0;
    frozenView_->horizontalHeader()->setFixedHeight(view_->horizontalHeader()->height());
    // Frozen columns of 60 and 90 with a frame of 1 and an indicator of 18 put the overlay at x =
    // 19 with a width of 150. Its height is header plus viewport, which leaves the horizontal
    // scroll bar uncovered.
    frozenView_->setGeometry(view_->frameWidth() + indicator, view_->frameWidth(), width,
                             view_->viewport()->height() + view_->horizontalHeader()->height());
    frozenView_->setVisible(frozen_ > 0 && cols > 0);
    frozenView_->raise();
    bandRow_->update();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The overlay is not in a layout, so it has to be placed again by hand when the view changes
    // size. The event is passed on and the view still handles it.
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        updateFrozen();
        syncWidths();  // the record indicator has its width only once shown
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
