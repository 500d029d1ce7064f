#pragma once
// The modal preview of a prepared report: page navigation, zoom, print and the three exports.
// The prepared pages are read-only here.
#include <QDialog>
#include <functional>

#include "platform/report/PreparedReport.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace rpt {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const PreparedReport& report, QWidget* parent = nullptr);

    int currentPage() const { return page_; }  // 0-based
    void setCurrentPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double factor);  // 1.0 = real size on screen

    // Where export and print failures are shown; by default a warning box captioned "Chú ý".
    static void setMessageHandler(std::function<void(QWidget*, const QString&)> handler);

    bool exportPdfTo(const QString& path);
    bool exportRtfTo(const QString& path);
    bool exportSpreadsheetTo(const QString& path);

private:
    void firstPage() { setCurrentPage(0); }
    void priorPage() { setCurrentPage(page_ - 1); }
    void nextPage() { setCurrentPage(page_ + 1); }
    void lastPage() { setCurrentPage(report_.pageCount() - 1); }
    void zoomChosen(int index);
    void print();
    void exportPdf();
    void exportRtf();
    void exportSpreadsheet();
    void render();
    void showError(const QString& message);
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    const PreparedReport& report_;
    int page_ = 0;
    double zoom_ = 1.0;
    int fitMode_ = 0;  // 0 none, 1 page width, 2 whole page
    QScrollArea* scroll_;
    QLabel* canvas_;
    QSpinBox* pageBox_;
    QLabel* pageCountLabel_;
    QComboBox* zoomBox_;
};

// Shows the preview modally; returns when the user closes it.
void showPreview(const PreparedReport& report, QWidget* parent = nullptr,
                 const QString& title = QStringLiteral("Xem trước báo cáo"));

}  // namespace rpt
