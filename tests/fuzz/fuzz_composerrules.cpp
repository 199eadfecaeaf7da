// Compare's composer rules and how a prompt is typed. The first line of the input is a page's
// address, the rest a rules document: every rule read has a host (in lower case) and a
// composer; the rule chosen for the address is for its host, its path starts with the rule's
// prefix, and no other such rule has a longer one. The whole input as a prompt: its typing
// steps put together give the prompt back (a Windows line end as one break), no text step is
// empty, holds a line break or follows another.
#include "fuzzcheck.h"

#include "compare/composerrules.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QString> parts = fuzzTexts(data, size, 2);
    const QUrl address(parts.at(0));
    if (const auto rules = parseComposerRules(parts.at(1).toUtf8())) {
        for (const ComposerRule &rule : *rules) {
            FUZZ_REQUIRE(!rule.host.isEmpty() && !rule.composer.isEmpty());
            FUZZ_REQUIRE(rule.host == rule.host.toLower());
        }
        const QString host = address.host().toLower();
        const QString path = address.path().isEmpty() ? QStringLiteral("/") : address.path();
        const auto applies = [&](const ComposerRule &rule) {
            return rule.host == host && path.startsWith(rule.pathPrefix);
        };
        const auto chosen = composerRuleFor(*rules, address);
        FUZZ_REQUIRE(!chosen || (rules->contains(*chosen) && applies(*chosen)));
        for (const ComposerRule &rule : *rules) {
            if (applies(rule))
                FUZZ_REQUIRE(chosen && rule.pathPrefix.size() <= chosen->pathPrefix.size());
        }
    }

    const QString prompt = QString::fromUtf8(fuzzBytes(data, size));
    QString typed;
    bool afterText = false;
    for (const TypingStep &step : typingSteps(prompt)) {
        if (step.kind == TypingStep::Kind::lineBreak) {
            typed += QLatin1Char('\n');
            afterText = false;
            continue;
        }
        FUZZ_REQUIRE(!step.text.isEmpty() && !step.text.contains(QLatin1Char('\n')) && !afterText);
        typed += step.text;
        afterText = true;
    }
    QString expected = prompt;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FUZZ_REQUIRE(typed == expected);
    return 0;
}
