#pragma once

#include <QString>

// Which web engine runs the pages: Qt WebEngine's version and the Chromium it is built on.
// Chat services are built for current browsers; on an engine much older than theirs their
// layouts and scripts break, and this is what the program says about it.
struct WebEngineVersion
{
    QString qtWebEngine; // "6.10.2"
    QString chromium;    // "134.0.6998.208"

    // The first Chromium release that runs what current chat front ends use: CSS nesting and
    // URL.canParse (120) with :has(), container queries, Popover, color-mix(), View Transitions,
    // Object.groupBy and Promise.withResolvers before it. Qt WebEngine 6.4 is built on 102 and
    // runs 6 of the 33 features of bench/webfeatures; 6.8 (122) runs 27.
    static constexpr int servicesExpectChromium = 120;

    // The major release of `chromium`; 0 when it is not a version.
    int chromiumMajor() const;
    // An engine known to be older than the services expect (an unknown one is not).
    bool olderThanServicesExpect() const;
    // "Web engine: Qt WebEngine 6.10.2 (Chromium 134.0.6998.208)"
    QString line() const;

    // The notice of an engine older than the services expect: what may not work, and where a
    // newer engine comes from.
    static QString olderNoticeTitle();
    QString olderNoticeText() const;
    // The README's section on the web engine.
    static inline const QString readmeSection = QStringLiteral("the-web-engine");
};
