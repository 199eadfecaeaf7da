#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWebEngineScript>

#include <optional>

class QWebEnginePage;

// Runs `script` in `page`, in `world`, and waits up to `timeoutMs` for its answer: the value
// of its last expression, or an empty QVariant (with a warning naming the script) when none
// comes in time.
QVariant runPageScript(QWebEnginePage &page, const QString &script,
                       QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld,
                       int timeoutMs = 10000);

// The middle of the element with the id `id` in `page`, in the coordinates of the view's
// render widget, where a real mouse event lands on it; none when the page has no such element
// or gives no answer within `timeoutMs`.
std::optional<QPoint> elementCentre(QWebEnginePage &page, const QString &id, int timeoutMs = 10000);

// A fixture page's script that keeps reporting to the test's server by fetching the address
// `addressExpression` (a script expression) every tenth of a second, so that a frozen page shows
// as silence there. Each report waits for the answer to the one before: reports on a fixed beat
// pile up while the test's thread, which answers them, waits, and the engine's answers to the
// test's own scripts then queue behind them for seconds.
QByteArray serverTickScript(const QByteArray &addressExpression);

// A fixture page's script that records the keys the page is given: `keysSeen` lists every key,
// modifiers aside, in order; `keysTaken` counts keys of any kind.
QByteArray keyRecorderScript();

// `html` with the key recorder run in its body.
QByteArray withKeyRecorder(const QByteArray &html);

// The keys that the key recorder of `page` has seen.
QStringList keysSeenBy(QWebEnginePage &page);

// The engine ignores the keys given to a document that has just loaded, for about half a second
// (a bare QWebEngineView does the same): a person has not typed into a page before it is on
// screen. So this taps Shift into the widget with the keyboard focus, which the recorder counts
// but does not list, until `page` takes it; false when it does not within `timeoutMs`. It waits
// for the page's document to have loaded first, and leaves a pause between taps: on newer
// engines an unbroken stream of keys holds back the commit of a navigation the view has pending.
bool waitUntilTakingKeys(QWebEnginePage &page, int timeoutMs = 20000);
