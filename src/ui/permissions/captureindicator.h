#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include "permissions/sitepermission.h"
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// Says, in the toolbar, which service is using the microphone, the camera or the screen right
// now, whether its page is shown or not, with Stop. Stop ends the page's captures; a page that
// does not confirm that at once is loaded anew, so no capture outlives the user's Stop.
class CaptureIndicator : public QWidget
{
    Q_OBJECT

public:
    // `serviceName` names the service an origin belongs to.
    explicit CaptureIndicator(std::function<QString(const QUrl &origin)> serviceName,
                              QWidget *parent = nullptr);

    void add(QWebEnginePage *page, const QUrl &origin, SitePermission capture);
    // The page's documents ended their captures themselves.
    void ended(QWebEnginePage *page);

    QString text() const;
    QPushButton *stopButton() const { return m_stop; }
    static constexpr int stopGraceMs = 1000;

signals:
    // Shown or hidden: the toolbar keeps its place only while something is captured.
    void wantedChanged(bool wanted);

private:
    struct Capture
    {
        QPointer<QWebEnginePage> page;
        QUrl origin;
        SitePermission capture;
    };

    void stop();
    void refresh();

    std::function<QString(const QUrl &)> m_serviceName;
    QList<Capture> m_captures;
    QList<QPointer<QWebEnginePage>> m_stopping;
    QLabel *m_label;
    QPushButton *m_stop;
    bool m_wanted = false;
};
