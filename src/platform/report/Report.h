#pragma once
// The report engine. A template (our XML, REPORTS/README.md) describes pages made of bands:
// report title, page header and footer, column header, data bands (master and nested details,
// each over a named data source), group headers and footers, summary, child bands. Bands hold
// positioned objects: text memos with [expressions], lines, rectangles, pictures, rich text.
//
// A form loads a template by its catalogue name, adjusts it by name (memo texts, bindings,
// display formats, styles, visibility), sets variables, registers its data sources and
// prepares it. Preparing lays the bands out over as many pages as the rows need and gives a
// PreparedReport: pages of positioned items. One page painter draws them for the preview, the
// printer and the PDF export; the RTF and spreadsheet exports read the same items.
//
//   rpt::Report rp;
//   if (!rp.load("SOCAI.FR3")) show("Error load:\n" + rp.errorString());
//   rp.setDataSource("rDS", source);
//   if (auto* m = rp.findMemo("txtTITLE")) m->setText("SỔ CÁI");
//   rp.setVariable("VTIENCHU", words);
//   if (rp.prepare()) rpt::showPreview(rp.prepared(), this);
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

#include "platform/report/DataSource.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PrintHook.h"
#include "platform/report/Template.h"

namespace rpt {

// Thrown by a page hook (Report::setPageHook) to stop the preparation.
struct PrepareStopped {};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Folder the catalogue names are resolved in; by default "REPORTS" beside the program.
    static void setTemplateDir(const QString& dir);
    static QString templateDir();
    // The file a catalogue name ("SOCAI.FR3", "reports\PHIEUTT.FR3") stands for, matched
    // case-insensitively under templateDir(); empty when there is none.
    static QString resolveTemplate(const QString& name);

    // Loading first empties the template; on failure errorString() names file, line, column.
    bool load(const QString& name);
    bool loadFile(const QString& path);
    bool loadFromData(const QByteArray& xml, const QString& fileName = QStringLiteral("<mẫu>"));
    void clear();
    QString errorString() const { return error_; }
    QString fileName() const { return tpl_.fileName; }

    Template& templ() { return tpl_; }
    const Template& templ() const { return tpl_; }
    int pageCount() const { return static_cast<int>(tpl_.pages.size()); }
    Page* page(int i) { return tpl_.pages[i].get(); }

    // Lookups by name, case-insensitive; nullptr when the template lacks it.
    ReportObject* findObject(const QString& name) const { return tpl_.findObject(name); }
    Memo* findMemo(const QString& name) const;
    Style* findStyle(const QString& name) const { return tpl_.findStyle(name); }
    Band* findBand(const QString& name) const { return tpl_.findBand(name); }
    Page* findPage(const QString& name) const { return tpl_.findPage(name); }
    // A named grid; a width changed here moves every object placed on the column.
    Grid* findGrid(const QString& name) const { return tpl_.findGrid(name); }
    // Sets a memo's text when the template has it; false (and nothing done) otherwise.
    bool setMemoText(const QString& memo, const QString& text);

    // A plain value (text, number, decimal text, date), shown as it is.
    void setVariable(const QString& name, const QVariant& value);
    // An expression of the engine, e.g. "'Ngày 1 tháng 2 năm 2024'" (a quoted text constant).
    bool setVariableExpression(const QString& name, const QString& expression);
    bool hasVariable(const QString& name) const;
    QVariant variable(const QString& name) const;

    void setDataSource(const QString& name, std::shared_ptr<DataSource> source);
    void removeDataSource(const QString& name);
    DataSource* dataSource(const QString& name) const;

    // Runs `fn` before each print of the named object (a memo: its text can be changed).
    void setBeforePrint(const QString& objectName, BeforePrint fn);

    // Lays the template out. False (errorString() says why) when there is nothing to lay out or
    // a band does not fit a page; values that cannot be found (a missing source, field or
    // variable) print empty and are listed in warnings().
    bool prepare();
    // Prepares and checks the layout: objects outside the printable area, texts that do not
    // fit a box that may not stretch, texts overlapping in one band. Returns the faults found.
    QStringList check();
    // Called during prepare() with the number of pages finished each time a page is finished for
    // good, while the rest are laid out (never while pages are only being counted, nor for a report
    // whose pages are put together on sheets); pages below that number can be read meanwhile. The
    // hook may throw PrepareStopped: prepare() then returns false with stopped() true and no pages.
    void setPageHook(std::function<void(int pagesDone)> hook) { pageHook_ = std::move(hook); }
    bool stopped() const { return stopped_; }
    // What a source met when it failed while reading its rows (prepare() false); null otherwise.
    std::exception_ptr sourceFailure() const { return sourceFailure_; }
    const PreparedReport& prepared() const { return prepared_; }
    PreparedReport takePrepared() { return std::move(prepared_); }
    QStringList warnings() const { return warnings_; }

private:
    Variable* findVariable(const QString& name);
    Template tpl_;
    bool run(QStringList* problems);
    QHash<QString, std::shared_ptr<DataSource>> sources_;  // key: upper-cased name
    QHash<QString, BeforePrint> hooks_;                    // key: upper-cased object name
    PreparedReport prepared_;
    std::function<void(int)> pageHook_;
    bool stopped_ = false;
    std::exception_ptr sourceFailure_;
    QString error_;
    QStringList warnings_;
};

// Maps a template's font family to an installed family that has Vietnamese glyphs
// ("Times New Roman" to a serif, "Arial"/"Tahoma" to a sans-serif when they are missing).
QString resolveFontFamily(const QString& family);

}  // namespace rpt
