/*
 * Loads the settings once at construction and afterwards serves them from memory. Changes go
 * through update, which replaces the record in memory, tells the listeners and then writes the
 * file.
 */
#include "settings/settingsmanager.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFileInfo>

SettingsManager::SettingsManager(AppFolders folders, QObject *parent)
    : QObject(parent)
    , m_folders(std::move(folders))
{
    m_settings = loadSettings();
}

QString SettingsManager::settingsFileURL() const
{
    return QDir(m_folders.nimbrelData()).filePath(QStringLiteral("settings/settings.json"));
}

AppSettings SettingsManager::loadSettings() const
{
    const QString path = settingsFileURL();
    makeFolder(QFileInfo(path).absolutePath());
    if (const auto stored = readProfileFile(path)) {
        if (const auto decoded = AppSettings::decode(*stored))
            return *decoded;
    }
    // Reached both when the file cannot be read and when its content is refused by decode.
    const AppSettings defaults;
    saveSettings(defaults, path);
    return defaults;
}

void SettingsManager::saveSettings(const AppSettings &record, const QString &path,
                                   const std::function<void()> &beforeCommit)
{
    makeFolder(QFileInfo(path).absolutePath());
    writeFileAtomically(path, record.encode(), beforeCommit);
}

void SettingsManager::update(const AppSettings &record)
{
    if (record == m_settings)
        return;
    // Set before the signal, so a directly connected slot that calls settings() sees the new
    // record.
    m_settings = record;
    emit settingsChanged(m_settings);
    // Saves the member, not the argument: if a slot called update again, the newest record is
    // written.
    saveSettings(m_settings, settingsFileURL());
}
