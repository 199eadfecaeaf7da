// Typed addresses and the page rules built on addresses: what a typed text becomes is an
// address that may load, and an origin is the address's scheme, host and port.
#include "fuzzcheck.h"

#include "browser/navigation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    if (const auto address = normalizedTypedAddress(text)) {
        FUZZ_REQUIRE(address->isValid() && !address->isRelative());
        // A typed address opens a web page, a file or the blank page: never a script, data,
        // blob or source view in the page that is showing.
        const QString scheme = address->scheme();
        FUZZ_REQUIRE(scheme == QLatin1String("http") || scheme == QLatin1String("https")
                     || scheme == QLatin1String("file") || *address == QUrl(QStringLiteral("about:blank")));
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
