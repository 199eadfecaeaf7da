#include "browser/filechoice.h"

#include <QCoreApplication>
#include <QMimeDatabase>

namespace {

QStringList patternsFor(const QString &type)
{
    const QString accepted = type.trimmed().toLower();
    if (accepted.startsWith(QLatin1Char('.')) && accepted.size() > 1)
        return {QLatin1Char('*') + accepted};
    QMimeDatabase mimes;
    if (accepted.endsWith(QLatin1String("/*"))) {
        const QString group = accepted.chopped(1); // "image/"
        QStringList patterns;
        for (const QMimeType &mime : mimes.allMimeTypes()) {
            if (mime.name().startsWith(group))
                patterns += mime.globPatterns();
        }
        return patterns;
    }
    return mimes.mimeTypeForName(accepted).globPatterns();
}

} // namespace

QStringList fileDialogNameFilters(const QStringList &acceptedTypes)
{
    QStringList patterns;
    for (const QString &type : acceptedTypes) {
        for (const QString &pattern : patternsFor(type)) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    const QString all = QCoreApplication::translate("FileChoice", "All files (*)");
    if (patterns.isEmpty())
        return {all};
    return {
        QCoreApplication::translate("FileChoice", "Accepted files (%1)").arg(patterns.join(QLatin1Char(' '))),
        all};
}
