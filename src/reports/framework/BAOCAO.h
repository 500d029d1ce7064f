#pragma once
// TBAOCAOFORM: the report catalogue. The main window opens it for one menu group (PPID); it lists
// the offered reports of that group (table BAOCAO) with separator lines, and "&Chấp nhận" runs the
// dispatcher: the report number selects a report form class and how it is preset (a table of
// settings, kDispatch in BAOCAO.cpp), the form is created through the factory its module
// registered under its class name, preset from the row and the table, shown modally and freed.
// A number the table lacks, or a class nobody registered, does nothing.
//
// Test seam: setFormRunner() receives each preset form instead of its modal run.
#include <QDialog>
#include <QString>
#include <functional>

#include "platform/data/Query.h"

class QLabel;
class QListWidget;
class QPushButton;
class TBASERPForm;

namespace reports {

using FormFactory = std::function<TBASERPForm*(QWidget* parent)>;
// Registers (or replaces) the factory of a report form class.
void registerForm(const QString& className, FormFactory factory);
bool isRegistered(const QString& className);
// A new form of the class, nullptr when none is registered.
TBASERPForm* createForm(const QString& className, QWidget* parent);

// One branch of the dispatch table as the dispatcher applies it to a report number.
struct DispatchEntry {
    QString className;
    // Title boxes and fields that receive the row's texts.
    bool txtTitle = false, txtTitle1 = false, txtTitle2 = false, rTitle = false, reportTmp2 = false;
    bool noTemplate = false;  // ReportTmp left empty
    // Members set by name ("lLoaiSl" -> 1); a value "@MAU_BC" takes the row's column.
    std::vector<std::pair<QString, QString>> members;
    QString frame;    // "TFMS1" or "TFMS21": the frame preset below
    QString account;  // preset into the frame's account box; empty: untouched
    bool refresh = false;
    int mauBcKind = 0;         // > 0: the data module's qDmMauBc reopened with PLOAI_BC first
    bool reopenMau = false;    // the data module's qDmMau reopened first
    bool showLoaiDg = false;   // "Lấy theo nội dung" made visible
    bool lockAccount = false;  // the frame's account box disabled
};
// The entry of a report number; empty className when the table lacks it.
DispatchEntry dispatchOf(qint64 rid, int unitKind);

}  // namespace reports

class TBAOCAOFORM : public QDialog {
    Q_OBJECT
public:
    explicit TBAOCAOFORM(QWidget* parent = nullptr);
    ~TBAOCAOFORM() override;

    QLabel* pnlCapTion;
    QListWidget* TreeBaocao;
    QPushButton* cxButton1;
    QPushButton* cxButton2;
    ds::Query qBaocao;

    // Lists the offered reports of a group; false (the error shown) when they cannot be read.
    bool openGroup(qint64 ppid, const QString& caption);
    // The dispatcher for the focused row.
    void cxButton1Click();
    void FormShow();

    // Where preset forms go instead of their modal run (tests); empty: exec().
    using FormRunner = std::function<void(TBASERPForm&)>;
    static void setFormRunner(FormRunner runner);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void skipSeparator(int row);
    int lastRow_ = -1;
};

// The openers of the main window: the catalogue of one group, shown modally.
void openReportCatalogue(QWidget* parent, qint64 ppid, const QString& caption);
