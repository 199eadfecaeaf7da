/*
 * Reads a page's message into a command and an optional token. parseMessage() takes an object as
 * it is, and a text first as a command word, then as JSON; both kinds of object end in
 * parseObject(), and every word is matched by normalizedCommand().
 */
#include "browser/pagemessage.h"

#include "platform/jsonvalue.h"

#include <QJsonObject>

namespace {

std::optional<PageMessage> parseObject(const QJsonObject &object)
{
    std::optional<QString> token;
    const QJsonValue tokenValue = object.value(QLatin1String("bindingToken"));
    // A blank token or one that is not text counts as absent; the message itself stays valid.
    if (tokenValue.isString() && !tokenValue.toString().trimmed().isEmpty())
        token = tokenValue.toString().trimmed();
    // The order of the names is their precedence. An unknown word does not end the search:
    // "action" with "x" and "type" with "success" gives success.
    for (const char *key : {"action", "type", "message"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString())
            continue;
        if (const auto command = normalizedCommand(value.toString()))
            return PageMessage{*command, token};
    }
    return std::nullopt;
}

} // namespace

std::optional<PageCommand> normalizedCommand(const QString &word)
{
    const QString normalized = word.trimmed().toLower();
    if (normalized == QLatin1String("success"))
        return PageCommand::success;
    if (normalized == QLatin1String("binddevice"))
        return PageCommand::binddevice;
    if (normalized == QLatin1String("delete") || normalized == QLatin1String("deleted")
        || normalized == QLatin1String("profile_deleted") || normalized == QLatin1String("profiledeleted"))
        return PageCommand::deleteProfile;
    return std::nullopt;
}

std::optional<PageMessage> parseMessage(const QJsonValue &body)
{
    if (body.isObject())
        return parseObject(body.toObject());
    if (!body.isString() || body.toString().isEmpty())
        return std::nullopt;
    const QString text = body.toString();
    // A bare word is not JSON, so it is tried first; it carries no token.
    if (const auto command = normalizedCommand(text))
        return PageMessage{*command, std::nullopt};
    const auto json = parseJsonValue(text.toUtf8());
    if (json && json->isObject())
        return parseObject(json->toObject());
    return std::nullopt;
}
