#include "platform/wakeup.h"

void Wakeup::fire()
{
    if (m_fired)
        return;
    m_fired = true;
    disconnectAll();
    // Last: the sleeper may end, and this object with it, before resume() returns.
    if (const auto sleeper = std::exchange(m_sleeper, {}))
        sleeper.resume();
}

void Wakeup::disconnectAll()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
}
