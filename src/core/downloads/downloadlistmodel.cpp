/*
 * Keeps the downloads list in memory, shows it to views and mirrors it to a JSON file. Callers get
 * an id from add() and pass it to the setters, which look up the row and end in changed(); that
 * notifies the views and saves only when an entry's state changed. The stored records are read
 * once, by loadRecords(), and join the list before a new entry does. Speeds come from per-id
 * samples held beside the entries, and are not saved.
 */
#include "downloads/downloadlistmodel.h"

#include "downloads/downloadfailure.h"
#include "platform/atomicfile.h"
#include "platform/jsonvalue.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

using State = DownloadItem::State;

// Speeds are measured over windows of this length, so one burst does not show as the speed.
constexpr qint64 speedWindowMs = 1000;

// These names are what the record file holds. Renaming one would make fromJson() drop the entries
// stored under the old name.
const std::pair<State, QLatin1String> stateNames[] = {
    {State::running, QLatin1String("running")},
    {State::finished, QLatin1String("finished")},
    {State::failed, QLatin1String("failed")},
    {State::cancelled, QLatin1String("cancelled")},
};

QString stateName(State state)
{
    for (const auto &[value, name] : stateNames) {
        if (value == state)
            return name;
    }
    return {};
}

std::optional<State> stateNamed(const QString &text)
{
    for (const auto &[value, name] : stateNames) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

// SI units count in thousands, so 3400000 bytes shows as "3.4 MB" in an English locale.
QString dataSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QJsonObject toJson(const DownloadItem &item)
{
    QJsonObject object{{QStringLiteral("name"), item.fileName},
                       {QStringLiteral("folder"), item.folder},
                       {QStringLiteral("url"), QString::fromUtf8(item.url.toEncoded())},
                       {QStringLiteral("received"), item.receivedBytes},
                       {QStringLiteral("total"), item.totalBytes},
                       {QStringLiteral("state"), stateName(item.state)},
                       {QStringLiteral("reason"), item.failureReason}};
    if (!item.account.isEmpty())
        object.insert(QStringLiteral("account"), item.account);
    return object;
}

// A value that is no object turns into an empty one here, so it fails the checks for state, name
// and folder like any other incomplete entry.
std::optional<DownloadItem> fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto state = stateNamed(object.value(QStringLiteral("state")).toString());
    const QString name = object.value(QStringLiteral("name")).toString();
    const QString folder = object.value(QStringLiteral("folder")).toString();
    if (!state || name.isEmpty() || folder.isEmpty())
        return std::nullopt;
    DownloadItem item;
    item.fileName = name;
    item.folder = folder;
    // An address that is not valid cannot be retried, and would not be written back as it was.
    item.url = QUrl::fromEncoded(object.value(QStringLiteral("url")).toString().toUtf8());
    if (!item.url.isValid())
        item.url = QUrl();
    item.receivedBytes = object.value(QStringLiteral("received")).toInteger();
    // A missing total reads as -1, the mark for an unknown size; a plain 0 would claim a size.
    item.totalBytes = object.value(QStringLiteral("total")).toInteger(-1);
    item.state = *state;
    item.failureReason = object.value(QStringLiteral("reason")).toString();
    item.account = object.value(QStringLiteral("account")).toString();
    // The stored state is still "running" when no later change of state was saved, and no transfer
    // stands behind the entry any more.
    if (item.state == State::running) {
        item.state = State::failed;
        item.failureReason = quitBeforeDownloadFinishedText;
    }
    return item;
}

} // namespace

QList<DownloadItem> parseDownloadRecords(const QByteArray &json)
{
    QList<DownloadItem> items;
    const auto document = parseJsonValue(json);
    if (!document || !document->isArray())
        return items;
    for (const QJsonValue &value : document->toArray()) {
        // The list is stored newest first, so the limit cuts off the oldest entries.
        if (auto item = fromJson(value); item && items.size() < DownloadListModel::maxEntries)
            items.append(*item);
    }
    return items;
}

QByteArray downloadRecordsJson(const QList<DownloadItem> &items)
{
    QJsonArray list;
    for (const DownloadItem &item : items)
        list.append(toJson(item));
    return QJsonDocument(list).toJson();
}

DownloadListModel::DownloadListModel(QString recordFile, QObject *parent)
    : QAbstractListModel(parent)
    , m_recordFile(std::move(recordFile))
{}

int DownloadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant DownloadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const DownloadItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return item.fileName;
    case Qt::ToolTipRole:
    case PathRole: return item.path();
    case StatusTextRole: return statusText(item);
    case StateRole: return int(item.state);
    case IdRole: return item.id;
    default: return {};
    }
}

// The pointer leads into m_items, so use it at once: adding, removing or loading entries can leave
// it dangling.
const DownloadItem *DownloadListModel::item(int id) const
{
    const int row = rowOf(id);
    return row < 0 ? nullptr : &m_items.at(row);
}

int DownloadListModel::rowOf(int id) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return row;
    }
    return -1;
}

int DownloadListModel::add(DownloadItem item)
{
    // Must come before the insertion: the save at the end writes the whole list, and without the
    // stored entries in it they would be lost from the file.
    loadRecords();
    item.id = m_nextId++;
    item.state = State::running;
    item.failureReason.clear();
    item.bytesPerSecond = 0;
    beginInsertRows({}, 0, 0);
    m_items.prepend(item);
    endInsertRows();
    // Walks up from the oldest entry and skips running ones, so the list can stay above the limit.
    // With 101 entries, row 100 goes if it has stopped; if it still runs, the loop ends at row 99
    // and all 101 stay.
    for (int row = int(m_items.size()) - 1; row >= maxEntries; --row) {
        if (m_items.at(row).state == State::running)
            continue;
        beginRemoveRows({}, row, row);
        m_samples.remove(m_items.takeAt(row).id);
        endRemoveRows();
    }
    changed(0, true);
    return item.id;
}

// A report that arrives after the entry stopped is ignored, so it can't alter a finished or failed
// entry.
void DownloadListModel::setProgress(int id, qint64 receivedBytes, qint64 totalBytes, qint64 nowMs)
{
    const int row = rowOf(id);
    if (row < 0 || m_items.at(row).state != State::running)
        return;
    DownloadItem &item = m_items[row];
    item.receivedBytes = receivedBytes;
    item.totalBytes = totalBytes > 0 ? totalBytes : -1;
    Sample &sample = m_samples[id];
    // A fresh sample has time -1, so the first report only opens a window. A byte count that went
    // down also opens a new one, which keeps the speed from turning negative.
    if (sample.timeMs < 0 || receivedBytes < sample.bytes) {
        sample = {receivedBytes, nowMs};
    } else if (nowMs - sample.timeMs >= speedWindowMs) {
        // From 1000000 bytes at 5000 ms to 3200000 at 7000 ms gives 2200000 * 1000 / 2000 =
        // 1100000 bytes per second. The window is at least a second long here, so the divisor is
        // not zero.
        item.bytesPerSecond = (receivedBytes - sample.bytes) * 1000 / (nowMs - sample.timeMs);
        sample = {receivedBytes, nowMs};
    }
    // Progress alone is not saved, which spares a rewrite of the file for each report.
    changed(row, false);
}

void DownloadListModel::setFinished(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    DownloadItem &item = m_items[row];
    item.state = State::finished;
    // Makes both counts agree, as the finished text shows the total. An unknown total (-1) with
    // 500 bytes received becomes 500; a total of 1000 with 900 received sets received to 1000.
    if (item.totalBytes < item.receivedBytes)
        item.totalBytes = item.receivedBytes;
    item.receivedBytes = item.totalBytes;
    item.bytesPerSecond = 0;
    changed(row, true);
}

void DownloadListModel::setFailed(int id, const QString &reason)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_items[row].state = State::failed;
    m_items[row].failureReason = reason;
    m_items[row].bytesPerSecond = 0;
    changed(row, true);
}

void DownloadListModel::setCancelled(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_items[row].state = State::cancelled;
    m_items[row].bytesPerSecond = 0;
    changed(row, true);
}

void DownloadListModel::restart(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    DownloadItem &item = m_items[row];
    item.state = State::running;
    item.failureReason.clear();
    item.receivedBytes = 0;
    item.bytesPerSecond = 0;
    // The old sample belongs to the earlier attempt; measured against it, the new speed would span
    // the pause between the two.
    m_samples.remove(id);
    changed(row, true);
}

void DownloadListModel::remove(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    m_samples.remove(id);
    endRemoveRows();
    // Saves and signals directly, since changed() needs a row that still exists.
    save();
    emit progressChanged();
}

bool DownloadListModel::hasRunning() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const DownloadItem &item) { return item.state == State::running; });
}

// Weighs downloads by size: 1 of 10 MB and 50 of 90 MB give 51 / 100 = 0.51, not the mean of both
// fractions. Entries without a fraction() are left out of both sums.
std::optional<double> DownloadListModel::runningFraction() const
{
    qint64 received = 0;
    qint64 total = 0;
    for (const DownloadItem &item : m_items) {
        if (item.fraction()) {
            received += item.receivedBytes;
            total += item.totalBytes;
        }
    }
    if (total <= 0)
        return std::nullopt;
    return std::clamp(double(received) / double(total), 0.0, 1.0);
}

QString DownloadListModel::statusText(const DownloadItem &item)
{
    const QString separator = QStringLiteral(" \u00B7 ");
    switch (item.state) {
    case State::running: {
        QString text = item.totalBytes > 0 ? QCoreApplication::translate("DownloadListModel", "%1 of %2")
                                                 .arg(dataSize(item.receivedBytes), dataSize(item.totalBytes))
                                           : dataSize(item.receivedBytes);
        if (item.bytesPerSecond > 0)
            text +=
                separator
                + QCoreApplication::translate("DownloadListModel", "%1/s").arg(dataSize(item.bytesPerSecond));
        return text;
    }
    case State::finished:
        return QCoreApplication::translate("DownloadListModel", "Finished") + separator
               + dataSize(item.totalBytes);
    case State::failed:
        // The reason is stored in its source wording and translated here, so old entries follow
        // the current language. A text without a translation is shown as it is.
        return item.failureReason.isEmpty()
                   ? QCoreApplication::translate("DownloadListModel", "Failed")
                   : QCoreApplication::translate("DownloadListModel", "Failed") + separator
                         + QCoreApplication::translate("DownloadListModel",
                                                       item.failureReason.toUtf8().constData());
    case State::cancelled: return QCoreApplication::translate("DownloadListModel", "Cancelled");
    }
    return {};
}

void DownloadListModel::changed(int row, bool stateChanged)
{
    const QModelIndex index = this->index(row);
    emit dataChanged(index, index);
    if (stateChanged)
        save();
    emit progressChanged();
}

void DownloadListModel::loadRecords()
{
    if (m_loaded)
        return;
    // Set before reading, so a missing file is not tried again on each add().
    m_loaded = true;
    const auto stored = readProfileFile(m_recordFile);
    if (!stored)
        return;
    beginResetModel();
    m_items = parseDownloadRecords(*stored);
    // Parsed entries all carry id 0, so they get their ids here, inside the reset, before views or
    // callers can ask for them.
    for (DownloadItem &item : m_items)
        item.id = m_nextId++;
    endResetModel();
    emit progressChanged();
}

// Writes the whole list. Callers reach this only with a row in hand, and rows exist only after
// loadRecords() has run, so unread records are not overwritten.
void DownloadListModel::save() const
{
    makeFolder(QFileInfo(m_recordFile).absolutePath());
    writeFileAtomically(m_recordFile, downloadRecordsJson(m_items));
}
