#include "browser/acceptlanguage.h"

#include <QStringBuilder>

#include <algorithm>

namespace {

QStringList usableTags(const QStringList &uiLanguages)
{
    QStringList tags;
    for (QString tag : uiLanguages) {
        tag = tag.trimmed().replace(QLatin1Char('_'), QLatin1Char('-'));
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
