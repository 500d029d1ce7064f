// Every template of REPORTS/: filled with generated rows for the sources it declares, it must
// prepare with every object inside the printable area, every text fitting its box, no texts
// overlapping in a band and no field or variable that nothing declares.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "PrintQt.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Realistic widest values: a ten-digit amount, a full date, a short code or text.
std::shared_ptr<TableSource> generated(const SourceDecl& d, int rows)
{
    auto t = std::make_shared<TableSource>();
    for (const auto& f : d.fields) t->addColumn(f.name, f.kind);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (const auto& f : d.fields) {
            switch (f.kind) {
                case FieldKind::Number:
                    row << QStringLiteral("%1.50").arg(r % 2 ? -9876543210LL : 9876543210LL);
                    break;
                case FieldKind::Date:
                    row << QDate(2024, 12, 31);
                    break;
                default:
                    row << QStringLiteral("%1").arg(r / 5 + 1);  // groups of five rows
                    break;
            }
        }
        t->addRow(row);
    }
    return t;
}

bool isTemplate(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4096).contains("<report");
}

TEST(ReportTemplates, EveryTemplatePreparesCleanly)
{
    Report::setTemplateDir(QStringLiteral(RPT_REPORTS));
    const QDir dir(QStringLiteral(RPT_REPORTS));
    int checked = 0;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (name.endsWith(".md", Qt::CaseInsensitive) || !isTemplate(path)) continue;
        SCOPED_TRACE(name.toStdString());
        Report r;
        ASSERT_TRUE(r.loadFile(path)) << r.errorString().toStdString();
        // Without <dataset> there are no rows to fill its data bands with. A template of variables
        // only (the voucher slips) has nothing to declare.
        bool readsRows = false;
        for (const Band* b : r.templ().allBands()) readsRows = readsRows || !b->dataSet.isEmpty();
        EXPECT_FALSE(r.templ().sources.empty() && readsRows) << "no <dataset> declared for its data bands";
        for (const SourceDecl& d : r.templ().sources) r.setDataSource(d.name, generated(d, 60));
        const QStringList problems = r.check();
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join("\n").toStdString();
        ++checked;
    }
    Report::setTemplateDir(QString());
    EXPECT_GT(checked, 0) << "no template found in REPORTS/";
}

}  // namespace
