<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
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
        <translation>À propos de Nimbrel</translation>
    </message>
    <message>
        <source>Your gateway to the world&apos;s most powerful Large Language Models.</source>
        <translation>Votre accès aux grands modèles de langage les plus puissants du monde.</translation>
    </message>
    <message>
        <source>Support, Feedback or Questions:</source>
        <translation>Assistance, avis ou questions :</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>Licence du logiciel</translation>
    </message>
    <message>
        <source>Donate with PayPal</source>
        <translation>Faire un don avec PayPal</translation>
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
        <translation>Supprimer « %1 » ?</translation>
    </message>
    <message>
        <source>Its sign-in, cookies, stored data and page are deleted from this computer. The account itself stays with %1.</source>
        <translation>Sa connexion, ses cookies, ses données enregistrées et sa page sont supprimés de cet ordinateur. Le compte lui-même reste chez %1.</translation>
    </message>
    <message>
        <source>Remove Account</source>
        <translation>Supprimer le compte</translation>
    </message>
</context>
<context>
    <name>AccountNameDialog</name>
    <message>
        <source>Rename Account</source>
        <translation>Renommer le compte</translation>
    </message>
    <message>
        <source>Add Another Account</source>
        <translation>Ajouter un autre compte</translation>
    </message>
    <message>
        <source>A new name for this account of %1:</source>
        <translation>Un nouveau nom pour ce compte de %1 :</translation>
    </message>
    <message>
        <source>A name for the new account of %1, for example “Work”. It signs in apart from your other accounts.</source>
        <translation>Un nom pour le nouveau compte de %1, par exemple « Travail ». Il se connecte séparément de vos autres comptes.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Add Account</source>
        <translation>Ajouter le compte</translation>
    </message>
    <message>
        <source>Type a name.</source>
        <translation>Saisissez un nom.</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>Le nom est trop long.</translation>
    </message>
    <message>
        <source>Another account of this service has that name.</source>
        <translation>Un autre compte de ce service porte ce nom.</translation>
    </message>
</context>
<context>
    <name>AnalyticsConsentView</name>
    <message>
        <source>What we collect</source>
        <translation>Ce que nous collectons</translation>
    </message>
    <message>
        <source>Privacy &amp; Control</source>
        <translation>Confidentialité et contrôle</translation>
    </message>
    <message>
        <source>View Privacy Policy – Usage Data</source>
        <translation>Politique de confidentialité – données d’utilisation</translation>
    </message>
    <message>
        <source>You can change this setting later in Settings.</source>
        <translation>Vous pourrez modifier ce choix plus tard dans les Réglages.</translation>
    </message>
    <message>
        <source>Analytics Data Collection</source>
        <translation>Collecte de statistiques d’utilisation</translation>
    </message>
    <message>
        <source>Disable Analytics</source>
        <translation>Désactiver les statistiques</translation>
    </message>
    <message>
        <source>Enable Analytics</source>
        <translation>Activer les statistiques</translation>
    </message>
    <message>
        <source>Nimbrel collects anonymous usage analytics to help improve the application and provide a better user experience.</source>
        <translation>Nimbrel collecte des statistiques d’utilisation anonymes pour améliorer l’application et votre expérience.</translation>
    </message>
    <message>
        <source>Anonymous usage patterns, feature usage statistics, and application performance metrics.</source>
        <translation>Habitudes d’utilisation anonymes, statistiques d’utilisation des fonctions et mesures de performance de l’application.</translation>
    </message>
    <message>
        <source>All data is anonymous and cannot identify you personally. Analytics can be changed at any time in Settings.</source>
        <translation>Toutes les données sont anonymes et ne permettent pas de vous identifier. Vous pouvez modifier ce choix à tout moment dans les Réglages.</translation>
    </message>
</context>
<context>
    <name>AppUpdateManager</name>
    <message>
        <source>Could not fetch release notes — check your connection.</source>
        <translation>Impossible de charger les notes de version — vérifiez votre connexion.</translation>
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
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>BrowserView</name>
    <message>
        <source>Web Inspector</source>
        <translation>Inspecteur web</translation>
    </message>
</context>
<context>
    <name>CaptureIndicator</name>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>In use: %1</source>
        <translation>En cours d’utilisation : %1</translation>
    </message>
</context>
<context>
    <name>ComparePane</name>
    <message>
        <source>Reload</source>
        <translation>Recharger</translation>
    </message>
    <message>
        <source>Change the service or close the pane</source>
        <translation>Changer de service ou fermer le volet</translation>
    </message>
    <message>
        <source>Add Pane</source>
        <translation>Ajouter un volet</translation>
    </message>
    <message>
        <source>Close Pane</source>
        <translation>Fermer le volet</translation>
    </message>
    <message>
        <source>No message field was found on this page: the text is on the clipboard, to paste it where it belongs.</source>
        <translation>Aucun champ de message n’a été trouvé sur cette page : le texte est dans le presse-papiers, prêt à être collé à sa place.</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>Envoi…</translation>
    </message>
    <message>
        <source>Answering…</source>
        <translation>Réponse en cours…</translation>
    </message>
    <message>
        <source>✓ Answered</source>
        <translation>✓ Répondu</translation>
    </message>
    <message>
        <source>No message field found · text copied</source>
        <translation>Aucun champ de message · texte copié</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Show %1</source>
        <translation>Afficher %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
</context>
<context>
    <name>DownloadListModel</name>
    <message>
        <source>Nimbrel quit before the download finished</source>
        <translation>Nimbrel s’est fermé avant la fin du téléchargement</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>The transfer stopped before the file was complete</source>
        <translation>Le transfert s’est interrompu avant la fin du fichier</translation>
    </message>
    <message>
        <source>The Downloads folder cannot be written to</source>
        <translation>Impossible d’écrire dans le dossier Téléchargements</translation>
    </message>
    <message>
        <source>The disk is full</source>
        <translation>Le disque est plein</translation>
    </message>
    <message>
        <source>The file name is too long for this disk</source>
        <translation>Le nom du fichier est trop long pour ce disque</translation>
    </message>
    <message>
        <source>The file is too large for this disk</source>
        <translation>Le fichier est trop gros pour ce disque</translation>
    </message>
    <message>
        <source>The file was blocked</source>
        <translation>Le fichier a été bloqué</translation>
    </message>
    <message>
        <source>The file could not be saved</source>
        <translation>Le fichier n’a pas pu être enregistré</translation>
    </message>
    <message>
        <source>The file did not arrive as it was sent</source>
        <translation>Le fichier n’est pas arrivé tel qu’il a été envoyé</translation>
    </message>
    <message>
        <source>The server stopped answering</source>
        <translation>Le serveur ne répond plus</translation>
    </message>
    <message>
        <source>This computer is not connected to a network</source>
        <translation>Cet ordinateur n’est connecté à aucun réseau</translation>
    </message>
    <message>
        <source>The server could not be reached</source>
        <translation>Le serveur est injoignable</translation>
    </message>
    <message>
        <source>The download address was refused</source>
        <translation>L’adresse du téléchargement a été refusée</translation>
    </message>
    <message>
        <source>The server did not allow the download</source>
        <translation>Le serveur n’a pas autorisé le téléchargement</translation>
    </message>
    <message>
        <source>The server&apos;s identity could not be verified</source>
        <translation>L’identité du serveur n’a pas pu être vérifiée</translation>
    </message>
    <message>
        <source>The server could not send the file</source>
        <translation>Le serveur n’a pas pu envoyer le fichier</translation>
    </message>
    <message>
        <source>The download stopped unexpectedly</source>
        <translation>Le téléchargement s’est arrêté de façon inattendue</translation>
    </message>
    <message>
        <source>The download failed</source>
        <translation>Le téléchargement a échoué</translation>
    </message>
</context>
<context>
    <name>DownloadPermission</name>
    <message>
        <source>%1 wants to download %2</source>
        <translation>%1 veut télécharger %2</translation>
    </message>
</context>
<context>
    <name>DownloadRow</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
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
        <translation>Téléchargements</translation>
    </message>
    <message>
        <source>Saved in %1</source>
        <translation>Enregistré dans %1</translation>
    </message>
</context>
<context>
    <name>FileChoice</name>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Accepted files (%1)</source>
        <translation>Fichiers acceptés (%1)</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find in page</source>
        <translation>Rechercher dans la page</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
</context>
<context>
    <name>FullScreenController</name>
    <message>
        <source>Press Esc to leave full screen</source>
        <translation>Appuyez sur Échap pour quitter le plein écran</translation>
    </message>
</context>
<context>
    <name>HttpClient</name>
    <message>
        <source>The application is quitting</source>
        <translation>L’application se ferme</translation>
    </message>
    <message>
        <source>The answer is larger than %1 MiB.</source>
        <translation>La réponse dépasse %1 Mio.</translation>
    </message>
    <message>
        <source>The download was redirected to an address that is not secure (HTTPS): %1</source>
        <translation>Le téléchargement a été redirigé vers une adresse qui n’est pas sécurisée (HTTPS) : %1</translation>
    </message>
</context>
<context>
    <name>LibraryCommands</name>
    <message>
        <source>Saved to the Library as “%1”</source>
        <translation>Enregistrée dans la bibliothèque sous «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Could Not Save the Conversation</source>
        <translation>Impossible d’enregistrer la conversation</translation>
    </message>
    <message>
        <source>The file could not be written in %1.</source>
        <translation>Le fichier n’a pas pu être écrit dans %1.</translation>
    </message>
    <message>
        <source>This page shows no conversation to save.</source>
        <translation>Cette page n’affiche aucune conversation à enregistrer.</translation>
    </message>
</context>
<context>
    <name>LibraryView</name>
    <message>
        <source>Any Time</source>
        <translation>Toutes les dates</translation>
    </message>
    <message>
        <source>Past Day</source>
        <translation>Dernier jour</translation>
    </message>
    <message>
        <source>Past Week</source>
        <translation>Dernière semaine</translation>
    </message>
    <message>
        <source>Past Month</source>
        <translation>Dernier mois</translation>
    </message>
    <message>
        <source>Past Year</source>
        <translation>Dernière année</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Search saved conversations</source>
        <translation>Rechercher dans les conversations enregistrées</translation>
    </message>
    <message>
        <source>All Services</source>
        <translation>Tous les services</translation>
    </message>
    <message>
        <source>Open Original</source>
        <translation>Ouvrir l’original</translation>
    </message>
    <message>
        <source>Reveal File</source>
        <translation>Afficher le fichier</translation>
    </message>
    <message>
        <source>Copy as Markdown</source>
        <translation>Copier en Markdown</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Move the file to the trash</source>
        <translation>Placer le fichier dans la corbeille</translation>
    </message>
    <message>
        <source>As HTML…</source>
        <translation>En HTML…</translation>
    </message>
    <message>
        <source>As PDF…</source>
        <translation>En PDF…</translation>
    </message>
    <message>
        <source>No saved conversations yet: File › Save Conversation saves the one shown.</source>
        <translation>Aucune conversation enregistrée&#xa0;: Fichier › Enregistrer la conversation enregistre celle affichée.</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>1 conversation</source>
        <translation>1 conversation</translation>
    </message>
    <message>
        <source>%1 conversations</source>
        <translation>%1 conversations</translation>
    </message>
    <message>
        <source>Could Not Delete</source>
        <translation>Suppression impossible</translation>
    </message>
    <message>
        <source>%1 could not be moved to the trash.</source>
        <translation>%1 n’a pas pu être placé dans la corbeille.</translation>
    </message>
    <message>
        <source>Export as PDF</source>
        <translation>Exporter en PDF</translation>
    </message>
    <message>
        <source>Export as HTML</source>
        <translation>Exporter en HTML</translation>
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
        <translation>Exportation impossible</translation>
    </message>
    <message>
        <source>The conversation could not be saved as %1.</source>
        <translation>La conversation n’a pas pu être enregistrée sous %1.</translation>
    </message>
</context>
<context>
    <name>LoadFailure</name>
    <message>
        <source>The server&apos;s identity could not be verified.</source>
        <translation>L’identité du serveur n’a pas pu être vérifiée.</translation>
    </message>
    <message>
        <source>The server refused the connection.</source>
        <translation>Le serveur a refusé la connexion.</translation>
    </message>
    <message>
        <source>The address could not be found.</source>
        <translation>L’adresse est introuvable.</translation>
    </message>
    <message>
        <source>The server closed the connection without answering.</source>
        <translation>Le serveur a fermé la connexion sans répondre.</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>Le serveur n’a pas répondu à temps.</translation>
    </message>
    <message>
        <source>The server could not be reached.</source>
        <translation>Le serveur est injoignable.</translation>
    </message>
    <message>
        <source>This computer is not connected to a network.</source>
        <translation>Cet ordinateur n’est connecté à aucun réseau.</translation>
    </message>
    <message>
        <source>This address uses a port that browsers do not open.</source>
        <translation>Cette adresse utilise un port que les navigateurs n’ouvrent pas.</translation>
    </message>
    <message>
        <source>The page could not be opened.</source>
        <translation>Impossible d’ouvrir la page.</translation>
    </message>
    <message numerus="yes">
        <source>No answer for %n seconds.</source>
        <translation>
            <numerusform>Aucune réponse depuis %n seconde.</numerusform>
            <numerusform>Aucune réponse depuis %n secondes.</numerusform>
        </translation>
    </message>
    <message>
        <source>This page was the answer to a form. Try Again opens its address without sending the form again.</source>
        <translation>Cette page était la réponse à un formulaire. « Réessayer » ouvre son adresse sans renvoyer le formulaire.</translation>
    </message>
    <message>
        <source>The proxy server could not be reached.</source>
        <translation>Le serveur proxy est injoignable.</translation>
    </message>
    <message>
        <source>The proxy server did not pass the connection on to this address.</source>
        <translation>Le serveur proxy n’a pas transmis la connexion vers cette adresse.</translation>
    </message>
    <message>
        <source>The proxy server did not accept the user name and password.</source>
        <translation>Le serveur proxy n’a pas accepté le nom d’utilisateur et le mot de passe.</translation>
    </message>
    <message>
        <source>The user name and password were not accepted.</source>
        <translation>Le nom d’utilisateur et le mot de passe n’ont pas été acceptés.</translation>
    </message>
</context>
<context>
    <name>LoadFailureNotice</name>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>MainMenuBar</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Édition</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>A&amp;ller</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ai&amp;de</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Downloading update…</source>
        <translation>Téléchargement de la mise à jour…</translation>
    </message>
    <message>
        <source>%1: the answer is ready</source>
        <translation>%1 : la réponse est prête</translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation>Afficher %1</translation>
    </message>
</context>
<context>
    <name>ManualInstallView</name>
    <message>
        <source>Install the Update</source>
        <translation>Installer la mise à jour</translation>
    </message>
    <message>
        <source>No software installer on this desktop took the update. The package is shown in its folder; this command installs it:</source>
        <translation>Aucun installateur de logiciels de ce bureau n’a pris la mise à jour. Le paquet est affiché dans son dossier ; cette commande l’installe :</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>NetworkSection</name>
    <message>
        <source>Enter the proxy&apos;s host name or address.</source>
        <translation>Saisissez le nom d’hôte ou l’adresse du proxy.</translation>
    </message>
    <message>
        <source>The proxy&apos;s host is a name or an address only, without a scheme or port.</source>
        <translation>L’hôte du proxy est seulement un nom ou une adresse, sans schéma ni port.</translation>
    </message>
    <message>
        <source>The port is a number from 1 to 65535.</source>
        <translation>Le port est un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Use the system&apos;s proxy settings</source>
        <translation>Utiliser les réglages de proxy du système</translation>
    </message>
    <message>
        <source>No proxy</source>
        <translation>Aucun proxy</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>Proxy HTTP</translation>
    </message>
    <message>
        <source>SOCKS5 proxy</source>
        <translation>Proxy SOCKS5</translation>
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
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Facultatif</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nom d’utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>The web pages cannot sign in to a SOCKS5 proxy.</source>
        <translation>Les pages web ne peuvent pas s’identifier auprès d’un proxy SOCKS5.</translation>
    </message>
    <message>
        <source>A change applies to pages loaded after it and to Nimbrel&apos;s own requests; an open page uses it once it is reloaded.</source>
        <translation>Une modification s’applique aux pages chargées ensuite et aux requêtes propres de Nimbrel ; une page ouverte l’utilise une fois rechargée.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Enregistré</translation>
    </message>
</context>
<context>
    <name>NotificationText</name>
    <message>
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
</context>
<context>
    <name>NotificationsView</name>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Dismiss All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy this notification to the clipboard</source>
        <translation>Copier cette notification dans le presse-papiers</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Mark as read and close</source>
        <translation>Marquer comme lue et fermer</translation>
    </message>
    <message>
        <source>Close without marking as read</source>
        <translation>Fermer sans marquer comme lue</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Open this notification. After you press Close it is removed forever.</source>
        <translation>Ouvrir cette notification. Après « Fermer », elle est supprimée définitivement.</translation>
    </message>
    <message>
        <source>Copy title and preview to the clipboard</source>
        <translation>Copier le titre et l’aperçu dans le presse-papiers</translation>
    </message>
    <message>
        <source>Copy notification</source>
        <translation>Copier la notification</translation>
    </message>
</context>
<context>
    <name>PackageInstaller</name>
    <message>
        <source>The software installer stopped.</source>
        <translation>L’installateur de logiciels s’est arrêté.</translation>
    </message>
    <message>
        <source>The software installer gave no transaction.</source>
        <translation>L’installateur de logiciels n’a créé aucune transaction.</translation>
    </message>
    <message>
        <source>The installation was cancelled.</source>
        <translation>L’installation a été annulée.</translation>
    </message>
    <message>
        <source>The installation did not finish.</source>
        <translation>L’installation ne s’est pas terminée.</translation>
    </message>
</context>
<context>
    <name>PageCapabilities</name>
    <message>
        <source>Choose a File</source>
        <translation>Choisir un fichier</translation>
    </message>
    <message>
        <source>Choose Files</source>
        <translation>Choisir des fichiers</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>PageTools</name>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Save Page as PDF</source>
        <translation>Enregistrer la page en PDF</translation>
    </message>
    <message>
        <source>Could Not Save the Page</source>
        <translation>Impossible d’enregistrer la page</translation>
    </message>
    <message>
        <source>The page could not be saved as %1.</source>
        <translation>La page n’a pas pu être enregistrée sous %1.</translation>
    </message>
    <message>
        <source>Could Not Print</source>
        <translation>Impossible d’imprimer</translation>
    </message>
    <message>
        <source>The page could not be printed.</source>
        <translation>La page n’a pas pu être imprimée.</translation>
    </message>
    <message>
        <source>Open Link in Browser</source>
        <translation>Ouvrir le lien dans le navigateur</translation>
    </message>
    <message>
        <source>Copy Link Address</source>
        <translation>Copier l’adresse du lien</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Copier l’image</translation>
    </message>
    <message>
        <source>Save Image As…</source>
        <translation>Enregistrer l’image sous…</translation>
    </message>
    <message>
        <source>Save Image As</source>
        <translation>Enregistrer l’image sous</translation>
    </message>
    <message>
        <source>A download is still running. Quit anyway?</source>
        <translation>Un téléchargement est encore en cours. Quitter quand même ?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>Ouvrir le lien</translation>
    </message>
    <message>
        <source>Download Linked File</source>
        <translation>Télécharger le fichier lié</translation>
    </message>
    <message>
        <source>Copy Image Address</source>
        <translation>Copier l’adresse de l’image</translation>
    </message>
    <message>
        <source>Copy Media Address</source>
        <translation>Copier l’adresse du média</translation>
    </message>
    <message>
        <source>Save Media</source>
        <translation>Enregistrer le média</translation>
    </message>
    <message>
        <source>Show Controls</source>
        <translation>Afficher les commandes</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Lire en boucle</translation>
    </message>
    <message>
        <source>Play or Pause</source>
        <translation>Lire ou mettre en pause</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
    <message>
        <source>Paste and Match Style</source>
        <translation>Coller et adapter le style</translation>
    </message>
    <message>
        <source>Save Page</source>
        <translation>Enregistrer la page</translation>
    </message>
    <message>
        <source>View Page Source</source>
        <translation>Afficher le code source</translation>
    </message>
    <message>
        <source>Exit Full Screen</source>
        <translation>Quitter le plein écran</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Inspecter</translation>
    </message>
</context>
<context>
    <name>PasskeyDialog</name>
    <message>
        <source>Passkey for %1</source>
        <translation>Clé d’accès pour %1</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>Code PIN</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>The security key did not answer in time.</source>
        <translation>La clé de sécurité n’a pas répondu à temps.</translation>
    </message>
    <message>
        <source>This security key is not registered with this site.</source>
        <translation>Cette clé de sécurité n’est pas enregistrée auprès de ce site.</translation>
    </message>
    <message>
        <source>This security key is already registered with this site.</source>
        <translation>Cette clé de sécurité est déjà enregistrée auprès de ce site.</translation>
    </message>
    <message>
        <source>The security key is locked after too many wrong PINs. Remove it and insert it again.</source>
        <translation>La clé de sécurité est bloquée après trop de codes PIN erronés. Retirez-la puis insérez-la de nouveau.</translation>
    </message>
    <message>
        <source>The security key is locked after too many wrong PINs and must be reset.</source>
        <translation>La clé de sécurité est bloquée après trop de codes PIN erronés et doit être réinitialisée.</translation>
    </message>
    <message>
        <source>The security key was removed before the PIN was entered.</source>
        <translation>La clé de sécurité a été retirée avant la saisie du code PIN.</translation>
    </message>
    <message>
        <source>This security key cannot be used with this site.</source>
        <translation>Cette clé de sécurité ne peut pas être utilisée avec ce site.</translation>
    </message>
    <message>
        <source>The security key has no room for another passkey.</source>
        <translation>La clé de sécurité n’a plus de place pour une autre clé d’accès.</translation>
    </message>
    <message>
        <source>The request was refused.</source>
        <translation>La demande a été refusée.</translation>
    </message>
    <message>
        <source>The request failed.</source>
        <translation>La demande a échoué.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>%1 asks for a passkey. Insert your security key and touch it to continue.</source>
        <translation>%1 demande une clé d’accès. Insérez votre clé de sécurité et touchez-la pour continuer.</translation>
    </message>
    <message>
        <source>Choose the account to sign in to %1 with:</source>
        <translation>Choisissez le compte avec lequel vous connecter à %1 :</translation>
    </message>
    <message>
        <source>Enter the PIN of your security key.</source>
        <translation>Saisissez le code PIN de votre clé de sécurité.</translation>
    </message>
    <message>
        <source>Choose a PIN for your security key (at least %1 characters).</source>
        <translation>Choisissez un code PIN pour votre clé de sécurité (au moins %1 caractères).</translation>
    </message>
    <message>
        <source> The PIN was wrong.</source>
        <translation> Le code PIN était erroné.</translation>
    </message>
    <message>
        <source> The PIN is too short.</source>
        <translation> Le code PIN est trop court.</translation>
    </message>
    <message>
        <source> This PIN cannot be used.</source>
        <translation> Ce code PIN ne peut pas être utilisé.</translation>
    </message>
    <message>
        <source> Attempts left: %1.</source>
        <translation> Essais restants : %1.</translation>
    </message>
</context>
<context>
    <name>PermissionPrompt</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Remember for this site</source>
        <translation>Mémoriser pour ce site</translation>
    </message>
    <message>
        <source>Don&apos;t Allow</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>Dans %1</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>Nimbrel will quit so you can drag the new version into Applications.</source>
        <translation>Nimbrel va se fermer pour que vous puissiez glisser la nouvelle version dans Applications.</translation>
    </message>
    <message>
        <source>Nimbrel will quit so that you can install the new version.</source>
        <translation>Nimbrel va se fermer pour que vous puissiez installer la nouvelle version.</translation>
    </message>
    <message>
        <source>Nimbrel will hand the new version to your software installer and quit once it is installed.</source>
        <translation>Nimbrel va confier la nouvelle version à votre installateur de logiciels et quitter une fois qu’elle sera installée.</translation>
    </message>
</context>
<context>
    <name>PopupBlockedBar</name>
    <message>
        <source>Pop-up blocked</source>
        <translation>Fenêtre pop-up bloquée</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Allow pop-ups from %1</source>
        <translation>Autoriser les pop-ups de %1</translation>
    </message>
</context>
<context>
    <name>PopupWindow</name>
    <message>
        <source>Not secure</source>
        <translation>Non sécurisé</translation>
    </message>
    <message>
        <source>Secure</source>
        <translation>Sécurisé</translation>
    </message>
</context>
<context>
    <name>PromptBar</name>
    <message>
        <source>Send to All</source>
        <translation>Envoyer à tous</translation>
    </message>
</context>
<context>
    <name>PromptField</name>
    <message>
        <source>A message for every service ticked below</source>
        <translation>Un message pour chaque service coché ci-dessous</translation>
    </message>
</context>
<context>
    <name>ScreenPicker</name>
    <message>
        <source>Share Your Screen</source>
        <translation>Partager votre écran</translation>
    </message>
    <message>
        <source>%1 wants to see the contents of your screen. Choose what to share:</source>
        <translation>%1 veut voir le contenu de votre écran. Choisissez ce que vous partagez :</translation>
    </message>
    <message>
        <source>Entire Screen</source>
        <translation>Écran entier</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
</context>
<context>
    <name>ServiceSettingsDialog</name>
    <message>
        <source>Mute its notifications</source>
        <translation>Couper ses notifications</translation>
    </message>
    <message>
        <source>Keep it always open</source>
        <translation>Le garder toujours ouvert</translation>
    </message>
    <message>
        <source>Settings of %1</source>
        <translation>Réglages de %1</translation>
    </message>
    <message>
        <source>What holds for %1 only:</source>
        <translation>Ce qui vaut pour %1 seulement :</translation>
    </message>
    <message>
        <source>Never frozen or closed while hidden, for a service you wait on. It uses more memory.</source>
        <translation>Jamais mis en pause ni fermé en arrière-plan, pour un service que vous attendez. Cela utilise plus de mémoire.</translation>
    </message>
    <message>
        <source>Standard (100%)</source>
        <translation>Standard (100 %)</translation>
    </message>
    <message>
        <source>Default zoom:</source>
        <translation>Zoom par défaut :</translation>
    </message>
    <message>
        <source>Style sheet for its pages:</source>
        <translation>Feuille de style pour ses pages :</translation>
    </message>
    <message>
        <source>Spelling languages (none ticked: as in Settings):</source>
        <translation>Langues de l’orthographe (aucune cochée : comme dans les réglages) :</translation>
    </message>
</context>
<context>
    <name>SettingsDialogModel</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>Chiseled Steel</source>
        <translation>Acier ciselé</translation>
    </message>
    <message>
        <source>Nimbrel</source>
        <translation>Nimbrel</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Library Folder</source>
        <translation>Dossier de la bibliothèque</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>Allow service list updates</source>
        <translation>Autoriser les mises à jour de la liste</translation>
    </message>
    <message>
        <source>Privacy &amp;&amp; Analytics</source>
        <translation>Confidentialité &amp;&amp; statistiques</translation>
    </message>
    <message>
        <source>Enable analytics</source>
        <translation>Activer les statistiques</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>Window theme</source>
        <translation>Thème de la fenêtre</translation>
    </message>
    <message>
        <source>Dialog theme</source>
        <translation>Thème des dialogues</translation>
    </message>
    <message>
        <source>Services</source>
        <translation>Services</translation>
    </message>
    <message>
        <source>Keep up to</source>
        <translation>Garder jusqu’à</translation>
    </message>
    <message>
        <source>services open</source>
        <translation>services ouverts</translation>
    </message>
    <message>
        <source>Spelling</source>
        <translation>Orthographe</translation>
    </message>
    <message>
        <source>Check spelling while typing</source>
        <translation>Vérifier l’orthographe pendant la saisie</translation>
    </message>
    <message>
        <source>In the Background</source>
        <translation>En arrière-plan</translation>
    </message>
    <message>
        <source>Keep running in the background when the window is closed</source>
        <translation>Continuer en arrière-plan quand la fenêtre est fermée</translation>
    </message>
    <message>
        <source>Start Nimbrel when I log in</source>
        <translation>Lancer Nimbrel à l’ouverture de session</translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <source>Service Settings…</source>
        <translation>Réglages du service…</translation>
    </message>
    <message>
        <source>Add Another Account…</source>
        <translation>Ajouter un autre compte…</translation>
    </message>
</context>
<context>
    <name>SheetPresenter</name>
    <message>
        <source>Update Ready to Install</source>
        <translation>Mise à jour prête à être installée</translation>
    </message>
    <message>
        <source>Quit &amp;&amp; Install</source>
        <translation>Quitter et installer</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>Échec du téléchargement</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Update Not Installed</source>
        <translation>Mise à jour non installée</translation>
    </message>
    <message>
        <source>The software installer did not install the update: %1

The package stays in %2.</source>
        <translation>L’installateur de logiciels n’a pas installé la mise à jour : %1

Le paquet reste dans %2.</translation>
    </message>
    <message>
        <source>Read More</source>
        <translation>En savoir plus</translation>
    </message>
</context>
<context>
    <name>SiteListManager</name>
    <message>
        <source>Invalid sites URL: %1</source>
        <translation>Adresse de la liste des services non valable : %1</translation>
    </message>
    <message>
        <source>Network request failed — check your connection.</source>
        <translation>Échec de la requête réseau — vérifiez votre connexion.</translation>
    </message>
    <message>
        <source>Failed to fetch redirected sites URL: %1</source>
        <translation>Impossible de charger l’adresse redirigée de la liste des services : %1</translation>
    </message>
    <message>
        <source>Remote sites.json could not be parsed.</source>
        <translation>Le fichier sites.json téléchargé est illisible.</translation>
    </message>
</context>
<context>
    <name>SitePermission</name>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>%1 wants to use your microphone</source>
        <translation>%1 veut utiliser votre micro</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>%1 wants to use your camera</source>
        <translation>%1 veut utiliser votre caméra</translation>
    </message>
    <message>
        <source>Camera and microphone</source>
        <translation>Caméra et micro</translation>
    </message>
    <message>
        <source>%1 wants to use your camera and microphone</source>
        <translation>%1 veut utiliser votre caméra et votre micro</translation>
    </message>
    <message>
        <source>Screen sharing</source>
        <translation>Partage d’écran</translation>
    </message>
    <message>
        <source>%1 wants to share your screen</source>
        <translation>%1 veut partager votre écran</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>%1 wants to show notifications</source>
        <translation>%1 veut afficher des notifications</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>%1 wants to know your location</source>
        <translation>%1 veut connaître votre position</translation>
    </message>
    <message>
        <source>Pointer lock</source>
        <translation>Verrouillage du pointeur</translation>
    </message>
    <message>
        <source>%1 wants to lock and hide your pointer</source>
        <translation>%1 veut verrouiller et masquer votre pointeur</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>%1 wants to see text and images copied to the clipboard</source>
        <translation>%1 veut voir les textes et images copiés dans le presse-papiers</translation>
    </message>
    <message>
        <source>Pop-ups</source>
        <translation>Pop-ups</translation>
    </message>
    <message>
        <source>%1 wants to open pop-up windows</source>
        <translation>%1 veut ouvrir des fenêtres pop-up</translation>
    </message>
    <message>
        <source>Multiple downloads</source>
        <translation>Téléchargements multiples</translation>
    </message>
    <message>
        <source>%1 wants to download multiple files</source>
        <translation>%1 veut télécharger plusieurs fichiers</translation>
    </message>
</context>
<context>
    <name>SitePermissionsSection</name>
    <message>
        <source>Site permissions</source>
        <translation>Autorisations des sites</translation>
    </message>
    <message>
        <source>No site has a remembered permission.</source>
        <translation>Aucun site n’a d’autorisation mémorisée.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Not allowed</source>
        <translation>Refusé</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove %1 for %2</source>
        <translation>Retirer %1 pour %2</translation>
    </message>
</context>
<context>
    <name>SiteSelectorView</name>
    <message>
        <source>Type URL and press Enter</source>
        <translation>Saisissez une adresse puis Entrée</translation>
    </message>
    <message>
        <source>Select a service…</source>
        <translation>Choisir un service…</translation>
    </message>
    <message>
        <source>Service/URL:</source>
        <translation>Service/adresse :</translation>
    </message>
    <message>
        <source>Service:</source>
        <translation>Service :</translation>
    </message>
    <message>
        <source>A service has something new</source>
        <translation>Un service a du nouveau</translation>
    </message>
    <message>
        <source>Mute Notifications</source>
        <translation>Couper les notifications</translation>
    </message>
    <message>
        <source>Service Settings…</source>
        <translation>Réglages du service…</translation>
    </message>
    <message>
        <source>Add Another Account…</source>
        <translation>Ajouter un autre compte…</translation>
    </message>
    <message>
        <source>Rename Account…</source>
        <translation>Renommer le compte…</translation>
    </message>
    <message>
        <source>Remove Account…</source>
        <translation>Supprimer le compte…</translation>
    </message>
</context>
<context>
    <name>SpellChecking</name>
    <message>
        <source>Add to Dictionary</source>
        <translation>Ajouter au dictionnaire</translation>
    </message>
    <message>
        <source>Spelling</source>
        <translation>Orthographe</translation>
    </message>
    <message>
        <source>Check Spelling While Typing</source>
        <translation>Vérifier l’orthographe pendant la saisie</translation>
    </message>
    <message>
        <source>Languages Chosen in the Service&apos;s Settings</source>
        <translation>Langues choisies dans les réglages du service</translation>
    </message>
</context>
<context>
    <name>ToolbarModel</name>
    <message>
        <source>Checking…</source>
        <translation>Vérification…</translation>
    </message>
    <message>
        <source>Check for List Updates</source>
        <translation>Mettre à jour la liste</translation>
    </message>
    <message>
        <source>Check for App Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
</context>
<context>
    <name>ToolbarView</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>There are no unread notifications.</source>
        <translation>Aucune notification non lue.</translation>
    </message>
    <message>
        <source>Could Not Check for Updates</source>
        <translation>Impossible de rechercher des mises à jour</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Hide Nimbrel</source>
        <translation>Masquer Nimbrel</translation>
    </message>
    <message>
        <source>Show Nimbrel</source>
        <translation>Afficher Nimbrel</translation>
    </message>
    <message>
        <source>Do Not Disturb (until %1)</source>
        <translation>Ne pas déranger (jusqu’à %1)</translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <source>Do Not Disturb for 1 Hour</source>
        <translation>Ne pas déranger pendant une heure</translation>
    </message>
    <message>
        <source>Quit Nimbrel</source>
        <translation>Quitter Nimbrel</translation>
    </message>
</context>
<context>
    <name>UpdateDownload</name>
    <message>
        <source>The downloaded update does not match the SHA-256 checksum published with it, so it was deleted. Try again later.</source>
        <translation>La mise à jour téléchargée ne correspond pas à la somme de contrôle SHA-256 publiée avec elle ; elle a été supprimée. Réessayez plus tard.</translation>
    </message>
    <message>
        <source>The update was not downloaded: its version record gives no SHA-256 checksum, so the package could not be checked before installing.</source>
        <translation>La mise à jour n’a pas été téléchargée : sa fiche de version ne donne aucune somme de contrôle SHA-256, le paquet n’aurait donc pas pu être vérifié avant l’installation.</translation>
    </message>
    <message>
        <source>The update could not be downloaded: its address is not a secure (HTTPS) address.</source>
        <translation>Impossible de télécharger la mise à jour : son adresse n’est pas sécurisée (HTTPS).</translation>
    </message>
    <message>
        <source>No folder is available to store the update.</source>
        <translation>Aucun dossier n’est disponible pour enregistrer la mise à jour.</translation>
    </message>
    <message>
        <source>Could not create the folder %1.</source>
        <translation>Impossible de créer le dossier %1.</translation>
    </message>
    <message>
        <source>Server returned status %1.</source>
        <translation>Le serveur a répondu avec le statut %1.</translation>
    </message>
</context>
<context>
    <name>WebEngineVersion</name>
    <message>
        <source>Chat services may not work with this web engine</source>
        <translation>Les services de discussion risquent de ne pas fonctionner avec ce moteur web</translation>
    </message>
    <message>
        <source>Nimbrel shows pages with Qt WebEngine %1, built on Chromium %2. Chat services are made for current browsers (Chromium %3 or later): on this engine some of their pages may look wrong, and some may not work at all.

Qt WebEngine 6.8 or later runs them: Debian 13 has it, and Nimbrel built there uses it.</source>
        <translation>Nimbrel affiche les pages avec Qt WebEngine %1, basé sur Chromium %2. Les services de discussion sont conçus pour les navigateurs récents (Chromium %3 ou plus) : avec ce moteur, certaines de leurs pages peuvent s’afficher mal, et certaines ne pas fonctionner du tout.

Qt WebEngine 6.8 ou plus les affiche : Debian 13 le fournit, et Nimbrel construit sur ce système l’utilise.</translation>
    </message>
    <message>
        <source>Web engine: Qt WebEngine %1 (Chromium %2)</source>
        <translation>Moteur web : Qt WebEngine %1 (Chromium %2)</translation>
    </message>
</context>
<context>
    <name>WhatsNewPage</name>
    <message>
        <source>What&apos;s New in Nimbrel</source>
        <translation>Nouveautés de Nimbrel</translation>
    </message>
    <message>
        <source>What&apos;s New – Service List</source>
        <translation>Nouveautés – liste des services</translation>
    </message>
    <message>
        <source>Service List – Up to Date</source>
        <translation>Liste des services – à jour</translation>
    </message>
    <message>
        <source>What&apos;s New – Nimbrel</source>
        <translation>Nouveautés – Nimbrel</translation>
    </message>
    <message>
        <source>Release Notes – Nimbrel</source>
        <translation>Notes de version – Nimbrel</translation>
    </message>
    <message>
        <source>Your service list is already up to date.</source>
        <translation>Votre liste des services est déjà à jour.</translation>
    </message>
    <message>
        <source>Your app is up to date — v%1</source>
        <translation>Votre application est à jour — v%1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nouvelle version disponible</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>Nouveautés</translation>
    </message>
    <message>
        <source>What&apos;s New content is not available.</source>
        <translation>Les nouveautés ne sont pas disponibles.</translation>
    </message>
</context>
<context>
    <name>WhatsNewView</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Older update</source>
        <translation>Mise à jour précédente</translation>
    </message>
    <message>
        <source>Newer update</source>
        <translation>Mise à jour suivante</translation>
    </message>
</context>
<context>
    <name>WindowActions</name>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About Nimbrel</source>
        <translation>À propos de Nimbrel</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Téléchargements</translation>
    </message>
    <message>
        <source>Save Conversation</source>
        <translation>Enregistrer la conversation</translation>
    </message>
    <message>
        <source>Save Page as PDF…</source>
        <translation>Enregistrer la page en PDF…</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimer…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Rechercher…</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Taille réelle</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Address Mode</source>
        <translation>Mode adresse</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparer</translation>
    </message>
    <message>
        <source>Compare services side by side (%1)</source>
        <translation>Comparer des services côte à côte (%1)</translation>
    </message>
</context>
</TS>
