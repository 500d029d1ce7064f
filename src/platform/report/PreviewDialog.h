#pragma once
// The modal preview of a prepared report: one page or all pages one under the other, page
// navigation (buttons, PgUp/PgDn, the mouse wheel past a page's end), zoom (Ctrl+wheel, Ctrl+"+"
// and Ctrl+"-"), find (Ctrl+F, F3 and Shift+F3), print with page setup, and the exports. Zoom,
// view and printer are remembered between runs. The prepared pages are read-only here. A page that
// cannot be read back from the pages' file (removed under the open preview) shows blank with the
// file's message, said once in a box; find, print and the exports fail with the same message.
#include <QDialog>
#include <functional>
#include <memory>

#include "platform/report/Export.h"
#include "platform/report/PreparedReport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QWidget;

namespace rpt {

class PagesView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const PreparedReport& report, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    int currentPage() const { return page_; }  // 0-based
    void setCurrentPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double factor);  // 1.0 = real size on screen
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);

    // Finds `text` (case-insensitive, part of an item's text) after (or before) the last hit;
    // goes to its page and marks it. False when there is none.
    bool find(const QString& text, bool backwards = false);
    // The marked hit: page and item index, -1 when none.
    int foundPage() const { return foundPage_; }
    int foundItem() const { return foundItem_; }

    // Where export and print failures are shown; by default a warning box captioned "Chú ý".
    static void setMessageHandler(std::function<void(QWidget*, const QString&)> handler);
    // Asks before an export replaces an existing file; true replaces. By default a yes/no box.
    static void setQuestionHandler(std::function<bool(QWidget*, const QString&)> handler);
    // The path chosen for an export, or empty when the user gave none or would not replace the file.
    QString confirmedPath(const QString& path);

    // A PDF or .xlsx export shows a progress line with "Dừng": a stopped export writes no file
    // (a previous one stays as it was) and says nothing more.
    bool exportPdfTo(const QString& path);
    bool exportRtfTo(const QString& path);
    bool exportXlsxTo(const QString& path);
    bool exportSpreadsheetTo(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class PagesView;
    void firstPage() { setCurrentPage(0); }
    void priorPage() { setCurrentPage(page_ - 1); }
    void nextPage() { setCurrentPage(page_ + 1); }
    void lastPage() { setCurrentPage(report_.pageCount() - 1); }
    void zoomChosen(int index);
    void zoomBy(double factor);
    void syncZoomBox();
    void print();
    void pageSetup();
    QString askSavePath(const QString& caption, const QString& filter, const QString& suffix);
    void exportPdf();
    void exportRtf();
    void exportXlsx();
    void exportSpreadsheet();
    bool findFrom(const QString& text, bool backwards);
    void showFind();
    void relayout();
    void scrolled();
    void showError(const QString& message);
    // A page could not be painted: the message once, after the paint.
    void pageUnreadable(const QString& message);
    // Runs an export with the progress line shown; false (error set) when it failed or was stopped.
    bool withProgress(const QString& what, const std::function<bool(const ExportProgress&)>& run);
    void saveSettings() const;
    QPrinter& printer();

    const PreparedReport& report_;
    int page_ = 0;
    double zoom_ = 1.0;
    int fitMode_ = 0;  // 0 none, 1 page width, 2 whole page
    bool continuous_ = false;
    QString findText_;
    int foundPage_ = -1, foundItem_ = -1;
    std::unique_ptr<QPrinter> printer_;
    QScrollArea* scroll_;
    PagesView* view_;
    QSpinBox* pageBox_;
    QLabel* pageCountLabel_;
    QComboBox* zoomBox_;
    QToolButton* continuousButton_;
    QWidget* findBar_;
    QLineEdit* findEdit_;
    QWidget* progressBar_;
    QLabel* progressLabel_;
    QProgressBar* progress_;
    bool stopAsked_ = false;
    bool unreadableShown_ = false;
};

// Pays once, hidden, what the first preview of a session would: the report faces resolved, laid
// out and drawn in every size the templates use, the preview window built and polished at its own
// size, and the memory its images take taken once. The program runs it at start.
void warmUp();

// Shows the preview modally; returns when the user closes it.
void showPreview(const PreparedReport& report, QWidget* parent = nullptr,
                 const QString& title = QStringLiteral("Xem trước báo cáo"));

}  // namespace rpt
