/*
 * Prepares what is needed to put a prompt into a service's page: rules, scripts and typing steps.
 * The rules come from JSON, composerRuleFor() picks one for an address, and its selectors are
 * built into scripts that are returned as text for the page to run. The scripts share state in the
 * page's window: findAndFocusComposer() stores the element that composerHasFocus() checks, so it
 * has to run first in the same document.
 */
#include "compare/composerrules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A JavaScript literal for `text`: a JSON string is one.
QString scriptLiteral(const QString &text)
{
    // The text is wrapped in an array, whose brackets are then cut off, because the document is
    // built from an array or object. The JSON escapes keep a quote or backslash in a selector from
    // ending the literal early.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::optional<QString> optionalText(const QJsonObject &entry, const QString &name)
{
    const QJsonValue value = entry.value(name);
    // A missing name gives an empty text and a wrong type gives none. The parser skips an entry
    // for the latter, but accepts an empty path or send.
    if (value.isUndefined())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// What every script here needs: what counts as a composer, and the element's place.
const QString helpers = QStringLiteral(R"JS(
const editable = e => !!e && !e.disabled && !e.readOnly
  && (e.tagName === 'TEXTAREA' || e.isContentEditable
      || (e.tagName === 'INPUT' && ['text', 'search', ''].includes(e.getAttribute('type') || '')));
const editingHost = e => { while (e.parentElement && e.parentElement.isContentEditable) e = e.parentElement; return e; };
const shown = e => {
  const r = e.getBoundingClientRect();
  const style = getComputedStyle(e);
  return r.width > 0 && r.height > 0 && style.visibility !== 'hidden' && style.display !== 'none'
    && r.bottom > 0 && r.right > 0 && r.top < innerHeight && r.left < innerWidth;
};
const place = e => { const r = e.getBoundingClientRect(); return {x: r.left, y: r.top, width: r.width, height: r.height}; };
)JS");

} // namespace

std::optional<QList<ComposerRule>> parseComposerRules(const QByteArray &document)
{
    const QJsonDocument parsed = QJsonDocument::fromJson(document);
    if (!parsed.isObject() || !parsed.object().value(QStringLiteral("rules")).isArray())
        return std::nullopt;
    QList<ComposerRule> rules;
    for (const QJsonValue &value : parsed.object().value(QStringLiteral("rules")).toArray()) {
        // An entry that is no object becomes an empty one, so its host is empty and it is skipped
        // without failing the other rules.
        const QJsonObject entry = value.toObject();
        const auto host = optionalText(entry, QStringLiteral("host"));
        const auto path = optionalText(entry, QStringLiteral("path"));
        const auto composer = optionalText(entry, QStringLiteral("composer"));
        const auto send = optionalText(entry, QStringLiteral("send"));
        if (!host || !path || !composer || !send || host->isEmpty() || composer->isEmpty())
            continue;
        rules.append({host->toLower(), *path, *composer, *send});
    }
    return rules;
}

QList<ComposerRule> packagedComposerRules()
{
    QFile file(QStringLiteral(":/compare/composerrules.json"));
    // Without rules the composer can still be found by focus or by size.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseComposerRules(file.readAll()).value_or(QList<ComposerRule>());
}

std::optional<ComposerRule> composerRuleFor(const QList<ComposerRule> &rules, const QUrl &address)
{
    const QString host = address.host().toLower();
    // An address without a path counts as "/", so that a rule for "/" matches it too.
    const QString path = address.path().isEmpty() ? QStringLiteral("/") : address.path();
    std::optional<ComposerRule> best;
    for (const ComposerRule &rule : rules) {
        if (rule.host != host || !path.startsWith(rule.pathPrefix))
            continue;
        // The longest prefix wins: for /app/1, a rule for "/app" beats one for "/" wherever they
        // stand. Of two equally long ones the earlier stays.
        if (!best || rule.pathPrefix.size() > best->pathPrefix.size())
            best = rule;
    }
    return best;
}

QString ComposerScripts::findAndFocusComposer(const std::optional<ComposerRule> &rule)
{
    // Tries the rule's selector, then the focused element, then the largest visible field whose
    // bottom edge lies in the lower half of the window. A selector that does not parse counts as
    // no match, and one that hits a wrapper leads to the first editable candidate inside it. The
    // stored element is overwritten even with null, so no earlier one is left behind. The content
    // is selected so that typing replaces it, and the place is measured after scrolling, relative
    // to the viewport.
    return QStringLiteral("(() => {") + helpers + QStringLiteral("const selector = ")
           + (rule ? scriptLiteral(rule->composer) : QStringLiteral("null")) + QStringLiteral(R"JS(;
const bySelector = () => {
  let e = null;
  try { e = selector && document.querySelector(selector); } catch (error) { return null; }
  if (e && !editable(e))
    e = e.querySelector('textarea, [contenteditable]:not([contenteditable="false"])');
  return e && editable(e) && shown(e) ? editingHost(e) : null;
};
const focused = () => {
  const e = document.activeElement;
  return editable(e) && shown(e) ? editingHost(e) : null;
};
const largestLow = () => {
  let best = null, bestArea = 0;
  for (const e of document.querySelectorAll('textarea, [contenteditable]')) {
    if (!editable(e) || !shown(e))
      continue;
    const r = e.getBoundingClientRect();
    if (r.bottom < innerHeight / 2)
      continue;
    if (r.width * r.height > bestArea) { best = editingHost(e); bestArea = r.width * r.height; }
  }
  return best;
};
const byRule = bySelector();
const composer = byRule || focused() || largestLow();
window.nimbrelComposer = composer;
if (!composer)
  return {found: false};
composer.scrollIntoView({block: 'nearest'});
composer.focus();
if (composer.isContentEditable) {
  const range = document.createRange();
  range.selectNodeContents(composer);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
} else {
  composer.select();
}
return Object.assign({found: true, byRule: !!byRule}, place(composer));
})())JS");
}

QString ComposerScripts::composerHasFocus()
{
    // The page may have replaced the element since it was stored, hence isConnected. Focus on a
    // child counts, as an editor may hold it there.
    return QStringLiteral(R"JS((() => {
const composer = window.nimbrelComposer;
return !!composer && composer.isConnected && document.hasFocus()
  && (document.activeElement === composer || composer.contains(document.activeElement));
})())JS");
}

QString ComposerScripts::locateSendButton(const QString &selector)
{
    // A disabled button is reported as found but not enabled, so the caller can tell it from a
    // missing one.
    return QStringLiteral("(() => {") + helpers
           + QStringLiteral("let button = null; try { button = document.querySelector(")
           + scriptLiteral(selector) + QStringLiteral(R"JS(); } catch (error) {}
if (!button || !shown(button))
  return {found: false};
button.scrollIntoView({block: 'nearest'});
const enabled = !button.disabled && button.getAttribute('aria-disabled') !== 'true';
return Object.assign({found: true, enabled}, place(button));
})())JS");
}

QString ComposerScripts::keysTaken()
{
    // The first call in a document installs the counter and returns 0, so it must come before the
    // keys to be counted; later calls only read it. Listening in the capture phase on the window
    // sees a key before handlers on the elements below can stop it.
    return QStringLiteral(R"JS((() => {
if (!window.nimbrelKeysTaken) {
  window.nimbrelKeysTaken = {count: 0};
  addEventListener('keydown', () => ++window.nimbrelKeysTaken.count, true);
}
return window.nimbrelKeysTaken.count;
})())JS");
}

QList<TypingStep> typingSteps(const QString &prompt)
{
    QString text = prompt;
    // Otherwise a carriage return would stay at the end of each text step.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QList<TypingStep> steps;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // "a", an empty line and "b" give text, break, break, text: an empty line adds no text step of
    // its own.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            steps.append({TypingStep::Kind::lineBreak, {}});
        if (!lines.at(i).isEmpty())
            steps.append({TypingStep::Kind::text, lines.at(i)});
    }
    return steps;
}

bool isSendablePrompt(const QString &prompt)
{
    // Trimming serves this test only; typingSteps() keeps the spaces of the prompt.
    return !prompt.trimmed().isEmpty();
}
