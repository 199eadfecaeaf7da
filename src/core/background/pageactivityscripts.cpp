/*
 * Supplies the scripts that count what a page writes, and turns their answer into a
 * PageActivityReport. The hooks wrap stream reads, event sources and sockets, and announce
 * activity as DOM events on the document. The counter listens for those events, watches the text,
 * and keeps totals in `window.nimbrelActivity`. The report script reads and resets the totals, and
 * parseReport() checks what it returned. The hooks must run before the page's own scripts, since a
 * constructor or method the page has already stored stays unwrapped.
 */
#include "background/pageactivityscripts.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace PageActivityScripts {

// Each read signals `end` whether it yields a chunk, finishes or fails, so the count of open reads
// comes down again. The wrapped constructors return the real object and share its prototype, so
// `instanceof` keeps working. `data` is one function on purpose: the DOM ignores a listener added
// twice for the same type, so a page listening for `message` itself does not make a message count
// double.
QString hooks()
{
    return QStringLiteral(R"JS((function () {
  'use strict';
  if (window.top !== window) return;
  const signal = (type) => document.dispatchEvent(new Event('nimbrel-activity-' + type));
  const listen = EventTarget.prototype.addEventListener;
  const data = () => signal('data');

  // A body read chunk by chunk: open while a read waits, an event for every chunk.
  const reader = window.ReadableStreamDefaultReader && ReadableStreamDefaultReader.prototype;
  if (reader && reader.read) {
    const read = reader.read;
    reader.read = function () {
      signal('open');
      const pending = read.apply(this, arguments);
      pending.then((chunk) => { signal('end'); if (chunk && !chunk.done) data(); }, () => signal('end'));
      return pending;
    };
  }
  // Every message of an event stream or a socket; named server events too.
  const wrap = (name, watch) => {
    const Original = window[name];
    if (!Original) return;
    const Wrapped = function () {
      const target = new Original(...arguments);
      watch(target);
      return target;
    };
    Wrapped.prototype = Original.prototype;
    Object.setPrototypeOf(Wrapped, Original);
    window[name] = Wrapped;
  };
  wrap('EventSource', (source) => listen.call(source, 'message', data));
  wrap('WebSocket', (socket) => listen.call(socket, 'message', data));
  if (window.EventSource) {
    const prototype = window.EventSource.prototype;
    const add = prototype.addEventListener;
    prototype.addEventListener = function (type) {
      if (type !== 'open' && type !== 'error') listen.call(this, type, data);
      return add.apply(this, arguments);
    };
  }
})();)JS");
}

// Works in the top frame only, and a second run leaves existing totals alone. A text going from 3
// to 6 to 4 characters in one batch counts as 1: the first old length against the length now.
// Growth moves the time of last activity; a shrinking text lowers `added` but leaves that time as
// it was. The open count stops at zero because a read begun before the counter was there ends
// without having been counted.
QString counter()
{
    return QStringLiteral(R"JS((function () {
  'use strict';
  if (window.top !== window || window.nimbrelActivity) return;
  const counts = { added: 0, events: 0, open: 0, last: -1 };
  window.nimbrelActivity = counts;
  const mark = () => { counts.last = performance.now(); };
  const size = (node) => (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.ELEMENT_NODE)
      ? (node.textContent || '').length : 0;
  // What the parser builds while the document loads is the page, not something it writes.
  let loaded = document.readyState === 'complete';
  window.addEventListener('load', () => { loaded = true; });
  new MutationObserver((records) => {
    if (!loaded) return;
    let delta = 0;
    // A text that changed several times in one batch: from its first old value to its text now.
    const before = new Map();
    for (const record of records) {
      if (record.type === 'characterData') {
        if (!before.has(record.target)) before.set(record.target, (record.oldValue || '').length);
      } else {
        for (const node of record.addedNodes) delta += size(node);
        for (const node of record.removedNodes) delta -= size(node);
      }
    }
    for (const [node, length] of before) delta += (node.data || '').length - length;
    counts.added += delta;
    if (delta > 0) mark();
  }).observe(document, { subtree: true, childList: true, characterData: true, characterDataOldValue: true });
  listen('open', () => { counts.open++; counts.events++; mark(); });
  listen('end', () => { counts.open = Math.max(0, counts.open - 1); });
  listen('data', () => { counts.events++; mark(); });
  function listen(type, handler) { document.addEventListener('nimbrel-activity-' + type, handler); }
})();)JS");
}

// Taking a report starts a new interval, so a second call right after it finds nothing new. `open`
// is not reset: it is the number of reads waiting now, not a sum since the last report. The age is
// sent as a duration because the page's clock and the host's have different starting points; -1
// stands for no activity.
QString takeReport()
{
    return QStringLiteral(R"JS((function () {
  const counts = window.nimbrelActivity;
  if (!counts) return null;
  const report = { added: counts.added, events: counts.events, open: counts.open,
                   ago: counts.last < 0 ? -1 : performance.now() - counts.last };
  counts.added = 0;
  counts.events = 0;
  counts.last = -1;
  return report;
})())JS");
}

std::optional<PageActivityReport> parseReport(const QVariant &answer, qint64 atMs)
{
    // The script answers null where no counter is installed, which is not a map and so gives no
    // report.
    if (answer.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = answer.toMap();
    const auto number = [&map](const char *key) -> std::optional<double> {
        const QVariant value = map.value(QLatin1String(key));
        bool ok = false;
        const double n = value.toDouble(&ok);
        // NaN and infinity are refused here because clamping would not stop NaN, and converting it
        // to an integer is undefined. A missing key fails the conversion and ends here too.
        if (!ok || !std::isfinite(n))
            return std::nullopt;
        return n;
    };
    const auto added = number("added");
    const auto events = number("events");
    const auto open = number("open");
    const auto ago = number("ago");
    // One bad field drops the whole report, so counts are never paired with a wrong age.
    if (!added || !events || !open || !ago)
        return std::nullopt;
    // Bounds keep a page's odd numbers from overflowing anything.
    constexpr double limit = 1e12;
    PageActivityReport report;
    report.atMs = atMs;
    // Only the text count may be negative, for a document that shrank.
    report.textAdded = qint64(std::clamp(*added, -limit, limit));
    // The lower cap of 1e9 fits a 32-bit int, whose largest value is 2147483647; the limit of 1e12
    // would not.
    report.streamEvents = int(std::clamp(*events, 0.0, 1e9));
    report.openStreams = int(std::clamp(*open, 0.0, 1e9));
    // A negative age leaves the field empty; 0 is a real value, meaning activity at the moment of
    // the report.
    if (*ago >= 0)
        report.lastActivityAgoMs = qint64(std::min(*ago, limit));
    return report;
}

} // namespace PageActivityScripts
