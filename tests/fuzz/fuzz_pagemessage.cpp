// What pages post: the registration page's messages (a command word, an object, or an
// object's JSON text give the same message) and the analytics page's replies.
#include "fuzzcheck.h"

#include "analytics/analyticspagebridge.h"
#include "browser/pagemessage.h"
#include "platform/jsonvalue.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    const auto fromText = parseMessage(QJsonValue(text));
    const auto json = parseJsonValue(bytes);
    // A page posts JavaScript strings, always valid Unicode; bytes that are not valid UTF-8 do
    // not stand for one (the JSON parser reads them leniently, the text holds U+FFFD instead).
    const bool validUtf8 = text.toUtf8() == bytes;
    if (json && json->isObject() && validUtf8 && !normalizedCommand(text))
        FUZZ_REQUIRE(fromText == parseMessage(*json));
    for (const auto &message : {fromText, json ? parseMessage(*json) : std::nullopt}) {
        if (message && message->bindingToken)
            FUZZ_REQUIRE(!message->bindingToken->isEmpty()
                         && *message->bindingToken == message->bindingToken->trimmed());
    }
    if (const auto command = normalizedCommand(text))
        FUZZ_REQUIRE(normalizedCommand(QStringLiteral(" ") + text.toUpper() + QStringLiteral("\n"))
                     == command);

    AnalyticsPageBridge bridge;
    int scripts = 0;
    bridge.setScriptRunner([&scripts](const QString &) { ++scripts; });
    bridge.setCallbacks([] {}, [] {}, [] {});
    if (json)
        bridge.handleMessage(*json);
    bridge.handleMessage(QJsonValue(text));
    return 0;
}
