#pragma once

#include <QList>
#include <QMenuBar>

class PageTools;

// The window's menu bar in the desktop's conventions: File, Edit, View, Go and Help. On
// macOS the application menu takes About, Settings and Quit from it.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    MainMenuBar(const PageTools &tools, QWidget *parent = nullptr);

    // The services of the list, shown in turn by Control+1 to Control+9, end the Go menu.
    void addServiceEntries(const QList<QAction *> &actions);
    // Save Conversation heads the File menu; the Library window follows Home in Go.
    void addLibraryEntries(QAction *saveConversation, QAction *showLibrary);

private:
    QMenu *m_file = nullptr;
    QMenu *m_go = nullptr;
    QAction *m_afterHome = nullptr;
};
