// The library's index on a synthetic library of 10 000 conversations (about 50 MB of
// Markdown): the full build, the start-up rescan with nothing changed, saving one
// conversation again (file and index), and the time to a query's first 20 results, each
// against its limit: update 100 ms, query 50 ms (median and worst of 100). Queries draw their
// one to three words from the same skewed distribution as the text, so some are words that
// nearly every conversation holds: every one of those matches is ranked.
#include "library/conversationlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int conversations = 10000;
constexpr int rounds = 100;
constexpr double updateLimitMs = 100;
constexpr double queryLimitMs = 50;

// Pseudo-words, drawn with a Zipf-like skew as in real text: a few very common, most rare.
class Words
{
public:
    explicit Words(QRandomGenerator &random)
        : m_random(random)
    {
        static const char *syllables[] = {"ka", "lo",  "mi",  "ra", "te",  "su",  "ven", "dor", "il", "ash",
                                          "po", "nex", "tri", "ul", "zen", "bra", "qui", "or",  "em", "sa"};
        for (int i = 0; i < 20000; ++i) {
            QString word;
            const int parts = 2 + int(m_random.bounded(3));
            for (int p = 0; p < parts; ++p)
                word += QLatin1String(syllables[m_random.bounded(20)]);
            m_words << word;
        }
    }

    QString any()
    {
        // Inverse of a power law over the ranks.
        const double u = m_random.generateDouble();
        const int rank = std::min(int(m_words.size()) - 1, int(std::pow(double(m_words.size()), u)) - 1);
        return m_words.at(std::max(0, rank));
    }

    QString sentence(int words)
    {
        QStringList out;
        for (int i = 0; i < words; ++i)
            out << any();
        return out.join(QLatin1Char(' '));
    }

private:
    QRandomGenerator &m_random;
    QStringList m_words;
};

SavedConversation synthetic(int n, Words &words, QRandomGenerator &random)
{
    static const char *services[] = {"Alpha Chat", "Beta Assistant", "Gamma", "Delta AI", "Epsilon", "Zeta"};
    SavedConversation c;
    c.title = words.sentence(3 + int(random.bounded(4)));
    c.service = QLatin1String(services[n % 6]);
    c.address = QUrl(QStringLiteral("https://chat%1.test/c/%2").arg(n % 6).arg(n));
    c.time = QDateTime(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(qint64(n) * 6311);
    QString body;
    while (body.size() < 4600) {
        body += QStringLiteral("## ") + words.sentence(4) + QStringLiteral("\n\n");
        body += words.sentence(40 + int(random.bounded(40))) + QStringLiteral(".\n\n");
        body += QStringLiteral("- ") + words.sentence(8) + QStringLiteral("\n- ") + words.sentence(6)
                + QStringLiteral("\n\n");
        body += QStringLiteral("```python\nprint(\"") + words.sentence(5) + QStringLiteral("\")\n```\n\n");
    }
    c.markdown = body;
    return c;
}

struct Spread
{
    double median;
    double worst;
};

Spread spread(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.back()};
}

void report(const char *what, const Spread &s, double limit)
{
    std::printf(
        "library %s: median %.2f ms, worst %.2f ms (limit %.0f ms): median/limit %.3f, worst/limit %.3f%s\n",
        what, s.median, s.worst, limit, s.median / limit, s.worst / limit,
        s.worst <= limit ? "" : "  OVER THE LIMIT");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Conversations"));
    const QString indexPath = dir.filePath(QStringLiteral("index.sqlite"));
    QDir().mkpath(folder);
    QRandomGenerator random(20261219);
    Words words(random);

    qint64 bytes = 0;
    for (int n = 0; n < conversations; ++n) {
        const SavedConversation c = synthetic(n, words, random);
        QFile file(QDir(folder).filePath(
            conversationFileName(c).replace(QStringLiteral(".md"), QStringLiteral(" %1.md").arg(n))));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        bytes += file.write(c.toFile());
    }
    std::printf("library: %d conversations, %.1f MB of Markdown\n", conversations, double(bytes) / 1e6);

    QElapsedTimer timer;
    timer.start();
    auto library = std::make_unique<ConversationLibrary>(folder, indexPath);
    library->rescan();
    const double buildMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("library full index build: %.0f ms (%d indexed, index %.1f MB)\n", buildMs,
                library->index().count(), double(QFileInfo(indexPath).size()) / 1e6);

    library.reset();
    timer.restart();
    library = std::make_unique<ConversationLibrary>(folder, indexPath);
    library->rescan();
    std::printf("library start-up (open and rescan, nothing changed): %.0f ms\n",
                double(timer.nsecsElapsed()) / 1e6);

    std::vector<double> updates;
    for (int i = 0; i < rounds; ++i) {
        SavedConversation c = synthetic(int(random.bounded(conversations)), words, random);
        timer.restart();
        if (!library->save(c))
            return 1;
        updates.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Saving a conversation of its own address again: the file, then its index entry.
    report("update of one file (write + index)", spread(updates), updateLimitMs);

    std::vector<double> queries;
    QString slowest;
    double slowestMs = 0;
    int found = 0;
    for (int i = 0; i < rounds; ++i) {
        LibraryQuery query;
        query.text = words.sentence(1 + int(random.bounded(3)));
        query.limit = 20;
        timer.restart();
        found += int(library->search(query).size());
        queries.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (queries.back() > slowestMs) {
            slowestMs = queries.back();
            slowest = query.text;
        }
    }
    report("query to its first 20 results", spread(queries), queryLimitMs);
    std::printf("library: %.1f results per query on average; the slowest was \"%s\"\n",
                double(found) / rounds, qPrintable(slowest));
    return 0;
}
