#pragma once

#include "permissions/useractivation.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <optional>

class QWebEnginePage;

// Which pages the user has just clicked or typed into, from the real input events of the
// application: a script's click() makes none. What a page may do only on a gesture (capture
// the screen, download, open a pop-up) asks here.
class UserGestures : public QObject
{
    Q_OBJECT

public:
    explicit UserGestures(QObject *parent = nullptr);
    ~UserGestures() override;

    // `page` is followed: its gesture is reset when it shows another document.
    void watch(QWebEnginePage *page);
    bool hasGesture(const QWebEnginePage *page) const;
    // When the page's gesture was made, while it lasts: what came on one gesture shares it.
    std::optional<qint64> gestureTime(const QWebEnginePage *page) const;
    // When the user last clicked or typed into the page's document, however long ago.
    std::optional<qint64> lastInputTime(const QWebEnginePage *page) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 now() const { return m_clock.elapsed(); }

    QHash<const QWebEnginePage *, UserActivation> m_pages;
    QElapsedTimer m_clock;
};
