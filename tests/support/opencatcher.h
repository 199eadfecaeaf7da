#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Catches what the application hands to the desktop to open: register it with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open").
class OpenCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);
};
