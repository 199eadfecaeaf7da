#pragma once

#include "library/savedconversation.h"

#include <QObject>

#include <functional>
#include <optional>

class ConversationLibrary;
class QWebEnginePage;

// Save Conversation: the page's conversation (its selection, else its main content) read as
// Markdown by the capture script in an isolated world of the page, then saved in the library.
class ConversationSaver : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        ConversationLibrary &library;
        // The name of the service a page address belongs to (the host where no service has it).
        std::function<QString(const QUrl &)> serviceFor;
        std::function<QDateTime()> now;
    };

    explicit ConversationSaver(Inputs inputs, QObject *parent = nullptr);

    // `done` gets the path of the file saved, or none, and whether the page had a
    // conversation to save (when none, the file could not be written). It is not called
    // when the saver or the page went away first.
    using Done = std::function<void(std::optional<QString> path, bool pageHadConversation)>;
    void save(QWebEnginePage &page, Done done);

signals:
    void saved(const QString &path);

private:
    Inputs in;
    QString m_script;
};
