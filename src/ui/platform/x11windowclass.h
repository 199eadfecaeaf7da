#pragma once

#include <QObject>
#include <QString>

class QGuiApplication;

// Gives every top-level window on X11 the class `className` (its WM_CLASS), by which the shell
// matches it to the desktop entry's StartupWMClass: Qt names the class after the application
// ("Nimbrel"), which names no entry. Set as each native window is made, before it is mapped.
// Nothing happens on other window systems.
class X11WindowClass : public QObject
{
    Q_OBJECT

public:
    static void install(QGuiApplication &application, const QString &className);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    X11WindowClass(QObject *parent, const QString &className);

    QByteArray m_value; // instance name, NUL, class name, NUL
};
