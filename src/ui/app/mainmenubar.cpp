#include "app/mainmenubar.h"

#include "app/pagetools.h"

#include <QAction>
#include <QMenu>

MainMenuBar::MainMenuBar(const PageTools &tools, QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("mainMenuBar"));
    const auto fill = [&](const QString &title, const QStringList &names) {
        QMenu *menu = addMenu(title);
        if (names.contains(QStringLiteral("home")))
            m_go = menu;
        if (names.contains(QStringLiteral("quit")))
            m_file = menu;
        for (const QString &name : names) {
            if (name.isEmpty())
                menu->addSeparator();
            else if (QAction *action = tools.action(name))
                menu->addAction(action);
        }
    };
    fill(tr("&File"),
         {QStringLiteral("savePageAsPdf"), QStringLiteral("print"), QString(), QStringLiteral("quit")});
    fill(tr("&Edit"), {QStringLiteral("undo"), QStringLiteral("redo"), QString(), QStringLiteral("cut"),
                       QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("selectAll"),
                       QString(), QStringLiteral("find"), QString(), QStringLiteral("settings")});
    fill(tr("&View"), {QStringLiteral("reload"), QStringLiteral("stop"), QString(), QStringLiteral("zoomIn"),
                       QStringLiteral("zoomOut"), QStringLiteral("actualSize"), QString(),
                       QStringLiteral("fullScreen"), QStringLiteral("addressMode")});
    fill(tr("&Go"), {QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("home")});
    fill(tr("&Help"),
         {QStringLiteral("help"), QStringLiteral("checkForAppUpdates"), QString(), QStringLiteral("about")});
}

void MainMenuBar::addServiceEntries(const QList<QAction *> &actions)
{
    m_afterHome = m_go->addSeparator();
    m_go->addActions(actions);
}

void MainMenuBar::addLibraryEntries(QAction *saveConversation, QAction *showLibrary)
{
    QAction *first = m_file->actions().value(0);
    m_file->insertAction(first, saveConversation);
    m_file->insertSeparator(first);
    if (m_afterHome) {
        m_go->insertSeparator(m_afterHome);
        m_go->insertAction(m_afterHome, showLibrary);
    } else {
        m_go->addSeparator();
        m_go->addAction(showLibrary);
    }
}
