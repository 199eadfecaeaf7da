#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Where a service's page takes a message, for the pages the general rule does not find it on:
// its composer, and where Enter does not send there, its send button. Matched by host and, for a
// service with several kinds of page on one host, a path prefix.
struct ComposerRule
{
    QString host;
    QString pathPrefix;
    QString composer;   // a CSS selector
    QString sendButton; // a CSS selector; empty when Enter sends

    bool operator==(const ComposerRule &) const = default;
};

// The rules of a rules document ({"rules": [{"host", "path", "composer", "send"}, …]}); an entry
// without a host or a composer, or with a field that is not text, is left out. None when the
// document is no JSON object with a "rules" array.
std::optional<QList<ComposerRule>> parseComposerRules(const QByteArray &document);

// The packaged rules, read from the program's own resource.
QList<ComposerRule> packagedComposerRules();

// The rule for the page at `address`: the one for its host (case aside) with the longest path
// prefix that the path starts with; none when no rule is for it.
std::optional<ComposerRule> composerRuleFor(const QList<ComposerRule> &rules, const QUrl &address);

// The scripts that find a page's composer and send button. They run in a world of our own, so
// the page's scripts neither see nor change them; they read only what locates the element
// (its kind, whether it is shown, where) and never its contents, and no text of the prompt is in
// them: the text reaches the page only as typed input.
namespace ComposerScripts {
// Finds the composer (by the rule's selector, else the general rule: the focused editable
// element, else the largest visible textarea or editable element in the lower part of the
// page), focuses it with what it holds selected, so that typing replaces it, and keeps it for
// the scripts below. Answers {found, byRule, x, y, width, height} in CSS pixels of the viewport.
QString findAndFocusComposer(const std::optional<ComposerRule> &rule);
// Whether the kept composer is still in the document and has the keyboard focus of a focused page.
QString composerHasFocus();
// Where the send button of `selector` is, and whether it can be pressed: {found, enabled, x, y,
// width, height}.
QString locateSendButton(const QString &selector);
// How many keys the page has taken since the first call, counted by a listener of our own world;
// what was pressed is not kept.
QString keysTaken();
} // namespace ComposerScripts

// How a prompt is typed: each line committed as text, the lines parted by Shift+Enter (a new line
// in every composer that sends on Enter); Windows line ends count as one.
struct TypingStep
{
    enum class Kind { text, lineBreak };
    Kind kind = Kind::text;
    QString text;

    bool operator==(const TypingStep &) const = default;
};
QList<TypingStep> typingSteps(const QString &prompt);

// Whether `prompt` is worth sending: something besides white space.
bool isSendablePrompt(const QString &prompt);
