#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWebEnginePage;
class QWebEngineProfile;

// Makes the web engine take up a changed application proxy before a page's next request. The
// engine looks at Qt's proxy again only when a request of a profile asks it to, and lets that
// request itself still go the old way: so after a change each profile makes one request of
// its own first, to an address on this machine that no proxy ever carries. A profile made
// later makes its request as it is added, before any page of its own.
class EngineProxyRefresh : public QObject
{
    Q_OBJECT

public:
    explicit EngineProxyRefresh(QObject *parent = nullptr);
    ~EngineProxyRefresh() override;

    void addProfile(QWebEngineProfile *profile);
    // To be called before `profile` is deleted: the engine lets a profile go only after its
    // pages, and a request of this may still be under way on it.
    void removeProfile(QWebEngineProfile *profile);
    // Every profile added makes its request now.
    void refresh();

    QList<QWebEngineProfile *> profiles() const;

signals:
    // Each profile's request of the last refresh has ended.
    void refreshed();

private:
    void refresh(QWebEngineProfile *profile);
    void loadEnded(QWebEnginePage *page);

    QList<QPointer<QWebEngineProfile>> m_profiles;
    // Pages not deleted yet, and those of them whose request has not ended.
    QList<QWebEnginePage *> m_pages;
    QList<QWebEnginePage *> m_loading;
};
