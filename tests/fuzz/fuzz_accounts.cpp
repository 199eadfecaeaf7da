// The accounts file: whatever it holds, every account read has an id that can name a folder
// (lower-case letters and digits only, so it cannot climb out of the profiles' folder), no id
// comes twice, names are usable, settings belong to a service or to an account that was read,
// and what is read writes and reads the same record again.
#include "fuzzcheck.h"

#include "accounts/serviceaccounts.h"

#include <QSet>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto record = parseAccountsRecord(fuzzBytes(data, size));
    if (!record)
        return 0;
    QSet<QString> ids;
    QList<ServiceAccount> before;
    for (const ServiceAccount &account : record->accounts) {
        FUZZ_REQUIRE(AccountRules::isValidId(account.id));
        FUZZ_REQUIRE(!account.id.contains(QLatin1Char('/')) && !account.id.contains(QLatin1Char('.')));
        FUZZ_REQUIRE(!ids.contains(account.id));
        FUZZ_REQUIRE(AccountRules::nameProblem(account.name, account.service, before)
                     == AccountRules::NameProblem::none);
        ids.insert(account.id);
        before.append(account);
    }
    for (auto it = record->settings.cbegin(); it != record->settings.cend(); ++it) {
        FUZZ_REQUIRE(!it.key().service.isEmpty());
        FUZZ_REQUIRE(it.key().accountId.isEmpty() || ids.contains(it.key().accountId));
        FUZZ_REQUIRE(!it.value().isDefault());
        FUZZ_REQUIRE(!it.value().defaultZoom
                     || (std::isfinite(*it.value().defaultZoom) && *it.value().defaultZoom > 0));
        FUZZ_REQUIRE(it.value().styleSheet.size() <= AccountRules::maxStyleSheetLength);
    }
    const QByteArray file = accountsRecordJson(*record);
    const auto again = parseAccountsRecord(file);
    FUZZ_REQUIRE(again && *again == *record);
    FUZZ_REQUIRE(accountsRecordJson(*again) == file);
    return 0;
}
