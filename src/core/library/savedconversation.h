#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One conversation as the library keeps it: a Markdown file whose front matter records where
// it came from. The file is the record; everything else about it (the index) is derived.
struct SavedConversation
{
    QString title;
    QString service;
    QUrl address;
    QDateTime time; // when it was saved, UTC
    QString markdown;

    bool operator==(const SavedConversation &) const = default;

    // The file's bytes: front matter ("title", "service", "address", "time" as double-quoted
    // strings, so that no page title can end the header or add keys), a blank line, then
    // the Markdown, ending in one newline.
    QByteArray toFile() const;
    // A file read back. A file without front matter (one the user wrote or edited) is still
    // a conversation: all of it is the Markdown, and the title is `fallbackTitle`.
    static SavedConversation fromFile(const QByteArray &bytes, const QString &fallbackTitle);
};

// The file name a conversation is first saved under: its date, then its title made into a
// safe file name ("2026-12-19 Sorting a list.md").
QString conversationFileName(const SavedConversation &conversation);

// Whether a file of the library folder is a conversation: a visible ".md" file. Temporary
// files of an interrupted save have other names and are never read.
bool isConversationFileName(const QString &fileName);

// The address that identifies a conversation: the page's address without its fragment, so
// that a link to one message of it saves over the same file.
QUrl conversationAddress(const QUrl &pageAddress);
