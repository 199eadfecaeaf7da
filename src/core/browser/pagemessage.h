#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// What the registration page can tell the application over the "nimbrel" channel.
enum class PageCommand { success, binddevice, deleteProfile };

struct PageMessage
{
    PageCommand command;
    std::optional<QString> bindingToken;

    bool operator==(const PageMessage &) const = default;
};

// The command a word stands for, compared trimmed and lower-cased.
std::optional<PageCommand> normalizedCommand(const QString &word);

// A text body is a command word or the JSON text of an object; an object names its command
// in "action", "type" or "message" (the first recognised one wins) and may carry a
// "bindingToken". Anything else gives none.
std::optional<PageMessage> parseMessage(const QJsonValue &body);
