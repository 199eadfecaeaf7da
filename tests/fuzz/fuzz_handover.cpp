// The line a later start hands to the running one: whatever comes in on the socket, a request
// read from it carries no address or a web address (http or https with a host), and its own
// encoding is one line that reads back as the same request. The input is read both as a line
// from the socket and as an address given on the command line.
#include "fuzzcheck.h"

#include "app/commandline.h"
#include "app/singleinstance.h"

namespace {

void requireRoundTrip(const SingleInstance::Request &request)
{
    const QByteArray line = SingleInstance::encodeRequest(request);
    FUZZ_REQUIRE(line.endsWith('\n') && line.count('\n') == 1);
    const auto again = SingleInstance::decodeRequest(line);
    FUZZ_REQUIRE(again.has_value());
    // The same address as the engine is given it: "#" in a fragment travels as "%23", which
    // QUrl keeps apart from a decoded "#" though both load the same.
    FUZZ_REQUIRE(again->address.has_value() == request.address.has_value());
    if (request.address)
        FUZZ_REQUIRE(again->address->toEncoded() == request.address->toEncoded());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    if (const auto request = SingleInstance::decodeRequest(input)) {
        if (request->address) {
            FUZZ_REQUIRE(request->address->isValid() && !request->address->host().isEmpty());
            FUZZ_REQUIRE(request->address->scheme() == QLatin1String("http")
                         || request->address->scheme() == QLatin1String("https"));
        }
        requireRoundTrip(*request);
    }
    if (const auto address = CommandLine::webAddress(QString::fromUtf8(input)))
        requireRoundTrip({address});
    return 0;
}
