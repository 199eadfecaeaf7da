#include "library/librarysearch.h"

#include <QStringList>

#include <algorithm>

std::optional<QString> fullTextQuery(const QString &typed)
{
    QStringList phrases;
    qsizetype lastLength = 0;
    for (const QString &word : typed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString plain = word.simplified();
        if (plain.isEmpty()
            || std::none_of(plain.begin(), plain.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        QString escaped = plain;
        escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        phrases << QLatin1Char('"') + escaped + QLatin1Char('"');
        lastLength = plain.size();
    }
    if (phrases.isEmpty())
        return std::nullopt;
    // A prefix query on the last word only: "rust borr" finds "borrowing" while it is typed.
    // One letter is not yet a start worth matching: every word beginning with it would be.
    if (lastLength >= 2)
        phrases.last() += QLatin1Char('*');
    return phrases.join(QLatin1Char(' '));
}

std::optional<QDateTime> periodStart(LibraryPeriod period, const QDateTime &now)
{
    switch (period) {
    case LibraryPeriod::anyTime: return std::nullopt;
    case LibraryPeriod::pastDay: return now.addDays(-1);
    case LibraryPeriod::pastWeek: return now.addDays(-7);
    case LibraryPeriod::pastMonth: return now.addMonths(-1);
    case LibraryPeriod::pastYear: return now.addYears(-1);
    }
    return std::nullopt;
}
