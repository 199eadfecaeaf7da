// Saves conversations into a library without end, as the program does, until it is killed:
// the crash test kills it at arbitrary moments. Each body ends with the checksum of what is
// above it, so a half-written file shows. Usage: librarywriter FOLDER INDEX SEED
#include "library/conversationlibrary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    ConversationLibrary library(args.at(1), args.at(2));
    QRandomGenerator random(args.at(3).toUInt());
    for (int round = 0;; ++round) {
        SavedConversation conversation;
        const int which = int(random.bounded(5));
        conversation.title = QStringLiteral("Conversation %1").arg(which);
        conversation.service = QStringLiteral("Crash Chat");
        conversation.address = QUrl(QStringLiteral("https://chat.test/c/%1").arg(which));
        conversation.time = QDateTime::currentDateTimeUtc();
        // Up to about a megabyte, so that kills land inside writes too.
        QString body;
        const int lines = int(random.bounded(20000));
        for (int i = 0; i < lines; ++i)
            body += QStringLiteral("round %1 line %2 with some words to index\n").arg(round).arg(i);
        const QByteArray sum = QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toHex();
        conversation.markdown = body + QStringLiteral("END ") + QString::fromLatin1(sum);
        if (!library.save(conversation))
            return 1;
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}
