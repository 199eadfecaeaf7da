#pragma once

#include "notifications/pendingnotification.h"

#include <QString>
#include <QUrl>

#include <optional>

// How a notification's body becomes a page, plain text and a preview.
namespace NotificationText {

// The characters of a preview in the list, and in a row's copy text.
constexpr int listPreviewLength = 90;

bool looksLikeHTML(const QString &body);
QString escapeHTML(const QString &text);
// A usable link: http, https, mailto, itms-apps or itms-appss.
std::optional<QUrl> linkURL(const QString &url);
QString bodyHTML(const PendingNotification &notification, const QString &themeCSS);
QString plainText(const QString &html);
QString previewText(const QString &body, int maximum);
QString rowCopyText(const PendingNotification &notification);
QString detailCopyText(const PendingNotification &notification);
// The title, or "Notification" when it is empty.
QString displayTitle(const PendingNotification &notification);

} // namespace NotificationText
