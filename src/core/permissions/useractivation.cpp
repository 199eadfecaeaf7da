#include "permissions/useractivation.h"

void UserActivation::noteInput(qint64 nowMs)
{
    m_inputAtMs = nowMs;
}

bool UserActivation::isActive(qint64 nowMs) const
{
    return m_inputAtMs && nowMs >= *m_inputAtMs && nowMs - *m_inputAtMs <= lifespanMs;
}

void UserActivation::reset()
{
    m_inputAtMs.reset();
}
