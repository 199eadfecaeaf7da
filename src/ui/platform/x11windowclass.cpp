/*
 * Builds the WM_CLASS value once and, as a filter on the application, writes it to each window
 * without a parent when its native surface has been created. On platforms other than X11 no filter
 * is installed.
 */
#include "platform/x11windowclass.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#endif

X11WindowClass::X11WindowClass(QObject *parent, const QString &className)
    : QObject(parent)
{
    // The instance name stays as Qt gives it: RESOURCE_NAME, else the program's file name.
    QString instance = qEnvironmentVariable("RESOURCE_NAME");
    if (instance.isEmpty())
        instance = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Both strings end in NUL and the length sent counts both: "app" and "Shop" make 4 + 5 = 9
    // bytes.
    m_value = instance.toLocal8Bit() + '\0' + className.toLocal8Bit() + '\0';
}

void X11WindowClass::install(QGuiApplication &application, const QString &className)
{
#if QT_CONFIG(xcb)
    // The interface is null unless Qt runs on X11. The application owns the filter, so it lasts as
    // long as there are windows.
    if (application.nativeInterface<QNativeInterface::QX11Application>())
        application.installEventFilter(new X11WindowClass(&application, className));
#else
    Q_UNUSED(application);
    Q_UNUSED(className);
#endif
}

bool X11WindowClass::eventFilter(QObject *watched, QEvent *event)
{
#if QT_CONFIG(xcb)
    // Only now does the native window exist whose id is needed below.
    if (event->type() != QEvent::PlatformSurface
        || static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
               != QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    auto *window = qobject_cast<QWindow *>(watched);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || window->parent() || !x11)
        return false;
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(m_value.size()), m_value.constData());
#else
    Q_UNUSED(watched);
    Q_UNUSED(event);
#endif
    // False lets the event go on to the window.
    return false;
}
