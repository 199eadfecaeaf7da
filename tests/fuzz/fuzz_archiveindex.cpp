// An archive index and the text of a what's-new page: every entry kept has a title and an
// address below the folder it was listed in; a page body decodes losslessly or not at all.
#include "fuzzcheck.h"

#include "services/contentaddress.h"
#include "updates/appupdatemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzBytes(data, size);
    const QString base = QStringLiteral("http://127.0.0.1:1/Nimbrel/sites/archive/");
    const QUrl folder(base);
    for (const ArchiveEntry &entry : parseArchiveIndex(body, base)) {
        FUZZ_REQUIRE(!entry.title.isEmpty());
        FUZZ_REQUIRE(entry.url.isValid());
        FUZZ_REQUIRE(entry.url.scheme() == QLatin1String("http")
                     && entry.url.host() == QLatin1String("127.0.0.1") && entry.url.port() == 1);
        // Below the folder as a client resolves the address (its dot segments removed),
        // and not the folder itself.
        const QString path = folder.resolved(entry.url).path(QUrl::FullyEncoded);
        FUZZ_REQUIRE(path.startsWith(folder.path(QUrl::FullyEncoded)) && path.size() > folder.path().size());
    }
    if (const auto text = nonEmptyUtf8Text(body)) {
        FUZZ_REQUIRE(!text->isEmpty());
        FUZZ_REQUIRE(text->toUtf8() == body);
        const QString filled = AppUpdateManager::fillTemplate(*text, QStringLiteral("9.9"));
        if (!text->contains(QLatin1Char('{')))
            FUZZ_REQUIRE(filled == *text);
    }
    return 0;
}
