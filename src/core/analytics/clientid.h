#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class Preferences;

// djb2 over the bytes: h = 5381, then h = h * 33 + b for each byte, wrapping at 64 bits.
std::uint64_t djb2(const QByteArray &bytes);

// The anonymous client identifier: the stored one with its "_dbg"/"_rel" ending replaced by
// "_rel", or a new one derived from "host_user" and stored without the ending.
QString analyticsClientId(Preferences &preferences, const QString &hostAndUser, qint64 nowSeconds);

// "host_user" for the machine and account the application runs on.
QString currentHostAndUser();
