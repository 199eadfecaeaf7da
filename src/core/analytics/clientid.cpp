/*
 * Builds a client identifier that stays the same between runs by storing it on first use; only the
 * returned text carries the ending.
 */
#include "analytics/clientid.h"

#include "platform/preferences.h"
#include "platform/useraccount.h"

#include <QSysInfo>

std::uint64_t djb2(const QByteArray &bytes)
{
    std::uint64_t h = 5381;
    for (const char byte : bytes)
        h = h * 33 + static_cast<unsigned char>(byte);
    return h;
}

QString analyticsClientId(Preferences &preferences, const QString &hostAndUser, qint64 nowSeconds)
{
    const QString suffix = QStringLiteral("_rel");
    if (auto stored = preferences.stringValue(PreferenceKeys::analyticsClientId)) {
        // Both endings are four characters long: "12.34_dbg" is returned as "12.34_rel", while the
        // stored value stays untouched.
        if (stored->endsWith(QLatin1String("_dbg")) || stored->endsWith(suffix))
            stored->chop(4);
        return *stored + suffix;
    }
    const QString digits = QString::number(djb2(hostAndUser.toUtf8()));
    QString id;
    // A short hash is filled up with the time: "a" hashes to 177670, giving "177670.700000000" at
    // second 1700000000.
    if (digits.size() < 11) {
        id = digits + QLatin1Char('.') + QString::number(nowSeconds % 1000000000);
    } else {
        const auto half = digits.size() / 2;
        id = digits.left(half) + QLatin1Char('.') + digits.mid(half);
    }
    preferences.setString(PreferenceKeys::analyticsClientId, id);
    return id + suffix;
}

QString currentHostAndUser()
{
    return QSysInfo::machineHostName() + QLatin1Char('_') + currentUserName();
}
