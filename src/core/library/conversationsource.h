#pragma once

#include "services/site.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Which service a conversation's address belongs to: the offered entry of the service list
// with the same origin (scheme, host and port).
namespace ConversationSource {

std::optional<qsizetype> offeredIndexFor(const QList<Site> &sites, const QUrl &address);
// That entry's name; the address's host where no service has it.
QString serviceNameFor(const QList<Site> &sites, const QUrl &address);

} // namespace ConversationSource
