#include "downloads/downloadname.h"

namespace {

// ext4 and most file systems allow 255 bytes; the rest is room for " (n)".
constexpr qsizetype maxNameBytes = 240;

const QString fallbackName = QStringLiteral("download");

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

// The position where the extension starts, or the name's size when there is none. A name
// that is only an extension (".pdf", after leading dots are gone: none) has none.
qsizetype extensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name.size();
    const qsizetype previous = name.lastIndexOf(QLatin1Char('.'), dot - 1);
    if (previous > 0
        && name.mid(previous, dot - previous).compare(QLatin1String(".tar"), Qt::CaseInsensitive) == 0)
        return previous;
    return dot;
}

QString shortened(const QString &name)
{
    if (name.toUtf8().size() <= maxNameBytes)
        return name;
    const qsizetype start = extensionStart(name);
    QString extension = name.mid(start);
    if (extension.toUtf8().size() > maxNameBytes / 2)
        extension.clear();
    QString stem = name.left(start);
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > maxNameBytes) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + extension;
}

} // namespace

QString DownloadName::safeFileName(const QString &suggested)
{
    // Only the last part of a path counts; both separators, whatever the platform.
    QString name = suggested;
    const qsizetype lastSeparator = std::max(name.lastIndexOf(QLatin1Char('/')),
                                             name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(lastSeparator + 1);
    name.removeIf(isControl);
    name = name.trimmed();
    qsizetype leading = 0;
    while (leading < name.size() && (name.at(leading) == QLatin1Char('.') || name.at(leading).isSpace()))
        ++leading;
    // Shortening can end the name where a blank was.
    name = shortened(name.mid(leading).trimmed()).trimmed();
    return name.isEmpty() ? fallbackName : name;
}

QString DownloadName::uniqueFileName(const QString &name, const std::function<bool(const QString &)> &taken)
{
    if (!taken(name))
        return name;
    const qsizetype start = extensionStart(name);
    const QString stem = name.left(start);
    const QString extension = name.mid(start);
    for (int n = 1;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + extension;
        if (!taken(candidate))
            return candidate;
    }
}
