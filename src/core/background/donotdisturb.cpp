/*
 * Reads and writes the Do Not Disturb setting, with the current time passed in by the caller.
 */
#include "background/donotdisturb.h"

#include <QTimeZone>

namespace DoNotDisturb {

std::optional<QDateTime> endsAt(const std::optional<QString> &setting)
{
    // "On" has no end either, so holds() must test for it before it asks for one.
    if (!setting || *setting == on)
        return std::nullopt;
    const QDateTime end = QDateTime::fromString(*setting, Qt::ISODate);
    if (!end.isValid())
        return std::nullopt;
    return end;
}

bool holds(const std::optional<QString> &setting, const QDateTime &now)
{
    if (setting && *setting == on)
        return true;
    const auto end = endsAt(setting);
    // The end itself is excluded: at exactly 14:30:00 a hold until 14:30:00 is over.
    return end && now < *end;
}

QString until(const QDateTime &end)
{
    return end.toUTC().toString(Qt::ISODate);
}

} // namespace DoNotDisturb
