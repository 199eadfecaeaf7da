#pragma once

#include "browser/hostzoomstore.h"

#include <QObject>
#include <QUrl>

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
class WindowActions;
class ZoomController;

// The tools around the main window's page: the downloads button and list, the find bar,
// zoom, saving as PDF and printing, the page's context menu, and what the window's edit,
// view and quit commands do.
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
        WindowActions &actions;
        DownloadCoordinator &downloads;
        const PackageResources &resources;
        QString zoomFile;
        SpellChecking *spelling = nullptr;
    };

    explicit PageTools(Inputs inputs, QObject *parent = nullptr);
    ~PageTools() override;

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

private:
    void toggleFullScreen();
    void connectCommands();
    void editCommand(int pageAction, void (*fieldCommand)(class QLineEdit *));
    void showContextMenu(const QPoint &position);
    static void nameEngineEntries(QMenu &menu, QWebEnginePage &page);
    void useWindowCommands(QMenu &menu, QWebEnginePage &page) const;
    void saveImageAs(const QUrl &image);

    Inputs in;
    HostZoomStore m_zoomStore;
    FindBar *m_findBar;
    ZoomController *m_zoom;
    mutable DownloadsListView *m_downloadsList = nullptr;
    DownloadsButton *m_downloadsButton;
    QAction *m_downloadsButtonAction;
};
