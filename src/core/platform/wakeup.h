#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <utility>

// `co_await wakeup.sleep()` suspends until the first emission of any signal it watches, and
// resumes right inside that emission. Unlike an awaited signal that resumes through the event
// queue, it wakes a sleeper even when no event loop runs any more (at quit), and a second
// emission cannot reach a sleeper that has gone.
class Wakeup
{
public:
    Wakeup() = default;
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;
    ~Wakeup() { disconnectAll(); }

    template<typename Sender, typename Signal>
    void watch(const Sender *sender, Signal signal)
    {
        m_connections << QObject::connect(sender, signal, sender, [this] { fire(); });
    }

    struct Awaiter
    {
        Wakeup *wakeup;
        bool await_ready() const noexcept { return wakeup->m_fired; }
        void await_suspend(std::coroutine_handle<> sleeper) noexcept { wakeup->m_sleeper = sleeper; }
        void await_resume() const noexcept {}
    };
    Awaiter sleep() { return Awaiter{this}; }

private:
    void fire();
    void disconnectAll();

    QList<QMetaObject::Connection> m_connections;
    std::coroutine_handle<> m_sleeper;
    bool m_fired = false;
};
