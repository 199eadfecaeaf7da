#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// What the Library window asks for: words typed so far, and the filters.
struct LibraryQuery
{
    QString text;
    QString service;                // empty: every service
    std::optional<QDateTime> since; // saved at or after this time
    int limit = 50;

    static LibraryQuery forText(const QString &text)
    {
        LibraryQuery query;
        query.text = text;
        return query;
    }
};

// One conversation found. The snippet is plain text of the file around the match, with the
// matched words between `matchStart` and `matchEnd`.
struct LibraryHit
{
    QString path;
    QString title;
    QString service;
    QUrl address;
    QDateTime time;
    QString snippet;

    static constexpr QChar matchStart = QChar(0x02);
    static constexpr QChar matchEnd = QChar(0x03);
};

// The text typed into the search field as a full-text query that the database cannot read
// as syntax: every word a quoted phrase (quotes doubled), all of them required, the last one
// also matching as the start of a longer word, since the user may still be typing it. Words
// without a letter or digit are left out; none when nothing is left. A last word of one
// letter matches only itself.
std::optional<QString> fullTextQuery(const QString &typed);

// The date filter of the Library window: how far back "Past Day" … reaches from `now`.
enum class LibraryPeriod { anyTime, pastDay, pastWeek, pastMonth, pastYear };
std::optional<QDateTime> periodStart(LibraryPeriod period, const QDateTime &now);
