#pragma once

#include <QString>

// The script that applies a user's style sheet to a document: a style element of its own,
// put back whenever the page takes it out or changes it. It runs in a world of its own, so
// the page cannot reach the script's state, and again on every document (run once a document
// is ready), so that whatever a page does lasts no longer than that document. Run again on a
// document that has it, it replaces the style sheet; with an empty one it takes it away.
QString userStyleSheetScript(const QString &styleSheet);
