// The permissions file: a decoded file re-encodes to the same decisions, the encoding is
// stable, and the decisions come sorted by origin and permission with one answer each.
#include "fuzzcheck.h"

#include "permissions/sitepermissionstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<SitePermissionDecision> decisions = parseSitePermissions(fuzzBytes(data, size));
    const QByteArray file = sitePermissionsJson(decisions);
    FUZZ_REQUIRE(parseSitePermissions(file) == decisions);
    FUZZ_REQUIRE(sitePermissionsJson(parseSitePermissions(file)) == file);
    for (qsizetype i = 0; i < decisions.size(); ++i) {
        const SitePermissionDecision &d = decisions.at(i);
        FUZZ_REQUIRE(!d.origin.isEmpty());
        FUZZ_REQUIRE(permissionFromKey(permissionKey(d.permission)) == d.permission);
        if (i > 0) {
            const SitePermissionDecision &before = decisions.at(i - 1);
            FUZZ_REQUIRE(before.origin < d.origin
                         || (before.origin == d.origin && int(before.permission) < int(d.permission)));
        }
    }
    return 0;
}
