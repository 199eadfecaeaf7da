#pragma once

#include "background/answeractivity.h"

#include <QString>
#include <QVariant>

#include <optional>

// The scripts by which a page tells how busy it is. The hooks run in the page's own world
// (that is where its fetch, EventSource and WebSocket live) and only announce what happened,
// as DOM events on the document; the counter runs in the application's world, where the page
// cannot reach it, and adds those events to the characters the document gained.
namespace PageActivityScripts {

// At document creation, main world: stream events as DOM events.
QString hooks();
// At document creation, application world: the counters and the document's observer.
QString counter();
// Run in the application world: what was counted since the last run (and starts again).
QString takeReport();

// The answer of `takeReport` as a report at `atMs`; none when the page gave no counts (a
// document the counter did not reach, or anything else).
std::optional<PageActivityReport> parseReport(const QVariant &answer, qint64 atMs);

} // namespace PageActivityScripts
