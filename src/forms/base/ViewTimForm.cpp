#include "forms/base/ViewTimForm.h"

#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/DataGrid.h"

namespace {

// The caption of the window that opens the list, or a plain one.
QString listTitle(const QWidget* opener)
{
    const QString caption = opener ? opener->window()->windowTitle().trimmed() : QString();
    return caption.isEmpty() ? QStringLiteral("Danh sách") : caption;
}

}  // namespace

TViewTimForm::TViewTimForm(QWidget* parent) : TBaseForm(parent)
{
    setWindowTitle(listTitle(parent));
    setWindowState(Qt::WindowMaximized);
    btChapNhan->hide();
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, clientArea());
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Grd1 = new ui::DataGrid(Splitter1);
    Grd1->setObjectName(QStringLiteral("Grd1"));
    Grd2 = new ui::DataGrid(Splitter1);
    Grd2->setObjectName(QStringLiteral("Grd2"));
    for (ui::DataGrid* g : {Grd1, Grd2}) g->setReadOnly(true);
    Splitter1->setStretchFactor(1, 1);
    lay->addWidget(Splitter1);
}

void TViewTimForm::setDsSrc1(ds::Dataset* dataset)
{
    Grd1->setDataset(dataset);
}

void TViewTimForm::setDsSrc2(ds::Dataset* dataset)
{
    Grd2->setDataset(dataset);
}

void TViewTimForm::showEvent(QShowEvent* e)
{
    TBaseForm::showEvent(e);
    if (e->spontaneous()) return;
    // once shown: where the platform maximizes it, it has done so by then, and a window manager's
    // frame is known once it framed the window
    if (!isMaximized()) fitScreen(true);
    QTimer::singleShot(0, this, [this] { fitScreen(true); });
}

void TViewTimForm::moveEvent(QMoveEvent* e)
{
    TBaseForm::moveEvent(e);
    if (isVisible()) fitScreen(false);
}

void TViewTimForm::fitScreen(bool fill)
{
    const QScreen* s = screen();
    if (!s) return;
    // the screen's free room, the frame included; filled where a window manager leaves dialogs as
    // they are
    const QRect room = s->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize fit = (room.size() - frame).expandedTo(QSize(1, 1));
    setMinimumSize(minimumSize().boundedTo(fit));
    const QSize want = fill ? fit : size().boundedTo(fit);
    if (size() != want) resize(want);
    if (fill && !room.contains(frameGeometry())) move(room.topLeft());
}
