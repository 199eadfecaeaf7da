/*
 * Keeps the user's words in a text file and turns them into the engine's dictionary with an
 * external converter. A new word goes to the file first, then to memory, then into a rebuild that
 * runs in the background and ends in finishRebuild. At most one conversion runs at a time;
 * m_conversion is non-null exactly while it does, and m_rebuildAgain remembers that the words
 * changed meanwhile.
 */
#include "spelling/personaldictionary.h"

#include "platform/atomicfile.h"
#include "spelling/spellinglanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace {

QStringList readWords(const QString &file)
{
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        // Drops the empty piece after the last newline, as well as duplicates and lines edited by
        // hand into something that is not a word.
        if (PersonalDictionary::isWord(word) && !words.contains(word))
            words.append(word);
    }
    return words;
}

// The converter reads a Hunspell dictionary: the count of words, then one a line, and the
// affix file beside it with the encoding. It fails to verify a dictionary of one word, so the
// program's own name is always one of them.
bool writeHunspellSource(const QString &folder, QStringList words)
{
    if (!words.contains(QLatin1String("Nimbrel")))
        words.prepend(QStringLiteral("Nimbrel"));
    // Counted after the program's name was added: for "foo" and "bar" the file holds 3, Nimbrel,
    // foo, bar, each on its own line.
    QByteArray dic = QByteArray::number(words.size()) + '\n';
    for (const QString &word : words)
        dic += word.toUtf8() + '\n';
    QFile aff(QDir(folder).filePath(QStringLiteral("words.aff")));
    QFile list(QDir(folder).filePath(QStringLiteral("words.dic")));
    return aff.open(QIODevice::WriteOnly) && aff.write("SET UTF-8\n") > 0 && list.open(QIODevice::WriteOnly)
           && list.write(dic) == dic.size();
}

} // namespace

PersonalDictionary::PersonalDictionary(QString wordList, QString engineFolder, QString converter,
                                       QObject *parent)
    : QObject(parent)
    , m_wordListFile(std::move(wordList))
    , m_engineFolder(std::move(engineFolder))
    , m_converter(std::move(converter))
    , m_words(readWords(m_wordListFile))
{}

PersonalDictionary::~PersonalDictionary()
{
    if (m_conversion) {
        // Disconnected before the kill, so that the finished handler cannot run finishRebuild on
        // an object being destroyed. The wait is limited to one second.
        m_conversion->disconnect(this);
        m_conversion->kill();
        m_conversion->waitForFinished(1000);
    }
}

QString PersonalDictionary::standardConverter()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath))
        .filePath(QStringLiteral("qwebengine_convert_dict"));
}

bool PersonalDictionary::isWord(const QString &word)
{
    // The limit counts UTF-8 bytes, not characters: 50 times "ä" is 100 bytes and is refused. A
    // slash would start the affix flags in a Hunspell word line.
    if (word.isEmpty() || word.toUtf8().size() > 99 || word.contains(QLatin1Char('/')))
        return false;
    return std::none_of(word.begin(), word.end(),
                        [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

bool PersonalDictionary::isAvailable() const
{
    return !m_engineFolder.isEmpty() && QFileInfo(m_converter).isExecutable();
}

QString PersonalDictionary::dictionaryFile() const
{
    return QDir(m_engineFolder).filePath(SpellingLanguages::personalDictionary() + QStringLiteral(".bdic"));
}

bool PersonalDictionary::hasDictionary() const
{
    return !m_engineFolder.isEmpty() && QFileInfo(dictionaryFile()).isFile();
}

bool PersonalDictionary::add(const QString &word)
{
    if (!isAvailable() || !isWord(word) || m_words.contains(word))
        return false;
    // Built as a copy and taken over only once the file is written, so a failed write leaves
    // memory and file with the same words.
    QStringList words = m_words;
    words.append(word);
    QByteArray text;
    for (const QString &each : words)
        text += each.toUtf8() + '\n';
    if (!makeFolder(QFileInfo(m_wordListFile).absolutePath()) || !writeFileAtomically(m_wordListFile, text))
        return false;
    m_words = words;
    // Only starts the conversion; true means the word is stored, and dictionaryChanged tells when
    // the engine's copy is ready.
    rebuild();
    return true;
}

void PersonalDictionary::rebuildIfStale()
{
    if (!isAvailable())
        return;
    const QFileInfo list(m_wordListFile);
    const QFileInfo dictionary(dictionaryFile());
    // Without words, a dictionary still present is a leftover, which rebuild removes. With words,
    // it must exist and be no older than the list.
    const bool stale = m_words.isEmpty()
                           ? dictionary.exists()
                           : !dictionary.exists() || dictionary.lastModified() < list.lastModified();
    if (stale)
        rebuild();
}

void PersonalDictionary::rebuild()
{
    // However many words arrive during a conversion, one further run is enough, since it takes all
    // of m_words as they are then.
    if (m_conversion) {
        m_rebuildAgain = true;
        return;
    }
    if (m_words.isEmpty()) {
        QFile::remove(dictionaryFile());
        emit dictionaryChanged();
        return;
    }
    // Made beside the engine's copy and renamed over it, so the engine never reads half a file.
    auto *work = new QTemporaryDir(QDir(m_engineFolder).filePath(QStringLiteral(".personal-XXXXXX")));
    if (!work->isValid() || !writeHunspellSource(work->path(), m_words)) {
        delete work;
        return;
    }
    m_conversion = new QProcess(this);
    m_conversion->setProcessChannelMode(QProcess::MergedChannels);
    const QString output = work->filePath(QStringLiteral("words.bdic"));
    connect(m_conversion, &QProcess::finished, this,
            [this, work, output](int exitCode, QProcess::ExitStatus status) {
                // The order matters: the old dictionary is removed only after the converter
                // succeeded and its output exists, because QFile::rename refuses an existing
                // target. A failed conversion leaves the old one in place.
                const bool converted = status == QProcess::NormalExit && exitCode == 0
                                       && QFileInfo(output).isFile()
                                       && (!QFileInfo::exists(dictionaryFile())
                                           || QFile::remove(dictionaryFile()))
                                       && QFile::rename(output, dictionaryFile());
                // Deletes the temporary folder with the sources; the finished dictionary has been
                // moved out by then.
                delete work;
                finishRebuild(converted);
            });
    connect(m_conversion, &QProcess::errorOccurred, this, [this, work](QProcess::ProcessError error) {
        // QProcess emits no finished signal when the program fails to start, so the cleanup is
        // done here. After a crash finished does follow, and cleaning up here too would delete the
        // folder twice.
        if (error != QProcess::FailedToStart)
            return;
        delete work;
        finishRebuild(false);
    });
    m_conversion->start(m_converter, {work->filePath(QStringLiteral("words.dic")), output});
}

void PersonalDictionary::finishRebuild(bool converted)
{
    // Deleted later because this runs inside a signal of that very process.
    m_conversion->deleteLater();
    m_conversion = nullptr;
    if (converted)
        emit dictionaryChanged();
    // The flag is cleared before the new run starts, so a word added during that run can set it
    // again.
    if (std::exchange(m_rebuildAgain, false))
        rebuild();
}
