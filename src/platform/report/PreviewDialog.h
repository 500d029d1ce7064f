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
#include <vector>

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
    // The report is still being laid out and its pages below `done` are finished: they are shown, the
    // count fills in as they come; print, find and the exports wait for the rest, and "Dừng" or
    // closing the window ends the preview.
    void setPagesDone(int done);
    // Every page is laid out.
    void setPrepared();
    bool preparing() const { return preparing_; }
    // The pages that can be shown.
    int pages() const { return preparing_ ? done_ : report_.pageCount(); }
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
    void moveEvent(QMoveEvent* e) override;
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
    bool preparing_ = false;
    int done_ = 0;
    std::vector<QWidget*> waiting_;  // what needs every page
};

// Pays once, hidden, what the first preview of a session would: the report faces resolved, laid
// out and drawn in every size the templates use, the preview window built and polished at its own
// size, and the memory its images take taken once. The program runs it at start.
void warmUp();

class Report;

// Prepares the report and shows it modally: a report that takes a while shows its first page as
// soon as it is laid out, while the rest are laid out and the page count fills in; closing the
// window or "Dừng" meanwhile stops the preparation. Returns once the user has closed the preview;
// false when the report could not be prepared (rp.errorString(), rp.sourceFailure()) or was
// stopped (rp.stopped()), nothing shown then. beforeShow runs just before the preview comes on the
// screen (a caller's busy window goes then).
bool previewWhilePreparing(Report& rp, QWidget* parent = nullptr,
                           const QString& title = QStringLiteral("Xem trước báo cáo"),
                           const std::function<void()>& beforeShow = {});

// Test seam: how long a preparation runs before its preview shows while it goes on (150 ms).
void setEarlyPreviewDelay(int ms);

// Shows the preview modally; returns when the user closes it.
void showPreview(const PreparedReport& report, QWidget* parent = nullptr,
                 const QString& title = QStringLiteral("Xem trước báo cáo"));

}  // namespace rpt
