#include "platform/jsonvalue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonValue> parseJsonValue(const QByteArray &text)
{
    // Wrapping in an array lets QJsonDocument accept scalars; a text such as `1],[2` would
    // parse to two elements, so exactly one is required.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() != 1)
        return std::nullopt;
    return array.first();
}
