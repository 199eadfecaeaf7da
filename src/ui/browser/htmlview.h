#pragma once

#include "browser/linkdestination.h"

#include <QWebEngineView>

#include <functional>

// A web view that shows an HTML text of ours on a transparent background and sends the
// links chosen in it where its policy says.
class HtmlView : public QWebEngineView
{
    Q_OBJECT

public:
    HtmlView(LinkDestination::Policy policy, std::function<void(const QUrl &)> openInMainBrowser,
             QWidget *parent = nullptr);

    // Loads `html` unless it is what the view shows already.
    void showHtml(const QString &html);
    QString lastHTML() const { return m_lastHTML; }

private:
    class LinkFilterPage;

    void follow(const QUrl &url, LinkDestination::Where where);

    std::function<void(const QUrl &)> m_openInMainBrowser;
    QString m_lastHTML;
};
