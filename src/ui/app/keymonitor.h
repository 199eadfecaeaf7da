#pragma once

#include <QObject>

// Sees every key press of the application before the focused control does, and turns
// Control+Shift+U into a request to toggle URL mode; that key press goes no further.
class KeyMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void toggleURLMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
