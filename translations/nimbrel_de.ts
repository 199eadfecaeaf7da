<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutText</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>AboutView</name>
    <message>
        <source>About Nimbrel</source>
        <translation>Über Nimbrel</translation>
    </message>
    <message>
        <source>Your gateway to the world&apos;s most powerful Large Language Models.</source>
        <translation>Ihr Zugang zu den leistungsfähigsten großen Sprachmodellen der Welt.</translation>
    </message>
    <message>
        <source>Support, Feedback or Questions:</source>
        <translation>Hilfe, Rückmeldungen oder Fragen:</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>Softwarelizenz</translation>
    </message>
    <message>
        <source>Donate with PayPal</source>
        <translation>Mit PayPal spenden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AccountCommands</name>
    <message>
        <source>Remove “%1”?</source>
        <translation>„%1“ entfernen?</translation>
    </message>
    <message>
        <source>Its sign-in, cookies, stored data and page are deleted from this computer. The account itself stays with %1.</source>
        <translation>Die Anmeldung, die Cookies, die gespeicherten Daten und die Seite werden von diesem Computer gelöscht. Das Konto selbst bleibt bei %1 bestehen.</translation>
    </message>
    <message>
        <source>Remove Account</source>
        <translation>Konto entfernen</translation>
    </message>
</context>
<context>
    <name>AccountNameDialog</name>
    <message>
        <source>Rename Account</source>
        <translation>Konto umbenennen</translation>
    </message>
    <message>
        <source>Add Another Account</source>
        <translation>Weiteres Konto hinzufügen</translation>
    </message>
    <message>
        <source>A new name for this account of %1:</source>
        <translation>Ein neuer Name für dieses Konto von %1:</translation>
    </message>
    <message>
        <source>A name for the new account of %1, for example “Work”. It signs in apart from your other accounts.</source>
        <translation>Ein Name für das neue Konto von %1, zum Beispiel „Arbeit“. Es meldet sich getrennt von Ihren anderen Konten an.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Add Account</source>
        <translation>Konto hinzufügen</translation>
    </message>
    <message>
        <source>Type a name.</source>
        <translation>Geben Sie einen Namen ein.</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>Der Name ist zu lang.</translation>
    </message>
    <message>
        <source>Another account of this service has that name.</source>
        <translation>Ein anderes Konto dieses Dienstes hat diesen Namen.</translation>
    </message>
</context>
<context>
    <name>AnalyticsConsentView</name>
    <message>
        <source>What we collect</source>
        <translation>Was wir erfassen</translation>
    </message>
    <message>
        <source>Privacy &amp; Control</source>
        <translation>Datenschutz &amp; Kontrolle</translation>
    </message>
    <message>
        <source>View Privacy Policy – Usage Data</source>
        <translation>Datenschutzerklärung – Nutzungsdaten ansehen</translation>
    </message>
    <message>
        <source>You can change this setting later in Settings.</source>
        <translation>Sie können dies später in den Einstellungen ändern.</translation>
    </message>
    <message>
        <source>Analytics Data Collection</source>
        <translation>Erfassung von Nutzungsdaten</translation>
    </message>
    <message>
        <source>Disable Analytics</source>
        <translation>Analyse deaktivieren</translation>
    </message>
    <message>
        <source>Enable Analytics</source>
        <translation>Analyse aktivieren</translation>
    </message>
    <message>
        <source>Nimbrel collects anonymous usage analytics to help improve the application and provide a better user experience.</source>
        <translation>Nimbrel erfasst anonyme Nutzungsdaten, um die Anwendung zu verbessern und sie angenehmer zu machen.</translation>
    </message>
    <message>
        <source>Anonymous usage patterns, feature usage statistics, and application performance metrics.</source>
        <translation>Anonyme Nutzungsmuster, Statistiken zur Verwendung der Funktionen und Leistungswerte der Anwendung.</translation>
    </message>
    <message>
        <source>All data is anonymous and cannot identify you personally. Analytics can be changed at any time in Settings.</source>
        <translation>Alle Daten sind anonym und lassen keine Rückschlüsse auf Ihre Person zu. Die Analyse lässt sich jederzeit in den Einstellungen ändern.</translation>
    </message>
</context>
<context>
    <name>AppUpdateManager</name>
    <message>
        <source>Could not fetch release notes — check your connection.</source>
        <translation>Versionshinweise konnten nicht geladen werden – prüfen Sie Ihre Verbindung.</translation>
    </message>
</context>
<context>
    <name>BrowserPage</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>BrowserView</name>
    <message>
        <source>Web Inspector</source>
        <translation>Web-Inspektor</translation>
    </message>
</context>
<context>
    <name>CaptureIndicator</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>In use: %1</source>
        <translation>In Verwendung: %1</translation>
    </message>
</context>
<context>
    <name>ComparePane</name>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Change the service or close the pane</source>
        <translation>Dienst wechseln oder Bereich schließen</translation>
    </message>
    <message>
        <source>Add Pane</source>
        <translation>Bereich hinzufügen</translation>
    </message>
    <message>
        <source>Close Pane</source>
        <translation>Bereich schließen</translation>
    </message>
    <message>
        <source>No message field was found on this page: the text is on the clipboard, to paste it where it belongs.</source>
        <translation>Auf dieser Seite wurde kein Eingabefeld gefunden: Der Text ist in der Zwischenablage und kann dort eingefügt werden, wo er hingehört.</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>Wird gesendet…</translation>
    </message>
    <message>
        <source>Answering…</source>
        <translation>Antwortet…</translation>
    </message>
    <message>
        <source>✓ Answered</source>
        <translation>✓ Beantwortet</translation>
    </message>
    <message>
        <source>No message field found · text copied</source>
        <translation>Kein Eingabefeld gefunden · Text kopiert</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Show %1</source>
        <translation>%1 zeigen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>DownloadListModel</name>
    <message>
        <source>Nimbrel quit before the download finished</source>
        <translation>Nimbrel wurde beendet, bevor der Download fertig war</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>The transfer stopped before the file was complete</source>
        <translation>Die Übertragung brach ab, bevor die Datei vollständig war</translation>
    </message>
    <message>
        <source>The Downloads folder cannot be written to</source>
        <translation>In den Ordner „Downloads“ kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The disk is full</source>
        <translation>Der Datenträger ist voll</translation>
    </message>
    <message>
        <source>The file name is too long for this disk</source>
        <translation>Der Dateiname ist für diesen Datenträger zu lang</translation>
    </message>
    <message>
        <source>The file is too large for this disk</source>
        <translation>Die Datei ist für diesen Datenträger zu groß</translation>
    </message>
    <message>
        <source>The file was blocked</source>
        <translation>Die Datei wurde blockiert</translation>
    </message>
    <message>
        <source>The file could not be saved</source>
        <translation>Die Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>The file did not arrive as it was sent</source>
        <translation>Die Datei kam nicht so an, wie sie gesendet wurde</translation>
    </message>
    <message>
        <source>The server stopped answering</source>
        <translation>Der Server antwortet nicht mehr</translation>
    </message>
    <message>
        <source>This computer is not connected to a network</source>
        <translation>Dieser Computer ist mit keinem Netzwerk verbunden</translation>
    </message>
    <message>
        <source>The server could not be reached</source>
        <translation>Der Server war nicht erreichbar</translation>
    </message>
    <message>
        <source>The download address was refused</source>
        <translation>Die Download-Adresse wurde abgelehnt</translation>
    </message>
    <message>
        <source>The server did not allow the download</source>
        <translation>Der Server hat den Download nicht erlaubt</translation>
    </message>
    <message>
        <source>The server&apos;s identity could not be verified</source>
        <translation>Die Identität des Servers konnte nicht überprüft werden</translation>
    </message>
    <message>
        <source>The server could not send the file</source>
        <translation>Der Server konnte die Datei nicht senden</translation>
    </message>
    <message>
        <source>The download stopped unexpectedly</source>
        <translation>Der Download wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>The download failed</source>
        <translation>Der Download ist fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>DownloadPermission</name>
    <message>
        <source>%1 wants to download %2</source>
        <translation>%1 möchte %2 herunterladen</translation>
    </message>
</context>
<context>
    <name>DownloadRow</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
</context>
<context>
    <name>DownloadsListView</name>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Saved in %1</source>
        <translation>Gespeichert in %1</translation>
    </message>
</context>
<context>
    <name>FileChoice</name>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Accepted files (%1)</source>
        <translation>Passende Dateien (%1)</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find in page</source>
        <translation>Auf der Seite suchen</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>FullScreenController</name>
    <message>
        <source>Press Esc to leave full screen</source>
        <translation>Drücken Sie Esc, um den Vollbildmodus zu verlassen</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>The application is quitting</source>
        <translation>Die Anwendung wird beendet</translation>
    </message>
    <message>
        <source>The answer is larger than %1 MiB.</source>
        <translation>Die Antwort ist größer als %1 MiB.</translation>
    </message>
    <message>
        <source>The download was redirected to an address that is not secure (HTTPS): %1</source>
        <translation>Der Download wurde an eine Adresse umgeleitet, die nicht sicher (HTTPS) ist: %1</translation>
    </message>
</context>
<context>
    <name>LibraryCommands</name>
    <message>
        <source>Saved to the Library as “%1”</source>
        <translation>In der Bibliothek gesichert als „%1“</translation>
    </message>
    <message>
        <source>Could Not Save the Conversation</source>
        <translation>Unterhaltung konnte nicht gesichert werden</translation>
    </message>
    <message>
        <source>The file could not be written in %1.</source>
        <translation>Die Datei konnte nicht in %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>This page shows no conversation to save.</source>
        <translation>Diese Seite zeigt keine Unterhaltung, die gesichert werden könnte.</translation>
    </message>
</context>
<context>
    <name>LibraryView</name>
    <message>
        <source>Any Time</source>
        <translation>Jederzeit</translation>
    </message>
    <message>
        <source>Past Day</source>
        <translation>Letzter Tag</translation>
    </message>
    <message>
        <source>Past Week</source>
        <translation>Letzte Woche</translation>
    </message>
    <message>
        <source>Past Month</source>
        <translation>Letzter Monat</translation>
    </message>
    <message>
        <source>Past Year</source>
        <translation>Letztes Jahr</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Search saved conversations</source>
        <translation>Gesicherte Unterhaltungen durchsuchen</translation>
    </message>
    <message>
        <source>All Services</source>
        <translation>Alle Dienste</translation>
    </message>
    <message>
        <source>Open Original</source>
        <translation>Original öffnen</translation>
    </message>
    <message>
        <source>Reveal File</source>
        <translation>Datei zeigen</translation>
    </message>
    <message>
        <source>Copy as Markdown</source>
        <translation>Als Markdown kopieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Move the file to the trash</source>
        <translation>Die Datei in den Papierkorb legen</translation>
    </message>
    <message>
        <source>As HTML…</source>
        <translation>Als HTML&#xa0;…</translation>
    </message>
    <message>
        <source>As PDF…</source>
        <translation>Als PDF&#xa0;…</translation>
    </message>
    <message>
        <source>No saved conversations yet: File › Save Conversation saves the one shown.</source>
        <translation>Noch keine gesicherten Unterhaltungen: Datei › Unterhaltung sichern sichert die gezeigte.</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Nichts gefunden</translation>
    </message>
    <message>
        <source>1 conversation</source>
        <translation>1 Unterhaltung</translation>
    </message>
    <message>
        <source>%1 conversations</source>
        <translation>%1 Unterhaltungen</translation>
    </message>
    <message>
        <source>Could Not Delete</source>
        <translation>Löschen nicht möglich</translation>
    </message>
    <message>
        <source>%1 could not be moved to the trash.</source>
        <translation>%1 konnte nicht in den Papierkorb gelegt werden.</translation>
    </message>
    <message>
        <source>Export as PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>Export as HTML</source>
        <translation>Als HTML exportieren</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>HTML (*.html)</source>
        <translation>HTML (*.html)</translation>
    </message>
    <message>
        <source>Could Not Export</source>
        <translation>Exportieren nicht möglich</translation>
    </message>
    <message>
        <source>The conversation could not be saved as %1.</source>
        <translation>Die Unterhaltung konnte nicht als %1 gesichert werden.</translation>
    </message>
</context>
<context>
    <name>LoadFailure</name>
    <message>
        <source>The server&apos;s identity could not be verified.</source>
        <translation>Die Identität des Servers konnte nicht bestätigt werden.</translation>
    </message>
    <message>
        <source>The server refused the connection.</source>
        <translation>Der Server hat die Verbindung abgelehnt.</translation>
    </message>
    <message>
        <source>The address could not be found.</source>
        <translation>Die Adresse wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The server closed the connection without answering.</source>
        <translation>Der Server hat die Verbindung ohne Antwort geschlossen.</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>Der Server hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The server could not be reached.</source>
        <translation>Der Server ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>This computer is not connected to a network.</source>
        <translation>Dieser Computer ist mit keinem Netzwerk verbunden.</translation>
    </message>
    <message>
        <source>This address uses a port that browsers do not open.</source>
        <translation>Diese Adresse verwendet einen Port, den Browser nicht öffnen.</translation>
    </message>
    <message>
        <source>The page could not be opened.</source>
        <translation>Die Seite konnte nicht geöffnet werden.</translation>
    </message>
    <message numerus="yes">
        <source>No answer for %n seconds.</source>
        <translation>
            <numerusform>Seit %n Sekunde keine Antwort.</numerusform>
            <numerusform>Seit %n Sekunden keine Antwort.</numerusform>
        </translation>
    </message>
    <message>
        <source>This page was the answer to a form. Try Again opens its address without sending the form again.</source>
        <translation>Diese Seite war die Antwort auf ein Formular. „Erneut versuchen“ öffnet ihre Adresse, ohne das Formular noch einmal zu senden.</translation>
    </message>
    <message>
        <source>The proxy server could not be reached.</source>
        <translation>Der Proxyserver war nicht erreichbar.</translation>
    </message>
    <message>
        <source>The proxy server did not pass the connection on to this address.</source>
        <translation>Der Proxyserver hat die Verbindung zu dieser Adresse nicht weitergeleitet.</translation>
    </message>
    <message>
        <source>The proxy server did not accept the user name and password.</source>
        <translation>Der Proxyserver hat Benutzername und Passwort nicht angenommen.</translation>
    </message>
    <message>
        <source>The user name and password were not accepted.</source>
        <translation>Benutzername und Passwort wurden nicht angenommen.</translation>
    </message>
</context>
<context>
    <name>LoadFailureNotice</name>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>MainMenuBar</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Gehe zu</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Downloading update…</source>
        <translation>Update wird geladen …</translation>
    </message>
    <message>
        <source>%1: the answer is ready</source>
        <translation>%1: Die Antwort ist da</translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation>%1 zeigen</translation>
    </message>
</context>
<context>
    <name>ManualInstallView</name>
    <message>
        <source>Install the Update</source>
        <translation>Update installieren</translation>
    </message>
    <message>
        <source>No software installer on this desktop took the update. The package is shown in its folder; this command installs it:</source>
        <translation>Kein Software-Installationsprogramm dieses Desktops hat das Update übernommen. Das Paket wird in seinem Ordner gezeigt; dieser Befehl installiert es:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
</context>
<context>
    <name>NetworkSection</name>
    <message>
        <source>Enter the proxy&apos;s host name or address.</source>
        <translation>Geben Sie den Hostnamen oder die Adresse des Proxys ein.</translation>
    </message>
    <message>
        <source>The proxy&apos;s host is a name or an address only, without a scheme or port.</source>
        <translation>Der Host des Proxys ist nur ein Name oder eine Adresse, ohne Schema und Port.</translation>
    </message>
    <message>
        <source>The port is a number from 1 to 65535.</source>
        <translation>Der Port ist eine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Use the system&apos;s proxy settings</source>
        <translation>Proxy-Einstellungen des Systems verwenden</translation>
    </message>
    <message>
        <source>No proxy</source>
        <translation>Kein Proxy</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTP-Proxy</translation>
    </message>
    <message>
        <source>SOCKS5 proxy</source>
        <translation>SOCKS5-Proxy</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>proxy.example.com</source>
        <translation>proxy.example.com</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>The web pages cannot sign in to a SOCKS5 proxy.</source>
        <translation>Die Webseiten können sich nicht bei einem SOCKS5-Proxy anmelden.</translation>
    </message>
    <message>
        <source>A change applies to pages loaded after it and to Nimbrel&apos;s own requests; an open page uses it once it is reloaded.</source>
        <translation>Eine Änderung gilt für danach geladene Seiten und für Nimbrels eigene Anfragen; eine offene Seite verwendet sie, sobald sie neu geladen wird.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
</context>
<context>
    <name>NotificationText</name>
    <message>
        <source>Notification</source>
        <translation>Mitteilung</translation>
    </message>
</context>
<context>
    <name>NotificationsView</name>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Dismiss All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy this notification to the clipboard</source>
        <translation>Diese Mitteilung in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Mark as read and close</source>
        <translation>Als gelesen markieren und schließen</translation>
    </message>
    <message>
        <source>Close without marking as read</source>
        <translation>Schließen, ohne als gelesen zu markieren</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Open this notification. After you press Close it is removed forever.</source>
        <translation>Diese Mitteilung öffnen. Nach „Schließen“ ist sie für immer entfernt.</translation>
    </message>
    <message>
        <source>Copy title and preview to the clipboard</source>
        <translation>Titel und Vorschau in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Copy notification</source>
        <translation>Mitteilung kopieren</translation>
    </message>
</context>
<context>
    <name>PackageInstaller</name>
    <message>
        <source>The software installer stopped.</source>
        <translation>Das Installationsprogramm wurde beendet.</translation>
    </message>
    <message>
        <source>The software installer gave no transaction.</source>
        <translation>Das Installationsprogramm hat keinen Vorgang angelegt.</translation>
    </message>
    <message>
        <source>The installation was cancelled.</source>
        <translation>Die Installation wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The installation did not finish.</source>
        <translation>Die Installation wurde nicht abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>PageCapabilities</name>
    <message>
        <source>Choose a File</source>
        <translation>Datei auswählen</translation>
    </message>
    <message>
        <source>Choose Files</source>
        <translation>Dateien auswählen</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PageTools</name>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Save Page as PDF</source>
        <translation>Seite als PDF sichern</translation>
    </message>
    <message>
        <source>Could Not Save the Page</source>
        <translation>Seite konnte nicht gesichert werden</translation>
    </message>
    <message>
        <source>The page could not be saved as %1.</source>
        <translation>Die Seite konnte nicht als %1 gesichert werden.</translation>
    </message>
    <message>
        <source>Could Not Print</source>
        <translation>Drucken nicht möglich</translation>
    </message>
    <message>
        <source>The page could not be printed.</source>
        <translation>Die Seite konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Open Link in Browser</source>
        <translation>Link im Browser öffnen</translation>
    </message>
    <message>
        <source>Copy Link Address</source>
        <translation>Linkadresse kopieren</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Bild kopieren</translation>
    </message>
    <message>
        <source>Save Image As…</source>
        <translation>Bild sichern unter …</translation>
    </message>
    <message>
        <source>Save Image As</source>
        <translation>Bild sichern unter</translation>
    </message>
    <message>
        <source>A download is still running. Quit anyway?</source>
        <translation>Ein Download läuft noch. Trotzdem beenden?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>Link öffnen</translation>
    </message>
    <message>
        <source>Download Linked File</source>
        <translation>Verlinkte Datei laden</translation>
    </message>
    <message>
        <source>Copy Image Address</source>
        <translation>Bildadresse kopieren</translation>
    </message>
    <message>
        <source>Copy Media Address</source>
        <translation>Medienadresse kopieren</translation>
    </message>
    <message>
        <source>Save Media</source>
        <translation>Medien speichern</translation>
    </message>
    <message>
        <source>Show Controls</source>
        <translation>Steuerelemente anzeigen</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Play or Pause</source>
        <translation>Abspielen oder anhalten</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Paste and Match Style</source>
        <translation>Einfügen und Stil anpassen</translation>
    </message>
    <message>
        <source>Save Page</source>
        <translation>Seite speichern</translation>
    </message>
    <message>
        <source>View Page Source</source>
        <translation>Seitenquelltext anzeigen</translation>
    </message>
    <message>
        <source>Exit Full Screen</source>
        <translation>Vollbild beenden</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Untersuchen</translation>
    </message>
</context>
<context>
    <name>PasskeyDialog</name>
    <message>
        <source>Passkey for %1</source>
        <translation>Passkey für %1</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>The security key did not answer in time.</source>
        <translation>Der Sicherheitsschlüssel hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>This security key is not registered with this site.</source>
        <translation>Dieser Sicherheitsschlüssel ist bei dieser Website nicht registriert.</translation>
    </message>
    <message>
        <source>This security key is already registered with this site.</source>
        <translation>Dieser Sicherheitsschlüssel ist bei dieser Website bereits registriert.</translation>
    </message>
    <message>
        <source>The security key is locked after too many wrong PINs. Remove it and insert it again.</source>
        <translation>Der Sicherheitsschlüssel ist nach zu vielen falschen PINs gesperrt. Ziehen Sie ihn ab und stecken Sie ihn wieder ein.</translation>
    </message>
    <message>
        <source>The security key is locked after too many wrong PINs and must be reset.</source>
        <translation>Der Sicherheitsschlüssel ist nach zu vielen falschen PINs gesperrt und muss zurückgesetzt werden.</translation>
    </message>
    <message>
        <source>The security key was removed before the PIN was entered.</source>
        <translation>Der Sicherheitsschlüssel wurde abgezogen, bevor die PIN eingegeben war.</translation>
    </message>
    <message>
        <source>This security key cannot be used with this site.</source>
        <translation>Dieser Sicherheitsschlüssel kann mit dieser Website nicht verwendet werden.</translation>
    </message>
    <message>
        <source>The security key has no room for another passkey.</source>
        <translation>Auf dem Sicherheitsschlüssel ist kein Platz für einen weiteren Passkey.</translation>
    </message>
    <message>
        <source>The request was refused.</source>
        <translation>Die Anfrage wurde abgelehnt.</translation>
    </message>
    <message>
        <source>The request failed.</source>
        <translation>Die Anfrage ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>%1 asks for a passkey. Insert your security key and touch it to continue.</source>
        <translation>%1 fragt nach einem Passkey. Stecken Sie Ihren Sicherheitsschlüssel ein und berühren Sie ihn, um fortzufahren.</translation>
    </message>
    <message>
        <source>Choose the account to sign in to %1 with:</source>
        <translation>Wählen Sie das Konto, mit dem Sie sich bei %1 anmelden:</translation>
    </message>
    <message>
        <source>Enter the PIN of your security key.</source>
        <translation>Geben Sie die PIN Ihres Sicherheitsschlüssels ein.</translation>
    </message>
    <message>
        <source>Choose a PIN for your security key (at least %1 characters).</source>
        <translation>Wählen Sie eine PIN für Ihren Sicherheitsschlüssel (mindestens %1 Zeichen).</translation>
    </message>
    <message>
        <source> The PIN was wrong.</source>
        <translation> Die PIN war falsch.</translation>
    </message>
    <message>
        <source> The PIN is too short.</source>
        <translation> Die PIN ist zu kurz.</translation>
    </message>
    <message>
        <source> This PIN cannot be used.</source>
        <translation> Diese PIN kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source> Attempts left: %1.</source>
        <translation> Verbleibende Versuche: %1.</translation>
    </message>
</context>
<context>
    <name>PermissionPrompt</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Remember for this site</source>
        <translation>Für diese Website merken</translation>
    </message>
    <message>
        <source>Don&apos;t Allow</source>
        <translation>Nicht erlauben</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Erlauben</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>In %1</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>Nimbrel will quit so you can drag the new version into Applications.</source>
        <translation>Nimbrel wird beendet, damit Sie die neue Version in „Programme“ ziehen können.</translation>
    </message>
    <message>
        <source>Nimbrel will quit so that you can install the new version.</source>
        <translation>Nimbrel wird beendet, damit Sie die neue Version installieren können.</translation>
    </message>
    <message>
        <source>Nimbrel will hand the new version to your software installer and quit once it is installed.</source>
        <translation>Nimbrel übergibt die neue Version an Ihr Installationsprogramm und wird beendet, sobald sie installiert ist.</translation>
    </message>
</context>
<context>
    <name>PopupBlockedBar</name>
    <message>
        <source>Pop-up blocked</source>
        <translation>Pop-up blockiert</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Allow pop-ups from %1</source>
        <translation>Pop-ups von %1 erlauben</translation>
    </message>
</context>
<context>
    <name>PopupWindow</name>
    <message>
        <source>Not secure</source>
        <translation>Nicht sicher</translation>
    </message>
    <message>
        <source>Secure</source>
        <translation>Sicher</translation>
    </message>
</context>
<context>
    <name>PromptBar</name>
    <message>
        <source>Send to All</source>
        <translation>An alle senden</translation>
    </message>
</context>
<context>
    <name>PromptField</name>
    <message>
        <source>A message for every service ticked below</source>
        <translation>Eine Nachricht für jeden unten angekreuzten Dienst</translation>
    </message>
</context>
<context>
    <name>ScreenPicker</name>
    <message>
        <source>Share Your Screen</source>
        <translation>Bildschirm freigeben</translation>
    </message>
    <message>
        <source>%1 wants to see the contents of your screen. Choose what to share:</source>
        <translation>%1 möchte den Inhalt Ihres Bildschirms sehen. Wählen Sie, was Sie freigeben:</translation>
    </message>
    <message>
        <source>Entire Screen</source>
        <translation>Gesamter Bildschirm</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Freigeben</translation>
    </message>
</context>
<context>
    <name>ServiceSettingsDialog</name>
    <message>
        <source>Mute its notifications</source>
        <translation>Seine Mitteilungen stummschalten</translation>
    </message>
    <message>
        <source>Keep it always open</source>
        <translation>Immer geöffnet lassen</translation>
    </message>
    <message>
        <source>Settings of %1</source>
        <translation>Einstellungen von %1</translation>
    </message>
    <message>
        <source>What holds for %1 only:</source>
        <translation>Was nur für %1 gilt:</translation>
    </message>
    <message>
        <source>Never frozen or closed while hidden, for a service you wait on. It uses more memory.</source>
        <translation>Wird im Hintergrund nie angehalten oder geschlossen, für einen Dienst, auf den Sie warten. Das braucht mehr Speicher.</translation>
    </message>
    <message>
        <source>Standard (100%)</source>
        <translation>Standard (100 %)</translation>
    </message>
    <message>
        <source>Default zoom:</source>
        <translation>Standardzoom:</translation>
    </message>
    <message>
        <source>Style sheet for its pages:</source>
        <translation>Stylesheet für seine Seiten:</translation>
    </message>
    <message>
        <source>Spelling languages (none ticked: as in Settings):</source>
        <translation>Sprachen der Rechtschreibprüfung (keine angekreuzt: wie in den Einstellungen):</translation>
    </message>
</context>
<context>
    <name>SettingsDialogModel</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>Chiseled Steel</source>
        <translation>Gebürsteter Stahl</translation>
    </message>
    <message>
        <source>Nimbrel</source>
        <translation>Nimbrel</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen&#xa0;…</translation>
    </message>
    <message>
        <source>Library Folder</source>
        <translation>Ordner der Bibliothek</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Aktualisierungen</translation>
    </message>
    <message>
        <source>Allow service list updates</source>
        <translation>Aktualisierungen der Dienstliste erlauben</translation>
    </message>
    <message>
        <source>Privacy &amp;&amp; Analytics</source>
        <translation>Datenschutz &amp;&amp; Analyse</translation>
    </message>
    <message>
        <source>Enable analytics</source>
        <translation>Analyse aktivieren</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
    <message>
        <source>Window theme</source>
        <translation>Fensterdesign</translation>
    </message>
    <message>
        <source>Dialog theme</source>
        <translation>Dialogdesign</translation>
    </message>
    <message>
        <source>Services</source>
        <translation>Dienste</translation>
    </message>
    <message>
        <source>Keep up to</source>
        <translation>Bis zu</translation>
    </message>
    <message>
        <source>services open</source>
        <translation>Dienste offen halten</translation>
    </message>
    <message>
        <source>Spelling</source>
        <translation>Rechtschreibung</translation>
    </message>
    <message>
        <source>Check spelling while typing</source>
        <translation>Rechtschreibung beim Tippen prüfen</translation>
    </message>
    <message>
        <source>In the Background</source>
        <translation>Im Hintergrund</translation>
    </message>
    <message>
        <source>Keep running in the background when the window is closed</source>
        <translation>Im Hintergrund weiterlaufen, wenn das Fenster geschlossen wird</translation>
    </message>
    <message>
        <source>Start Nimbrel when I log in</source>
        <translation>Nimbrel bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <source>Service Settings…</source>
        <translation>Diensteinstellungen…</translation>
    </message>
    <message>
        <source>Add Another Account…</source>
        <translation>Weiteres Konto hinzufügen…</translation>
    </message>
</context>
<context>
    <name>SheetPresenter</name>
    <message>
        <source>Update Ready to Install</source>
        <translation>Update bereit zur Installation</translation>
    </message>
    <message>
        <source>Quit &amp;&amp; Install</source>
        <translation>Beenden &amp;&amp; installieren</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>Laden fehlgeschlagen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Update Not Installed</source>
        <translation>Update nicht installiert</translation>
    </message>
    <message>
        <source>The software installer did not install the update: %1

The package stays in %2.</source>
        <translation>Das Installationsprogramm hat das Update nicht installiert: %1

Das Paket bleibt in %2.</translation>
    </message>
    <message>
        <source>Read More</source>
        <translation>Mehr lesen</translation>
    </message>
</context>
<context>
    <name>SiteListManager</name>
    <message>
        <source>Invalid sites URL: %1</source>
        <translation>Ungültige Adresse der Dienstliste: %1</translation>
    </message>
    <message>
        <source>Network request failed — check your connection.</source>
        <translation>Netzwerkanfrage fehlgeschlagen – prüfen Sie Ihre Verbindung.</translation>
    </message>
    <message>
        <source>Failed to fetch redirected sites URL: %1</source>
        <translation>Die umgeleitete Adresse der Dienstliste konnte nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>Remote sites.json could not be parsed.</source>
        <translation>Die geladene sites.json konnte nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>SitePermission</name>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>%1 wants to use your microphone</source>
        <translation>%1 möchte Ihr Mikrofon verwenden</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>%1 wants to use your camera</source>
        <translation>%1 möchte Ihre Kamera verwenden</translation>
    </message>
    <message>
        <source>Camera and microphone</source>
        <translation>Kamera und Mikrofon</translation>
    </message>
    <message>
        <source>%1 wants to use your camera and microphone</source>
        <translation>%1 möchte Ihre Kamera und Ihr Mikrofon verwenden</translation>
    </message>
    <message>
        <source>Screen sharing</source>
        <translation>Bildschirmfreigabe</translation>
    </message>
    <message>
        <source>%1 wants to share your screen</source>
        <translation>%1 möchte Ihren Bildschirm freigeben</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>%1 wants to show notifications</source>
        <translation>%1 möchte Mitteilungen anzeigen</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Standort</translation>
    </message>
    <message>
        <source>%1 wants to know your location</source>
        <translation>%1 möchte Ihren Standort erfahren</translation>
    </message>
    <message>
        <source>Pointer lock</source>
        <translation>Zeigersperre</translation>
    </message>
    <message>
        <source>%1 wants to lock and hide your pointer</source>
        <translation>%1 möchte Ihren Mauszeiger sperren und ausblenden</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Zwischenablage</translation>
    </message>
    <message>
        <source>%1 wants to see text and images copied to the clipboard</source>
        <translation>%1 möchte in die Zwischenablage kopierte Texte und Bilder sehen</translation>
    </message>
    <message>
        <source>Pop-ups</source>
        <translation>Pop-ups</translation>
    </message>
    <message>
        <source>%1 wants to open pop-up windows</source>
        <translation>%1 möchte Pop-up-Fenster öffnen</translation>
    </message>
    <message>
        <source>Multiple downloads</source>
        <translation>Mehrere Downloads</translation>
    </message>
    <message>
        <source>%1 wants to download multiple files</source>
        <translation>%1 möchte mehrere Dateien herunterladen</translation>
    </message>
</context>
<context>
    <name>SitePermissionsSection</name>
    <message>
        <source>Site permissions</source>
        <translation>Website-Berechtigungen</translation>
    </message>
    <message>
        <source>No site has a remembered permission.</source>
        <translation>Für keine Website ist eine Berechtigung gespeichert.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Erlaubt</translation>
    </message>
    <message>
        <source>Not allowed</source>
        <translation>Nicht erlaubt</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove %1 for %2</source>
        <translation>%1 für %2 entfernen</translation>
    </message>
</context>
<context>
    <name>SiteSelectorView</name>
    <message>
        <source>Type URL and press Enter</source>
        <translation>Adresse eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Select a service…</source>
        <translation>Dienst auswählen …</translation>
    </message>
    <message>
        <source>Service/URL:</source>
        <translation>Dienst/Adresse:</translation>
    </message>
    <message>
        <source>Service:</source>
        <translation>Dienst:</translation>
    </message>
    <message>
        <source>A service has something new</source>
        <translation>Ein Dienst hat etwas Neues</translation>
    </message>
    <message>
        <source>Mute Notifications</source>
        <translation>Mitteilungen stummschalten</translation>
    </message>
    <message>
        <source>Service Settings…</source>
        <translation>Diensteinstellungen…</translation>
    </message>
    <message>
        <source>Add Another Account…</source>
        <translation>Weiteres Konto hinzufügen…</translation>
    </message>
    <message>
        <source>Rename Account…</source>
        <translation>Konto umbenennen…</translation>
    </message>
    <message>
        <source>Remove Account…</source>
        <translation>Konto entfernen…</translation>
    </message>
</context>
<context>
    <name>SpellChecking</name>
    <message>
        <source>Add to Dictionary</source>
        <translation>Zum Wörterbuch hinzufügen</translation>
    </message>
    <message>
        <source>Spelling</source>
        <translation>Rechtschreibung</translation>
    </message>
    <message>
        <source>Check Spelling While Typing</source>
        <translation>Rechtschreibung beim Tippen prüfen</translation>
    </message>
    <message>
        <source>Languages Chosen in the Service&apos;s Settings</source>
        <translation>Sprachen in den Einstellungen des Dienstes gewählt</translation>
    </message>
</context>
<context>
    <name>ToolbarModel</name>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <source>Check for List Updates</source>
        <translation>Dienstliste aktualisieren</translation>
    </message>
    <message>
        <source>Check for App Updates</source>
        <translation>Nach App-Updates suchen</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
</context>
<context>
    <name>ToolbarView</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>There are no unread notifications.</source>
        <translation>Es gibt keine ungelesenen Mitteilungen.</translation>
    </message>
    <message>
        <source>Could Not Check for Updates</source>
        <translation>Suche nach Updates nicht möglich</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Hide Nimbrel</source>
        <translation>Nimbrel ausblenden</translation>
    </message>
    <message>
        <source>Show Nimbrel</source>
        <translation>Nimbrel zeigen</translation>
    </message>
    <message>
        <source>Do Not Disturb (until %1)</source>
        <translation>Nicht stören (bis %1)</translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <source>Do Not Disturb for 1 Hour</source>
        <translation>Eine Stunde lang nicht stören</translation>
    </message>
    <message>
        <source>Quit Nimbrel</source>
        <translation>Nimbrel beenden</translation>
    </message>
</context>
<context>
    <name>UpdateDownload</name>
    <message>
        <source>The downloaded update does not match the SHA-256 checksum published with it, so it was deleted. Try again later.</source>
        <translation>Das geladene Update passt nicht zu der mit ihm veröffentlichten SHA-256-Prüfsumme und wurde gelöscht. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The update was not downloaded: its version record gives no SHA-256 checksum, so the package could not be checked before installing.</source>
        <translation>Das Update wurde nicht heruntergeladen: Sein Versionseintrag nennt keine SHA-256-Prüfsumme, daher hätte das Paket vor der Installation nicht geprüft werden können.</translation>
    </message>
    <message>
        <source>The update could not be downloaded: its address is not a secure (HTTPS) address.</source>
        <translation>Das Update konnte nicht geladen werden: Seine Adresse ist keine sichere (HTTPS-)Adresse.</translation>
    </message>
    <message>
        <source>No folder is available to store the update.</source>
        <translation>Es gibt keinen Ordner, in dem das Update gespeichert werden kann.</translation>
    </message>
    <message>
        <source>Could not create the folder %1.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Server returned status %1.</source>
        <translation>Der Server antwortete mit Status %1.</translation>
    </message>
</context>
<context>
    <name>WebEngineVersion</name>
    <message>
        <source>Chat services may not work with this web engine</source>
        <translation>Chatdienste funktionieren mit dieser Web-Engine womöglich nicht</translation>
    </message>
    <message>
        <source>Nimbrel shows pages with Qt WebEngine %1, built on Chromium %2. Chat services are made for current browsers (Chromium %3 or later): on this engine some of their pages may look wrong, and some may not work at all.

Qt WebEngine 6.8 or later runs them: Debian 13 has it, and Nimbrel built there uses it.</source>
        <translation>Nimbrel zeigt Seiten mit Qt WebEngine %1, gebaut auf Chromium %2. Chatdienste sind für aktuelle Browser gemacht (Chromium %3 oder neuer): Mit dieser Engine sehen manche ihrer Seiten womöglich falsch aus, und manche funktionieren gar nicht.

Qt WebEngine 6.8 oder neuer zeigt sie: Debian 13 bringt es mit, und ein dort gebautes Nimbrel verwendet es.</translation>
    </message>
    <message>
        <source>Web engine: Qt WebEngine %1 (Chromium %2)</source>
        <translation>Web-Engine: Qt WebEngine %1 (Chromium %2)</translation>
    </message>
</context>
<context>
    <name>WhatsNewPage</name>
    <message>
        <source>What&apos;s New in Nimbrel</source>
        <translation>Neu in Nimbrel</translation>
    </message>
    <message>
        <source>What&apos;s New – Service List</source>
        <translation>Neuigkeiten – Dienstliste</translation>
    </message>
    <message>
        <source>Service List – Up to Date</source>
        <translation>Dienstliste – aktuell</translation>
    </message>
    <message>
        <source>What&apos;s New – Nimbrel</source>
        <translation>Neuigkeiten – Nimbrel</translation>
    </message>
    <message>
        <source>Release Notes – Nimbrel</source>
        <translation>Versionshinweise – Nimbrel</translation>
    </message>
    <message>
        <source>Your service list is already up to date.</source>
        <translation>Ihre Dienstliste ist bereits aktuell.</translation>
    </message>
    <message>
        <source>Your app is up to date — v%1</source>
        <translation>Ihre App ist aktuell – v%1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Neue Version verfügbar</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>Neuigkeiten</translation>
    </message>
    <message>
        <source>What&apos;s New content is not available.</source>
        <translation>Die Neuigkeiten sind nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>WhatsNewView</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Older update</source>
        <translation>Älteres Update</translation>
    </message>
    <message>
        <source>Newer update</source>
        <translation>Neueres Update</translation>
    </message>
</context>
<context>
    <name>WindowActions</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About Nimbrel</source>
        <translation>Über Nimbrel</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Save Conversation</source>
        <translation>Unterhaltung sichern</translation>
    </message>
    <message>
        <source>Save Page as PDF…</source>
        <translation>Seite als PDF sichern …</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Drucken …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Widerrufen</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einsetzen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Suchen …</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Address Mode</source>
        <translation>Adressmodus</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <source>Compare services side by side (%1)</source>
        <translation>Dienste nebeneinander vergleichen (%1)</translation>
    </message>
</context>
</TS>
