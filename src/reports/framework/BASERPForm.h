#pragma once
// TBASERPForm: the base of every report form. A report form carries its own parameter boxes (the
// period frame, the code-filter frames) and datasets; "&Chấp nhận" runs the report: the base step
// loads the template from REPORTS/, applies the standard styles, fills the signature block and lets
// the form fill its titles (SETTIEUDE); the form then reads its data in a short transaction of its
// own (openReportData) and shows the preview. A cross-tab report shows its variable columns in as
// many parts as they need (SHOWCROSSRP), each part on a template with a fixed number of slots.
//
// Test seam: setPreviewHandler() receives each prepared report instead of the modal preview.
#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/report/Report.h"

class QPushButton;
class QKeyEvent;

namespace rpt {
class DataSource;
class StatementSource;
}  // namespace rpt
namespace ds {
class Dataset;
class Query;
}  // namespace ds

class TBASERPForm : public QDialog {
    Q_OBJECT
public:
    explicit TBASERPForm(QWidget* parent = nullptr);
    ~TBASERPForm() override;

    // Set by the dispatcher before the form is shown.
    int rId = 0;
    QString rTitle, rTitle2, ReportTmp, ReportTmp2;

    rpt::Report rp;
    QPushButton* cmdChap_Nhan;
    QPushButton* cmQuayRa;
    // Where the form puts its parameter boxes.
    QWidget* clientArea() const { return client_; }

    // Hooks, in slot order; each works on the template loaded in rp.
    virtual void SETCHUCDANH();
    virtual void CHANGESTYLE();
    virtual void SETTIEUDE() {}
    virtual void ShowRp() {}

    // Loads REPORTS/ + FileName into rp; on failure shows "Error load:" and the reason, returns false.
    bool LoadReportTmp(const QString& FileName);
    // The base step of a run: template, styles, signatures, titles. False when the template failed.
    virtual bool cmdChap_NhanClick();

    // Binds one part of a cross-tab report: slots 1..NumCol get the fields from Colbegin (0-based).
    void SETCROSS(int Colbegin, int NumCol, rpt::DataSource* dsData, rpt::DataSource* dsTongPs,
                  rpt::DataSource* dsTongLk, rpt::DataSource* dsDuDau, rpt::DataSource* dsDuCuoi,
                  const QString& tHeader, const QString& tData, const QString& tTongPS,
                  const QString& tTongLK, const QString& tDuDau, const QString& TDuCuoi);
    // Shows a cross-tab report in parts; the data and summary sources are registered on rp under
    // the names the templates read ("rDS" and the names given by the caller beforehand).
    void SHOWCROSSRP(const QString& Rptmp1, const QString& rptmp2, int FixCol, int NumColRp1, int NumColRp2,
                     rpt::DataSource* dsData, rpt::DataSource* dsTongPs, rpt::DataSource* dsTongLk,
                     rpt::DataSource* dsDuDau, rpt::DataSource* dsDuCuoi, const QString& tHeader,
                     const QString& tData, const QString& tTongPS, const QString& tTongLK,
                     const QString& tDuDau, const QString& TDuCuoi);
    // Number of parts a cross-tab result of n fields takes.
    static int crossParts(int n, int FixCol, int NumColRp1, int NumColRp2);

    // Prepares rp and shows it in the modal preview, from its first page while the rest are laid
    // out; false (with the reason shown) when it cannot, or when the user stopped it (nothing shown).
    bool showReport();

    // Opens the queries in one read-only snapshot transaction of their own, started here and ended
    // before anything is shown: all of them read the books as they stood at its start. A database
    // error has been shown by the connection's error handler; false then.
    static bool openReportData(std::initializer_list<ds::Query*> queries);
    // The same with SELECTs read straight into report sources through a forward-only cursor, no
    // dataset between: each runs the text and parameters set on its query, which stays closed.
    // A streamed read keeps its statement and the transaction open: its rows are fetched as the
    // report is laid out (the first page shows while the rest come), and the transaction ends with
    // the last row, or when the preparation stops.
    struct RowRead {
        const ds::Query* query;
        rpt::StatementSource* rows;
        bool stream = false;
        bool deferred = false;  // streamed, and run only once a row is first asked for
    };
    static bool openReportData(std::initializer_list<ds::Query*> queries,
                               std::initializer_list<RowRead> reads);

    // The busy window of a run ("Đang thực hiện..."): shown as the run starts reading its data and
    // kept while its rows are read and its pages laid out, until the preview comes or the run ends.
    // A run that shows a message of its own before its preview ends it first. A busy window some
    // longer work already shows is left to that work.
    static void beginRunBusy();
    static void endRunBusy();

    // Where prepared reports go instead of the modal preview (tests); empty: the preview.
    using PreviewHandler = std::function<void(TBASERPForm&, const rpt::PreparedReport&)>;
    static void setPreviewHandler(PreviewHandler handler);
    // With a preview handler: called once the first page is laid out for good, while the rest still
    // are (the report's pageCount() then counts the page being laid out too).
    static void setFirstPageHandler(PreviewHandler handler);

    void FormCreate();
    virtual bool FormKeyDown(QKeyEvent* key);
    // Closes the datasets the form registered (ownDataset) when the dialog closes.
    void FormCloseQuery();
    void ownDataset(ds::Dataset* d) { datasets_.push_back(d); }

protected:
    void closeEvent(QCloseEvent* e) override;
    // A form that puts the focus nowhere itself opens in its first box, not on "Chấp nhận".
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* client_;
    std::vector<ds::Dataset*> datasets_;
    bool running_ = false;  // the busy window pumps events: a second click waits for the run
};
