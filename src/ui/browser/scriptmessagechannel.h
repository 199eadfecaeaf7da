#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QWebEngineScript>

class QWebChannel;
class QWebEnginePage;

// A script the page runs in every document at `point`, in `world`, in subframes too when asked.
QWebEngineScript userScript(const QString &name, const QString &source, quint32 world,
                            QWebEngineScript::InjectionPoint point, bool allFrames);

// Gives the pages of a web view `window.webkit.messageHandlers.<name>.postMessage(msg)`.
// The page-facing call is a small main-world shim; it hands the message to a script in an
// isolated world (out of the page's reach), which forwards it over a web channel together with
// the origin of the document that posted it, so the receiver can check the sender.
class ScriptMessageChannel : public QObject
{
    Q_OBJECT

public:
    // With an `allowedOrigin`, only documents of that origin get the call at all, and only
    // their messages are delivered; without one, every document of the page does.
    ScriptMessageChannel(QWebEnginePage *page, const QString &handlerName, bool allFrames,
                         const QString &allowedOrigin = {}, QObject *parent = nullptr);

    // The isolated world's entry point (called over the web channel).
    Q_INVOKABLE void deliver(const QString &origin, const QString &json);

signals:
    // `origin` is scheme://host[:port] of the posting document ("null" for opaque origins).
    void messageReceived(const QJsonValue &body, const QString &origin);

private:
    QWebChannel *m_channel;
    QString m_allowedOrigin;
};
