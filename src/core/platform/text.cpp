/*
 * Trims blanks and tabs by narrowing a half-open range from both ends, so all-blank text ends as
 * an empty string.
 */
#include "platform/text.h"

QString trimmedBlanksAndTabs(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
