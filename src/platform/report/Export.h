#pragma once
// Writes a prepared report to a file. Each returns false with *error set when the file cannot
// be written. Every export writes a temporary file beside the target and renames it over the
// target at the end, so a failed export leaves the previous file as it was.
//   PDF: written directly, fonts embedded as subsets with their text maps (text extractable);
//        a report with rich text through the page painter and QPdfWriter.
// A progress callback, when given, hears of each page before it is written (page, pages) and
// stops the export by returning false: the export then fails, and no file is left behind.
//   RTF: every text as a positioned frame with its font, alignment and borders; lines and
//        rectangles as bordered frames, pictures as PNG; one RTF page per prepared page.
//   .xlsx: one sheet; columns from the edges of the texts (the template's grid), rows from
//        their tops and bottoms on each page, merged cells where a text spans several; a memo
//        showing one number or date alone becomes a numeric or date cell in the memo's format;
//        empty framed boxes keep their borders. The pages of a longer report are one table: the
//        page header, column header and repeated headers once, where the run starts, no page
//        footers; a page break only where a new template page starts.
//   Spreadsheet XML: SpreadsheetML 2003, one sheet, one row per line of texts, texts only.
#include <QString>
#include <functional>

#include "platform/report/PreparedReport.h"

namespace rpt {

using ExportProgress = std::function<bool(int page, int pages)>;

bool exportPdf(const PreparedReport& report, const QString& path, QString* error = nullptr,
               const QString& title = {}, const ExportProgress& progress = {});
bool exportRtf(const PreparedReport& report, const QString& path, QString* error = nullptr);
bool exportSpreadsheet(const PreparedReport& report, const QString& path, QString* error = nullptr,
                       const QString& sheetName = QStringLiteral("Báo cáo"));
bool exportXlsx(const PreparedReport& report, const QString& path, QString* error = nullptr,
                const QString& sheetName = QStringLiteral("Báo cáo"), const ExportProgress& progress = {});
// A display format in the spreadsheet's notation: ",0;(,0)" -> "#,##0;(#,##0)", "%2.2n" ->
// "#,##0.00", "dd/mm/yyyy hh:nn" -> "dd/mm/yyyy hh:mm".
QString spreadsheetNumberFormat(const QString& pattern, const Value& value);

}  // namespace rpt
