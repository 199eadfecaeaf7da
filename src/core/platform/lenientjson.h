#pragma once

#include <QJsonValue>
#include <QString>

// The forgiving conversions used on server answers.
// An integer gives itself, a number with a fraction its integer part (toward zero), a bool
// 1 or 0, a text of an optional sign and digits its value when it fits 64 bits; anything
// else gives 0.
qint64 lenientInt(const QJsonValue &value);
// A JSON string gives itself; anything else the empty text.
QString lenientString(const QJsonValue &value);
