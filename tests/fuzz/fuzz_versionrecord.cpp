// The version record and the store lookup answer, and the decision between them: a version
// offered is always newer than the running one.
#include "fuzzcheck.h"

#include "updates/appupdatemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzBytes(data, size);
    const auto hosted = AppUpdateManager::parseHostedVersion(body);
    if (hosted) {
        FUZZ_REQUIRE(!hosted->version.isEmpty());
        if (hosted->downloadURL)
            FUZZ_REQUIRE(hosted->downloadURL->isValid() && !hosted->downloadURL->isRelative());
    }
    const auto store = AppUpdateManager::parseStoreVersion(body);
    const QUrl filesBase(QStringLiteral("http://127.0.0.1:1/Nimbrel/mac/"));
    for (const QString &running : {QStringLiteral("0.75.3"), QStringLiteral("1.0"), QStringLiteral("")}) {
        const auto offer = AppUpdateManager::decide(running, hosted, store, filesBase);
        if (offer)
            FUZZ_REQUIRE(AppUpdateManager::isNewerVersion(offer->version, running));
    }
    return 0;
}
