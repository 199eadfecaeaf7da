// The downloads file: what is read back writes the same list again, nothing read is still
// running (that run has ended), every entry has a name and a folder, and the list is never
// longer than the model keeps.
#include "fuzzcheck.h"

#include "downloads/downloadlistmodel.h"

namespace {

bool sameRecord(const DownloadItem &a, const DownloadItem &b)
{
    return a.fileName == b.fileName && a.folder == b.folder && a.url == b.url
           && a.receivedBytes == b.receivedBytes && a.totalBytes == b.totalBytes && a.state == b.state
           && a.failureReason == b.failureReason;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<DownloadItem> items = parseDownloadRecords(fuzzBytes(data, size));
    FUZZ_REQUIRE(items.size() <= DownloadListModel::maxEntries);
    for (const DownloadItem &item : items) {
        FUZZ_REQUIRE(item.state != DownloadItem::State::running);
        FUZZ_REQUIRE(!item.fileName.isEmpty() && !item.folder.isEmpty());
        // The status line is shown for every entry read back.
        FUZZ_REQUIRE(!DownloadListModel::statusText(item).isEmpty());
    }
    const QByteArray file = downloadRecordsJson(items);
    const QList<DownloadItem> again = parseDownloadRecords(file);
    FUZZ_REQUIRE(again.size() == items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        FUZZ_REQUIRE(sameRecord(again.at(i), items.at(i)));
    FUZZ_REQUIRE(downloadRecordsJson(again) == file);
    return 0;
}
