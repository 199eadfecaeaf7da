#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class PackageResources;

// The native side of the hidden analytics page: messages for the page wait until it is
// ready, and the page's replies ("ready", "configured", "ga_collect") become callbacks.
// The web view itself belongs to the widgets; it hands this bridge a way to run scripts.
class AnalyticsPageBridge : public QObject
{
    Q_OBJECT

public:
    explicit AnalyticsPageBridge(QObject *parent = nullptr);

    // Runs a script in the page; set once the page's web view exists.
    void setScriptRunner(std::function<void(const QString &script)> runner);
    void setCallbacks(std::function<void()> onReady, std::function<void()> onConfigured,
                      std::function<void()> onCollectVerified);

    bool isReady() const;
    // The page is being loaded again (analytics back on after it was emptied): messages wait
    // for it, and its "ready" delivers them, since the manager configured the page already.
    void pageReloading();
    void clearPendingMessages();
    QStringList pendingMessages() const;

    void sendConfiguration(const QString &clientId, const QVariantMap &properties);
    void sendEvent(const QString &name, const QVariantMap &params);
    void postMessage(const QJsonObject &message);
    // One message posted by the page (already parsed from JSON).
    void handleMessage(const QJsonValue &body);

    // The page text ("analytics_webview.html") with its markers filled in, or empty when the
    // package has no page.
    static QString pageText(const PackageResources &resources, const QString &measurementId);

signals:
    // Every message of the page with a text "type", as it arrives.
    void pageMessage(const QString &type);

private:
    void evaluate(const QString &json);

    mutable QMutex m_lock; // guards the fields below
    bool m_isReady = false;
    bool m_readyReported = false; // onReady has run; it runs once per process
    bool m_isShuttingDown = false;
    QStringList m_pendingMessages;
    std::function<void(const QString &)> m_runScript;
    std::function<void()> m_onReady;
    std::function<void()> m_onConfigured;
    std::function<void()> m_onCollectVerified;
};
