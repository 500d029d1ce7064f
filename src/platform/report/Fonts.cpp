/*
 * Maps a requested font family to an installed one that can render Vietnamese. The exact family is
 * kept when it is installed and covers that script; otherwise a fallback is chosen by whether the
 * name suggests a serif face. Answers are remembered per requested name for the life of the
 * process.
 */
#include <QFontDatabase>
#include <QHash>

#include "platform/report/Report.h"

namespace rpt {

namespace {

bool hasVietnamese(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Vietnamese);
}

bool looksSerif(const QString& family)
{
    const QString f = family.toLower();
    return f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif")) ||
           f.contains(QLatin1String("roman")) || f.contains(QLatin1String("georgia")) ||
           f.contains(QLatin1String("garamond")) || f.contains(QLatin1String("cambria"));
}

}  // namespace

QString resolveFontFamily(const QString& family)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(family);
    if (it != cache.constEnd()) return *it;
    QString result = family;
    const QStringList families = QFontDatabase::families();
    bool installed = false;
    for (const QString& f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0) {
            installed = true;
            result = f;
        }
    // Being installed is not enough: a family without Vietnamese coverage is replaced too.
    if (!installed || !hasVietnamese(result)) {
        const QStringList serif = {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                   QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif")};
        const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                  QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")};
        // Both lists are tried, the matching style first. If no candidate qualifies, result stays
        // as it was.
        for (const QString& c : looksSerif(family) ? serif + sans : sans + serif) {
            if (families.contains(c) && hasVietnamese(c)) {
                result = c;
                break;
            }
        }
    }
    // Fallbacks are cached too, so fonts added later go unnoticed for this name.
    cache.insert(family, result);
    return result;
}

}  // namespace rpt
