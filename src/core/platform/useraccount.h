#pragma once

#include <QString>

// The login name of the account the application runs as; empty when the system names none.
QString currentUserName();
