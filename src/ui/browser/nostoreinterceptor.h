#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Keeps every answer from one origin out of the profile's HTTP cache, on disk or in memory;
// the origin's cookies and everything else of the profile stay as they are.
class NoStoreInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit NoStoreInterceptor(QString origin, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QString m_origin;
};
