// The pending-notifications answer: the list kept is sorted by recipient, highest first, and
// holds only recipients of at least 1.
#include "fuzzcheck.h"

#include "notifications/pushdevicemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto pending = PushDeviceManager::parsePendingAnswer(fuzzBytes(data, size));
    if (!pending)
        return 0;
    for (qsizetype i = 0; i < pending->size(); ++i) {
        FUZZ_REQUIRE(pending->at(i).recipientId >= 1);
        if (i > 0)
            FUZZ_REQUIRE(pending->at(i - 1).recipientId >= pending->at(i).recipientId);
    }
    return 0;
}
