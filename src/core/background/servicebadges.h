#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// What the selector and the tray show beside a service the user does not see: a dot, or a
// count where the page gives one (its title, or the notifications it sent).
struct ServiceBadge
{
    bool answerReady = false;
    int unreadNotifications = 0;
    int titleCount = 0; // none: 0

    bool isShown() const { return answerReady || unreadNotifications > 0 || titleCount > 0; }
    // The number on the badge; 0 for a plain dot (or no badge).
    int count() const;

    bool operator==(const ServiceBadge &) const = default;
};

// The count a page puts at the front of its title, "(3) Inbox", or none.
std::optional<int> unreadCountInTitle(const QString &title);

// The badges of the services, keyed by their page's key. The service the user is looking at
// shows none: looking at it clears what it had.
class ServiceBadges : public QObject
{
    Q_OBJECT

public:
    explicit ServiceBadges(QObject *parent = nullptr);

    ServiceBadge badge(const QString &key) const;
    // Some service shows a badge: the tray icon shows one too.
    bool anyShown() const;

    void answerReady(const QString &key);
    void notificationArrived(const QString &key);
    void titleChanged(const QString &key, const QString &title);
    // `key` (or nothing, when empty) is now in front of the user.
    void setSeen(const QString &key);

signals:
    void changed();

private:
    void update(const QString &key, ServiceBadge badge);

    QHash<QString, ServiceBadge> m_badges;
    QString m_seen;
};
