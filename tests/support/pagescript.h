#pragma once

#include <QString>
#include <QVariant>
#include <QWebEngineScript>

class QWebEnginePage;

// Runs `script` in `page`, in `world`, and waits up to `timeoutMs` for its answer: the value
// of its last expression, or an empty QVariant (with a warning naming the script) when none
// comes in time.
QVariant runPageScript(QWebEnginePage &page, const QString &script,
                       QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld,
                       int timeoutMs = 10000);
