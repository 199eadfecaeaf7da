#include "app/mainmenubar.h"

#include "app/windowactions.h"
#include "theme/badgemenustyle.h"

#include <QAction>
#include <QMenu>

namespace {

// Nothing stands for a separator.
using Entries = std::initializer_list<QAction *>;

} // namespace

MainMenuBar::MainMenuBar(const WindowActions &a, QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("mainMenuBar"));
    const auto fill = [this](const QString &title, Entries entries) {
        QMenu *menu = addMenu(title);
        // The update check's entry carries the same badge here as in the toolbar's menu.
        BadgeMenuStyle::install(*menu);
        for (QAction *action : entries) {
            if (action)
                menu->addAction(action);
            else
                menu->addSeparator();
        }
        return menu;
    };
    fill(tr("&File"), {a.saveConversation(), nullptr, a.savePageAsPdf(), a.print(), nullptr, a.quit()});
    fill(tr("&Edit"), {a.undo(), a.redo(), nullptr, a.cut(), a.copy(), a.paste(), a.selectAll(), nullptr,
                       a.find(), nullptr, a.settings()});
    fill(tr("&View"), {a.reload(), a.stop(), nullptr, a.zoomIn(), a.zoomOut(), a.actualSize(), nullptr,
                       a.fullScreen(), a.addressMode(), nullptr, a.compare()});
    // The services of the list, shown in turn by Control+1 to Control+9, end the Go menu.
    QMenu *go = fill(tr("&Go"), {a.back(), a.forward(), a.home(), nullptr, a.showLibrary(), nullptr});
    for (QAction *service : a.serviceKeys())
        go->addAction(service);
    fill(tr("&Help"), {a.help(), a.checkForAppUpdates(), nullptr, a.about()});
}
