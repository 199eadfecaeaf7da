#include "compare/promptdelivery.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The answer of one script, as a signal a coroutine can wait for.
class ScriptAnswer : public QObject
{
    Q_OBJECT

signals:
    void arrived(const QVariant &answer);
};

QCoro::Task<std::optional<QVariant>> runScript(QPointer<QWebEngineView> view, const QString &script)
{
    if (!view)
        co_return std::nullopt;
    auto *answer = new ScriptAnswer;
    QPointer<ScriptAnswer> receiver(answer);
    view->page()->runJavaScript(script, PromptDelivery::composerWorld, [receiver](const QVariant &value) {
        if (receiver)
            emit receiver->arrived(value);
    });
    // A renderer that went away never answers.
    const auto result = co_await qCoro(answer, &ScriptAnswer::arrived, 5s);
    delete answer;
    co_return result;
}

// The keyboard goes to the view's render widget: it takes input as the person's keys and the
// input method reach it.
QWidget *surfaceOf(QWebEngineView *view)
{
    return view ? view->focusProxy() : nullptr;
}

void commitText(QWidget *surface, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(surface, &event);
}

void pressKey(QWidget *surface, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(surface, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(surface, &release);
}

void pressReturn(QWidget *surface, Qt::KeyboardModifiers modifiers)
{
    pressKey(surface, Qt::Key_Return, modifiers, QStringLiteral("\r"));
}

void clickAt(QWidget *surface, const QPointF &at)
{
    const QPointF global = surface->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &release);
}

// The middle of an element the scripts located, in the render widget's pixels.
QPointF centreOf(const QVariantMap &place, qreal zoom)
{
    return QPointF(place.value(QStringLiteral("x")).toDouble()
                       + place.value(QStringLiteral("width")).toDouble() / 2,
                   place.value(QStringLiteral("y")).toDouble()
                       + place.value(QStringLiteral("height")).toDouble() / 2)
           * zoom;
}

// Focuses the composer and waits until the page has the keyboard there; false when it has no
// composer or does not take the focus.
QCoro::Task<bool> focusComposer(QPointer<QWebEngineView> view, std::optional<ComposerRule> rule)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto found = co_await runScript(view, ComposerScripts::findAndFocusComposer(rule));
        if (!found || !found->toMap().value(QStringLiteral("found")).toBool())
            co_return false;
        QWidget *surface = surfaceOf(view);
        if (!surface)
            co_return false;
        surface->setFocus(Qt::OtherFocusReason);
        // The page learns of its focus a little later than the widget.
        for (int poll = 0; poll < 20; ++poll) {
            const auto focused = co_await runScript(view, ComposerScripts::composerHasFocus());
            if (!view)
                co_return false;
            if (focused && focused->toBool())
                co_return true;
            co_await QCoro::sleepFor(50ms);
        }
    }
    co_return false;
}

// Waits, up to two seconds, until the page takes keys, tapping Shift, which types nothing. A newer
// engine drops the input sent to a document in the moments after it has loaded or moved into
// another view: a prompt typed then would be lost while its pane said it was sent. A page that
// never lets the count through is typed into anyway, as it was before the wait.
QCoro::Task<> waitUntilTakingKeys(QPointer<QWebEngineView> view)
{
    const auto before = co_await runScript(view, ComposerScripts::keysTaken());
    if (!before)
        co_return;
    for (int poll = 0; poll < 40; ++poll) {
        QWidget *surface = surfaceOf(view);
        if (!surface)
            co_return;
        pressKey(surface, Qt::Key_Shift, Qt::NoModifier);
        co_await QCoro::sleepFor(50ms);
        const auto now = co_await runScript(view, ComposerScripts::keysTaken());
        if (!view || !now || now->toInt() > before->toInt())
            co_return;
    }
}

// Presses the rule's send button once it can be pressed; false when it does not show up.
QCoro::Task<bool> pressSendButton(QPointer<QWebEngineView> view, QString selector)
{
    for (int poll = 0; poll < 40; ++poll) {
        const auto button = co_await runScript(view, ComposerScripts::locateSendButton(selector));
        if (!view)
            co_return false;
        const QVariantMap place = button ? button->toMap() : QVariantMap();
        if (place.value(QStringLiteral("found")).toBool()
            && place.value(QStringLiteral("enabled")).toBool()) {
            if (QWidget *surface = surfaceOf(view)) {
                clickAt(surface, centreOf(place, view->zoomFactor()));
                co_return true;
            }
            co_return false;
        }
        co_await QCoro::sleepFor(50ms);
    }
    co_return false;
}

} // namespace

QCoro::Task<PromptDelivery::Outcome> PromptDelivery::deliver(QPointer<QWebEngineView> view, QString prompt,
                                                             QList<ComposerRule> rules)
{
    if (!view)
        co_return Outcome::noComposer;
    const std::optional<ComposerRule> rule = composerRuleFor(rules, view->page()->url());
    if (!co_await focusComposer(view, rule))
        co_return Outcome::noComposer;
    co_await waitUntilTakingKeys(view);
    for (const TypingStep &step : typingSteps(prompt)) {
        QWidget *surface = surfaceOf(view);
        if (!surface)
            co_return Outcome::noComposer;
        if (step.kind == TypingStep::Kind::text)
            commitText(surface, step.text);
        else
            pressReturn(surface, Qt::ShiftModifier);
        // Each step reaches the page before the next: the input method's text and the keys
        // travel to the renderer on ways of their own.
        co_await QCoro::sleepFor(30ms);
    }
    if (rule && !rule->sendButton.isEmpty() && co_await pressSendButton(view, rule->sendButton))
        co_return Outcome::sent;
    QWidget *surface = surfaceOf(view);
    if (!surface)
        co_return Outcome::noComposer;
    pressReturn(surface, Qt::NoModifier);
    co_return Outcome::sent;
}

#include "promptdelivery.moc"
