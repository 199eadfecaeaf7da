// The settings file: decode→encode→decode gives the same record, and the encoding of a
// record is stable.
#include "fuzzcheck.h"

#include "settings/appsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto record = AppSettings::decode(fuzzBytes(data, size));
    if (!record)
        return 0;
    const QByteArray file = record->encode();
    const auto again = AppSettings::decode(file);
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(*again == *record);
    FUZZ_REQUIRE(again->encode() == file);
    FUZZ_REQUIRE(!file.endsWith('\n'));
    return 0;
}
