#pragma once

#include <QIcon>
#include <QString>

// The icon of an account's entry: its service's icon, marked in a lower corner with the
// initial of the account's name, so that two accounts of one service tell apart at a glance.
// (The upper corner is the badge dot's.)
QIcon accountIcon(const QIcon &serviceIcon, const QString &accountName);
