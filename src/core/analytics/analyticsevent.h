#pragma once

#include <QString>
#include <QVariantMap>

// One usage event: a name and parameters whose values are texts or integers.
struct AnalyticsEvent
{
    QString name;
    QVariantMap params;

    bool operator==(const AnalyticsEvent &) const = default;
};
