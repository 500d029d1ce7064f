/*
 * Shows a prepared report in a window with page turning, zoom, text search, printing and export.
 * The view asks the dialog for page, zoom and mode, and paints the pages that meet the exposed
 * area, so a long report is read from its file a page at a time. Whatever changes the zoom, the
 * mode or the number of pages must end in a relayout, because the view's size comes from them. The
 * same window can follow a report still being laid out: a page hook feeds it setPagesDone, which
 * locks the commands needing a whole report, and setPrepared unlocks them. Errors and overwrite
 * questions pass through two replaceable handlers shared by all previews.
 */
#include "platform/report/PreviewDialog.h"

#include <malloc.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/ui/FileFolders.h"

namespace rpt {

namespace {

// Built on first use and returned by reference, so setMessageHandler replaces the one function
// that every preview calls. An empty function must not be stored: calling it from showError would
// throw.
std::function<void(QWidget*, const QString&)>& messageHandler()
{
    static std::function<void(QWidget*, const QString&)> h = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QStringLiteral("Chú ý"), text);
    };
    return h;
}

// Same arrangement for yes/no questions. No is the default button and any answer but Yes counts as
// a refusal, so closing the box with Escape leaves the existing file alone.
std::function<bool(QWidget*, const QString&)>& questionHandler()
{
    static std::function<bool(QWidget*, const QString&)> h = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QStringLiteral("Chú ý"), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    return h;
}

// The order is also that of the zoom box's first entries: syncZoomBox and zoomChosen use the
// position here as the box's index, and the two fit modes follow right after.
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
constexpr int kGap = 12;  // px between pages and around them

// Used as a group when the settings are loaded and saved, and as a path prefix when the printer
// name is read; both must lead to the same keys.
QString settingsGroup()
{
    return QStringLiteral("preview");
}

}  // namespace

// The pages at the preview's zoom: the current one, or all of them one under the other. Only
// the pages in the exposed area are painted.
class PagesView : public QWidget {
public:
    explicit PagesView(PreviewDialog* dlg) : QWidget(nullptr), dlg_(dlg)
    {
        // Qt does not clear the background before a paint, which avoids flicker but obliges
        // paintEvent to fill the whole exposed rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Pixels per inch at the current zoom: a 96 dpi screen at zoom 1.5 gives 144. It falls back to
    // 96 when the screen reports no resolution.
    double dpi() const
    {
        const double screen = logicalDpiX() > 0 ? logicalDpiX() : 96;
        return screen * dlg_->zoom_;
    }
    // Millimetres to pixels through 25.4 mm per inch: at 96 dpi a 210 x 297 mm page becomes 794 x
    // 1123 px. Layout, painting and scrolling all use this rounding, so their page edges agree.
    QSize pageSize(int i) const
    {
        const QSizeF mm = dlg_->report_.pageSize(i);
        return QSize(qRound(mm.width() / 25.4 * dpi()), qRound(mm.height() / 25.4 * dpi()));
    }
    // Top of page i in the view (continuous view), px.
    int pageTop(int i) const
    {
        // Outside the continuous view one page is laid out alone, so it starts at the same place
        // whatever its number.
        if (!dlg_->continuous_) return kGap;
        int y = kGap;
        for (int k = 0; k < i; ++k) y += pageSize(k).height() + kGap;
        return y;
    }
    // The gap under a page counts as part of it: with pages 100 px high, page 0 spans up to y =
    // 123 and page 1 starts at 124. A y below the last page gives the last page, and a report with
    // no pages gives -1, so callers check for pages first.
    int pageAt(int y) const
    {
        int top = kGap;
        for (int k = 0; k < dlg_->pages(); ++k) {
            top += pageSize(k).height() + kGap;
            if (y < top) return k;
        }
        return dlg_->pages() - 1;
    }
    // Sizes the widget to what it shows, which is what gives the scroll area its range. In the
    // continuous view the width is that of the widest page; narrower ones are centred when
    // painted.
    void relayout()
    {
        const int pages = dlg_->pages();
        int w = 0, h = kGap;
        if (pages > 0) {
            if (dlg_->continuous_) {
                for (int k = 0; k < pages; ++k) {
                    w = std::max(w, pageSize(k).width());
                    h += pageSize(k).height() + kGap;
                }
            } else {
                w = pageSize(dlg_->page_).width();
                h += pageSize(dlg_->page_).height() + kGap;
            }
        }
        resize(w + 2 * kGap, h);
        // A resize to the same size repaints nothing, yet the page or its texts may have changed.
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), palette().color(QPalette::Dark));
        const PreparedReport& r = dlg_->report_;
        if (dlg_->pages() == 0) {
            p.setPen(Qt::white);
            // With no pages yet, the message that the report is empty would be untrue while the
            // layout is still running, so only the background is shown then.
            if (!dlg_->preparing_)
                p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Báo cáo không có trang nào"));
            return;
        }
        const int first = dlg_->continuous_ ? 0 : dlg_->page_;
        const int last = dlg_->continuous_ ? dlg_->pages() - 1 : dlg_->page_;
        // Carried along from page to page, since calling pageTop for each one would add up all the
        // earlier heights again every time.
        int top = pageTop(first);
        for (int i = first; i <= last; ++i) {
            const QSize s = pageSize(i);
            const QRect pr((width() - s.width()) / 2, top, s.width(), s.height());
            top += s.height() + kGap;
            // Skipped before its items are asked for, so a page out of sight is not read back from
            // the file just to be clipped away.
            if (!pr.intersects(e->rect())) continue;
            p.fillRect(pr, Qt::white);
            p.save();
            // Keeps an item that reaches past the paper's edge out of the gap and off the
            // neighbouring page.
            p.setClipRect(pr);
            // Both the painting and the highlight may read the page back from the temporary file.
            // A failure is caught for this page alone, so the other pages are still painted and no
            // exception leaves the paint event.
            try {
                paintPage(&p, r, i, pr.topLeft(), dpi(), dpi());
                if (i == dlg_->foundPage_ && dlg_->foundItem_ >= 0) {
                    // The rectangle is copied because the page reference is a temporary, released
                    // at the end of this statement.
                    const QRectF mm = r.page(i)->items[dlg_->foundItem_].rect;
                    // Pixels per millimetre, about 3.78 at 96 dpi. The colour laid over the found
                    // item is half transparent, so its text stays readable.
                    const double k = dpi() / 25.4;
                    p.fillRect(QRectF(pr.left() + mm.left() * k, pr.top() + mm.top() * k, mm.width() * k,
                                      mm.height() * k),
                               QColor(255, 220, 0, 110));
                }
            } catch (const PageFileError& e) {
                const QString message = QString::fromUtf8(e.what());
                p.setPen(Qt::darkGray);
                p.drawText(pr.adjusted(kGap, kGap, -kGap, -kGap), Qt::AlignCenter | Qt::TextWordWrap,
                           message);
                dlg_->pageUnreadable(message);
            }
            p.restore();
        }
    }

private:
    PreviewDialog* dlg_;
};

void PreviewDialog::setMessageHandler(std::function<void(QWidget*, const QString&)> handler)
{
    messageHandler() = std::move(handler);
}

void PreviewDialog::setQuestionHandler(std::function<bool(QWidget*, const QString&)> handler)
{
    questionHandler() = std::move(handler);
}

// Returns the path to write to, or an empty string when the user refuses to overwrite. An empty
// path or one that does not exist yet is returned as it is, without a question.
QString PreviewDialog::confirmedPath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) return path;
    return questionHandler()(this, QStringLiteral("File %1 đã có. Có ghi đè không?").arg(path)) ? path
                                                                                                : QString();
}

// Builds the whole window before the first relayout, which needs the view, the scroll area and the
// page box. The report may still have no pages here; the page box then keeps the range 1 to 1.
PreviewDialog::PreviewDialog(const PreparedReport& report, QWidget* parent) : QDialog(parent), report_(report)
{
    setWindowTitle(QStringLiteral("Xem trước báo cáo"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1000, 760);
    {
        const std::unique_ptr<QSettings> kept = ui::rememberedSettings();
        QSettings& s = *kept;
        s.beginGroup(settingsGroup());
        // Clamped to the limits setZoom uses, since a stored value can be anything: text that is
        // not a number reads as 0 and becomes 0.1. The fit mode is 0 for a plain zoom, 1 for page
        // width, 2 for the whole page.
        zoom_ = std::clamp(s.value(QStringLiteral("zoom"), 1.0).toDouble(), 0.1, 8.0);
        fitMode_ = std::clamp(s.value(QStringLiteral("fit"), 0).toInt(), 0, 2);
        continuous_ = s.value(QStringLiteral("continuous"), false).toBool();
    }

    auto* bar = new QHBoxLayout;
    // Adds one button to the toolbar, so the order of the calls below is the order on screen. The
    // shortcut is shown in the tip as the platform writes it.
    auto button = [&](const QString& text, const QString& tip, const QKeySequence& key, auto slot) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(
            key.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
        // Must come after setText, which resets a button's shortcut to whatever the text itself
        // defines.
        if (!key.isEmpty()) b->setShortcut(key);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    // Buttons kept in waiting_ need the finished report: setPagesDone disables them and
    // setPrepared enables them again. Page setup, page turning and zoom stay usable meanwhile.
    waiting_.push_back(button(QStringLiteral("In"), QStringLiteral("In báo cáo"),
                              QKeySequence(Qt::CTRL | Qt::Key_P), &PreviewDialog::print));
    button(QStringLiteral("Trang in"), QStringLiteral("Thiết lập trang in"),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &PreviewDialog::pageSetup);
    waiting_.push_back(button(QStringLiteral("Xuất PDF"), QStringLiteral("Xuất ra tệp PDF"),
                              QKeySequence(Qt::CTRL | Qt::Key_D), &PreviewDialog::exportPdf));
    waiting_.push_back(button(QStringLiteral("Xuất RTF"), QStringLiteral("Xuất ra tệp RTF"),
                              QKeySequence(Qt::CTRL | Qt::Key_R), &PreviewDialog::exportRtf));
    waiting_.push_back(button(QStringLiteral("Xuất Excel"), QStringLiteral("Xuất ra bảng tính Excel (.xlsx)"),
                              QKeySequence(Qt::CTRL | Qt::Key_E), &PreviewDialog::exportXlsx));
    waiting_.push_back(button(QStringLiteral("Xuất XML"), QStringLiteral("Xuất ra bảng tính XML"),
                              QKeySequence(), &PreviewDialog::exportSpreadsheet));
    bar->addSpacing(16);
    button(QStringLiteral("|<"), QStringLiteral("Trang đầu"), QKeySequence(Qt::CTRL | Qt::Key_Home),
           &PreviewDialog::firstPage);
    button(QStringLiteral("<"), QStringLiteral("Trang trước"), QKeySequence(Qt::Key_PageUp),
           &PreviewDialog::priorPage);
    bar->addWidget(new QLabel(QStringLiteral("Trang"), this));
    pageBox_ = new QSpinBox(this);
    pageBox_->setRange(1, std::max(1, pages()));
    // The box counts pages from 1, the dialog from 0. Code that sets the box from the current page
    // blocks its signals, or it would come back through here.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(QStringLiteral("/ %1").arg(pages()), this);
    bar->addWidget(pageCountLabel_);
    button(QStringLiteral(">"), QStringLiteral("Trang sau"), QKeySequence(Qt::Key_PageDown),
           &PreviewDialog::nextPage);
    button(QStringLiteral(">|"), QStringLiteral("Trang cuối"), QKeySequence(Qt::CTRL | Qt::Key_End),
           &PreviewDialog::lastPage);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Thu phóng"), this));
    zoomBox_ = new QComboBox(this);
    for (double z : kZooms) zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
    zoomBox_->addItem(QStringLiteral("Vừa chiều rộng"));
    zoomBox_->addItem(QStringLiteral("Cả trang"));
    // This signal is sent for the user's choice only, so syncZoomBox can select an entry without
    // starting another zoom change.
    connect(zoomBox_, &QComboBox::activated, this, &PreviewDialog::zoomChosen);
    bar->addWidget(zoomBox_);
    // 1.25 and 0.8 are inverses, so one step in and one step out return to the same zoom unless a
    // limit was reached.
    button(QStringLiteral("+"), QStringLiteral("Phóng to"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
           [this] { zoomBy(1.25); });
    button(QStringLiteral("-"), QStringLiteral("Thu nhỏ"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
           [this] { zoomBy(0.8); });
    // Being checkable, the button flips its own mark on a click; setContinuous then sets the mark
    // from the real state, so the two agree also when the mode is changed from code.
    continuousButton_ = button(QStringLiteral("Liên tục"), QStringLiteral("Xem các trang nối tiếp nhau"),
                               QKeySequence(Qt::CTRL | Qt::Key_L), [this] { setContinuous(!continuous_); });
    continuousButton_->setCheckable(true);
    continuousButton_->setChecked(continuous_);
    waiting_.push_back(button(QStringLiteral("Tìm"), QStringLiteral("Tìm chữ"),
                              QKeySequence(Qt::CTRL | Qt::Key_F), &PreviewDialog::showFind));
    bar->addStretch(1);
    button(QStringLiteral("Đóng"), QStringLiteral("Đóng cửa sổ xem"), QKeySequence(), &QDialog::accept);

    findBar_ = new QWidget(this);
    auto* fl = new QHBoxLayout(findBar_);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(new QLabel(QStringLiteral("Tìm:"), findBar_));
    findEdit_ = new QLineEdit(findBar_);
    fl->addWidget(findEdit_, 1);
    auto findButton = [&](const QString& text, const QString& tip, const QKeySequence& key, bool back) {
        auto* b = new QToolButton(findBar_);
        b->setText(text);
        b->setToolTip(QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
        b->setShortcut(key);
        // The buttons report a text that is not found, while Return in the field searches without
        // a message. An empty field is ignored in both cases.
        connect(b, &QToolButton::clicked, this, [this, back] {
            if (!find(findEdit_->text(), back) && !findEdit_->text().isEmpty())
                showError(QStringLiteral("Không tìm thấy \"%1\"").arg(findEdit_->text()));
        });
        fl->addWidget(b);
    };
    findButton(QStringLiteral("Tìm tiếp"), QStringLiteral("Tìm tiếp"), QKeySequence(Qt::Key_F3), false);
    findButton(QStringLiteral("Tìm ngược"), QStringLiteral("Tìm ngược lại"),
               QKeySequence(Qt::SHIFT | Qt::Key_F3), true);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { find(findEdit_->text()); });
    // The shortcuts of a hidden widget do not fire, so F3 and Shift+F3 work only while the find
    // bar is open.
    findBar_->hide();

    progressBar_ = new QWidget(this);
    auto* pl = new QHBoxLayout(progressBar_);
    pl->setContentsMargins(0, 0, 0, 0);
    progressLabel_ = new QLabel(progressBar_);
    pl->addWidget(progressLabel_);
    progress_ = new QProgressBar(progressBar_);
    pl->addWidget(progress_, 1);
    auto* stop = new QPushButton(QStringLiteral("Dừng"), progressBar_);
    stop->setObjectName(QStringLiteral("btnStop"));
    // One button serves two jobs. During an export the flag makes the progress callback return
    // false; while the report is being laid out the window is closed, which the page hook notices.
    connect(stop, &QPushButton::clicked, this, [this] {
        stopAsked_ = true;
        if (preparing_) reject();  // a report not laid out to its end is not kept
    });
    pl->addWidget(stop);
    progressBar_->hide();

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PagesView(this);
    // The scroll area takes ownership of the view, which was created without a parent.
    scroll_->setWidget(view_);
    // Wheel events arrive at the viewport and not at the dialog, so zooming and turning pages by
    // wheel need a filter here.
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewDialog::scrolled);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addLayout(bar);
    lay->addWidget(findBar_);
    lay->addWidget(scroll_, 1);
    lay->addWidget(progressBar_);
    zoomBox_->setEditable(true);  // shows any zoom, "85%" after Ctrl+wheel
    // Typed zooms must not become entries: the positions in the list stand for kZooms and the two
    // fit modes.
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only once the box is editable, hence the place of this connection.
    // "85%" becomes 0.85; the names of the fit modes do not parse as numbers, so leaving the box
    // on one of them keeps the fit.
    connect(zoomBox_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double pct = zoomBox_->currentText().remove(u'%').trimmed().toDouble(&ok);
        if (ok && pct > 0) setZoom(pct / 100);
    });
    syncZoomBox();
    relayout();
}

PreviewDialog::~PreviewDialog()
{
    saveSettings();
}

// Called on closing and after the print dialogs. The printer name is written only if a printer was
// created, so a preview closed without printing keeps the name remembered earlier.
void PreviewDialog::saveSettings() const
{
    const std::unique_ptr<QSettings> kept = ui::rememberedSettings();
    QSettings& s = *kept;
    s.beginGroup(settingsGroup());
    s.setValue(QStringLiteral("zoom"), zoom_);
    s.setValue(QStringLiteral("fit"), fitMode_);
    s.setValue(QStringLiteral("continuous"), continuous_);
    if (printer_) s.setValue(QStringLiteral("printer"), printer_->printerName());
}

// Creates the printer on first use and keeps it, so choices made in page setup still hold when
// printing. Callers may rely on a valid reference.
QPrinter& PreviewDialog::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QString name =
            ui::rememberedSettings()->value(settingsGroup() + QStringLiteral("/printer")).toString();
        // A remembered printer may have been removed since; the system's default then stays
        // selected.
        if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name))
            printer_->setPrinterName(name);
    }
    return *printer_;
}

// Takes any number and brings it into range, so callers may pass page + 1 or page - 1 unchecked.
// Without pages it does nothing, leaving the page at its earlier value.
void PreviewDialog::setCurrentPage(int page)
{
    if (pages() == 0) return;
    page = std::clamp(page, 0, pages() - 1);
    const bool changed = page != page_;
    page_ = page;
    {
        // Without the blocker the box's change would call this method again.
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(page + 1);
    }
    if (continuous_) {
        const QSignalBlocker block(scroll_->verticalScrollBar());
        scroll_->verticalScrollBar()->setValue(view_->pageTop(page) - kGap);
    } else if (changed) {
        // Pages can differ in size, so the view is measured again for the new one, then shown from
        // its top.
        view_->relayout();
        scroll_->verticalScrollBar()->setValue(0);
    }
}

// An explicit zoom ends a fit mode; otherwise the next relayout would compute the fit again and
// overwrite it.
void PreviewDialog::setZoom(double factor)
{
    zoom_ = std::clamp(factor, 0.1, 8.0);
    fitMode_ = 0;
    syncZoomBox();
    relayout();
}

void PreviewDialog::zoomBy(double factor)
{
    setZoom(zoom_ * factor);
}

// Brings the zoom box in line with the state. Five fixed zooms come first, so fit mode 1 is entry
// 5 and fit mode 2 is entry 6.
void PreviewDialog::syncZoomBox()
{
    const QSignalBlocker block(zoomBox_);
    if (fitMode_ != 0) {
        zoomBox_->setCurrentIndex(static_cast<int>(std::size(kZooms)) + fitMode_ - 1);
        return;
    }
    // Compared with a tolerance, because a zoom reached by repeated multiplication rarely equals
    // the listed number exactly.
    for (size_t i = 0; i < std::size(kZooms); ++i)
        if (std::abs(kZooms[i] - zoom_) < 1e-6) {
            zoomBox_->setCurrentIndex(static_cast<int>(i));
            return;
        }
    // A zoom outside the list selects no entry and is written as text, 0.85 as "85%". The index
    // goes first, since changing it replaces the text.
    zoomBox_->setCurrentIndex(-1);
    zoomBox_->setEditText(QStringLiteral("%1%").arg(qRound(zoom_ * 100)));
}

void PreviewDialog::setContinuous(bool on)
{
    continuous_ = on;
    continuousButton_->setChecked(on);
    relayout();
    setCurrentPage(page_);
}

// Entries 0 to 4 are fixed zooms, 5 fits the width and 6 the whole page. For a fit the box already
// shows the chosen entry, so only the layout is redone.
void PreviewDialog::zoomChosen(int index)
{
    if (index < static_cast<int>(std::size(kZooms))) {
        setZoom(kZooms[index]);
        return;
    }
    fitMode_ = index == static_cast<int>(std::size(kZooms)) ? 1 : 2;
    relayout();
}

// In a fit mode the zoom is worked out again from the current page and the viewport, then the view
// is resized to match. It runs on every resize, so it must not change the window's own size.
void PreviewDialog::relayout()
{
    if (fitMode_ != 0 && pages() > 0) {
        const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
        const QSizeF mm = report_.pageSize(page_);
        // Room left after the gaps on both sides and 4 px to spare, 28 px in all. A viewport 1000
        // px wide and a 210 mm page at 96 dpi give 972 / 793.7, a zoom of about 1.22.
        const QSize viewSize = scroll_->viewport()->size() - QSize(2 * kGap + 4, 2 * kGap + 4);
        const double zw = viewSize.width() / (mm.width() / 25.4 * screenDpi);
        const double zh = viewSize.height() / (mm.height() / 25.4 * screenDpi);
        // The whole page needs the smaller of the two ratios, or one side would not fit. The floor
        // of 0.1 also covers a viewport smaller than the gaps, where the ratio is zero or
        // negative.
        zoom_ = std::max(0.1, fitMode_ == 1 ? zw : std::min(zw, zh));
    }
    view_->relayout();
    if (continuous_) setCurrentPage(page_);
}

// In the continuous view the current page follows the scroll bar: it is the page lying a third of
// the way down the viewport, so it changes shortly before the next page reaches the top.
void PreviewDialog::scrolled()
{
    if (!continuous_ || pages() == 0) return;
    const int y = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3;
    const int p = view_->pageAt(y);
    if (p != page_) {
        page_ = p;
        // Otherwise the box would call setCurrentPage, which sets the scroll bar to the page's top
        // while the user is still dragging it.
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(p + 1);
    }
}

// Guards the search: it refuses an empty text, a report without pages and one still being laid
// out, and turns an unreadable page file into a message and a plain false.
bool PreviewDialog::find(const QString& text, bool backwards)
{
    if (text.isEmpty() || pages() == 0 || preparing_) return false;
    try {
        return findFrom(text, backwards);
    } catch (const PageFileError& e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
}

bool PreviewDialog::findFrom(const QString& text, bool backwards)
{
    // A new text forgets the last hit and starts at the current page. A change of case alone
    // continues from the hit, as the search ignores case.
    if (text.compare(findText_, Qt::CaseInsensitive) != 0) {
        findText_ = text;
        foundPage_ = foundItem_ = -1;
    }
    // Items in print order across pages, starting next to the last hit (or at the current page).
    int p = foundPage_ >= 0 ? foundPage_ : page_;
    // Starts one item past the last hit, which may be -1 or one past the end. The inner loop then
    // does not run and the search moves on to the neighbouring page.
    int i = foundPage_ >= 0 ? foundItem_ + (backwards ? -1 : 1)
                            : (backwards ? static_cast<int>(report_.page(p)->items.size()) - 1 : 0);
    const int total = report_.pageCount();
    // One visit more than there are pages: the starting page is seen twice, first from the
    // starting item on, then whole after wrapping round. With 3 pages and a start at page 1 the
    // order is 1, 2, 0, 1, so a lone hit is found again.
    for (int visited = 0; visited <= total; ++visited) {
        const PageRef pg = report_.page(p);
        const auto& items = pg->items;
        for (; i >= 0 && i < static_cast<int>(items.size()); i += backwards ? -1 : 1) {
            const PreparedItem& it = items[i];
            if ((it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText) &&
                it.text.contains(text, Qt::CaseInsensitive)) {
                foundPage_ = p;
                foundItem_ = i;
                setCurrentPage(p);
                view_->update();
                return true;
            }
        }
        // Adding total - 1 steps back without going negative: from page 0 of 3 it gives 2.
        // Backwards, the next page is entered at its last item.
        p = (p + (backwards ? total - 1 : 1)) % total;
        i = backwards ? static_cast<int>(report_.page(p)->items.size()) - 1 : 0;
    }
    return false;
}

// Called repeatedly during the layout with the number of finished pages. The first call switches
// the window to its waiting state; later ones only move the counters and limits.
void PreviewDialog::setPagesDone(int done)
{
    const bool first = !preparing_;
    preparing_ = true;
    done_ = std::clamp(done, 0, report_.pageCount());
    if (first) {
        for (QWidget* w : waiting_) w->setEnabled(false);
        findBar_->hide();
        progress_->setRange(0, 0);  // the number of pages is not known yet
        progressBar_->show();
    }
    pageBox_->setRange(1, std::max(1, done_));
    pageCountLabel_->setText(QStringLiteral("/ %1…").arg(done_));
    progressLabel_->setText(QStringLiteral("Đang chuẩn bị báo cáo: %1 trang").arg(done_));
    // For example, page 7 was shown when a new pass has finished 3 pages: the view goes back to
    // page 2. With none finished it is page 0.
    if (page_ >= done_) page_ = std::max(0, done_ - 1);  // the pages were laid out again
    // A single page keeps its size as more are added, so only the continuous view must grow each
    // time.
    if (continuous_ || first) relayout();
}

void PreviewDialog::setPrepared()
{
    // Also for a report laid out before the window was built (a short one never shows while it is
    // prepared): the window was built on no pages and shows them now.
    preparing_ = false;
    for (QWidget* w : waiting_) w->setEnabled(true);
    progressBar_->hide();
    pageBox_->setRange(1, std::max(1, pages()));
    pageCountLabel_->setText(QStringLiteral("/ %1").arg(pages()));
    // Brings the page into the final range and puts it in the box; it does not measure the view
    // again when the page is unchanged, so the relayout below is still needed.
    setCurrentPage(page_);
    relayout();  // the texts that waited for the total of pages show now
}

void PreviewDialog::showFind()
{
    findBar_->show();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

// A preview taller than the screen had its title bar placed above it, where it cannot be taken to
// move or close the window: it is kept inside the screen's free room, its frame included, once the
// window manager has framed and placed it.
void PreviewDialog::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    const QScreen* s = screen();
    if (!isVisible() || !s) return;
    const QRect room = s->availableGeometry();
    // What the window manager's frame adds around the window's own area; it is taken off the
    // screen's room, because resize counts without the frame.
    const QSize frame = frameGeometry().size() - size();
    const QSize fit = (room.size() - frame).expandedTo(QSize(200, 200));
    // Shrinks only and never enlarges: with room for 1000 px, a height of 1200 becomes 1000 and
    // one of 760 stays.
    if (size() != size().boundedTo(fit)) resize(size().boundedTo(fit));
    // The move brings another move event, but by then the top is no longer above the room, so this
    // does not repeat.
    if (frameGeometry().top() < room.top()) move(x(), room.top());
}

void PreviewDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (fitMode_ != 0) relayout();
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == scroll_->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        const int dy = w->angleDelta().y();
        // Ctrl+wheel is swallowed even without a vertical step, so the scroll area never scrolls
        // while the user zooms. The factors are inverses, so a notch up and a notch down cancel
        // out.
        if (w->modifiers() & Qt::ControlModifier) {
            if (dy != 0) zoomBy(dy > 0 ? 1.1 : 1 / 1.1);
            return true;
        }
        if (!continuous_ && dy != 0) {
            QScrollBar* sb = scroll_->verticalScrollBar();
            // The page turns only when the bar already stands at its end; until then the wheel
            // scrolls as usual. A page that fits the viewport has an empty range, so each wheel
            // event turns it.
            if (dy < 0 && sb->value() >= sb->maximum() && page_ + 1 < pages()) {
                nextPage();
                return true;
            }
            if (dy > 0 && sb->value() <= sb->minimum() && page_ > 0) {
                priorPage();
                // Going back continues at the bottom of the earlier page, where reading upwards
                // would arrive.
                sb->setValue(sb->maximum());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void PreviewDialog::keyPressEvent(QKeyEvent* e)
{
    // Escape in the search field closes the find bar alone; passed on, it would close the whole
    // preview.
    if (e->key() == Qt::Key_Escape && findBar_->isVisible() && findEdit_->hasFocus()) {
        findBar_->hide();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PreviewDialog::showError(const QString& message)
{
    messageHandler()(this, message);
}

// Shows the message once for the window. The view calls this on each paint of an unreadable page,
// so without the flag the boxes would pile up.
void PreviewDialog::pageUnreadable(const QString& message)
{
    if (unreadableShown_) return;
    unreadableShown_ = true;
    // Not from inside the paint: the box would have the view painted again meanwhile.
    QMetaObject::invokeMethod(
        this, [this, message] { showError(message); }, Qt::QueuedConnection);
}

// Printing works on the whole report, so it is refused while pages are still being added.
void PreviewDialog::print()
{
    if (report_.pageCount() == 0 || preparing_) return;
    printer().setPageLayout(pageLayoutOf(report_, page_));  // as the pages print
    QPrintDialog dlg(&printer(), this);
    dlg.setWindowTitle(QStringLiteral("In báo cáo"));
    dlg.setMinMax(1, report_.pageCount());
    if (dlg.exec() != QDialog::Accepted) return;
    // Both stay 0 unless the user chose a range of pages; then they hold the dialog's numbers,
    // which count from 1.
    int from = 0, to = 0;
    if (printer().printRange() == QPrinter::PageRange) {
        from = printer().fromPage();
        to = printer().toPage();
    }
    QString err;
    if (!printReport(report_, &printer(), from, to, &err)) showError(err);
    saveSettings();
}

void PreviewDialog::pageSetup()
{
    // the paper and orientation the report was laid out for: a landscape report shows landscape
    if (pages() > 0) printer().setPageLayout(pageLayoutOf(report_, page_));
    QPageSetupDialog dlg(&printer(), this);
    dlg.setWindowTitle(QStringLiteral("Thiết lập trang in"));
    if (dlg.exec() == QDialog::Accepted) saveSettings();
}

// Runs an export with the progress bar shown and returns its result. The callback refers to local
// variables here, so the export may call it only while it is running, not keep it.
bool PreviewDialog::withProgress(const QString& what, const std::function<bool(const ExportProgress&)>& run)
{
    stopAsked_ = false;
    progressLabel_->setText(what);
    progress_->setRange(0, std::max(1, report_.pageCount()));
    progress_->setValue(0);
    progressBar_->show();
    // The rest of the window waits; the stop button and the repaints do not.
    const bool wasEnabled = scroll_->isEnabled();
    scroll_->setEnabled(false);
    QElapsedTimer shown;
    shown.start();
    const bool ok = run([&](int page, int pages) {
        // Updates on the first and last page and otherwise after more than 50 ms, so redrawing
        // does not slow an export of many small pages. Pages come counted from 0 and are shown
        // from 1.
        if (page == 0 || shown.elapsed() > 50 || page + 1 == pages) {
            progress_->setValue(page);
            progressLabel_->setText(QStringLiteral("%1: trang %2/%3").arg(what).arg(page + 1).arg(pages));
            // Lets the stop button's click be handled in the middle of the export; without it
            // stopAsked_ could not change before the end.
            QCoreApplication::processEvents();
            shown.restart();
        }
        return !stopAsked_;
    });
    scroll_->setEnabled(wasEnabled);
    progressBar_->hide();
    return ok;
}

bool PreviewDialog::exportPdfTo(const QString& path)
{
    QString err;
    if (withProgress(QStringLiteral("Đang xuất PDF"), [&](const ExportProgress& progress) {
            return rpt::exportPdf(report_, path, &err, windowTitle(), progress);
        }))
        return true;
    // A stop makes the export fail too, but the user asked for it, so no error is shown.
    if (!stopAsked_) showError(err);
    return false;
}

bool PreviewDialog::exportRtfTo(const QString& path)
{
    QString err;
    // Runs without progress or a stop button, so a failure here is always reported. The XML export
    // does the same.
    if (rpt::exportRtf(report_, path, &err)) return true;
    showError(err);
    return false;
}

bool PreviewDialog::exportXlsxTo(const QString& path)
{
    QString err;
    if (withProgress(QStringLiteral("Đang xuất Excel"), [&](const ExportProgress& progress) {
            return rpt::exportXlsx(report_, path, &err, QStringLiteral("Báo cáo"), progress);
        }))
        return true;
    if (!stopAsked_) showError(err);
    return false;
}

bool PreviewDialog::exportSpreadsheetTo(const QString& path)
{
    QString err;
    if (rpt::exportSpreadsheet(report_, path, &err)) return true;
    showError(err);
    return false;
}

// Returns an empty string when the dialog is cancelled or overwriting is refused; the export
// commands take that as nothing to do.
QString PreviewDialog::askSavePath(const QString& caption, const QString& filter, const QString& suffix)
{
    QFileDialog dlg(this, caption, ui::lastFolder(QStringLiteral("document")), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, for every kind
    // The suffix is added to a name typed without one before the path is read below, so the
    // overwrite question concerns the file that will really be written.
    dlg.setDefaultSuffix(suffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    const QString path = confirmedPath(dlg.selectedFiles().front());
    ui::rememberFolder(QStringLiteral("document"), path);
    return path;
}

void PreviewDialog::exportPdf()
{
    const QString path = askSavePath(QStringLiteral("Xuất PDF"), QStringLiteral("Tệp PDF (*.pdf)"), "pdf");
    if (!path.isEmpty()) exportPdfTo(path);
}

void PreviewDialog::exportRtf()
{
    const QString path = askSavePath(QStringLiteral("Xuất RTF"), QStringLiteral("Tệp RTF (*.rtf)"), "rtf");
    if (!path.isEmpty()) exportRtfTo(path);
}

void PreviewDialog::exportXlsx()
{
    const QString path =
        askSavePath(QStringLiteral("Xuất Excel"), QStringLiteral("Bảng tính Excel (*.xlsx)"), "xlsx");
    if (!path.isEmpty()) exportXlsxTo(path);
}

void PreviewDialog::exportSpreadsheet()
{
    const QString path =
        askSavePath(QStringLiteral("Xuất XML"), QStringLiteral("Bảng tính XML (*.xml)"), "xml");
    if (!path.isEmpty()) exportSpreadsheetTo(path);
}

// Pays the costs of a first preview ahead of time by laying out a small report in memory and
// drawing it in a window kept off the screen. It uses widgets and fonts, so the application object
// must exist. If the template cannot be loaded or prepared, it returns without a message.
void warmUp()
{
    // The allocator starts where it settles by itself once the first large pictures are freed:
    // window and page images come from the heap and what they free stays for the next ones. The
    // heap is then grown and touched once, so the first preview's images find memory the system
    // has already given, as every later preview does.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    (void)QByteArray(16 << 20, '\0');
    // The faces the templates, their shared blocks and the report forms use, in the styles and
    // sizes they use them: each face and size is matched, loaded and given its glyph cache once.
    static const char* const xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="WARMUP">
  <style name="s" font="Tahoma" size="9"/>
  <page name="Page1" size="A4" left="15" top="10" right="10" bottom="10">
    <reportTitle name="ReportTitle1" height="270">
%1    </reportTitle>
  </page>
</report>)";
    struct Face {
        int size;
        const char* style;
    };
    // An empty style means the regular face and writes no attribute; "bold" becomes bold="true" in
    // the template.
    static const Face faces[] = {{8, "italic"}, {9, ""},        {9, "bold"},  {9, "italic"},
                                 {10, "bold"},  {10, "italic"}, {11, "bold"}, {11, "italic"},
                                 {12, "bold"},  {13, "bold"},   {15, "bold"}};
    const QString text = QStringLiteral(
        "SỔ CÁI Quí 1 năm 2024 ĐƠN VỊ CẤP TRÊN: SỞ GIÁO DỤC VÀ ĐÀO TẠO Ngày ..... tháng ..... năm "
        "Số dư đầu kỳ 0123456789 1.234.567,89 Cộng phát sinh Nguyễn Thị Lập Tài khoản: 111 - Tiền mặt "
        "(Ký, họ tên, đóng dấu) Mẫu số S02c-H");
    QString memos;
    // Each memo is 12 high and placed 13 below the last, so none overlap. Eleven faces end at 143,
    // and the styled memo added there reaches 155, inside the band's height of 270.
    double top = 0;
    for (const Face& f : faces) {
        const QString style =
            *f.style ? QStringLiteral(" %1=\"true\"").arg(QLatin1String(f.style)) : QString();
        memos += QStringLiteral(
                     "      <memo left=\"0\" top=\"%1\" width=\"180\" height=\"12\" "
                     "font=\"Times New Roman\" size=\"%2\"%3>%4</memo>\n")
                     .arg(top)
                     .arg(f.size)
                     .arg(style, text);
        top += 13;
    }
    memos += QStringLiteral(
                 "      <memo left=\"0\" top=\"%1\" width=\"180\" height=\"12\" style=\"s\">%2</memo>\n")
                 .arg(top)
                 .arg(text);
    Report rp;
    // The template's own text is plain ASCII; the Vietnamese letters come in with the memos, and
    // the UTF-8 conversion matches the encoding the XML declares.
    if (!rp.loadFromData(QString::fromLatin1(xml).arg(memos).toUtf8(), QStringLiteral("WARMUP.FR3")) ||
        !rp.prepare())
        return;
    const PreparedReport& prepared = rp.prepared();
    // shown, off the screen, at its own size, as the first preview would be
    PreviewDialog dlg(prepared);
    // The window goes through showing and layout as usual but never appears; grabbing it then
    // makes it paint.
    dlg.setAttribute(Qt::WA_DontShowOnScreen);
    dlg.show();
    (void)dlg.grab();
    dlg.hide();
    // the report forms' own face, matched by the system once
    QFont forms(QStringLiteral("Tahoma"));
    // Measuring a text makes Qt find and load the face, once for the regular and once for the bold
    // one.
    for (bool bold : {false, true}) {
        forms.setBold(bold);
        (void)QFontMetrics(forms).horizontalAdvance(QStringLiteral("Từ ngày Đến ngày Tài khoản Chấp nhận"));
    }
}

namespace {
int gEarlyDelayMs = 150;
}

// Sets how long a layout may run before its preview opens. With 0 the window opens at the first
// call of the page hook.
void setEarlyPreviewDelay(int ms)
{
    gEarlyDelayMs = ms;
}

// Lays out the report and shows it, opening the window early when the layout takes long. Returns
// false when prepare fails, true once the preview was shown and closed. beforeShow runs at most
// once, just before the window first appears.
bool previewWhilePreparing(Report& rp, QWidget* parent, const QString& title,
                           const std::function<void()>& beforeShow)
{
    PreviewDialog dlg(rp.prepared(), parent);
    dlg.setWindowTitle(title);
    // Needed because the window is first opened with show and events are handled during the
    // layout: the rest of the application must not take input while the report is half built.
    dlg.setWindowModality(Qt::ApplicationModal);
    bool shown = false;
    QElapsedTimer since;
    since.start();
    rp.setPageHook([&](int done) {
        // A short report is shown once it is ready, as before; a long one from its first page.
        if (!shown) {
            if (since.elapsed() < gEarlyDelayMs) return;
            dlg.setPagesDone(done);
            if (beforeShow) beforeShow();
            dlg.show();
            shown = true;
        } else if (since.elapsed() >= 50) {
            // Once the window is open, updates come at most every 50 ms. A window that is no
            // longer visible means the user closed it, and the exception breaks off the layout
            // from inside the hook.
            if (!dlg.isVisible()) throw PrepareStopped{};
            dlg.setPagesDone(done);
        } else {
            return;
        }
        // Repaints the window and handles clicks while prepare is still running; the check after
        // it sees at once whether the user closed the window.
        QCoreApplication::processEvents();
        since.restart();
        if (!dlg.isVisible()) throw PrepareStopped{};  // closed, or "Dừng"
    });
    const bool ok = rp.prepare();
    // The hook refers to local variables of this function, while the report lives on after it, so
    // it must be removed before returning.
    rp.setPageHook({});
    if (!ok) return false;
    // Going on to exec would open the closed window again.
    if (shown && !dlg.isVisible()) return true;  // closed as the last page was laid out
    if (!shown && beforeShow) beforeShow();
    dlg.setPrepared();
    // Also takes over a window already open: exec waits here until the user closes it.
    dlg.exec();
    return true;
}

// For a report already laid out. It returns when the window is closed, so the report only has to
// stay alive during the call.
void showPreview(const PreparedReport& report, QWidget* parent, const QString& title)
{
    PreviewDialog dlg(report, parent);
    dlg.setWindowTitle(title);
    dlg.exec();
}

}  // namespace rpt
