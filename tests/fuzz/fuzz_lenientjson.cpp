// The JSON helpers: parseJsonValue agrees with QJsonDocument on every object or array
// document, and the lenient conversions follow their rules.
#include "fuzzcheck.h"

#include "platform/jsonvalue.h"
#include "platform/lenientjson.h"
#include "platform/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One leading sign is dropped and the rest must be at least one ASCII digit, so "-12" passes while
// "+", "+-5" and " 5" fail. QChar::isDigit also accepts decimal digits of other scripts, hence the
// bound of 128.
bool isSignedDigits(const QString &text)
{
    const QStringView digits = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))
                                   ? QStringView(text).mid(1)
                                   : QStringView(text);
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c.isDigit() && c.unicode() < 128;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const auto value = parseJsonValue(bytes);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        FUZZ_REQUIRE(value.has_value());
        FUZZ_REQUIRE(document.isObject() ? *value == QJsonValue(document.object())
                                         : *value == QJsonValue(document.array()));
    }
    // The converse of the check above, limited to objects and arrays because QJsonDocument rejects
    // a bare value such as 12 at the top level.
    if (value && (value->isObject() || value->isArray()))
        FUZZ_REQUIRE(error.error == QJsonParseError::NoError);

    const QString text = QString::fromUtf8(bytes);
    const qint64 fromText = lenientInt(QJsonValue(text));
    // Digits that do not fit in 64 bits, such as 9223372036854775808, leave ok false, so nothing
    // is required of their result.
    if (!isSignedDigits(text))
        FUZZ_REQUIRE(fromText == 0);
    else if (bool ok = false; text.toLongLong(&ok), ok)
        FUZZ_REQUIRE(fromText == text.toLongLong());
    FUZZ_REQUIRE(lenientString(QJsonValue(text)) == text);
    if (value) {
        // The result is dropped: for a value of any JSON kind, the call only has to return.
        lenientInt(*value);
        FUZZ_REQUIRE(lenientString(*value) == (value->isString() ? value->toString() : QString()));
    }

    const QString trimmed = trimmedBlanksAndTabs(text);
    // Trimming must reach its end in one pass, so a second pass changes nothing.
    FUZZ_REQUIRE(trimmedBlanksAndTabs(trimmed) == trimmed);
    FUZZ_REQUIRE(!trimmed.startsWith(QLatin1Char(' ')) && !trimmed.startsWith(QLatin1Char('\t')));
    FUZZ_REQUIRE(!trimmed.endsWith(QLatin1Char(' ')) && !trimmed.endsWith(QLatin1Char('\t')));
    return 0;
}
