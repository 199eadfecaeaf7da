#pragma once

#include <QString>
#include <QStringList>

class Preferences;

// The services whose desktop notices the user muted, by their page's key, kept in the
// preferences.
class MutedServices
{
public:
    explicit MutedServices(Preferences &preferences);

    bool isMuted(const QString &key) const;
    void setMuted(const QString &key, bool muted);

private:
    Preferences &m_preferences;
};
