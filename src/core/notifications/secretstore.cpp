/*
 * Runs each keychain job as a coroutine and keeps track of whether the platform store still works.
 * Reading, writing and removing share `m_platformAvailable`: the first real failure clears it,
 * nothing here sets it again, and from then on only `m_memory` is used.
 */
#include "notifications/secretstore.h"

#include <qt6keychain/keychain.h>

#include <qcorosignal.h>

#include <memory>

namespace {

template<typename Job>
QCoro::Task<QKeychain::Error> run(Job &job)
{
    // The job is a local of the calling coroutine, so it must not delete itself; `error()` is
    // still read after it has finished.
    job.setAutoDelete(false);
    // Never fall back to a plain-text file: without a secret store the value stays in memory.
    job.setInsecureFallback(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

} // namespace

SecretStore::SecretStore(QString service, Backend backend)
    : m_service(std::move(service))
    , m_platformAvailable(backend == Backend::platform)
{}

QCoro::Task<std::optional<QString>> SecretStore::read(QString key)
{
    // Memory comes first: `write` puts a value there only when the platform store did not take it.
    if (m_memory.contains(key))
        co_return m_memory.value(key);
    if (!m_platformAvailable)
        co_return std::nullopt;
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const QKeychain::Error error = co_await run(job);
    if (error == QKeychain::NoError)
        co_return job.textData();
    // A missing entry is a normal result; any other error ends the use of the platform store.
    if (error != QKeychain::EntryNotFound)
        m_platformAvailable = false;
    co_return std::nullopt;
}

QCoro::Task<> SecretStore::write(QString key, QString value)
{
    if (m_platformAvailable) {
        QKeychain::WritePasswordJob job(m_service);
        job.setKey(key);
        job.setTextData(value);
        if (co_await run(job) == QKeychain::NoError) {
            m_memory.remove(key);
            co_return;
        }
        m_platformAvailable = false;
    }
    m_memory.insert(key, value);
}

QCoro::Task<> SecretStore::remove(QString key)
{
    m_memory.remove(key);
    if (!m_platformAvailable)
        co_return;
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    const QKeychain::Error error = co_await run(job);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        m_platformAvailable = false;
}
