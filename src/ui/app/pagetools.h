#pragma once

#include "browser/hostzoomstore.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QUrl>

#include <functional>

class AppState;
class DownloadCoordinator;
class DownloadsButton;
class DownloadsListView;
class FindBar;
class MainWindowController;
class PackageResources;
class QAction;
class QMenu;
class QMainWindow;
class QPrinter;
class QWebEnginePage;
class QWebEngineView;
class SpellChecking;
class ToolbarView;
class ZoomController;

// The tools around the main window's page: the downloads button and list, the find bar,
// zoom, saving as PDF and printing, the page's context menu, and the menu bar with its
// shortcuts. Every command is a named action here.
class PageTools : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        QMainWindow &window;
        QWebEngineView &browser;
        MainWindowController &controller;
        ToolbarView &toolbar;
        DownloadCoordinator &downloads;
        const PackageResources &resources;
        QString zoomFile;
        QUrl helpPage;
        SpellChecking *spelling = nullptr;
    };

    explicit PageTools(Inputs inputs, QObject *parent = nullptr);
    ~PageTools() override;

    // The action named `name` ("find", "zoomIn", "savePageAsPdf", …), or none.
    QAction *action(const QString &name) const;
    FindBar &findBar() const { return *m_findBar; }
    ZoomController &zoom() const { return *m_zoom; }
    DownloadsButton &downloadsButton() const { return *m_downloadsButton; }
    // The downloads list, made the first time it is wanted (it is not needed at start).
    DownloadsListView &downloadsList() const;
    // Whether the toolbar shows the downloads button now.
    bool isDownloadsButtonShown() const;

    void savePageAsPdf();
    void print();
    // Whether quitting goes ahead: asked while a download runs.
    bool confirmQuit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggleFullScreen();
    QAction *add(const QString &name, const QString &text, QList<QKeySequence> keys,
                 std::function<void()> run);
    void makeActions();
    void keepActionsCurrent();
    void editCommand(int pageAction, void (*fieldCommand)(class QLineEdit *));
    void showContextMenu(const QPoint &position);
    static void nameEngineEntries(QMenu &menu, QWebEnginePage &page);
    void saveImageAs(const QUrl &image);

    Inputs in;
    HostZoomStore m_zoomStore;
    FindBar *m_findBar;
    ZoomController *m_zoom;
    mutable DownloadsListView *m_downloadsList = nullptr;
    DownloadsButton *m_downloadsButton;
    QAction *m_downloadsButtonAction;
    QHash<QString, QAction *> m_actions;
};
