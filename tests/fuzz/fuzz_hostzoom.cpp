// The zoom file: every factor read is a finite zoom step range value for a named host, and
// what is read back writes and reads the same factors again.
#include "fuzzcheck.h"

#include "browser/hostzoomstore.h"
#include "browser/zoomsteps.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QHash<QString, double> factors = parseHostZooms(fuzzBytes(data, size));
    for (auto it = factors.cbegin(); it != factors.cend(); ++it) {
        FUZZ_REQUIRE(!it.key().isEmpty());
        FUZZ_REQUIRE(std::isfinite(it.value()));
        FUZZ_REQUIRE(ZoomSteps::bounded(it.value()) == it.value());
    }
    const QByteArray file = hostZoomsJson(factors);
    FUZZ_REQUIRE(parseHostZooms(file) == factors);
    FUZZ_REQUIRE(hostZoomsJson(parseHostZooms(file)) == file);
    return 0;
}
