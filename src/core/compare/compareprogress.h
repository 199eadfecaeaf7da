#pragma once

#include <QList>
#include <QtGlobal>

// Where a pane is with the prompt sent to all: a pane not asked is idle; one asked is typed into,
// then waits for its page to start answering, is busy while the answer is written, and has
// finished once the page is quiet again. A pane whose composer was not found keeps saying so
// until the next prompt.
enum class PaneProgress { idle, typing, waiting, busy, finished, noComposer };

// How long a page that was sent a prompt may stay quiet before it counts as done: it answered too
// fast to be seen busy, or not at all.
constexpr qint64 answerStartPatienceMs = 15'000;

// The progress of a pane after its page was seen `busy` (the background activity rule's answer),
// `sinceSentMs` after its prompt was sent.
PaneProgress progressAfter(PaneProgress progress, bool busy, qint64 sinceSentMs);

// Whether every pane that was sent the prompt has finished (and at least one was): the moment for
// the quiet mark.
bool allAnswersFinished(const QList<PaneProgress> &panes);
