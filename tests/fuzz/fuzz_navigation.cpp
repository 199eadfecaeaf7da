// Typed addresses and the page rules built on addresses: what a typed text becomes is an
// absolute address, and an origin is the address's scheme, host and port.
#include "fuzzcheck.h"

#include "browser/navigation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    if (const auto address = normalizedTypedAddress(text)) {
        FUZZ_REQUIRE(address->isValid() && !address->isRelative());
        // The same text typed again, with blanks around it, means the same address.
        FUZZ_REQUIRE(normalizedTypedAddress(QStringLiteral("  ") + text + QStringLiteral("\n")) == address);
    }
    const QUrl url(text);
    const QString origin = originOf(url);
    if (url.isValid() && !url.host().isEmpty())
        FUZZ_REQUIRE(origin.startsWith(url.scheme().toLower()) && origin.contains(url.host().toLower()));
    const QStringList hosts{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    if (isDeletedProfileAddress(url, hosts))
        FUZZ_REQUIRE(hosts.contains(url.host().toLower()));
    return 0;
}
