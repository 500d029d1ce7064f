#include "platform/report/PreviewDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Printing.h"

namespace rpt {

namespace {

std::function<void(QWidget*, const QString&)>& messageHandler()
{
    static std::function<void(QWidget*, const QString&)> h = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QStringLiteral("Chú ý"), text);
    };
    return h;
}

const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};

}  // namespace

void PreviewDialog::setMessageHandler(std::function<void(QWidget*, const QString&)> handler)
{
    messageHandler() = std::move(handler);
}

PreviewDialog::PreviewDialog(const PreparedReport& report, QWidget* parent) : QDialog(parent), report_(report)
{
    setWindowTitle(QStringLiteral("Xem trước báo cáo"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1000, 760);

    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& tip, auto slot) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("In"), QStringLiteral("In báo cáo"), &PreviewDialog::print);
    button(QStringLiteral("Xuất PDF"), QStringLiteral("Xuất ra tệp PDF"), &PreviewDialog::exportPdf);
    button(QStringLiteral("Xuất RTF"), QStringLiteral("Xuất ra tệp RTF"), &PreviewDialog::exportRtf);
    button(QStringLiteral("Xuất Excel"), QStringLiteral("Xuất ra bảng tính XML"),
           &PreviewDialog::exportSpreadsheet);
    bar->addSpacing(16);
    button(QStringLiteral("|<"), QStringLiteral("Trang đầu"), &PreviewDialog::firstPage);
    button(QStringLiteral("<"), QStringLiteral("Trang trước"), &PreviewDialog::priorPage);
    bar->addWidget(new QLabel(QStringLiteral("Trang"), this));
    pageBox_ = new QSpinBox(this);
    pageBox_->setRange(1, std::max(1, report.pageCount()));
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(QStringLiteral("/ %1").arg(report.pageCount()), this);
    bar->addWidget(pageCountLabel_);
    button(QStringLiteral(">"), QStringLiteral("Trang sau"), &PreviewDialog::nextPage);
    button(QStringLiteral(">|"), QStringLiteral("Trang cuối"), &PreviewDialog::lastPage);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Thu phóng"), this));
    zoomBox_ = new QComboBox(this);
    for (double z : kZooms) zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
    zoomBox_->addItem(QStringLiteral("Vừa chiều rộng"));
    zoomBox_->addItem(QStringLiteral("Cả trang"));
    zoomBox_->setCurrentIndex(2);
    connect(zoomBox_, &QComboBox::activated, this, &PreviewDialog::zoomChosen);
    bar->addWidget(zoomBox_);
    bar->addStretch(1);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("Đóng"));
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    bar->addWidget(close);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    canvas_ = new QLabel;
    canvas_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(canvas_);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addLayout(bar);
    lay->addWidget(scroll_, 1);
    render();
}

void PreviewDialog::setCurrentPage(int page)
{
    if (report_.pageCount() == 0) return;
    page = std::clamp(page, 0, report_.pageCount() - 1);
    if (page == page_ && !canvas_->pixmap().isNull()) return;
    page_ = page;
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page + 1);
    render();
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewDialog::setZoom(double factor)
{
    zoom_ = std::clamp(factor, 0.1, 8.0);
    fitMode_ = 0;
    render();
}

void PreviewDialog::zoomChosen(int index)
{
    if (index < static_cast<int>(std::size(kZooms))) {
        setZoom(kZooms[index]);
        return;
    }
    fitMode_ = index == static_cast<int>(std::size(kZooms)) ? 1 : 2;
    render();
}

void PreviewDialog::render()
{
    if (report_.pageCount() == 0) {
        canvas_->setText(QStringLiteral("Báo cáo không có trang nào"));
        canvas_->adjustSize();
        return;
    }
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const QSizeF mm = report_.page(page_).size;
    if (fitMode_ != 0) {
        const QSize view = scroll_->viewport()->size() - QSize(24, 24);
        const double zw = view.width() / (mm.width() / 25.4 * screenDpi);
        const double zh = view.height() / (mm.height() / 25.4 * screenDpi);
        zoom_ = std::max(0.1, fitMode_ == 1 ? zw : std::min(zw, zh));
    }
    const qreal ratio = devicePixelRatioF();
    QImage img = renderPage(report_, page_, screenDpi * zoom_ * ratio);
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(ratio);
    canvas_->setPixmap(pm);
    canvas_->resize(pm.deviceIndependentSize().toSize());
}

void PreviewDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (fitMode_ != 0) render();
}

void PreviewDialog::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
        case Qt::Key_PageDown:
            nextPage();
            return;
        case Qt::Key_PageUp:
            priorPage();
            return;
        case Qt::Key_Home:
            if (e->modifiers() & Qt::ControlModifier) {
                firstPage();
                return;
            }
            break;
        case Qt::Key_End:
            if (e->modifiers() & Qt::ControlModifier) {
                lastPage();
                return;
            }
            break;
        default:
            break;
    }
    QDialog::keyPressEvent(e);
}

void PreviewDialog::showError(const QString& message)
{
    messageHandler()(this, message);
}

void PreviewDialog::print()
{
    printWithDialog(report_, this);
}

bool PreviewDialog::exportPdfTo(const QString& path)
{
    QString err;
    if (rpt::exportPdf(report_, path, &err, windowTitle())) return true;
    showError(err);
    return false;
}

bool PreviewDialog::exportRtfTo(const QString& path)
{
    QString err;
    if (rpt::exportRtf(report_, path, &err)) return true;
    showError(err);
    return false;
}

bool PreviewDialog::exportSpreadsheetTo(const QString& path)
{
    QString err;
    if (rpt::exportSpreadsheet(report_, path, &err)) return true;
    showError(err);
    return false;
}

void PreviewDialog::exportPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Xuất PDF"), QString(),
                                                      QStringLiteral("Tệp PDF (*.pdf)"));
    if (!path.isEmpty()) exportPdfTo(path);
}

void PreviewDialog::exportRtf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Xuất RTF"), QString(),
                                                      QStringLiteral("Tệp RTF (*.rtf)"));
    if (!path.isEmpty()) exportRtfTo(path);
}

void PreviewDialog::exportSpreadsheet()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Xuất Excel"), QString(),
                                                      QStringLiteral("Bảng tính XML (*.xml)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty()) exportSpreadsheetTo(path);
}

void showPreview(const PreparedReport& report, QWidget* parent, const QString& title)
{
    PreviewDialog dlg(report, parent);
    dlg.setWindowTitle(title);
    dlg.exec();
}

}  // namespace rpt
