#include "theme/thememanager.h"

ThemeManager::ThemeManager(PackageResources resources, QObject *parent)
    : QObject(parent)
    , m_resources(std::move(resources))
{
}
