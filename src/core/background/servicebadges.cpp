#include "background/servicebadges.h"

#include <QRegularExpression>

int ServiceBadge::count() const
{
    return titleCount > 0 ? titleCount : unreadNotifications;
}

std::optional<int> unreadCountInTitle(const QString &title)
{
    static const QRegularExpression leadingCount(QStringLiteral("^\\s*[(\\[](\\d{1,5})\\+?[)\\]]"));
    const QRegularExpressionMatch match = leadingCount.match(title);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

ServiceBadges::ServiceBadges(QObject *parent)
    : QObject(parent)
{}

ServiceBadge ServiceBadges::badge(const QString &key) const
{
    if (key == m_seen)
        return {};
    return m_badges.value(key);
}

bool ServiceBadges::anyShown() const
{
    for (auto it = m_badges.cbegin(); it != m_badges.cend(); ++it) {
        if (it.key() != m_seen && it.value().isShown())
            return true;
    }
    return false;
}

void ServiceBadges::update(const QString &key, ServiceBadge badge)
{
    if (m_badges.value(key) == badge)
        return;
    m_badges.insert(key, badge);
    if (key != m_seen)
        emit changed();
}

void ServiceBadges::answerReady(const QString &key)
{
    if (key == m_seen)
        return;
    ServiceBadge badge = m_badges.value(key);
    badge.answerReady = true;
    update(key, badge);
}

void ServiceBadges::notificationArrived(const QString &key)
{
    if (key == m_seen)
        return;
    ServiceBadge badge = m_badges.value(key);
    ++badge.unreadNotifications;
    update(key, badge);
}

void ServiceBadges::titleChanged(const QString &key, const QString &title)
{
    ServiceBadge badge = m_badges.value(key);
    badge.titleCount = unreadCountInTitle(title).value_or(0);
    update(key, badge);
}

void ServiceBadges::setSeen(const QString &key)
{
    if (key == m_seen)
        return;
    m_seen = key;
    if (!key.isEmpty()) {
        // Seen: the answer and the notifications are read; the page's own count stays its own.
        ServiceBadge &badge = m_badges[key];
        badge.answerReady = false;
        badge.unreadNotifications = 0;
    }
    emit changed();
}
