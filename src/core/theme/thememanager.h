#pragma once

#include "platform/packageresources.h"

#include <QObject>

// Dialog themes and their CSS variables are looked up from the package's theme files.
// It holds no state of its own beyond where those files are.
class ThemeManager : public QObject
{
    Q_OBJECT

public:
    explicit ThemeManager(PackageResources resources, QObject *parent = nullptr);

    const PackageResources &resources() const { return m_resources; }

private:
    PackageResources m_resources;
};
