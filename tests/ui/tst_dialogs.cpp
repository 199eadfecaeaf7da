/*
 * Shows the application's dialogs as real windows, drives them with clicks, keys and page scripts,
 * and checks what they display, store and hand on. Addresses a dialog opens arrive either in
 * m_opened, through m_openInBrowser, or in a DesktopCatcher registered as a URL handler. The
 * settings and consent tests each open a profile of their own, so a value stored by one cannot
 * reach another. Pages and server answers come asynchronously, so their results are polled with a
 * time limit. Colours are judged from grabbed pixels or computed styles.
 */
#include "analytics/analyticsconsentview.h"
#include "analytics/analyticsmanager.h"
#include "theme/symbolicon.h"
#include "browser/htmlview.h"
#include "browser/keptpages.h"
#include "buildconfig.h"
#include "managerstack.h"
#include "notifications/notificationsview.h"
#include "notifications/pushdevicemanager.h"
#include "notifications/secretstore.h"
#include "pagescript.h"
#include "permissions/permissionprompt.h"
#include "platform/httpclient.h"
#include "platform/preferences.h"
#include "settings/abouttext.h"
#include "settings/aboutview.h"
#include "settings/settingsmanager.h"
#include "settings/settingsview.h"
#include "spelling/enginedictionaries.h"
#include "spelling/spellinglanguages.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "theme/dialogpalette.h"
#include "theme/thememanager.h"
#include "theme/windowappearance.h"
#include "updates/whatsnewview.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QImage>
#include <QClipboard>
#include <QDesktopServices>
#include <QListWidget>
#include <QLocale>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <qcorotask.h>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QToolButton>

// Catches the addresses handed to the desktop for a scheme.
class DesktopCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival and compared as a whole list, so an unexpected extra address fails
    // a test as much as a wrong one.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls the handler by its name through the meta-object system, so this must
    // stay a slot called "open" that takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

// Qt Test runs the private slots of one instance, so the members live through the whole run and
// only m_opened is emptied between tests. A slot ending in _data supplies the rows for the slot of
// the same name without that ending. Members are initialised in declaration order, and several of
// them are built from earlier ones.
class TestDialogs : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Built from m_network, so it must be declared after it. It is then also destroyed first.
    HttpClient m_http{m_network};
    TestProfile m_profile;
    // Opened inside m_profile, which therefore has to be declared, and so constructed, before it.
    std::unique_ptr<Preferences> m_preferences = m_profile.openPreferences();
    AnalyticsManager m_analytics{QStringLiteral("1_rel"), std::nullopt};
    // What the dialogs asked the browser to open, in order.
    QList<QUrl> m_opened;
    // Stands in for the browser in the dialogs under test: an address is only noted down, so
    // nothing is really opened and the tests can compare the list.
    const OpenInBrowser m_openInBrowser = [this](const QUrl &address) { m_opened << address; };
    // Derived from a default-constructed theme. Tests that depend on a shipped theme's colours ask
    // a ThemeManager for them instead.
    const DialogThemeColors m_colors = dialogColorsFor(ThemeJSON());
    const PackageResources m_resources = PackageResources::forRunningApplication();
    // Captures this and reads m_resources at each call, so a dialog given this function must not
    // outlive the test object.
    const std::function<QIcon(const QString &)> m_symbols = [this](const QString &name) {
        return symbolIcon(m_resources, name);
    };

    // A symbol is drawn, not a character of the font, which may not have the glyph.
    static bool showsADrawnSymbol(const QAbstractButton *button)
    {
        // Both halves are needed: a button that shows a font character fails on its text even if
        // it also has an icon, and an icon that yields no pixmap at 16x16 fails although the text
        // is empty.
        return button->text().isEmpty() && !button->icon().pixmap(16, 16).isNull();
    }

    // Whether the button draws a frame: the middle of its left edge differs from just inside it.
    static bool drawsABorder(QWidget *button)
    {
        // Half way down, the left edge is clear of rounded corners. Column 0 lies on a frame if
        // there is one and column 4 inside it, so a button drawn without a frame gives the same
        // colour twice.
        const QImage shot = button->grab().toImage();
        const int y = shot.height() / 2;
        return shot.pixelColor(0, y) != shot.pixelColor(4, y);
    }

    // How far the symbol of `button` stands out from what is drawn behind it, as the window
    // shows it now: the contrast between the colour most of the button shows and the pixel of
    // its middle (away from any frame) farthest from that colour.
    static double symbolContrast(QToolButton *button)
    {
        // The window is grabbed, not the button alone, so that whatever lies behind a transparent
        // button is part of the picture.
        QWidget *window = button->window();
        const QImage shot =
            window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size())).toImage();
        // Counts each colour in the picture. The most frequent one is taken as the backdrop, which
        // relies on the symbol covering fewer pixels than the surface around it.
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        const QColor backdrop = QColor::fromRgb(
            std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](const auto &a, const auto &b) {
                return a.second < b.second;
            })->first);
        const auto toTheme = [](const QColor &c) { return ThemeColor{c.redF(), c.greenF(), c.blueF(), 1}; };
        // Half the icon's size, centred. With a 16x16 icon in a 28x28 picture this is 8x8 pixels
        // starting at (28 - 8) / 2 = 10, so columns and rows 10 to 17 are looked at and a frame at
        // the edge cannot pass for the symbol.
        const QSize inner = button->iconSize() / 2;
        const QRect middle(QPoint((shot.width() - inner.width()) / 2, (shot.height() - inner.height()) / 2),
                           inner);
        // 1 is the contrast of two equal colours, so a button whose symbol cannot be seen at all
        // returns 1, the lowest value there is.
        double farthest = 1;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                farthest = std::max(farthest,
                                    contrastRatio(toTheme(shot.pixelColor(x, y)), toTheme(backdrop)));
        return farthest;
    }

    // Where the contrast of the symbol of `button` is below 3:1 (the least for a control's
    // graphics): at rest, under the pointer and held down, with real mouse events.
    static QStringList statesWithAFadedSymbol(QToolButton *button)
    {
        // Failures are collected as text instead of being asserted here: QVERIFY returns without a
        // value, which a function returning a list cannot do, and the caller can report every
        // faded state in one message. A tooltip "Copy" with a contrast of 2.5 at rest would give
        // "Copy at rest (2.50:1)".
        QStringList faded;
        const auto check = [&](const QString &state) {
            const double contrast = symbolContrast(button);
            if (contrast < 3.0)
                faded
                    << QStringLiteral("%1 %2 (%3:1)").arg(button->toolTip(), state).arg(contrast, 0, 'f', 2);
        };
        // Parks the pointer in the window's corner first, so that a button still hovered from an
        // earlier check is not measured as being at rest. The short wait lets the leave event and
        // the repaint happen.
        QTest::mouseMove(button->window(), QPoint(1, 1));
        QTest::qWait(50);
        check(QStringLiteral("at rest"));
        // Without the wait for underMouse the next check could measure the resting look and pass.
        // If the pointer never arrives, that is noted as a failure of its own and the remaining
        // states are still checked.
        QTest::mouseMove(button);
        if (!QTest::qWaitFor([button] { return button->underMouse(); }, 2000))
            faded << button->toolTip() + QStringLiteral(": the pointer did not reach it");
        check(QStringLiteral("under the pointer"));
        QTest::mousePress(button, Qt::LeftButton);
        check(QStringLiteral("held down"));
        // Let go away from it: nothing is clicked.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
        return faded;
    }

    QString pageText(WhatsNewView &view)
    {
        // toPlainText answers through a callback, so the event loop is run until it has come or 5
        // seconds are over. "(no answer)" is text no test expects, which keeps a silent page
        // distinct from an empty one and lets the polling callers simply try again.
        QString text;
        bool done = false;
        view.webView()->page()->toPlainText([&](const QString &t) {
            text = t;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            return QStringLiteral("(no answer)");
        return text;
    }

private slots:
    // Qt Test calls this before each test function and each data row. The tests compare the
    // complete list, so addresses left from an earlier one would make them fail.
    void init() { m_opened.clear(); }

    void whatsNewPagesThroughTheArchive()
    {
        // Page 0 is the current notes, passed in as a string. The older button then walks through
        // context.archives in order, so only the archived pages involve the server.
        TestHttpServer server;
        QVERIFY(server.start());
        server.setResponse(QStringLiteral("/archive/one.html"),
                           TestHttpServer::html("<p>first archived</p>"));
        // The byte 0xE9 opens a three-byte sequence in UTF-8 and nothing follows it, so the text
        // cannot be decoded. The failure under test thus lies in the content of an answer, not in
        // a missing one.
        server.setResponse(QStringLiteral("/archive/two.html"),
                           TestHttpServer::html("caf\xe9")); // not UTF-8: unusable
        WhatsNewContext context;
        context.isAppUpdate = true;
        context.hasAppUpdate = true;
        context.availableAppVersion = QStringLiteral("0.76.0");
        context.archives = {
            {server.url(QStringLiteral("/archive/one.html")), QStringLiteral("Nimbrel 0.75")},
            {server.url(QStringLiteral("/archive/two.html")), QStringLiteral("Nimbrel 0.74")}};
        bool updated = false;
        WhatsNewView view({m_openInBrowser, m_http, QString(), m_colors,
                           QStringLiteral("<p>current notes</p>"), QStringLiteral(NIMBREL_VERSION),
                           m_symbols},
                          context, [&] { updated = true; });
        view.show();
        // The status line must show the available version from the context, 0.76.0, and not
        // NIMBREL_VERSION, which the view is also given.
        QCOMPARE(view.size(), QSize(560, 500));
        QCOMPARE(view.pageTitle(), QStringLiteral("What's New \u2013 Nimbrel"));
        QCOMPARE(view.statusLabel()->text(), QStringLiteral("Version 0.76.0"));
        QCOMPARE(view.buttons().size(), 2);
        QCOMPARE(view.buttons().at(0)->text(), QStringLiteral("Cancel"));
        QVERIFY(view.buttons().at(1)->isDefault());
        // The view opens on the newest page, so there is nothing newer to go to and only the older
        // button can be used.
        QVERIFY(!view.newerButton()->isEnabled());
        QVERIFY(showsADrawnSymbol(view.olderButton()));
        QVERIFY(showsADrawnSymbol(view.newerButton()));
        QVERIFY(drawsABorder(view.olderButton()));
        QVERIFY(drawsABorder(view.newerButton()));
        // The page loads its HTML asynchronously, so its text is asked for repeatedly. Title,
        // status line and buttons are compared directly, as they are set without waiting for the
        // page.
        QTRY_COMPARE_WITH_TIMEOUT(pageText(view), QStringLiteral("current notes"), 10000);

        view.olderButton()->click();
        QCOMPARE(view.pageTitle(), QStringLiteral("Nimbrel 0.75"));
        QVERIFY(view.statusLabel()->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(pageText(view), QStringLiteral("first archived"), 10000);
        // The current notes needed no request, so the first one the server saw is for one.html. It
        // has to carry a query that starts with "ts=".
        QVERIFY(server.requests().first().query.startsWith(QLatin1String("ts=")));

        view.olderButton()->click();
        // The second archive is the last, so the older button is switched off there even though
        // that page cannot be shown.
        QVERIFY(!view.olderButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(pageText(view), QStringLiteral("Archive could not be loaded."), 20000);
        // Back to the newer page first: until it shows, the failure text on screen is still the
        // one from before, and a check right after the next click would pass on that.
        view.newerButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(pageText(view), QStringLiteral("first archived"), 10000);
        view.olderButton()->click(); // shown again from the cache, not asked again
        QTRY_COMPARE_WITH_TIMEOUT(pageText(view), QStringLiteral("Archive could not be loaded."), 20000);
        // Both archived pages were shown twice but asked for once. This covers the unusable one
        // too: a failed page is remembered like a good one and not fetched again.
        QCOMPARE(server.requestCount(QStringLiteral("/archive/two.html")), 1);
        QCOMPARE(server.requestCount(QStringLiteral("/archive/one.html")), 1);

        // Clicked while an archived page is showing: the update button works from any page reached
        // here, calls the callback and closes the dialog as accepted.
        view.buttons().at(1)->click();
        QVERIFY(updated);
        QCOMPARE(view.result(), int(QDialog::Accepted));
    }

    void whatsNewLinksLeaveForTheBrowser()
    {
        // With isSiteListUpdate alone there is nothing to install, so the dialog has a single
        // "Close" button and the update callback can be left empty.
        WhatsNewContext context;
        context.isSiteListUpdate = true;
        WhatsNewView view({m_openInBrowser, m_http, QString(), m_colors,
                           QStringLiteral("<a id=web href='https://example.com/news'>web</a>"),
                           QStringLiteral(NIMBREL_VERSION), m_symbols},
                          context, {});
        view.show();
        QCOMPARE(view.pageTitle(), QStringLiteral("Service List \u2013 Up to Date"));
        QCOMPARE(view.buttons().size(), 1);
        QCOMPARE(view.buttons().first()->text(), QStringLiteral("Close"));
        QVERIFY(!view.olderButton()); // no archives, no paging
        // Created before the click, since a spy records only the signals emitted after it exists.
        QSignalSpy finished(&view, &QDialog::finished);
        QTRY_COMPARE_WITH_TIMEOUT(pageText(view), QStringLiteral("web"), 10000);
        // A plain link navigates in the same page, so a click made by script is enough, unlike a
        // "_blank" link. The dialog has to pass the address on and then finish by itself.
        view.webView()->page()->runJavaScript(QStringLiteral("document.getElementById('web').click()"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/news"))});
    }

    // A "_blank" link arrives as a new-window request, which the engine grants only to a user
    // gesture: a real mouse click.
    void whatsNewBlankLinksFollowTheLinkRule()
    {
        // Registered for "mailto" so that the link ends up here instead of starting a mail
        // program.
        DesktopCatcher mail;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
        // The handler registration is global. The guard also runs when a failed check returns
        // early, and since it is declared after the catcher it takes the handler off before that
        // object is destroyed.
        const auto unregister = qScopeGuard(
            [] { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); });
        WhatsNewContext context;
        context.isSiteListUpdate = true;
        // Filled in for both %1 marks by the one arg call below. The leading space separates it
        // from the href before it, and the fixed block size gives each link a surface of 240x40
        // pixels for the mouse to hit.
        const QString block = QStringLiteral(" target=_blank style='display:block;width:240px;height:40px'");
        WhatsNewView view({m_openInBrowser, m_http, QString(), m_colors,
                           QStringLiteral("<a id=mail href='mailto:help@nimbrel.example'%1>mail</a>"
                                          "<a id=web href='https://example.com/blank'%1>web</a>")
                               .arg(block),
                           QStringLiteral(NIMBREL_VERSION), m_symbols},
                          context, {});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE_WITH_TIMEOUT(pageText(view), QStringLiteral("mail\nweb"), 10000);
        QTest::qWait(300);
        QSignalSpy finished(&view, &QDialog::finished);
        // Mouse events have to go to the view's focus proxy, the child widget that passes input to
        // the page; sent to the view itself they would not reach it. An element that is not found
        // in time gives false, so the QVERIFY around the call reports it.
        const auto click = [&view](const char *id) {
            QWidget *target = view.webView()->focusProxy();
            const std::optional<QPoint> at = elementCentre(*view.webView()->page(), QLatin1String(id), 5000);
            if (!at)
                return false;
            QTest::mouseMove(target, *at);
            QTest::mouseClick(target, Qt::LeftButton, {}, *at);
            return true;
        };

        QVERIFY(click("mail"));
        QTRY_COMPARE_WITH_TIMEOUT(mail.opened,
                                  (QList<QUrl>{QUrl(QStringLiteral("mailto:help@nimbrel.example"))}), 5000);
        QVERIFY(view.isVisible()); // a mail link leaves the dialog open
        QVERIFY(click("web"));
        QVERIFY(finished.wait(5000));
        // The list holds the web address alone, which also shows that the mail link went to the
        // desktop only and not to the browser callback as well.
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/blank"))});
    }

    // Real clicks: a "_blank" link opens only on a user gesture.
    void htmlViewSendsLinksWhereItsPolicySays()
    {
        // Three links, three outcomes: the "_blank" one goes to the desktop, the plain https one
        // to the callback, and the file one nowhere. Catching https keeps the first from starting
        // a real browser.
        DesktopCatcher desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
        QList<QUrl> inApp;
        HtmlView view(LinkDestination::Policy::notificationBody, [&](const QUrl &url) { inApp << url; });
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        // With no body margin and each link 50 pixels high, the rows start at 0, 50 and 100. The
        // clicks below at y = 25, 75 and 125 therefore hit the middle of the first, second and
        // third link.
        view.showHtml(QStringLiteral(
            "<body style='margin:0'>"
            "<a target=_blank href='https://out.example/p' style='display:block;height:50px'>out</a>"
            "<a href='https://in.example/p' style='display:block;height:50px'>in</a>"
            "<a href='file:///etc/hostname' style='display:block;height:50px'>file</a></body>"));
        QVERIFY(loaded.wait(10000));
        // lastHTML gives back the text just shown. That nothing is reloaded can only be seen from
        // loadFinished staying away, so the wait is expected to run out.
        view.showHtml(view.lastHTML()); // the same text: not loaded again
        QVERIFY(!loaded.wait(500));
        const QUrl shown = view.url();
        QTRY_VERIFY(view.focusProxy());
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(20, 25));
        QTRY_COMPARE_WITH_TIMEOUT(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://out.example/p"))},
                                  5000);
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(20, 75));
        QTRY_COMPARE_WITH_TIMEOUT(inApp, QList<QUrl>{QUrl(QStringLiteral("https://in.example/p"))}, 5000);
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(20, 125));
        // The file link should have no effect, so there is no signal to wait for. The pause gives
        // a wrong opening time to show up before the counts are compared.
        QTest::qWait(500);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(inApp.size(), 1);
        QCOMPARE(view.url(), shown); // no link changed the page
    }

    void settingsKeepWhatTheyDoNotShow()
    {
        // "ocean" and the lower-case "on" are values the dialog has no control for. Pressing OK
        // without touching anything must write them back unchanged and not replace them with what
        // the controls happen to show.
        TestProfile profile;
        SettingsManager settings(profile.folders());
        AppSettings odd = settings.settings();
        odd.DialogTheme = QStringLiteral("ocean");
        odd.AllowSiteListUpdates = QStringLiteral("on");
        settings.update(odd);
        bool privacyOpened = false;
        SettingsView view(settings, m_analytics, m_colors, [&] { privacyOpened = true; });
        view.show();
        QCOMPARE(view.width(), 400);
        QCOMPARE(view.dialogTheme()->currentIndex(), -1); // matches no entry: nothing selected
        QVERIFY(!view.siteListSwitch()->isChecked());     // "on" is not "On"
        QCOMPARE(view.windowTheme()->checkedButton()->text(), QStringLiteral("System"));
        view.okButton()->click();
        QCOMPARE(settings.settings(), odd);

        SettingsView again(settings, m_analytics, m_colors, [&] { privacyOpened = true; });
        again.show();
        // Changes made in the controls go into the draft only. The draft reads "Dark" and "Off"
        // while the stored settings still equal odd after the privacy button, so leaving that way
        // drops the draft.
        again.analyticsSwitch()->click();
        again.windowTheme()->buttons().at(2)->click();
        QCOMPARE(again.draft().AppTheme, QStringLiteral("Dark"));
        QCOMPARE(again.draft().AnalyticsEnabled, QStringLiteral("Off"));
        again.privacyButton()->click(); // leaves without saving
        QVERIFY(privacyOpened);
        QCOMPARE(settings.settings(), odd);

        // An empty callback means there is nowhere to go, so the button is hidden rather than left
        // without effect.
        SettingsView standalone(settings, m_analytics, m_colors, {});
        QVERIFY(standalone.privacyButton()->isHidden());
    }

    void keptServicesLimitIsASetting()
    {
        TestProfile profile;
        SettingsManager settings(profile.folders());
        SettingsView view(settings, m_analytics, m_colors, {});
        view.show();
        // The limit is edited as a number but stored as text: two Up presses from the default have
        // to give the string "6" after OK.
        QSpinBox *kept = view.keptServices();
        QCOMPARE(kept->value(), KeptPagesLimits::defaultKeepLimit);
        kept->setFocus();
        QTest::keyClick(kept, Qt::Key_Up);
        QTest::keyClick(kept, Qt::Key_Up);
        view.okButton()->click();
        QCOMPARE(settings.settings().KeepServicesOpen, std::optional(QStringLiteral("6")));

        // Its bounds hold whatever the file says.
        AppSettings huge = settings.settings();
        huge.KeepServicesOpen = QStringLiteral("90");
        settings.update(huge);
        SettingsView again(settings, m_analytics, m_colors, {});
        again.show();
        // The stored 90 is cut to the maximum when the box is filled, and one more Up press does
        // not go past it, so the bound holds for both the file and the keyboard.
        QCOMPARE(again.keptServices()->value(), KeptPagesLimits::maxKeepLimit);
        QTest::keyClick(again.keptServices(), Qt::Key_Up);
        QCOMPARE(again.keptServices()->value(), KeptPagesLimits::maxKeepLimit);
    }

    // The locale's languages are shown ticked until the user chooses; the choice and the
    // switch are stored on "OK" only.
    void spellingChoice()
    {
        TestProfile profile;
        SettingsManager settings(profile.folders());
        SettingsView view(settings, m_analytics, m_colors, {});
        view.show();
        QListWidget *languages = view.spellingLanguages();
        QVERIFY(languages->count() >= 10);
        // Takes the list as an argument because the second dialog's list is searched as well. Rows
        // are found by the code in Qt::UserRole, not by their text, which is the language's own
        // name. A code that is not listed gives null, so the two codes used later are verified
        // first.
        const auto itemIn = [](QListWidget *list, const QString &code) -> QListWidgetItem * {
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toString() == code)
                    return list->item(row);
            }
            return nullptr;
        };
        const auto item = [&](const QString &code) { return itemIn(languages, code); };
        QVERIFY(item(QStringLiteral("de-DE")) && item(QStringLiteral("fr-FR")));
        QCOMPARE(item(QStringLiteral("de-DE"))->text(), QStringLiteral("Deutsch (Deutschland)"));
        // The expected ticks are worked out from this machine's interface languages and installed
        // dictionaries, so the test does not depend on where it runs. Comparing every row also
        // catches a language ticked that should not be.
        const QStringList locale = SpellingLanguages::forLocale(
            QLocale::system().uiLanguages(),
            SpellingLanguages::installedIn(EngineDictionaries::current().path));
        for (int row = 0; row < languages->count(); ++row) {
            QListWidgetItem *entry = languages->item(row);
            QCOMPARE(entry->checkState() == Qt::Checked,
                     locale.contains(entry->data(Qt::UserRole).toString()));
        }
        QVERIFY(view.spellingSwitch()->isChecked());

        // Clears whatever the locale had ticked, so the stored result depends only on the next two
        // lines. French is ticked before German, yet "de-DE,fr-FR" is expected: the order of
        // ticking does not show in the setting.
        for (const QString &code : locale)
            item(code)->setCheckState(Qt::Unchecked);
        item(QStringLiteral("fr-FR"))->setCheckState(Qt::Checked);
        item(QStringLiteral("de-DE"))->setCheckState(Qt::Checked);
        // Still unset before OK. After OK only the languages are stored, while SpellCheck stays
        // empty because its switch was not touched.
        QCOMPARE(settings.settings().SpellCheckLanguages, std::nullopt);
        view.okButton()->click();
        QCOMPARE(settings.settings().SpellCheckLanguages, std::optional(QStringLiteral("de-DE,fr-FR")));
        QCOMPARE(settings.settings().SpellCheck, std::nullopt);

        SettingsView again(settings, m_analytics, m_colors, {});
        again.show();
        // The stored choice now replaces the locale's languages: en-US is not ticked, even where
        // the system runs in American English.
        QCOMPARE(itemIn(again.spellingLanguages(), QStringLiteral("de-DE"))->checkState(), Qt::Checked);
        QCOMPARE(itemIn(again.spellingLanguages(), QStringLiteral("en-US"))->checkState(), Qt::Unchecked);
        // Switching spell checking off disables the list but must not empty it, so the chosen
        // languages are still there when it is switched on again.
        QTest::mouseClick(again.spellingSwitch(), Qt::LeftButton);
        QVERIFY(!again.spellingLanguages()->isEnabled());
        again.okButton()->click();
        QCOMPARE(settings.settings().SpellCheck, std::optional(QStringLiteral("Off")));
        QCOMPARE(settings.settings().SpellCheckLanguages, std::optional(QStringLiteral("de-DE,fr-FR")));
    }

    void consentReturnEnables()
    {
        TestProfile profile;
        SettingsManager settings(profile.folders());
        // Starts from an explicit "Off", so the "On" read after the dialog can only come from
        // accepting it, not from a default.
        AppSettings off = settings.settings();
        off.AnalyticsEnabled = QStringLiteral("Off");
        settings.update(off);
        auto preferences = profile.openPreferences();
        AnalyticsConsentView view(settings, m_analytics, *preferences, m_openInBrowser, m_colors,
                                  QUrl(QStringLiteral("https://c.example/p.html#usagedata")),
                                  [](const QString &) { return QIcon(); });
        view.show();
        QCOMPARE(view.width(), 440);
        // Return goes to the dialog itself, not to a button, and must count as agreement: setting
        // switched on, question marked as shown, dialog accepted.
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(view.result(), int(QDialog::Accepted));
        QCOMPARE(settings.settings().AnalyticsEnabled, QStringLiteral("On"));
        QCOMPARE(preferences->boolValue(PreferenceKeys::analyticsConsentShown), std::optional(true));

        // A second, empty profile is needed because the first now records the question as shown.
        // After the privacy button that preference must have no value at all, which differs from a
        // stored false.
        TestProfile fresh;
        SettingsManager freshSettings(fresh.folders());
        auto freshPreferences = fresh.openPreferences();
        AnalyticsConsentView second(freshSettings, m_analytics, *freshPreferences, m_openInBrowser, m_colors,
                                    QUrl(QStringLiteral("https://c.example/p.html#usagedata")),
                                    [](const QString &) { return QIcon(); });
        second.show();
        second.privacyButton()->click(); // nothing stored: the question comes back
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://c.example/p.html#usagedata"))});
        QVERIFY(!freshPreferences->boolValue(PreferenceKeys::analyticsConsentShown).has_value());
        QCOMPARE(freshSettings.settings().AnalyticsEnabled, QStringLiteral("On"));
    }

    void consentBodyFitsAtTheSheetsSize()
    {
        TestProfile profile;
        SettingsManager settings(profile.folders());
        auto preferences = profile.openPreferences();
        const PackageResources resources = PackageResources::forRunningApplication();
        // The application font is global state, so it is remembered here and put back by the
        // guard. Both sizes are computed from this copy, so a 10 point font is tried at 10 and 20
        // points without the scales adding up.
        const QFont standard = QApplication::font();
        const auto restore = qScopeGuard([standard] { QApplication::setFont(standard); });
        for (const qreal scale : {1.0, 2.0}) {
            QFont font = standard;
            font.setPointSizeF(standard.pointSizeF() * scale);
            QApplication::setFont(font);
            AnalyticsConsentView view(
                settings, m_analytics, *preferences, m_openInBrowser, m_colors,
                QUrl(QStringLiteral("https://c.example/p.html")),
                [&resources](const QString &symbol) { return symbolIcon(resources, symbol); });
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            auto *area = view.findChild<QScrollArea *>();
            QVERIFY(area);
            QVERIFY(area->height() >= 230);
            // Comparing the floating-point value exactly works here because scale is one of the
            // two literals in the loop.
            const bool fits = scale == 1.0;
            // At the sheet's own size the body fits; with larger text it scrolls.
            QTRY_COMPARE(area->verticalScrollBar()->isVisible(), !fits);
            // Checked only after the scroll bar has settled, as the layout is finished by then.
            // The measured heights must tell the same story as the bar: no bar with a body that
            // fits, a bar with one that does not.
            QCOMPARE(area->widget()->height() <= area->viewport()->height(), fits);
        }
    }

    // Two link colours crossed with two window themes. Each colour can be read on one of the
    // windows and not on the other, so both the theme's colour and the fallback are seen in a
    // light and in a dark window.
    void consentColours_data()
    {
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("themeLinkShown");
        QTest::newRow("pale link, dark window")
            << QStringLiteral("Dark") << QStringLiteral("#d0ecff") << true;
        QTest::newRow("dark link, light window")
            << QStringLiteral("Light") << QStringLiteral("#0b5cad") << true;
        // Unreadable on the body: the platform's link colour instead.
        QTest::newRow("pale link, light window")
            << QStringLiteral("Light") << QStringLiteral("#d0ecff") << false;
        QTest::newRow("dark link, dark window")
            << QStringLiteral("Dark") << QStringLiteral("#0b5cad") << false;
    }

    void consentColours()
    {
        QFETCH(QString, appearance);
        QFETCH(QString, link);
        QFETCH(bool, themeLinkShown);
        // Applied before the dialog is made, so it is built with this palette. The window theme is
        // shared by the whole process, hence the guard that returns it to "System" for the tests
        // that follow.
        WindowAppearance::applyWindowTheme(appearance);
        const auto restore = qScopeGuard(
            [] { WindowAppearance::applyWindowTheme(QStringLiteral("System")); });
        DialogThemeColors colors = m_colors;
        colors.link = *parseThemeColor(link);
        // A pink that appears in neither link colour, so finding it in a symbol can only mean that
        // buttonPrimary was used there.
        colors.buttonPrimary = *parseThemeColor(QStringLiteral("#c0307a"));
        const PackageResources resources = PackageResources::forRunningApplication();
        TestProfile profile;
        SettingsManager settings(profile.folders());
        auto preferences = profile.openPreferences();
        AnalyticsConsentView view(
            settings, m_analytics, *preferences, m_openInBrowser, colors,
            QUrl(QStringLiteral("https://c.example/p.html")),
            [&resources](const QString &symbol) { return symbolIcon(resources, symbol); });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // "chart.bar.xaxis" and "list.bullet" in buttonPrimary; "lock.shield" keeps its green.
        QList<QImage> symbols;
        for (const QLabel *label : view.findChildren<QLabel *>()) {
            if (!label->pixmap().isNull())
                symbols << label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        }
        // Looks only at fully opaque pixels, since the soft edges of a symbol are partly
        // transparent. The mask removes the alpha byte, so 0xffc0307a becomes 0xc0307a and can be
        // compared with the plain colour.
        const auto opaqueColours = [](const QImage &image) {
            QSet<QRgb> found;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        found << (image.pixel(x, y) & 0xffffff);
            return found;
        };
        QCOMPARE(symbols.size(), 3);
        QCOMPARE(opaqueColours(symbols.at(0)), QSet<QRgb>{0xc0307a});
        QCOMPARE(opaqueColours(symbols.at(1)), QSet<QRgb>{0xc0307a});
        QVERIFY(!opaqueColours(symbols.at(2)).isEmpty());
        QVERIFY(!opaqueColours(symbols.at(2)).contains(0xc0307a));

        // The link as drawn: the pixel of its text farthest from the body behind it.
        QPushButton *privacy = view.privacyButton();
        // Grabbed from the dialog, not from the button, so that the real body colour is behind the
        // text. The corner pixel lies outside the letters and serves as that colour.
        const QImage drawn = view.grab(QRect(privacy->mapTo(&view, QPoint(0, 0)), privacy->size())).toImage();
        const QColor behind = drawn.pixelColor(0, 0);
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                   + std::abs(a.blue() - b.blue());
        };
        // Starts as the background, so any pixel that differs more replaces it. The farthest one
        // is the core of a stroke, where smoothing has mixed in the least background.
        QColor text = behind;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (distance(drawn.pixelColor(x, y), behind) > distance(text, behind))
                    text = drawn.pixelColor(x, y);
        const QColor expected = themeLinkShown ? DialogPalette::color(colors.link)
                                               : QApplication::palette().color(QPalette::Link);
        // Smoothed thin letters may never reach the full colour, so a summed channel difference of
        // 30 is allowed. With (208, 236, 255) expected, a drawn (200, 230, 250) is 8 + 6 + 5 = 19
        // away and passes.
        QVERIFY2(distance(text, expected) <= 30,
                 qPrintable(QStringLiteral("link drawn in %1, expected %2 on %3")
                                .arg(text.name(), expected.name(), behind.name())));
        // Measured on the colours as drawn, so the fallback link colour has to be readable as
        // well, not merely the expected one.
        QVERIFY(contrastRatio({text.redF(), text.greenF(), text.blueF(), 1},
                              {behind.redF(), behind.greenF(), behind.blueF(), 1})
                >= readableTextContrast);
    }

    void notificationsReadAndCopy()
    {
        ManagerStack stack;
        QVERIFY(stack.started());
        TestHttpServer &server = stack.server;
        // Answers any request the test does not describe, so a manager's other calls get valid,
        // empty JSON.
        server.setDefaultResponse(TestHttpServer::json("{}"));
        server.setResponse(
            QStringLiteral("/api/notifications/pending"),
            TestHttpServer::json(
                "{\"notifications\":[{\"recipientId\":2,\"title\":\"Second\",\"body\":\"plain <b\"},"
                "{\"recipientId\":1,\"title\":\"\",\"body\":\"<p>See <a id=in href='https://in.example/page'>this</a></p>\"}]}"));
        server.setResponse(QStringLiteral("/api/notifications/ack"), TestHttpServer::json("{\"acked\":1}"));
        PushDeviceManager &manager = stack.notifications;
        // Runs the event loop until the coroutine has ended. Fetching before the view is made
        // means it opens on two known notifications and so on the list.
        QCOMPARE(QCoro::waitFor(manager.refreshPending()), 2);

        NotificationsView view(manager, m_openInBrowser, QString(), m_colors, m_symbols);
        view.show();
        QCOMPARE(view.size(), QSize(540, 480));
        QCOMPARE(view.headerTitle(), QStringLiteral("Notifications")); // two: the list
        QCOMPARE(view.list()->count(), 2);
        QStringList shown; // each row: its title and the preview made when it was fetched
        for (const QLabel *label : view.list()->findChildren<QLabel *>())
            shown << label->text();
        // The previews are plain text: the unfinished tag in "plain <b" is dropped, and the markup
        // around "See this" is removed with its words kept.
        QVERIFY2(shown.contains(QStringLiteral("plain")) && shown.contains(QStringLiteral("See this")),
                 qPrintable(shown.join(QLatin1Char('|'))));
        const auto copyButtons = view.list()->findChildren<QToolButton *>();
        QCOMPARE(copyButtons.size(), 2);
        for (const QToolButton *copy : copyButtons)
            QVERIFY(showsADrawnSymbol(copy));
        QVERIFY(view.button(QStringLiteral("Dismiss All")));

        // Copies 0.5 s apart: "Copied" stays until 1.2 s after the second.
        view.copyToClipboard(QStringLiteral("  first copy "));
        // The spaces around the text are trimmed before it reaches the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first copy"));
        QTest::qWait(500);
        view.copyToClipboard(QStringLiteral("second copy"));
        // Counted from the first copy, that copy's 1.2 s ended at 1.2 and the second's ends at 0.5
        // + 1.2 = 1.7. At 1.5 the notice is visible only if the second copy restarted the time.
        QTest::qWait(1000); // 1.5 s after the first
        QVERIFY(view.isShowingCopied());
        QTRY_VERIFY_WITH_TIMEOUT(!view.isShowingCopied(), 1000);
        // Nothing is left of this text after trimming, so it must not be announced as copied.
        view.copyToClipboard(QStringLiteral("   "));
        QVERIFY(!view.isShowingCopied());

        view.select(manager.pending().at(0));
        QCOMPARE(view.headerTitle(), QStringLiteral("Second"));
        QVERIFY(view.button(QStringLiteral("Back")));
        // Return triggers the dialog's default action. The acknowledgement goes through the
        // server, so the pending list shrinks only some time later and is polled.
        QTest::keyClick(&view, Qt::Key_Return); // marks the shown one read
        QTRY_COMPARE_WITH_TIMEOUT(manager.pending().size(), 1, 5000);
        QCOMPARE(server.requestCount(QStringLiteral("/api/notifications/ack")), 1);
        // One left: shown at once, without "Back".
        QTRY_COMPARE(view.headerTitle(), QStringLiteral("Notification"));
        QVERIFY(!view.button(QStringLiteral("Back")));

        // A link in the body: kept for the main window, the notification acknowledged, the dialog closed.
        QSignalSpy finished(&view, &QDialog::finished);
        // The body has to be handed to the page before a script can find the link in it; run too
        // early, the script would click nothing and the dialog would never finish.
        QTRY_VERIFY_WITH_TIMEOUT(view.bodyView()->url().isValid() && !view.bodyView()->lastHTML().isEmpty(),
                                 5000);
        QTest::qWait(500);
        view.bodyView()->page()->runJavaScript(QStringLiteral("document.getElementById('in').click()"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://in.example/page"))});
        // The first acknowledgement came from the Return key, so a count of 2 means that following
        // the link sent exactly one more.
        QCOMPARE(server.requestCount(QStringLiteral("/api/notifications/ack")), 2);
    }

    // The expected texts are in the form getComputedStyle returns. The link colours are #d0ecff,
    // which is d0 = 208, ec = 236, ff = 255, and #0b5cad, which is 0b = 11, 5c = 92, ad = 173.
    void notificationBodyTakesTheThemeColours_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        // The default theme's cards are dark slate; the light theme's are pale.
        QTest::newRow("default") << QStringLiteral("default") << QStringLiteral("rgb(255, 255, 255)")
                                 << QStringLiteral("rgb(208, 236, 255)");
        QTest::newRow("light") << QStringLiteral("light") << QStringLiteral("rgb(29, 35, 42)")
                               << QStringLiteral("rgb(11, 92, 173)");
    }

    void notificationBodyTakesTheThemeColours()
    {
        QFETCH(QString, theme);
        QFETCH(QString, text);
        QFETCH(QString, link);
        ManagerStack stack;
        QVERIFY(stack.started());
        TestHttpServer &server = stack.server;
        server.setResponse(
            QStringLiteral("/api/notifications/pending"),
            TestHttpServer::json(
                "{\"notifications\":[{\"recipientId\":1,\"title\":\"One\",\"body\":\"<p id=t>Body <a id=l href='https://x.example/'>link</a></p>\"}]}"));
        PushDeviceManager &manager = stack.notifications;
        // A single pending notification is opened directly, so its body is in bodyView without a
        // selection.
        QCOMPARE(QCoro::waitFor(manager.refreshPending()), 1);
        const ThemeManager themes(PackageResources::forRunningApplication());
        NotificationsView view(manager, m_openInBrowser, themes.themeCSS(theme), themes.dialogColors(theme));
        view.show();

        // The colours as the page draws them.
        const auto computed = [&view](const char *id) {
            // An element that does not exist yet gives an empty string, which the wait below takes
            // as "not loaded, ask again". A script that brings no result gives "(no answer)",
            // which ends the wait and then shows up in the failed comparison.
            const QVariant colour = runPageScript(
                *view.bodyView()->page(),
                QStringLiteral(
                    "(function() { var e = document.getElementById('%1'); return e ? getComputedStyle(e).color : ''; })()")
                    .arg(QLatin1String(id)),
                QWebEngineScript::MainWorld, 5000);
            return colour.isValid() ? colour.toString() : QStringLiteral("(no answer)");
        };
        QTRY_VERIFY_WITH_TIMEOUT(!computed("t").isEmpty(), 10000);
        QCOMPARE(computed("t"), text);
        QCOMPARE(computed("l"), link);
    }

    // The symbols drawn in the theme's text colour (the copy symbol of a notification, the
    // paging chevrons of What's New) stand out from their button whatever the window theme,
    // at rest, under the pointer and held down.
    void symbolButtonsKeepTheirSymbolVisible_data()
    {
        QTest::addColumn<QString>("windowTheme");
        QTest::newRow("light window") << QStringLiteral("Light");
        QTest::newRow("dark window") << QStringLiteral("Dark");
    }

    void symbolButtonsKeepTheirSymbolVisible()
    {
        QFETCH(QString, windowTheme);
        // Set before any window is made and restored by the guard, which matters doubly here
        // because the test switches to the opposite theme near its end.
        WindowAppearance::applyWindowTheme(windowTheme);
        const auto restore = qScopeGuard(
            [] { WindowAppearance::applyWindowTheme(QStringLiteral("System")); });
        // The shipped dialog theme: white text on dark slate cards.
        const DialogThemeColors colors = ThemeManager(m_resources).dialogColors(QStringLiteral("default"));

        ManagerStack stack;
        QVERIFY(stack.started());
        stack.server.setResponse(
            QStringLiteral("/api/notifications/pending"),
            TestHttpServer::json("{\"notifications\":[{\"recipientId\":1,\"title\":\"One\",\"body\":\"b\"},"
                                 "{\"recipientId\":2,\"title\":\"Two\",\"body\":\"b\"}]}"));
        QCOMPARE(QCoro::waitFor(stack.notifications.refreshPending()), 2); // two: the list
        NotificationsView notifications(stack.notifications, m_openInBrowser, QString(), colors, m_symbols);
        notifications.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notifications));
        // An inactive window may be drawn with other colours and receive the pointer differently,
        // so each window is made active before its button is measured.
        notifications.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&notifications));
        QToolButton *copy = notifications.list()->findChild<QToolButton *>();
        QVERIFY(copy);
        // Results from all the dialogs are gathered in this list and asserted once at the end, so
        // one run names every button and state that is too faint.
        QStringList faded = statesWithAFadedSymbol(copy);
        notifications.close();

        WhatsNewContext context;
        // One archive is enough to make the older button usable. Its address has no page on the
        // server, which does not matter as long as the dialog is never paged to it.
        context.archives = {{stack.server.url(QStringLiteral("/one.html")), QStringLiteral("Older")}};
        WhatsNewView whatsNew({m_openInBrowser, m_http, QString(), colors, QStringLiteral("<p>notes</p>"),
                               QStringLiteral(NIMBREL_VERSION), m_symbols},
                              context, [] {});
        whatsNew.show();
        QVERIFY(QTest::qWaitForWindowExposed(&whatsNew));
        whatsNew.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&whatsNew));
        QVERIFY(whatsNew.olderButton()->isEnabled());
        faded << statesWithAFadedSymbol(whatsNew.olderButton());
        QCOMPARE(whatsNew.currentIndex(), 0); // let go away from it: not paged
        whatsNew.close();

        // The permission card's cross, in the window's own colours.
        QWidget page;
        page.resize(500, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *prompt = new PermissionPrompt(QStringLiteral("Use your camera?"), &page);
        QVERIFY(showsADrawnSymbol(prompt->closeButton()));
        faded << statesWithAFadedSymbol(prompt->closeButton());
        // The window theme changes while the card is up: the cross follows it.
        WindowAppearance::applyWindowTheme(windowTheme == QLatin1String("Light") ? QStringLiteral("Dark")
                                                                                 : QStringLiteral("Light"));
        // The card is measured before and after the switch without being made again. Over the two
        // data rows this covers the change from light to dark and from dark to light.
        faded << statesWithAFadedSymbol(prompt->closeButton());
        QVERIFY2(faded.isEmpty(), qPrintable(faded.join(QStringLiteral("; "))));
    }

    void aboutWithoutLicencePage()
    {
        AboutView view({m_openInBrowser, m_analytics, m_colors, QStringLiteral("default"),
                        QStringLiteral(NIMBREL_VERSION), QStringLiteral("help@nimbrel.example"),
                        QUrl(QStringLiteral("https://c.example/privacy.html")),
                        QUrl(QStringLiteral("https://pay.example/donate/")), QUrl(), QString(), QIcon()});
        view.show();
        QCOMPARE(view.width(), 460);
        // The labels are looked up by object name, so renaming them in the view breaks this test
        // even when the text is right.
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("versionLine"))->text(),
                 QStringLiteral("Version " NIMBREL_VERSION "  |  Aug 12, 2026"));
        // The engine's line names the library this test is linked with.
        const QString engine = view.findChild<QLabel *>(QStringLiteral("webEngineLine"))->text();
        // Only the start of the line is compared, which leaves open what follows the Chromium
        // version.
        QVERIFY2(engine.startsWith(QStringLiteral("Web engine: Qt WebEngine ")
                                   + QLatin1String(qWebEngineVersion()) + QStringLiteral(" (Chromium ")
                                   + QLatin1String(qWebEngineChromiumVersion())),
                 qPrintable(engine));
        // Decoded before comparing, because the spaces in the subject are percent-encoded in the
        // address itself.
        QCOMPARE(AboutText::supportMailURL(QStringLiteral("help@nimbrel.example")).query(QUrl::FullyDecoded),
                 QStringLiteral("subject=Nimbrel App: Support and Feedback"));
        view.button(QStringLiteral("Software License"))->click();
        QVERIFY(view.isVisible()); // nothing happens without the page
        QVERIFY(m_opened.isEmpty());
        // This comes after the licence button because it closes the dialog. The earlier click must
        // have left the dialog open and m_opened empty for the single address here to prove
        // anything.
        view.button(QStringLiteral("Donate with PayPal"))->click();
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://pay.example/donate/"))});
        QVERIFY(!view.isVisible());
    }
};

// The classes with Q_OBJECT are defined in this .cpp, so the generated .moc has to be included
// below them; without it their meta-objects would be missing at link time.
NIMBREL_WEBENGINE_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
