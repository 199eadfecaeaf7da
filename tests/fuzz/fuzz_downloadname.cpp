// The name a downloaded file gets: one plain, non-empty file name (no folder part, no leading
// dot or blank, no control character, at most 240 bytes), the rule changes nothing in a name it
// made, and the unique name is free and keeps the name's extension. The input's first line is
// the suggested name; the lines after it are the names already taken.
#include "fuzzcheck.h"

#include "downloads/downloadname.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QString> parts = fuzzTexts(data, size, 2);
    const QString name = DownloadName::safeFileName(parts.at(0));
    FUZZ_REQUIRE(!name.isEmpty());
    FUZZ_REQUIRE(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
    FUZZ_REQUIRE(!name.startsWith(QLatin1Char('.')) && !name.at(0).isSpace());
    FUZZ_REQUIRE(name.toUtf8().size() <= 240);
    for (const QChar c : name)
        FUZZ_REQUIRE(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
    FUZZ_REQUIRE(DownloadName::safeFileName(name) == name);

    // Enough taken names to need a number, but a bounded search.
    QSet<QString> taken;
    for (const QString &line : parts.at(1).split(QLatin1Char('\n')).mid(0, 64))
        taken.insert(line);
    const QString unique = DownloadName::uniqueFileName(
        name, [&taken](const QString &candidate) { return taken.contains(candidate); });
    FUZZ_REQUIRE(!taken.contains(unique));
    FUZZ_REQUIRE(taken.contains(name) || unique == name);
    if (unique != name) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            FUZZ_REQUIRE(unique.endsWith(name.mid(dot)));
    }
    return 0;
}
