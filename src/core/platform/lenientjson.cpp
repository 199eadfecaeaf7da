/*
 * Turns loosely typed JSON values into an integer or a text; a refused value gives 0 or an empty
 * text, which the caller cannot tell from a real one.
 */
#include "platform/lenientjson.h"

#include <cmath>

qint64 lenientInt(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        // Whole numbers in range come back exactly (JSON integers beyond 2^53 included).
        const qint64 whole = value.toInteger(0);
        const double number = value.toDouble();
        // A fraction also gives the default 0: for 2.7, whole is 0 but number is not, so it goes
        // on to be truncated to 2.
        if (whole != 0 || number == 0)
            return whole;
        const double truncated = std::trunc(number);
        // Written negated so that NaN fails too; beyond the 64-bit range the cast would be
        // undefined.
        if (!(truncated > -9.2e18 && truncated < 9.2e18))
            return 0;
        return qint64(truncated);
    }
    case QJsonValue::String: {
        const QString text = value.toString();
        const QStringView digits = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))
                                       ? QStringView(text).mid(1)
                                       : QStringView(text);
        if (digits.isEmpty())
            return 0;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
        }
        bool ok = false;
        const qint64 parsed = text.toLongLong(&ok);
        return ok ? parsed : 0;
    }
    default: return 0;
    }
}

QString lenientString(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}
