#pragma once

#include "theme/toolbutton.h"

#include <QTimer>

class DownloadListModel;
class QAction;

// The toolbar's downloads button: a ring around its symbol shows how far the running
// downloads are (a turning arc when their size is unknown); a click runs the window's command
// that opens the list.
class DownloadsButton : public ToolButton
{
    Q_OBJECT

public:
    DownloadsButton(DownloadListModel &list, QAction &showList, QWidget *parent = nullptr);

    // Whether the toolbar shows the button: while the list has entries.
    bool isWanted() const;

signals:
    void wantedChanged(bool wanted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onListChanged();

    DownloadListModel &m_list;
    QTimer m_turn;
    int m_turnAngle = 0;
    bool m_wanted = false;
};
