#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Do Not Disturb as the settings file keeps it (`DoNotDisturb`): "On" holds every desktop
// notice until switched off, a UTC time ("2026-12-19T14:30:00Z") holds them until then, and
// anything else ("Off", absent, a time gone by) holds nothing.
namespace DoNotDisturb {

inline const QString on = QStringLiteral("On");
inline const QString off = QStringLiteral("Off");

bool holds(const std::optional<QString> &setting, const QDateTime &now);
// The time an "until" setting ends at, or none (switched on for good, or off).
std::optional<QDateTime> endsAt(const std::optional<QString> &setting);
// The stored form of "until `end`".
QString until(const QDateTime &end);

} // namespace DoNotDisturb
