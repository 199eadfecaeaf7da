#pragma once

#include "compare/composerrules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWebEngineScript>

class QWebEngineView;

// Puts a prompt into the composer of the page a view shows and sends it, the way a person does:
// the page's keyboard focus goes to its composer, the text comes through the engine's input path
// (an input-method commit per line, Shift+Enter between lines), then Enter, or a click on the
// send button where a rule names one. Nothing of the prompt passes through a script; what finds
// the composer and the button runs in a world of our own.
namespace PromptDelivery {

// The world of the scripts that find the composer and the send button: apart from the page's and
// from the application's other scripts.
constexpr quint32 composerWorld = QWebEngineScript::UserWorld + 1;

enum class Outcome { sent, noComposer };

QCoro::Task<Outcome> deliver(QPointer<QWebEngineView> view, QString prompt, QList<ComposerRule> rules);

} // namespace PromptDelivery
