#pragma once

#include "platform/appfolders.h"
#include "settings/appsettings.h"

#include <QObject>

#include <functional>

// Owns the current settings record and the settings file; the only writer of that file.
class SettingsManager : public QObject
{
    Q_OBJECT

public:
    explicit SettingsManager(AppFolders folders, QObject *parent = nullptr);

    const AppSettings &settings() const { return m_settings; }

    // applicationSupport/Kestmoor/Nimbrel/settings/settings.json
    QString settingsFileURL() const;
    // The record in the file, or the defaults (written back at once) when the file is
    // missing or cannot be decoded.
    AppSettings loadSettings() const;
    // Replaces the file atomically; failures are dropped. `beforeCommit` is for tests.
    static void saveSettings(const AppSettings &record, const QString &path,
                             const std::function<void()> &beforeCommit = {});
    // The only way to change the settings: a record equal to the current one does nothing.
    void update(const AppSettings &record);

signals:
    void settingsChanged(const AppSettings &settings);

private:
    AppFolders m_folders;
    AppSettings m_settings;
};
