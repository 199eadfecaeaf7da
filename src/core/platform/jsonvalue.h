#pragma once

#include <QByteArray>
#include <QJsonValue>

#include <optional>

// Parses any JSON text, including a bare number, string, boolean or null at the top level
// (which QJsonDocument alone refuses). None when the text is not JSON.
std::optional<QJsonValue> parseJsonValue(const QByteArray &text);
