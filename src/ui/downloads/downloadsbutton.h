#pragma once

#include "theme/toolbutton.h"

#include <QTimer>

#include <functional>

class DownloadListModel;
class DownloadsListView;

// The toolbar's downloads button: a ring around its symbol shows how far the running
// downloads are (a turning arc when their size is unknown); a click opens the list.
class DownloadsButton : public ToolButton
{
    Q_OBJECT

public:
    // `listView` gives the list that a click opens; it is made when first wanted.
    DownloadsButton(DownloadListModel &list, std::function<DownloadsListView &()> listView,
                    QWidget *parent = nullptr);

    // Whether the toolbar shows the button: while the list has entries.
    bool isWanted() const;

signals:
    void wantedChanged(bool wanted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onListChanged();

    DownloadListModel &m_list;
    std::function<DownloadsListView &()> m_listView;
    QTimer m_turn;
    int m_turnAngle = 0;
    bool m_wanted = false;
};
