/*
 * Keeps a template together with the variables, data sources and print hooks a form puts on it,
 * and lays them out into prepared pages. load turns a catalogue name into a path, loadFile reads
 * that path, and loadFromData parses the bytes, dropping pages prepared from the previous
 * template. prepare and check share run, which builds an engine for that one call and turns the
 * failures it catches into error_, stopped_ and sourceFailure_. Sources and hooks are held apart
 * from the template, so they stay through load and clear.
 */
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/report/Engine_p.h"
#include "platform/report/TemplateLoader.h"

namespace rpt {

namespace {
// One setting shared by all reports, built on first use, so it can be set before any Report
// exists.
QString& templateDirRef()
{
    static QString dir;
    return dir;
}
}  // namespace

Report::Report() = default;
Report::~Report() = default;

void Report::setTemplateDir(const QString& dir)
{
    templateDirRef() = dir;
}

QString Report::templateDir()
{
    if (!templateDirRef().isEmpty()) return templateDirRef();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/REPORTS");
}

// Walks the name down from the templates folder one part at a time, because a case-sensitive file
// system would not find a part written in another case.
QString Report::resolveTemplate(const QString& name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    QStringList parts = n.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return QString();
    QDir dir(templateDir());
    // "reports\PHIEUTT.FR3": the leading folder is the templates folder itself.
    if (parts.size() > 1 && parts.front().compare(dir.dirName(), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const QString& want = parts[i];
        // Refusing these keeps the walk going downwards from the templates folder.
        if (want == QLatin1String("..") || want == QLatin1String(".")) return QString();
        QString found;
        // The name as written wins over one that differs in case. isDir() != last asks for a file
        // at the last part and a folder at the parts before it.
        if (dir.exists(want) && QFileInfo(dir.filePath(want)).isDir() != last) found = want;
        if (found.isEmpty()) {
            const auto filter = last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot;
            for (const QString& e : dir.entryList(filter))
                if (e.compare(want, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        if (found.isEmpty()) return QString();
        if (last) return dir.filePath(found);
        if (!dir.cd(found)) return QString();
    }
    return QString();
}

bool Report::load(const QString& name)
{
    const QString path = resolveTemplate(name);
    if (path.isEmpty()) {
        tpl_.clear();
        tpl_.fileName = name;
        error_ = QStringLiteral("Không tìm thấy mẫu báo cáo %1 trong %2")
                     .arg(name, QDir::toNativeSeparators(templateDir()));
        return false;
    }
    return loadFile(path);
}

bool Report::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        tpl_.clear();
        tpl_.fileName = path;
        error_ = QStringLiteral("Không mở được mẫu báo cáo %1: %2").arg(path, f.errorString());
        return false;
    }
    return loadFromData(f.readAll(), QFileInfo(path).absoluteFilePath());
}

bool Report::loadFromData(const QByteArray& xml, const QString& fileName)
{
    error_.clear();
    prepared_.clear();
    const QFileInfo fi(fileName);
    // A template read from a file passes its own folder; data given under a name that is not an
    // existing absolute path, such as the default one, passes the templates folder.
    const QString blockDir = fi.isAbsolute() && fi.exists() ? fi.absolutePath() : templateDir();
    return loadTemplate(xml, fileName, &tpl_, &error_, blockDir);
}

void Report::clear()
{
    tpl_.clear();
    prepared_.clear();
    error_.clear();
    warnings_.clear();
}

Memo* Report::findMemo(const QString& name) const
{
    ReportObject* o = tpl_.findObject(name);
    // The kind is tested before the cast: an object of another kind gives null, just as a missing
    // one does.
    return o && o->kind == ReportObject::MemoKind ? static_cast<Memo*>(o) : nullptr;
}

bool Report::setMemoText(const QString& memo, const QString& text)
{
    Memo* m = findMemo(memo);
    if (!m) return false;
    m->setText(text);
    return true;
}

// The pointer leads into tpl_.variables, so use it before that list changes. Of two names alike
// but for case, the first is returned.
Variable* Report::findVariable(const QString& name)
{
    for (Variable& v : tpl_.variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

void Report::setVariable(const QString& name, const QVariant& value)
{
    Variable* v = findVariable(name);
    if (!v) {
        tpl_.variables.push_back(Variable{name, {}, {}, {}});
        v = &tpl_.variables.back();
    }
    // A variable holds either a value or an expression. variable() goes by parsed, so one left
    // over here would hide the new value.
    v->expression.clear();
    v->parsed.reset();
    v->value = value;
}

bool Report::setVariableExpression(const QString& name, const QString& expression)
{
    QString err;
    // Parsed before the variable is looked up: a faulty expression neither adds a variable nor
    // changes an existing one.
    auto e = Expression::parse(expression, &err);
    if (!e) {
        error_ = QStringLiteral("Biến %1: %2").arg(name, err);
        return false;
    }
    Variable* v = findVariable(name);
    if (!v) {
        tpl_.variables.push_back(Variable{name, {}, {}, {}});
        v = &tpl_.variables.back();
    }
    v->expression = expression;
    v->parsed = e;
    v->value.clear();
    return true;
}

bool Report::hasVariable(const QString& name) const
{
    return const_cast<Report*>(this)->findVariable(name) != nullptr;
}

QVariant Report::variable(const QString& name) const
{
    Variable* v = const_cast<Report*>(this)->findVariable(name);
    if (!v) return QVariant();
    // For an expression its text comes back, not its result.
    return v->parsed ? QVariant(v->expression) : v->value;
}

// A null source takes the entry out. Names are upper-cased here and at lookup, so "rDS" and "RDS"
// are one entry and a later call replaces the earlier source.
void Report::setDataSource(const QString& name, std::shared_ptr<DataSource> source)
{
    if (source)
        sources_.insert(name.toUpper(), std::move(source));
    else
        sources_.remove(name.toUpper());
}

void Report::removeDataSource(const QString& name)
{
    sources_.remove(name.toUpper());
}

// The report keeps its share of the source; the plain pointer is for use while the source stays
// registered.
DataSource* Report::dataSource(const QString& name) const
{
    auto it = sources_.constFind(name.toUpper());
    return it == sources_.constEnd() ? nullptr : it->get();
}

void Report::setBeforePrint(const QString& objectName, BeforePrint fn)
{
    if (fn)
        hooks_.insert(objectName.toUpper(), std::move(fn));
    else
        hooks_.remove(objectName.toUpper());
}

bool Report::prepare()
{
    return run(nullptr);
}

QStringList Report::check()
{
    QStringList problems;
    // When the run fails, its reason comes last, after the faults found up to then.
    if (!run(&problems)) problems << error_;
    return problems;
}

bool Report::run(QStringList* problems)
{
    warnings_.clear();
    prepared_.clear();
    stopped_ = false;
    sourceFailure_ = nullptr;
    if (tpl_.pages.empty()) {
        error_ = QStringLiteral("Mẫu báo cáo rỗng, không có trang để in");
        return false;
    }
    tpl_.layout();
    detail::EngineOptions options;
    options.hooks = &hooks_;
    options.problems = problems;
    // The hook is left out for check(), so it neither reports pages nor can stop one.
    if (pageHook_ && !problems) options.pageDone = &pageHook_;
    detail::Engine engine(tpl_, sources_, &warnings_, options);
    bool ok = false;
    try {
        engine.run(&prepared_);
        // A source still reading reads the rows no band reached: it is left complete.
        for (const auto& s : std::as_const(sources_)) s->endReading(true);
        // Set only once the sources have ended their reading too: a SourceError thrown there fails
        // the preparation even though the bands are all laid out.
        ok = true;
    } catch (const detail::LayoutError& e) {
        error_ = QStringLiteral("%1: %2").arg(QFileInfo(tpl_.fileName).fileName(), e.message);
    } catch (const PageFileError& e) {
        error_ = QString::fromUtf8(e.what());
    } catch (const SourceError& e) {
        error_ = QString::fromStdString(e.what());
        sourceFailure_ = e.cause;
    } catch (const PrepareStopped&) {
        // A stop is told by stopped() alone, with the error text left empty.
        error_.clear();
        stopped_ = true;
    }
    if (!ok) {
        // Pages finished before the failure go as well, so a caller finds either the whole report
        // or none of it.
        prepared_.clear();
        for (const auto& s : std::as_const(sources_)) s->endReading(false);
    }
    return ok;
}

}  // namespace rpt
