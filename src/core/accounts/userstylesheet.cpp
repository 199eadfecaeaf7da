/*
 * Builds the JavaScript that installs one user style sheet in a page. The C++ side only turns the
 * sheet into a string literal and puts it into a fixed script. What lasts between runs is kept in
 * the page, in an object on window that holds the style element, the current text and the
 * observer.
 */
#include "accounts/userstylesheet.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The text as a JavaScript string literal: JSON's escaping, inside an array so that any
// text is a document.
QString scriptLiteral(const QString &text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte removes the array's brackets and keeps the quotes: ["a"]
    // becomes "a". An empty text gives "", which the script takes as no style sheet.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

QString userStyleSheetScript(const QString &styleSheet)
{
    return QStringLiteral(R"JS((function () {
  const css = %1;
  let own = window.__nimbrelUserStyle;
  if (!own) {
    if (!css) return;
    const style = document.createElement('style');
    style.setAttribute('data-nimbrel-user-style', '');
    own = window.__nimbrelUserStyle = { style: style, css: css, observer: null };
    const place = () => {
      if (!own.css) return;
      if (style.textContent !== own.css) style.textContent = own.css;
      const root = document.head || document.documentElement;
      if (root && style.parentNode !== root) root.appendChild(style);
    };
    own.place = place;
    own.observer = new MutationObserver(place);
    own.observer.observe(document.documentElement, { childList: true });
    if (document.head) own.observer.observe(document.head, { childList: true });
    own.observer.observe(style, { childList: true, characterData: true, subtree: true });
  }
  own.css = css;
  if (!css) { own.style.remove(); return; }
  own.place();
})();)JS")
        .arg(scriptLiteral(styleSheet));
}
