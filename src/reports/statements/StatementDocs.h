#pragma once
// What the statement forms that produce documents share: the templates of XLS/ beside the program,
// the merged document as a new file of the private folder ("T" + 19 random letters, or the length a
// form asks for), its showing in the document viewer (which removes it on close), and the one
// message of a run that found nothing to print.
//
// Test seam: setDocumentHandler() receives each merged document instead of the viewer; the handler
// owns the file from then on.
#include <QString>
#include <QVector>
#include <functional>

#include "platform/docs/Merge.h"

class QWidget;
namespace ds {
class MemTable;
}

namespace statements {

// The full path of XLS/ + name under the program folder, matched without regard to case; the
// path as written when no such file is there.
QString xlsTemplate(const QString& name);

// Merges the template (RTF, or .xlsx by its extension) with the sources into a new document of the
// private folder and shows it. Money with 0 decimals. A missing template shows "File: " + path +
// " không có!", a failed merge the merge's message; nothing is shown then and no file is left.
bool mergeAndShow(QWidget* parent, const QString& templatePath, const QVector<docs::Source>& sources,
                  const QString& viewerExt, int nameLength = 19, const QString& prefix = QStringLiteral("T"));

// The one row of a merge record put in edit, appended the first time: a second run edits it again.
void editOnlyRow(ds::MemTable& record);

// "Không có số liệu cho báo cáo" (caption "Chú ý").
void sayNoData();

using DocumentHandler = std::function<void(const QString& file, const QString& ext)>;
void setDocumentHandler(DocumentHandler handler);

}  // namespace statements
