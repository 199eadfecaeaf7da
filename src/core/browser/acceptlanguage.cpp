#include "browser/acceptlanguage.h"

#include <QLocale>
#include <QStringBuilder>

#include <algorithm>

namespace {

// A tag as browsers send it: without a script subtag where that script is the one the language
// is written in anyway ("en-Latn-US" is "en-US"); a script that tells a variant apart stays
// ("sr-Latn-RS", "zh-Hant-TW").
QString withoutDefaultScript(const QString &tag)
{
    QStringList parts = tag.split(QLatin1Char('-'));
    if (parts.size() < 2 || parts.at(1).size() != 4)
        return tag;
    const QLocale language(parts.at(0));
    const QLocale written(parts.at(0) + QLatin1Char('_') + parts.at(1));
    if (language.language() != written.language() || language.script() != written.script())
        return tag;
    parts.removeAt(1);
    return parts.join(QLatin1Char('-'));
}

QStringList usableTags(const QStringList &uiLanguages)
{
    QStringList tags;
    for (QString tag : uiLanguages) {
        tag = withoutDefaultScript(tag.trimmed().replace(QLatin1Char('_'), QLatin1Char('-')));
        if (tag.isEmpty() || tag.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
            || tag.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) == 0)
            continue;
        if (!tags.contains(tag, Qt::CaseInsensitive))
            tags.append(tag);
    }
    return tags;
}

} // namespace

QString acceptLanguageHeader(const QStringList &uiLanguages)
{
    const QStringList tags = usableTags(uiLanguages);
    QStringList ordered;
    for (const QString &tag : tags) {
        if (ordered.contains(tag, Qt::CaseInsensitive))
            continue;
        ordered.append(tag);
        const QString language = tag.section(QLatin1Char('-'), 0, 0);
        if (language != tag && !tags.contains(language, Qt::CaseInsensitive)
            && !ordered.contains(language, Qt::CaseInsensitive))
            ordered.append(language);
    }
    QStringList parts;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        const int tenths = std::max(1, 10 - int(i));
        parts.append(i == 0 ? ordered[i] : ordered[i] % QStringLiteral(";q=0.") % QString::number(tenths));
    }
    return parts.join(QLatin1Char(','));
}
