#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWebEngineProfile;

// Makes the web engine take up a changed application proxy before a page's next request. The
// engine looks at Qt's proxy again only when a request of a profile asks it to, and lets that
// request itself still go the old way: so after a change each profile makes one request of
// its own first, to an address on this machine that no proxy ever carries.
class EngineProxyRefresh : public QObject
{
    Q_OBJECT

public:
    explicit EngineProxyRefresh(QObject *parent = nullptr);

    void addProfile(QWebEngineProfile *profile);
    // Every profile added makes its request now.
    void refresh();

signals:
    // Each profile's request of the last refresh has ended.
    void refreshed();

private:
    void refresh(QWebEngineProfile *profile);

    QList<QPointer<QWebEngineProfile>> m_profiles;
    int m_pending = 0;
};
