#pragma once

#include "library/libraryview.h"
#include "theme/dialogthemecolors.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ConversationLibrary;
class ConversationSaver;
class QLabel;
class QMainWindow;
class QTimer;
class QWebEngineView;

// What the library's two commands of the main window do: Save Conversation saves what the
// shown page holds, Library opens the Library window.
class LibraryCommands : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        QMainWindow &window;
        QWebEngineView &browser;
        ConversationLibrary &library;
        std::function<DialogThemeColors()> colors; // the dialog theme's, as they are now
        std::function<QString(const QUrl &)> serviceFor;
        std::function<void(const QUrl &)> openOriginal;
    };

    explicit LibraryCommands(Inputs inputs, QObject *parent = nullptr);

    ConversationSaver &saver() const { return *m_saver; }
    // The Library window, once it has been opened.
    LibraryView *view() const { return m_view; }

    void saveConversation();
    void showLibrary();

signals:
    // A Save Conversation ended: the file's path, or empty when nothing was saved.
    void saveEnded(const QString &path);

private:
    void showNotice(const QString &text);

    Inputs in;
    ConversationSaver *m_saver;
    QPointer<LibraryView> m_view;
    QLabel *m_notice;
    QTimer *m_noticeHide;
};
