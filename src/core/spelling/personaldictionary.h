#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// The user's own words ("Add to Dictionary"): a word list in the data folder, one word a line,
// and the dictionary the engine reads made from it. The engine takes no words at run time, so
// the list is converted by the engine's own converter into a dictionary of its format in the
// engine's dictionary folder; the spell checker loads it again when it is told the languages
// anew.
class PersonalDictionary : public QObject
{
    Q_OBJECT

public:
    // `engineFolder` empty: the engine's folder is not ours and no dictionary can be made.
    PersonalDictionary(QString wordList, QString engineFolder, QString converter = standardConverter(),
                       QObject *parent = nullptr);
    ~PersonalDictionary() override;

    // Whether words can be added: the engine's folder is ours and the converter is there.
    bool isAvailable() const;
    QStringList words() const { return m_words; }
    // Whether the engine's folder holds the dictionary of the words now.
    bool hasDictionary() const;

    // Adds `word` (one word: no spaces, no "/", at most 99 bytes of UTF-8) and makes the
    // dictionary again; false when the word is not one, is already there or cannot be kept.
    bool add(const QString &word);
    // At start: makes the dictionary when the list is newer than it (or it is missing).
    void rebuildIfStale();

    static bool isWord(const QString &word);
    // The converter shipped with the engine's developer tools.
    static QString standardConverter();

signals:
    // A new dictionary is in the engine's folder (or the last one went with the last word).
    void dictionaryChanged();

private:
    QString dictionaryFile() const;
    void rebuild();
    void finishRebuild(bool converted);

    QString m_wordListFile;
    QString m_engineFolder;
    QString m_converter;
    QStringList m_words;
    QProcess *m_conversion = nullptr;
    bool m_rebuildAgain = false;
};
