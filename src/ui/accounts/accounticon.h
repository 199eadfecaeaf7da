#pragma once

#include "accounts/serviceaccounts.h"

#include <QIcon>
#include <QString>

class SiteIcons;

// The icon of an account's entry: its service's icon, marked in a lower corner with the
// initial of the account's name, so that two accounts of one service tell apart at a glance.
// (The upper corner is the badge dot's.)
QIcon accountIcon(const QIcon &serviceIcon, const QString &accountName);

// The icon of a selector entry: the one its own page showed last (an account's pages are on a
// profile of their own, so their icon is theirs, not the service's first account's), or a
// letter until its page has shown one; an account's marked with its initial.
QIcon selectorEntryIcon(SiteIcons &icons, const SelectorEntry &entry);
