/*
 * Turns a template and its data sources into a finished document and shows it. A form finds its
 * template with xlsTemplate, prepares its record with editOnlyRow and passes both to mergeAndShow,
 * which creates the output file, merges into it and gives it to the handler or the viewer. The
 * handler is shared by the whole process.
 */
#include "reports/statements/StatementDocs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "controls/Qzutility.h"
#include "controls/RandomPseudoWord.h"
#include "data/VukDMDFORM.h"
#include "forms/base/ViewDocForm.h"
#include "platform/data/MemTable.h"
#include "platform/docs/Output.h"

namespace statements {
namespace {

// Empty until setDocumentHandler is called, which means the viewer is used; setting an empty
// function brings the viewer back.
DocumentHandler& handler()
{
    static DocumentHandler h;
    return h;
}

void say(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
}

}  // namespace

void setDocumentHandler(DocumentHandler h)
{
    handler() = std::move(h);
}

QString xlsTemplate(const QString& name)
{
    const QDir xls(VukDMDFORM->appPath + QStringLiteral("XLS"));
    for (const QFileInfo& f : xls.entryInfoList(QDir::Files))
        if (f.fileName().compare(name, Qt::CaseInsensitive) == 0) return f.filePath();
    // The path is returned even when nothing matched, so that mergeAndShow can name it in its
    // message.
    return xls.filePath(name);
}

void editOnlyRow(ds::MemTable& record)
{
    if (!record.isActive()) record.open();
    if (record.recordCount() > 0) {
        record.first();
        record.edit();
    } else {
        record.append();
    }
}

void sayNoData()
{
    say(QStringLiteral("Không có số liệu cho báo cáo"));
}

bool mergeAndShow(QWidget* parent, const QString& templatePath, const QVector<docs::Source>& sources,
                  const QString& viewerExt, int nameLength, const QString& prefix)
{
    if (!QFile::exists(templatePath)) {
        say(QStringLiteral("File: ") + templatePath + QStringLiteral(" không có!"));
        return false;
    }
    const bool xlsx = templatePath.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    QString error;
    // The name comes from a function and not a fixed string, so each call yields a fresh random
    // one.
    const QString file =
        docs::createDocumentFile([&] { return prefix + RandomPseudoWord(nameLength); },
                                 xlsx ? QStringLiteral("xlsx") : QStringLiteral("rtf"), &error);
    if (file.isEmpty()) {
        say(error);
        return false;
    }
    // Money in whole đồng, set on this merge only.
    const docs::MergeOptions options{0};
    const bool ok = xlsx ? docs::fillXlsx(templatePath, sources, options, file, &error)
                         : docs::mergeRtf(templatePath, sources, options, file, &error);
    if (!ok) {
        // The output file was created before the merge, so a failed merge has to remove it.
        QFile::remove(file);
        say(error);
        return false;
    }
    if (handler()) {
        handler()(file, viewerExt);
        return true;
    }
    TViewDocForm v(parent ? parent : QApplication::activeWindow());
    v.FileOffice = file;
    v.FileExt = viewerExt;
    v.exec();
    return true;
}

}  // namespace statements
