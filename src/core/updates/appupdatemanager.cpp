#include "updates/appupdatemanager.h"

AppUpdateManager::AppUpdateManager(QObject *parent)
    : QObject(parent)
{
}

void AppUpdateManager::setHasPendingAppUpdate(bool value)
{
    if (m_hasPendingAppUpdate == value)
        return;
    m_hasPendingAppUpdate = value;
    emit hasPendingAppUpdateChanged();
}
