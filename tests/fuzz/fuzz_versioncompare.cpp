// Version comparison is a strict order: irreflexive, antisymmetric and transitive, and
// "neither is newer" is transitive too, so that any list of versions sorts one way.
#include "fuzzcheck.h"

#include "updates/appupdatemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QString> v = fuzzTexts(data, size, 3);
    const auto newer = [](const QString &x, const QString &y) {
        return AppUpdateManager::isNewerVersion(x, y);
    };
    const auto same = [&](const QString &x, const QString &y) { return !newer(x, y) && !newer(y, x); };
    for (const QString &x : v)
        FUZZ_REQUIRE(!newer(x, x));
    for (const QString &x : v) {
        for (const QString &y : v) {
            FUZZ_REQUIRE(!(newer(x, y) && newer(y, x)));
            for (const QString &z : v) {
                if (newer(x, y) && newer(y, z))
                    FUZZ_REQUIRE(newer(x, z));
                if (same(x, y) && same(y, z))
                    FUZZ_REQUIRE(same(x, z));
            }
        }
    }
    return 0;
}
