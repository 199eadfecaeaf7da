/*
 * Keeps no copy of the muted keys: each call reads the list from the preferences.
 */
#include "background/mutedservices.h"

#include "platform/preferences.h"

MutedServices::MutedServices(Preferences &preferences)
    : m_preferences(preferences)
{}

bool MutedServices::isMuted(const QString &key) const
{
    return m_preferences.stringListValue(PreferenceKeys::mutedServices).contains(key);
}

void MutedServices::setMuted(const QString &key, bool muted)
{
    QStringList keys = m_preferences.stringListValue(PreferenceKeys::mutedServices);
    // Removing first keeps a key from being listed twice when it is muted again.
    keys.removeAll(key);
    if (muted)
        keys.append(key);
    m_preferences.setStringList(PreferenceKeys::mutedServices, keys);
    m_preferences.sync();
}
