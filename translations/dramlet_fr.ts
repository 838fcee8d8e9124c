<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>EDramletError</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est pas un nombre entier valide</translation>
    </message>
    <message>
        <source>Range check error</source>
        <translation>Valeur hors de la plage permise</translation>
    </message>
    <message>
        <source>Integer overflow</source>
        <translation>Dépassement de capacité d&apos;un entier</translation>
    </message>
</context>
<context>
    <name>GameFiles</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>Impossible d&apos;écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 n&apos;est pas un fichier.</translation>
    </message>
    <message>
        <source>The file is larger than %1 KiB.</source>
        <translation>Le fichier dépasse %1 Kio.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Impossible de lire %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>Module</name>
    <message>
        <source>%1 was built for another version of the program</source>
        <translation>%1 a été compilé pour une autre version du programme</translation>
    </message>
    <message>
        <source>%1 cannot be loaded: %2</source>
        <translation>impossible de charger %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 is not a module of this program</source>
        <translation>%1 n&apos;est pas un module de ce programme</translation>
    </message>
    <message>
        <source>%1 was not found (looked in %2)</source>
        <translation>%1 est introuvable (cherché dans %2)</translation>
    </message>
</context>
<context>
    <name>MoveList</name>
    <message>
        <source>Black wins (0-1)</source>
        <translation>Les noirs gagnent (0-1)</translation>
    </message>
    <message>
        <source>Red wins (1-0)</source>
        <translation>Les rouges gagnent (1-0)</translation>
    </message>
    <message>
        <source>Drawn (1/2-1/2)</source>
        <translation>Partie nulle (1/2-1/2)</translation>
    </message>
    <message>
        <source>Black wins: Red resigned (0-1)</source>
        <translation>Les noirs gagnent : les rouges ont abandonné (0-1)</translation>
    </message>
    <message>
        <source>Red wins: Black resigned (1-0)</source>
        <translation>Les rouges gagnent : les noirs ont abandonné (1-0)</translation>
    </message>
    <message>
        <source>Black wins: Red has no pieces left (0-1)</source>
        <translation>Les noirs gagnent : les rouges n&apos;ont plus de pions (0-1)</translation>
    </message>
    <message>
        <source>Red wins: Black has no pieces left (1-0)</source>
        <translation>Les rouges gagnent : les noirs n&apos;ont plus de pions (1-0)</translation>
    </message>
    <message>
        <source>Drawn by agreement (1/2-1/2)</source>
        <translation>Nulle par accord (1/2-1/2)</translation>
    </message>
</context>
<context>
    <name>NatPmp</name>
    <message>
        <source>success</source>
        <translation>succès</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>the gateway cannot be reached</source>
        <translation>la passerelle est injoignable</translation>
    </message>
    <message>
        <source>given up</source>
        <translation>abandonné</translation>
    </message>
    <message>
        <source>the gateway does not support it</source>
        <translation>la passerelle ne le prend pas en charge</translation>
    </message>
    <message>
        <source>unsupported version</source>
        <translation>version non prise en charge</translation>
    </message>
    <message>
        <source>not authorized or refused</source>
        <translation>non autorisé ou refusé</translation>
    </message>
    <message>
        <source>the router&apos;s network is down</source>
        <translation>le réseau du routeur est en panne</translation>
    </message>
    <message>
        <source>the router is out of resources</source>
        <translation>le routeur manque de ressources</translation>
    </message>
    <message>
        <source>unsupported request</source>
        <translation>requête non prise en charge</translation>
    </message>
    <message>
        <source>result code %1</source>
        <translation>code de résultat %1</translation>
    </message>
</context>
<context>
    <name>OwnAddress</name>
    <message>
        <source>On the same home network: %1</source>
        <translation>Sur le même réseau local&#xa0;: %1</translation>
    </message>
    <message>
        <source>Over the internet, through the router (%1): %2</source>
        <translation>Par Internet, via le routeur (%1)&#xa0;: %2</translation>
    </message>
    <message>
        <source>The router is itself behind another router or the provider&apos;s NAT: this address may not be reachable from outside.</source>
        <translation>Le routeur est lui-même derrière un autre routeur ou le NAT du fournisseur d&apos;accès&#xa0;: cette adresse n&apos;est peut-être pas joignable de l&apos;extérieur.</translation>
    </message>
    <message>
        <source>Over the internet: asking the router to open port %1...</source>
        <translation>Par Internet&#xa0;: demande au routeur d&apos;ouvrir le port %1...</translation>
    </message>
    <message>
        <source>Over the internet: the router did not open port %1; forward TCP port %1 to %2 on the router by hand.</source>
        <translation>Par Internet&#xa0;: le routeur n&apos;a pas ouvert le port %1&#xa0;; redirigez à la main le port TCP %1 vers %2 sur le routeur.</translation>
    </message>
    <message>
        <source>IPv6 (direct, if no firewall blocks port %1): %2</source>
        <translation>IPv6 (direct, si aucun pare-feu ne bloque le port %1)&#xa0;: %2</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Port mapping is turned off: forward TCP port %1 by hand.</source>
        <translation>La redirection de port est désactivée&#xa0;: redirigez le port TCP %1 à la main.</translation>
    </message>
    <message>
        <source>Asking</source>
        <translation>Attente</translation>
    </message>
    <message>
        <source>Asking the router to open port %1.</source>
        <translation>Demande au routeur d&apos;ouvrir le port %1.</translation>
    </message>
    <message>
        <source>Open?</source>
        <translation>Ouvert&#xa0;?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvert</translation>
    </message>
    <message>
        <source>The router forwards port %1 here (%2)%3</source>
        <translation>Le routeur redirige le port %1 vers cet ordinateur (%2)%3</translation>
    </message>
    <message>
        <source>, but may not be reachable from outside.</source>
        <translation>, mais il n&apos;est peut-être pas joignable de l&apos;extérieur.</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>The router did not open port %1: %2.</source>
        <translation>Le routeur n&apos;a pas ouvert le port %1&#xa0;: %2.</translation>
    </message>
    <message numerus="yes">
        <source>The router grants port %1 only %n seconds at a time: it is closed between renewals.</source>
        <translation>
            <numerusform>Le routeur n&apos;ouvre le port %1 que pour %n seconde à la fois&#xa0;: il est fermé entre deux renouvellements.</numerusform>
            <numerusform>Le routeur n&apos;ouvre le port %1 que pour %n secondes à la fois&#xa0;: il est fermé entre deux renouvellements.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Pdn</name>
    <message>
        <source>Line %1: %2</source>
        <translation>Ligne %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>a tag pair must be [Name &quot;value&quot;].</source>
        <translation>une paire de balises doit avoir la forme [Nom &quot;valeur&quot;].</translation>
    </message>
    <message>
        <source>the tag&apos;s value is not closed with &quot;.</source>
        <translation>la valeur de la balise n&apos;est pas fermée par &quot;.</translation>
    </message>
    <message>
        <source>the tag pair is not closed with ].</source>
        <translation>la paire de balises n&apos;est pas fermée par ].</translation>
    </message>
    <message>
        <source>a comment is not closed.</source>
        <translation>un commentaire n&apos;est pas fermé.</translation>
    </message>
    <message>
        <source>a variation is not closed with ).</source>
        <translation>une variante n&apos;est pas fermée par ).</translation>
    </message>
    <message>
        <source>the pass cannot be played.</source>
        <translation>passer n&apos;est pas possible ici.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a move.</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est pas un coup.</translation>
    </message>
    <message>
        <source>%1 is not a square (1 to 32).</source>
        <translation>%1 n&apos;est pas une case (1 à 32).</translation>
    </message>
    <message>
        <source>black</source>
        <translation>des noirs</translation>
    </message>
    <message>
        <source>white</source>
        <translation>des blancs</translation>
    </message>
    <message>
        <source>move %1 %2 is not allowed by the rules.</source>
        <translation>le coup %2 %1 n&apos;est pas permis par les règles.</translation>
    </message>
    <message>
        <source>The game is not English draughts (GameType %1).</source>
        <translation>La partie n&apos;est pas du jeu de dames anglais (GameType %1).</translation>
    </message>
    <message>
        <source>The game starts from a set-up position; only games from the opening position can be opened.</source>
        <translation>La partie commence à partir d&apos;une position arrangée&#xa0;; seules les parties partant de la position initiale peuvent être ouvertes.</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;.</source>
        <translation>«&#xa0;%1&#xa0;» inattendu.</translation>
    </message>
    <message>
        <source>The file holds no game.</source>
        <translation>Le fichier ne contient aucune partie.</translation>
    </message>
    <message>
        <source>The file is larger than %1 KiB.</source>
        <translation>Le fichier dépasse %1 Kio.</translation>
    </message>
    <message>
        <source>The file is not a text file.</source>
        <translation>Le fichier n&apos;est pas un fichier texte.</translation>
    </message>
    <message numerus="yes">
        <source>The game has more than %n moves.</source>
        <translation>
            <numerusform>La partie compte plus de %n coup.</numerusform>
            <numerusform>La partie compte plus de %n coups.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PortMapper</name>
    <message>
        <source>UPnP: no router answered</source>
        <translation>UPnP&#xa0;: aucun routeur n&apos;a répondu</translation>
    </message>
    <message>
        <source>UPnP: no router answered at the default gateway</source>
        <translation>UPnP&#xa0;: aucun routeur n&apos;a répondu à la passerelle par défaut</translation>
    </message>
    <message>
        <source>UPnP: no internet gateway found</source>
        <translation>UPnP&#xa0;: aucune passerelle Internet trouvée</translation>
    </message>
    <message>
        <source>UPnP: the router&apos;s control address is not the router</source>
        <translation>UPnP&#xa0;: l&apos;adresse de contrôle du routeur n&apos;est pas celle du routeur</translation>
    </message>
    <message>
        <source>UPnP: the router has no external address</source>
        <translation>UPnP&#xa0;: le routeur n&apos;a pas d&apos;adresse externe</translation>
    </message>
    <message>
        <source>UPnP: the router gave no usable external address</source>
        <translation>UPnP&#xa0;: le routeur n&apos;a donné aucune adresse externe utilisable</translation>
    </message>
    <message>
        <source>UPnP: refused (%1)</source>
        <translation>UPnP&#xa0;: refusé (%1)</translation>
    </message>
    <message>
        <source>NAT-PMP: %1</source>
        <translation>NAT-PMP&#xa0;: %1</translation>
    </message>
    <message>
        <source>no default gateway</source>
        <translation>pas de passerelle par défaut</translation>
    </message>
    <message>
        <source>NAT-PMP: the router gave no usable external address (%1)</source>
        <translation>NAT-PMP&#xa0;: le routeur n&apos;a donné aucune adresse externe utilisable (%1)</translation>
    </message>
    <message>
        <source>NAT-PMP: the router granted no time</source>
        <translation>NAT-PMP&#xa0;: le routeur n&apos;a accordé aucune durée</translation>
    </message>
    <message>
        <source>NAT-PMP: the router offered another port</source>
        <translation>NAT-PMP&#xa0;: le routeur a proposé un autre port</translation>
    </message>
    <message>
        <source>UPnP: no default gateway</source>
        <translation>UPnP&#xa0;: pas de passerelle par défaut</translation>
    </message>
    <message>
        <source>UPnP: the router did not answer in time</source>
        <translation>UPnP&#xa0;: le routeur n&apos;a pas répondu à temps</translation>
    </message>
    <message>
        <source>not asked</source>
        <translation>pas demandé</translation>
    </message>
    <message>
        <source>the router was not asked: %1</source>
        <translation>le routeur n&apos;a pas été sollicité&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Dramlet</source>
        <translation>Dramlet</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Dramlet, made by the Dramlet team</source>
        <translation>Dramlet, réalisé par l&apos;équipe Dramlet</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 the Dramlet team</source>
        <translation>Copyright (C) 2026 l&apos;équipe Dramlet</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
</context>
<context>
    <name>TBoardView</name>
    <message>
        <source>Enter picks up your piece or drops the one held</source>
        <translation>Entrée prend votre pion ou pose celui que vous tenez</translation>
    </message>
    <message>
        <source>square %1, empty</source>
        <translation>case %1, vide</translation>
    </message>
    <message>
        <source>square %1, black king</source>
        <translation>case %1, dame noire</translation>
    </message>
    <message>
        <source>square %1, black man</source>
        <translation>case %1, pion noir</translation>
    </message>
    <message>
        <source>square %1, red king</source>
        <translation>case %1, dame rouge</translation>
    </message>
    <message>
        <source>square %1, red man</source>
        <translation>case %1, pion rouge</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Damier</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noirs</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouges</translation>
    </message>
    <message>
        <source>%1 passed</source>
        <translation>%1 : tour passé</translation>
    </message>
    <message>
        <source>Board, last move: %1</source>
        <translation>Damier, dernier coup : %1</translation>
    </message>
    <message>
        <source>%1: no pieces</source>
        <translation>%1 : aucune pièce</translation>
    </message>
    <message>
        <source>%1: men on %2</source>
        <translation>%1 : pions sur %2</translation>
    </message>
    <message>
        <source>%1: kings on %2</source>
        <translation>%1 : dames sur %2</translation>
    </message>
    <message>
        <source>%1: men on %2; kings on %3</source>
        <translation>%1 : pions sur %2 ; dames sur %3</translation>
    </message>
    <message>
        <source>Black to move</source>
        <translation>Aux noirs de jouer</translation>
    </message>
    <message>
        <source>Red to move</source>
        <translation>Aux rouges de jouer</translation>
    </message>
</context>
<context>
    <name>TDhtMeetingPlace</name>
    <message>
        <source>There is no node of the DHT to ask: the public routers are switched off and no DHT nodes are set. Add DHT nodes in the network settings, or allow the public routers.</source>
        <translation>Il n&apos;y a aucun nœud de la DHT à interroger : les routeurs publics sont désactivés et aucun nœud DHT n&apos;est indiqué. Ajoutez des nœuds DHT dans les paramètres réseau, ou autorisez les routeurs publics.</translation>
    </message>
    <message>
        <source>No node of the DHT answered. Check that this computer is connected to the internet; where a firewall keeps the DHT out, add DHT nodes that can be reached in the network settings.</source>
        <translation>Aucun nœud de la DHT n&apos;a répondu. Vérifiez que cet ordinateur est connecté à Internet ; si un pare-feu bloque la DHT, ajoutez dans les paramètres réseau des nœuds DHT joignables.</translation>
    </message>
    <message>
        <source>Reaching the network (the DHT)</source>
        <translation>Connexion au réseau (la DHT) en cours</translation>
    </message>
    <message numerus="yes">
        <source>Looking for your friend on the network: %n node(s) reached</source>
        <translation>
            <numerusform>Recherche de votre ami sur le réseau : %n nœud atteint</numerusform>
            <numerusform>Recherche de votre ami sur le réseau : %n nœuds atteints</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>On the network: %n node(s) reached</source>
        <translation>
            <numerusform>Sur le réseau : %n nœud atteint</numerusform>
            <numerusform>Sur le réseau : %n nœuds atteints</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TDramlet</name>
    <message>
        <source>W:</source>
        <comment>wins</comment>
        <translation>V&#xa0;:</translation>
    </message>
    <message>
        <source>L:</source>
        <comment>losses</comment>
        <translation>D&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Partie</translation>
    </message>
    <message>
        <source>&amp;Resign</source>
        <translation>&amp;Abandonner</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Offer a &amp;draw</source>
        <translation>Proposer la &amp;nulle</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Ask for a new &amp;game</source>
        <translation>Proposer une nouvelle pa&amp;rtie</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Ask to &amp;take back your move</source>
        <translation>Demander à repr&amp;endre votre coup</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>Pass Turn</source>
        <translation>Passer le tour</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Vous</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Votre adresse IP</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Adversaire</translation>
    </message>
    <message>
        <source>Opponent&apos;s IP address</source>
        <translation>Adresse IP de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Request from or to the opponent</source>
        <translation>Demande de l&apos;adversaire ou à l&apos;adversaire</translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Accepter</translation>
    </message>
    <message>
        <source>Accept the opponent&apos;s request</source>
        <translation>Accepter la demande de l&apos;adversaire</translation>
    </message>
    <message>
        <source>D&amp;ecline</source>
        <translation>&amp;Refuser</translation>
    </message>
    <message>
        <source>Decline the opponent&apos;s request</source>
        <translation>Refuser la demande de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Your &amp;name...</source>
        <translation>Votre no&amp;m...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+N</source>
        <translation>Ctrl+Shift+N</translation>
    </message>
    <message>
        <source>The opponent&apos;s program does not offer this.</source>
        <translation>Le programme de l&apos;adversaire ne le propose pas.</translation>
    </message>
    <message>
        <source>Opponent: %1</source>
        <translation>Adversaire&#xa0;: %1</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Votre nom</translation>
    </message>
    <message>
        <source>The name your opponent sees:</source>
        <translation>Le nom que voit votre adversaire&#xa0;:</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>Barre de menus</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Join...</source>
        <translation>Re&amp;joindre...</translation>
    </message>
    <message>
        <source>Ctrl+J</source>
        <translation>Ctrl+J</translation>
    </message>
    <message>
        <source>&amp;Pass</source>
        <translation>Passer le to&amp;ur</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Game</source>
        <translation>Partie</translation>
    </message>
    <message>
        <source>Game controls</source>
        <translation>Commandes de la partie</translation>
    </message>
    <message>
        <source>Wait for an opponent to join; you play black and move first</source>
        <translation>Attendre un adversaire ; vous jouez les noirs et commencez</translation>
    </message>
    <message>
        <source>Connect to a player who pressed Start; you play red</source>
        <translation>Se connecter à un joueur qui a appuyé sur Démarrer ; vous jouez les rouges</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>End your turn without moving on</source>
        <translation>Terminer votre tour sans continuer</translation>
    </message>
    <message>
        <source>Your turn</source>
        <translation>À vous de jouer</translation>
    </message>
    <message>
        <source>The hand shows whose turn it is</source>
        <translation>La main montre à qui est le tour</translation>
    </message>
    <message>
        <source>Your colour</source>
        <translation>Votre couleur</translation>
    </message>
    <message>
        <source>The address your opponent types to join you</source>
        <translation>L&apos;adresse que votre adversaire saisit pour vous rejoindre</translation>
    </message>
    <message>
        <source>Your wins</source>
        <translation>Vos victoires</translation>
    </message>
    <message>
        <source>Your losses</source>
        <translation>Vos défaites</translation>
    </message>
    <message>
        <source>Opponent&apos;s turn</source>
        <translation>À l&apos;adversaire de jouer</translation>
    </message>
    <message>
        <source>Opponent&apos;s colour</source>
        <translation>Couleur de l&apos;adversaire</translation>
    </message>
    <message>
        <source>The address of the opponent&apos;s computer</source>
        <translation>L&apos;adresse de l&apos;ordinateur de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Opponent&apos;s wins</source>
        <translation>Victoires de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Opponent&apos;s losses</source>
        <translation>Défaites de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Joueurs</translation>
    </message>
    <message>
        <source>Board and chat</source>
        <translation>Damier et discussion</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Damier</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Discussion</translation>
    </message>
    <message>
        <source>Arrow keys move the cursor, Enter or Space picks up your piece and drops it, Escape puts it back</source>
        <translation>Les flèches déplacent le curseur, Entrée ou Espace prend votre pion et le pose, Échap le remet en place</translation>
    </message>
    <message>
        <source>Light square</source>
        <translation>Case claire</translation>
    </message>
    <message>
        <source>Dark square</source>
        <translation>Case foncée</translation>
    </message>
    <message>
        <source>Black piece</source>
        <translation>Pion noir</translation>
    </message>
    <message>
        <source>Red piece</source>
        <translation>Pion rouge</translation>
    </message>
    <message>
        <source>King</source>
        <translation>Dame</translation>
    </message>
    <message>
        <source>Transcript, up and down</source>
        <translation>Historique, haut et bas</translation>
    </message>
    <message>
        <source>Transcript, left and right</source>
        <translation>Historique, gauche et droite</translation>
    </message>
    <message>
        <source>Chat transcript</source>
        <translation>Historique de la discussion</translation>
    </message>
    <message>
        <source>Agree to what the opponent asks</source>
        <translation>Accepter la demande de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Say no to what the opponent asks</source>
        <translation>Refuser la demande de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Chat message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Type a line and press Enter to send it</source>
        <translation>Tapez une ligne et appuyez sur Entrée pour l&apos;envoyer</translation>
    </message>
    <message>
        <source>Chat input</source>
        <translation>Saisie de la discussion</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Barre d&apos;état</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Recommencer</translation>
    </message>
    <message>
        <source>Begin a new game with the opponent on both sides</source>
        <translation>Commencer une nouvelle partie, avec l&apos;accord des deux joueurs</translation>
    </message>
    <message>
        <source>Your wins: %1</source>
        <translation>Vos victoires : %1</translation>
    </message>
    <message>
        <source>Your losses: %1</source>
        <translation>Vos défaites : %1</translation>
    </message>
    <message>
        <source>Opponent&apos;s wins: %1</source>
        <translation>Victoires de l&apos;adversaire : %1</translation>
    </message>
    <message>
        <source>Opponent&apos;s losses: %1</source>
        <translation>Défaites de l&apos;adversaire : %1</translation>
    </message>
    <message>
        <source>black</source>
        <translation>noir</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rouge</translation>
    </message>
    <message>
        <source>Opponent passed</source>
        <translation>L&apos;adversaire a passé son tour</translation>
    </message>
    <message>
        <source>Opponent moved %1</source>
        <translation>L&apos;adversaire a joué %1</translation>
    </message>
    <message>
        <source>The lines you and your opponent sent: yours begin with %1, your opponent&apos;s with their name and are coloured</source>
        <translation>Les lignes que vous et votre adversaire avez envoyées : les vôtres commencent par %1, celles de votre adversaire par son nom et sont en couleur</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>Affic&amp;hage</translation>
    </message>
    <message>
        <source>&amp;New game</source>
        <translation>&amp;Nouvelle partie</translation>
    </message>
    <message>
        <source>Not your turn</source>
        <translation>Ce n&apos;est pas votre tour</translation>
    </message>
    <message>
        <source>Not the opponent&apos;s turn</source>
        <translation>Ce n&apos;est pas le tour de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Dramlet - your turn</source>
        <translation>Dramlet - à vous de jouer</translation>
    </message>
    <message>
        <source>Dramlet - opponent&apos;s turn</source>
        <translation>Dramlet - à l&apos;adversaire de jouer</translation>
    </message>
    <message>
        <source>Game: %1</source>
        <translation>Partie : %1</translation>
    </message>
</context>
<context>
    <name>TDramletChannel</name>
    <message>
        <source>it did not say which game it brings</source>
        <translation>elle n&apos;a pas dit quelle partie elle apporte</translation>
    </message>
    <message>
        <source>its copy cannot resume games</source>
        <translation>son programme ne sait pas reprendre une partie</translation>
    </message>
    <message>
        <source>Go on with the unfinished game with %1?</source>
        <translation>Reprendre la partie inachevée avec %1 ?</translation>
    </message>
    <message>
        <source>You resigned.</source>
        <translation>Vous avez abandonné.</translation>
    </message>
    <message>
        <source>Opponent resigned.</source>
        <translation>L&apos;adversaire a abandonné.</translation>
    </message>
    <message>
        <source>New game.</source>
        <translation>Nouvelle partie.</translation>
    </message>
</context>
<context>
    <name>TGameMenu</name>
    <message>
        <source>&amp;Move list</source>
        <translation>Liste des &amp;coups</translation>
    </message>
    <message>
        <source>&amp;Save game...</source>
        <translation>Enregistrer la &amp;partie...</translation>
    </message>
    <message>
        <source>&amp;Open game...</source>
        <translation>&amp;Ouvrir une partie...</translation>
    </message>
    <message>
        <source>Show &amp;last move</source>
        <translation>Afficher le &amp;dernier coup</translation>
    </message>
    <message>
        <source>So&amp;und</source>
        <translation>&amp;Son</translation>
    </message>
    <message>
        <source>The setting cannot be kept: %1 cannot be written.</source>
        <translation>Le réglage ne peut pas être conservé&#xa0;: impossible d&apos;écrire %1.</translation>
    </message>
    <message>
        <source>Save game</source>
        <translation>Enregistrer la partie</translation>
    </message>
    <message>
        <source>PDN games (*.pdn);;All files (*)</source>
        <translation>Parties PDN (*.pdn);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Open game</source>
        <translation>Ouvrir une partie</translation>
    </message>
    <message>
        <source>%1 cannot be opened. %2</source>
        <translation>Impossible d&apos;ouvrir %1. %2</translation>
    </message>
    <message>
        <source>Own pieces at the &amp;bottom</source>
        <translation>Mes pions en &amp;bas</translation>
    </message>
    <message>
        <source>Playing red, see the board turned round with your pieces at the bottom</source>
        <translation>En jouant les rouges, voir le damier retourné, vos pions en bas</translation>
    </message>
    <message>
        <source>Start a pri&amp;vate game</source>
        <translation>Commencer une partie &amp;privée</translation>
    </message>
    <message>
        <source>Wait for a friend who joins with the code shown; nobody else can</source>
        <translation>Attendre un ami qui rejoint avec le code affiché ; personne d&apos;autre ne le peut</translation>
    </message>
</context>
<context>
    <name>THelpBox</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Fermer</translation>
    </message>
</context>
<context>
    <name>TIcePathFinder</name>
    <message>
        <source>Looking for the ways this computer can be reached...</source>
        <translation>Recherche des moyens de joindre cet ordinateur...</translation>
    </message>
    <message numerus="yes">
        <source>Trying %n paths...</source>
        <translation>
            <numerusform>Essai de %n chemin...</numerusform>
            <numerusform>Essai de %n chemins...</numerusform>
        </translation>
    </message>
    <message>
        <source>This computer has no network address to reach the other player from: check that it is connected to a network.</source>
        <translation>Cet ordinateur n&apos;a aucune adresse réseau depuis laquelle joindre l&apos;autre joueur : vérifiez qu&apos;il est connecté à un réseau.</translation>
    </message>
    <message>
        <source>The other player&apos;s copy described its network in a form this one cannot read; both may need the same version of Dramlet.</source>
        <translation>Le programme de l&apos;autre joueur a décrit son réseau sous une forme que celui-ci ne sait pas lire ; il faut peut-être la même version de Dramlet des deux côtés.</translation>
    </message>
    <message>
        <source>No path through both networks was found within %1 seconds: each side&apos;s router lets nothing in that this side has not sent out first.</source>
        <translation>Aucun chemin à travers les deux réseaux n&apos;a été trouvé en %1 secondes : le routeur de chaque côté ne laisse rien entrer que ce côté n&apos;ait d&apos;abord envoyé.</translation>
    </message>
    <message>
        <source>No STUN server in the network settings answered.</source>
        <translation>Aucun serveur STUN des paramètres réseau n&apos;a répondu.</translation>
    </message>
    <message>
        <source>What would help: IPv6 on both computers, a port forwarded to this computer on either router, or a TURN server in the network settings.</source>
        <translation>Ce qui aiderait : IPv6 sur les deux ordinateurs, un port redirigé vers cet ordinateur sur l&apos;un des routeurs, ou un serveur TURN dans les paramètres réseau.</translation>
    </message>
    <message>
        <source>The TURN server %1 gave no relayed address: check its address, user name and password in the network settings.</source>
        <translation>Le serveur TURN %1 n&apos;a donné aucune adresse relayée : vérifiez son adresse, le nom d&apos;utilisateur et le mot de passe dans les paramètres réseau.</translation>
    </message>
    <message>
        <source>Not even the TURN server %1 carried it: check that the other player&apos;s copy can reach that server too.</source>
        <translation>Même le serveur TURN %1 n&apos;a pas pu relier les deux : vérifiez que le programme de l&apos;autre joueur peut lui aussi joindre ce serveur.</translation>
    </message>
    <message>
        <source>The other player&apos;s copy sent more at once than this one takes, so the connection was ended.</source>
        <translation>Le programme de l&apos;autre joueur a envoyé plus d&apos;un coup que celui-ci n&apos;accepte ; la connexion a donc été fermée.</translation>
    </message>
    <message>
        <source>The path to the other player was lost: nothing came through it for a while. Check this computer&apos;s network connection.</source>
        <translation>Le chemin vers l&apos;autre joueur est perdu : plus rien n&apos;est passé depuis un moment. Vérifiez la connexion réseau de cet ordinateur.</translation>
    </message>
    <message>
        <source>No answer from the other computer yet; waiting for its checks...</source>
        <translation>Pas encore de réponse de l’autre ordinateur ; attente de ses vérifications...</translation>
    </message>
</context>
<context>
    <name>TInvitation</name>
    <message>
        <source>What helps: IPv6 on either side, a port forwarded on either router, or a TURN server in the settings (TurnServer in [Network]).</source>
        <translation>Ce qui aide : IPv6 d’un côté ou de l’autre, un port redirigé sur l’un des routeurs, ou un serveur TURN dans les réglages (TurnServer dans [Network]).</translation>
    </message>
    <message>
        <source>Your friend did not join in time. Invite again and give your friend the new code.</source>
        <translation>Votre ami ne vous a pas rejoint à temps. Invitez-le de nouveau et donnez-lui le nouveau code.</translation>
    </message>
    <message>
        <source>No invitation with this code was found. Check the code with your friend: their Dramlet must show it and wait.</source>
        <translation>Aucune invitation avec ce code n’a été trouvée. Vérifiez le code avec votre ami : son Dramlet doit l’afficher et attendre.</translation>
    </message>
    <message>
        <source>No path to your friend&apos;s computer was found in time.</source>
        <translation>Aucun chemin vers l’ordinateur de votre ami n’a été trouvé à temps.</translation>
    </message>
    <message>
        <source>Your friend&apos;s Dramlet stopped answering while the code was checked. Try again with a new invitation.</source>
        <translation>Le Dramlet de votre ami a cessé de répondre pendant la vérification du code. Réessayez avec une nouvelle invitation.</translation>
    </message>
    <message>
        <source>Invitations do not work in this copy of Dramlet (%1). Start or Join a game by address instead.</source>
        <translation>Les invitations ne fonctionnent pas dans cette copie de Dramlet (%1). Lancez plutôt une partie ou rejoignez-en une par son adresse.</translation>
    </message>
    <message>
        <source>The network parts of this copy of Dramlet could not be started. Start or Join a game by address instead.</source>
        <translation>Les composants réseau de cette copie de Dramlet n’ont pas pu être lancés. Lancez plutôt une partie ou rejoignez-en une par son adresse.</translation>
    </message>
    <message>
        <source>The place where the two Dramlets meet cannot be reached: %1</source>
        <translation>Le lieu où les deux Dramlet se retrouvent est injoignable : %1</translation>
    </message>
    <message>
        <source>No path to your friend&apos;s computer was found: %1</source>
        <translation>Aucun chemin vers l’ordinateur de votre ami n’a été trouvé : %1</translation>
    </message>
    <message>
        <source>This computer has too many network addresses to leave at the meeting place. Switch off the connections the game does not need and try again.</source>
        <translation>Cet ordinateur a trop d’adresses réseau pour les laisser au lieu de rendez-vous. Coupez les connexions dont la partie n’a pas besoin et réessayez.</translation>
    </message>
    <message>
        <source>The code could not be checked with your friend&apos;s Dramlet: %1 Try again with a new invitation.</source>
        <translation>Le code n’a pas pu être vérifié avec le Dramlet de votre ami : %1 Réessayez avec une nouvelle invitation.</translation>
    </message>
    <message>
        <source>Someone tried to join with a wrong code. The code is used up: invite again and give your friend the new code.</source>
        <translation>Quelqu’un a essayé de rejoindre avec un code erroné. Le code est épuisé : invitez de nouveau et donnez le nouveau code à votre ami.</translation>
    </message>
    <message>
        <source>The code is wrong: the Dramlet that answered does not know it. Ask your friend to invite you again and type the new code.</source>
        <translation>Le code est erroné : le Dramlet qui a répondu ne le connaît pas. Demandez à votre ami de vous inviter de nouveau et saisissez le nouveau code.</translation>
    </message>
    <message>
        <source>Preparing the code...</source>
        <translation>Préparation du code...</translation>
    </message>
    <message>
        <source>Finding the ways your computer can be reached...</source>
        <translation>Recherche des moyens de joindre votre ordinateur...</translation>
    </message>
    <message>
        <source>Looking for your friend...</source>
        <translation>Recherche de votre ami...</translation>
    </message>
    <message>
        <source>Trying paths to your friend&apos;s computer...</source>
        <translation>Essai des chemins vers l’ordinateur de votre ami...</translation>
    </message>
    <message>
        <source>Checking the code with your friend&apos;s Dramlet...</source>
        <translation>Vérification du code avec le Dramlet de votre ami...</translation>
    </message>
    <message>
        <source>Connected through a relay.</source>
        <translation>Connecté par un relais.</translation>
    </message>
    <message>
        <source>Connected directly.</source>
        <translation>Connecté directement.</translation>
    </message>
    <message>
        <source>The invitation was cancelled.</source>
        <translation>L’invitation a été annulée.</translation>
    </message>
    <message>
        <source>Your friend&apos;s invitation was found, but the answer of this Dramlet could not be left on the network in time. Check this computer&apos;s internet connection and try again with a new invitation.</source>
        <translation>L’invitation de votre ami a été trouvée, mais la réponse de ce Dramlet n’a pas pu être déposée à temps sur le réseau. Vérifiez la connexion Internet de cet ordinateur et réessayez avec une nouvelle invitation.</translation>
    </message>
    <message>
        <source>Your friend&apos;s invitation is found. Leaving the answer on the network...</source>
        <translation>L’invitation de votre ami est trouvée. Dépôt de la réponse sur le réseau...</translation>
    </message>
</context>
<context>
    <name>TInviteDialog</name>
    <message>
        <source>Invite a friend</source>
        <translation>Inviter un ami</translation>
    </message>
    <message>
        <source>Join with a code</source>
        <translation>Rejoindre avec un code</translation>
    </message>
    <message>
        <source>Give your friend this code. In their Dramlet they choose Game &gt; Join with a code... and type it. Keep this window open until the game begins.</source>
        <translation>Donnez ce code à votre ami. Dans son Dramlet, il choisit Partie &gt; Rejoindre avec un code... et le saisit. Laissez cette fenêtre ouverte jusqu’au début de la partie.</translation>
    </message>
    <message>
        <source>The code your friend&apos;s Dramlet shows, such as 7-crimson-harbor-tulip:</source>
        <translation>Le code qu’affiche le Dramlet de votre ami, par exemple 7-crimson-harbor-tulip :</translation>
    </message>
    <message>
        <source>Invitation code</source>
        <translation>Code d’invitation</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Copy the code</source>
        <translation>Copier le code</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Under way</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Invite &amp;again</source>
        <translation>Inviter de &amp;nouveau</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Rejoindre</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>TInviteMenu</name>
    <message>
        <source>&amp;Invite a friend...</source>
        <translation>&amp;Inviter un ami...</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Join with a &amp;code...</source>
        <translation>Rejoindre avec un c&amp;ode...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+J</source>
        <translation>Ctrl+Shift+J</translation>
    </message>
    <message>
        <source>This copy of Dramlet cannot invite: its network parts are missing (%1).</source>
        <translation>Cette copie de Dramlet ne peut pas inviter : ses composants réseau manquent (%1).</translation>
    </message>
    <message>
        <source>This copy of Dramlet cannot start private games: its network parts are missing (%1).</source>
        <translation>Cette copie de Dramlet ne peut pas lancer de parties privées : ses composants réseau manquent (%1).</translation>
    </message>
</context>
<context>
    <name>TJoinDialog</name>
    <message>
        <source>Computer to connect to</source>
        <translation>Ordinateur auquel se connecter</translation>
    </message>
    <message>
        <source>Address (either IP or Name):</source>
        <translation>Adresse (adresse IP ou nom)&#xa0;:</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Games on the local network cannot be listed: %1</source>
        <translation>Impossible de lister les parties du réseau local&#xa0;: %1</translation>
    </message>
    <message>
        <source>&amp;Code of a private game (leave empty for an open game):</source>
        <translation>&amp;Code d&apos;une partie privée (laisser vide pour une partie ouverte) :</translation>
    </message>
    <message>
        <source>e.g. 7-crimson-harbor-tulip</source>
        <translation>p. ex. 7-crimson-harbor-tulip</translation>
    </message>
    <message>
        <source>Code of a private game</source>
        <translation>Code d&apos;une partie privée</translation>
    </message>
</context>
<context>
    <name>TLeaveDialog</name>
    <message>
        <source>Resign</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Leave the game</source>
        <translation>Quitter la partie</translation>
    </message>
    <message>
        <source>Resign this game? Your opponent wins it.</source>
        <translation>Abandonner cette partie&#xa0;? Votre adversaire la gagne.</translation>
    </message>
    <message>
        <source>This game is not over yet.</source>
        <translation>Cette partie n&apos;est pas encore terminée.</translation>
    </message>
    <message>
        <source>&amp;Resign and leave</source>
        <translation>&amp;Abandonner et quitter</translation>
    </message>
    <message>
        <source>Resign and leave</source>
        <translation>Abandonner et quitter</translation>
    </message>
    <message>
        <source>You lose this game, your opponent wins it, and Dramlet closes</source>
        <translation>Vous perdez cette partie, votre adversaire la gagne, et Dramlet se ferme</translation>
    </message>
    <message>
        <source>&amp;Resign</source>
        <translation>&amp;Abandonner</translation>
    </message>
    <message>
        <source>You lose this game and your opponent wins it</source>
        <translation>Vous perdez cette partie et votre adversaire la gagne</translation>
    </message>
    <message>
        <source>&amp;Leave (the game can be resumed later)</source>
        <translation>&amp;Quitter (la partie pourra être reprise plus tard)</translation>
    </message>
    <message>
        <source>Leave (the game can be resumed later)</source>
        <translation>Quitter (la partie pourra être reprise plus tard)</translation>
    </message>
    <message>
        <source>Dramlet closes; nobody&apos;s count changes</source>
        <translation>Dramlet se ferme&#xa0;; aucun compteur ne change</translation>
    </message>
    <message>
        <source>&amp;Leave</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Go on with the game</source>
        <translation>Continuer la partie</translation>
    </message>
    <message>
        <source>Stay in the game</source>
        <translation>Rester dans la partie</translation>
    </message>
    <message>
        <source>Dramlet closes and keeps the game; nobody&apos;s count changes</source>
        <translation>Dramlet se ferme et garde la partie ; aucun compte ne change</translation>
    </message>
</context>
<context>
    <name>TMatch</name>
    <message>
        <source>Activating internet connection......wait 1:30 if stuck</source>
        <translation>Connexion Internet en cours... jusqu&apos;à 1:30</translation>
    </message>
    <message>
        <source>Internet connection active.</source>
        <translation>Connexion Internet active.</translation>
    </message>
    <message>
        <source>Internet connection not available.</source>
        <translation>Connexion Internet indisponible.</translation>
    </message>
    <message>
        <source>Waiting for other player.</source>
        <translation>En attente de l&apos;autre joueur.</translation>
    </message>
    <message>
        <source>Looking for game.</source>
        <translation>Recherche de la partie.</translation>
    </message>
    <message>
        <source>Your wins and losses cannot be saved:</source>
        <translation>Scores impossibles à enregistrer&#xa0;:</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>Impossible d&apos;écrire %1.</translation>
    </message>
    <message>
        <source>Connected to opponent.</source>
        <translation>Connecté à l&apos;adversaire.</translation>
    </message>
    <message>
        <source>Error:%1 %2</source>
        <translation>Erreur %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Opponent&apos;s move refused: not a legal move.</source>
        <translation>Coup de l&apos;adversaire refusé&#xa0;: coup non permis.</translation>
    </message>
    <message>
        <source>Opponent has left the game.</source>
        <translation>L&apos;adversaire a quitté la partie.</translation>
    </message>
    <message>
        <source>&lt;You&gt;</source>
        <translation>&lt;Vous&gt;</translation>
    </message>
    <message>
        <source>(not sent)</source>
        <translation>(non envoyé)</translation>
    </message>
    <message>
        <source>&lt;Opp&gt;</source>
        <translation>&lt;Adv&gt;</translation>
    </message>
    <message>
        <source>Your opponent offers a draw.</source>
        <translation>Votre adversaire propose la nulle.</translation>
    </message>
    <message>
        <source>Your opponent asks for a new game.</source>
        <translation>Votre adversaire propose une nouvelle partie.</translation>
    </message>
    <message>
        <source>Your opponent asks to take back their last move.</source>
        <translation>Votre adversaire demande à reprendre son dernier coup.</translation>
    </message>
    <message>
        <source>Draw offered: waiting for your opponent&apos;s answer.</source>
        <translation>Nulle proposée&#xa0;: en attente de la réponse de votre adversaire.</translation>
    </message>
    <message>
        <source>New game asked for: waiting for your opponent&apos;s answer.</source>
        <translation>Nouvelle partie proposée&#xa0;: en attente de la réponse de votre adversaire.</translation>
    </message>
    <message>
        <source>Takeback asked for: waiting for your opponent&apos;s answer.</source>
        <translation>Reprise demandée&#xa0;: en attente de la réponse de votre adversaire.</translation>
    </message>
    <message>
        <source>Draw agreed.</source>
        <translation>Nulle acceptée.</translation>
    </message>
    <message>
        <source>Move taken back.</source>
        <translation>Coup repris.</translation>
    </message>
    <message>
        <source>Your opponent declined the draw.</source>
        <translation>Votre adversaire a refusé la nulle.</translation>
    </message>
    <message>
        <source>Your opponent declined a new game.</source>
        <translation>Votre adversaire a refusé une nouvelle partie.</translation>
    </message>
    <message>
        <source>Your opponent declined the takeback.</source>
        <translation>Votre adversaire a refusé la reprise du coup.</translation>
    </message>
    <message>
        <source>The other player is already in a game.</source>
        <translation>L&apos;autre joueur est déjà dans une partie.</translation>
    </message>
    <message>
        <source>The game with %1 was ended; it is not counted.</source>
        <translation>La partie avec %1 a été arrêtée ; elle n&apos;est pas comptée.</translation>
    </message>
    <message>
        <source>%1 (opponent)</source>
        <translation>%1 (adversaire)</translation>
    </message>
    <message>
        <source>You offered a draw.</source>
        <translation>Vous avez proposé la nulle.</translation>
    </message>
    <message>
        <source>You declined the draw.</source>
        <translation>Vous avez refusé la nulle.</translation>
    </message>
    <message>
        <source>You asked for a new game.</source>
        <translation>Vous avez demandé une nouvelle partie.</translation>
    </message>
    <message>
        <source>You declined a new game.</source>
        <translation>Vous avez refusé une nouvelle partie.</translation>
    </message>
    <message>
        <source>You asked to take back your last move.</source>
        <translation>Vous avez demandé à reprendre votre dernier coup.</translation>
    </message>
    <message>
        <source>You declined the takeback.</source>
        <translation>Vous avez refusé la reprise du coup.</translation>
    </message>
    <message>
        <source>Private game: waiting for your friend with the code %1.</source>
        <translation>Partie privée : en attente de votre ami avec le code %1.</translation>
    </message>
    <message>
        <source>That is not a game&apos;s code: a code is a number and three words, such as 7-crimson-harbor-tulip.</source>
        <translation>Ce n&apos;est pas un code de partie : un code est un nombre et trois mots, comme 7-crimson-harbor-tulip.</translation>
    </message>
    <message>
        <source>This copy cannot join private games: its secure layer is missing.</source>
        <translation>Ce programme ne peut pas rejoindre de parties privées : sa couche sécurisée manque.</translation>
    </message>
    <message>
        <source>This game is private: ask your friend for its code.</source>
        <translation>Cette partie est privée : demandez son code à votre ami.</translation>
    </message>
    <message>
        <source>This copy cannot start private games: its secure layer is missing.</source>
        <translation>Ce programme ne peut pas lancer de parties privées : sa couche sécurisée manque.</translation>
    </message>
    <message numerus="yes">
        <source>Wrong codes were tried %n times: the next joiner is let try in %1 seconds.</source>
        <translation>
            <numerusform>Des codes erronés ont été essayés %n fois : le prochain joueur pourra essayer dans %1 secondes.</numerusform>
            <numerusform>Des codes erronés ont été essayés %n fois : le prochain joueur pourra essayer dans %1 secondes.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMoveListWindow</name>
    <message>
        <source>Moves</source>
        <translation>Coups</translation>
    </message>
    <message>
        <source>Moves of the current game</source>
        <translation>Coups de la partie en cours</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>The record ends here; the game went on to move %1.</source>
        <translation>L&apos;enregistrement s&apos;arrête ici&#xa0;; la partie a continué jusqu&apos;au coup %1.</translation>
    </message>
</context>
<context>
    <name>TPrivateCodeDialog</name>
    <message>
        <source>Private game</source>
        <translation>Partie privée</translation>
    </message>
    <message>
        <source>Give your friend this computer&apos;s address and this &amp;code; only with the code can they join:</source>
        <translation>Donnez à votre ami l&apos;adresse de cet ordinateur et ce &amp;code ; seul le code lui permet de rejoindre :</translation>
    </message>
    <message>
        <source>Code of this private game</source>
        <translation>Code de cette partie privée</translation>
    </message>
    <message>
        <source>C&amp;opy</source>
        <translation>C&amp;opier</translation>
    </message>
    <message>
        <source>Copy the code</source>
        <translation>Copier le code</translation>
    </message>
</context>
<context>
    <name>TPrivateDoor</name>
    <message>
        <source>A player without the code was turned away.</source>
        <translation>Un joueur sans le code a été refusé.</translation>
    </message>
    <message>
        <source>Someone tried a wrong code and was turned away.</source>
        <translation>Quelqu&apos;un a essayé un mauvais code et a été refusé.</translation>
    </message>
</context>
<context>
    <name>TReachModule</name>
    <message>
        <source>the Windows version has no parts for this yet</source>
        <translation>la version Windows n’a pas encore les éléments nécessaires</translation>
    </message>
</context>
<context>
    <name>TRejoin</name>
    <message>
        <source>your opponent</source>
        <translation>votre adversaire</translation>
    </message>
    <message>
        <source>Connected; checking that it is the same game...</source>
        <translation>Connecté ; vérification qu&apos;il s&apos;agit de la même partie...</translation>
    </message>
    <message>
        <source>%1 has not come back. Wait on, or press Restart to end the game (it is not counted).</source>
        <translation>%1 n&apos;est pas revenu. Attendez encore, ou appuyez sur Recommencer pour arrêter la partie (elle n&apos;est pas comptée).</translation>
    </message>
    <message>
        <source>%1 has not come back. Wait on, or press Start or Join to end the game (it is not counted).</source>
        <translation>%1 n&apos;est pas revenu. Attendez encore, ou appuyez sur Démarrer ou Rejoindre pour arrêter la partie (elle n&apos;est pas comptée).</translation>
    </message>
    <message>
        <source>Lost the link to %1; waiting for them to come back.</source>
        <translation>Connexion avec %1 perdue ; en attente de son retour.</translation>
    </message>
    <message>
        <source>Lost the link to %1; trying to get it back.</source>
        <translation>Connexion avec %1 perdue ; tentative de la rétablir.</translation>
    </message>
    <message>
        <source>its answer could not be read</source>
        <translation>sa réponse était illisible</translation>
    </message>
    <message>
        <source>Connected again: the game with %1 goes on.</source>
        <translation>Reconnecté : la partie avec %1 continue.</translation>
    </message>
    <message>
        <source>it is not the same game</source>
        <translation>ce n&apos;est pas la même partie</translation>
    </message>
    <message>
        <source>The game with %1 cannot go on: the two copies&apos; records of it differ. A new game begins.</source>
        <translation>La partie avec %1 ne peut pas continuer : les deux relevés de la partie diffèrent. Une nouvelle partie commence.</translation>
    </message>
    <message>
        <source>A connection was turned away: %1.</source>
        <translation>Une connexion a été refusée : %1.</translation>
    </message>
    <message>
        <source>%1 joined and was turned away: %2.</source>
        <translation>%1 a rejoint et a été refusé : %2.</translation>
    </message>
    <message>
        <source>The game with %1 cannot go on: %2. A new game begins.</source>
        <translation>La partie avec %1 ne peut pas continuer : %2. Une nouvelle partie commence.</translation>
    </message>
    <message>
        <source>You have an unfinished game with %1.</source>
        <translation>Vous avez une partie inachevée avec %1.</translation>
    </message>
    <message>
        <source>You chose a new game instead.</source>
        <translation>Vous avez choisi une nouvelle partie à la place.</translation>
    </message>
    <message>
        <source>%1 chose a new game instead.</source>
        <translation>%1 a choisi une nouvelle partie à la place.</translation>
    </message>
    <message>
        <source>Waiting for %1 to say whether to go on with the game...</source>
        <translation>En attente de la réponse de %1 : reprendre la partie ?</translation>
    </message>
</context>
<context>
    <name>TReviewBoard</name>
    <message>
        <source>Reviewed position</source>
        <translation>Position examinée</translation>
    </message>
    <message>
        <source>Last move: %1. %2</source>
        <translation>Dernier coup : %1. %2</translation>
    </message>
</context>
<context>
    <name>TReviewWindow</name>
    <message>
        <source>Review: %1</source>
        <translation>Revoir&#xa0;: %1</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Coup</translation>
    </message>
    <message>
        <source>Move shown</source>
        <translation>Coup affiché</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Début</translation>
    </message>
    <message>
        <source>First position</source>
        <translation>Position initiale</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Précédent</translation>
    </message>
    <message>
        <source>Previous move</source>
        <translation>Coup précédent</translation>
    </message>
    <message>
        <source>F&amp;orward</source>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>Next move</source>
        <translation>Coup suivant</translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation>&amp;Fin</translation>
    </message>
    <message>
        <source>Last position</source>
        <translation>Dernière position</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Fer&amp;mer</translation>
    </message>
    <message numerus="yes">
        <source>Opening position, %n move(s) in the game</source>
        <translation>
            <numerusform>Position initiale, %n coup dans la partie</numerusform>
            <numerusform>Position initiale, %n coups dans la partie</numerusform>
        </translation>
    </message>
    <message>
        <source>Black: %1    Red: %2</source>
        <translation>Noirs : %1    Rouges : %2</translation>
    </message>
    <message>
        <source>Move %1 of %2: %3</source>
        <translation>Coup %1 sur %2 : %3</translation>
    </message>
</context>
<context>
    <name>TSockets</name>
    <message>
        <source>WINSOCK ERROR</source>
        <translation>ERREUR WINSOCK</translation>
    </message>
    <message>
        <source>No Port Specified</source>
        <translation>Aucun port indiqué</translation>
    </message>
    <message>
        <source>Port Too Long</source>
        <translation>Port trop long</translation>
    </message>
    <message>
        <source>No IP Address Specified</source>
        <translation>Aucune adresse IP indiquée</translation>
    </message>
    <message>
        <source>IP Address Too Long</source>
        <translation>Adresse IP trop longue</translation>
    </message>
    <message>
        <source>Cannot convert host address</source>
        <translation>Impossible de convertir l&apos;adresse de l&apos;hôte</translation>
    </message>
    <message>
        <source>Error %1 in function %2</source>
        <translation>Erreur %1 dans la fonction %2</translation>
    </message>
    <message>
        <source>Blocking call timed out</source>
        <translation>Délai dépassé pour l&apos;appel bloquant</translation>
    </message>
    <message>
        <source>WINSOCK CALL CANCELED</source>
        <translation>APPEL WINSOCK ANNULÉ</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Erreur %1</translation>
    </message>
</context>
<context>
    <name>TTlsSrpLayer</name>
    <message>
        <source>The other side stopped answering while the code was checked. Try again.</source>
        <translation>L&apos;autre côté a cessé de répondre pendant la vérification du code. Réessayez.</translation>
    </message>
    <message>
        <source>The secure connection could not be set up on this computer.</source>
        <translation>La connexion sécurisée n&apos;a pas pu être établie sur cet ordinateur.</translation>
    </message>
    <message>
        <source>The code does not match: check that you both use the same code, or ask your friend for a new one.</source>
        <translation>Le code ne correspond pas : vérifiez que vous utilisez tous deux le même code, ou demandez-en un nouveau à votre ami.</translation>
    </message>
    <message>
        <source>The other side did not answer as a Dramlet with a code does: check that your friend started a private game, and try again.</source>
        <translation>L&apos;autre côté n&apos;a pas répondu comme un Dramlet avec un code : vérifiez que votre ami a commencé une partie privée, puis réessayez.</translation>
    </message>
    <message>
        <source>The connection ended while the code was checked. Try again.</source>
        <translation>La connexion a pris fin pendant la vérification du code. Réessayez.</translation>
    </message>
    <message>
        <source>The secure connection broke: what arrived was not sent by your friend.</source>
        <translation>La connexion sécurisée a été rompue : ce qui est arrivé n&apos;a pas été envoyé par votre ami.</translation>
    </message>
</context>
<context>
    <name>WinSockError</name>
    <message>
        <source>Interrupted system call</source>
        <translation>Appel système interrompu</translation>
    </message>
    <message>
        <source>Bad file number</source>
        <translation>Numéro de fichier incorrect</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission refusée</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Mauvaise adresse</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argument invalide</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>Operation would block</source>
        <translation>L&apos;opération serait bloquante</translation>
    </message>
    <message>
        <source>Operation now in progress</source>
        <translation>Opération maintenant en cours</translation>
    </message>
    <message>
        <source>Operation already in progress</source>
        <translation>Opération déjà en cours</translation>
    </message>
    <message>
        <source>Socket operation on non-socket</source>
        <translation>Opération de socket sur un non-socket</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>Adresse de destination requise</translation>
    </message>
    <message>
        <source>Message too long</source>
        <translation>Message trop long</translation>
    </message>
    <message>
        <source>Protocol wrong type for socket</source>
        <translation>Type de protocole incorrect pour le socket</translation>
    </message>
    <message>
        <source>Protocol not available</source>
        <translation>Protocole non disponible</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protocole non pris en charge</translation>
    </message>
    <message>
        <source>Socket type not supported</source>
        <translation>Type de socket non pris en charge</translation>
    </message>
    <message>
        <source>Operation not supported on socket</source>
        <translation>Opération non prise en charge sur le socket</translation>
    </message>
    <message>
        <source>Protocol family not supported</source>
        <translation>Famille de protocoles non prise en charge</translation>
    </message>
    <message>
        <source>Address family not supported by protocol family</source>
        <translation>Famille d&apos;adresses non prise en charge par la famille de protocoles</translation>
    </message>
    <message>
        <source>Address already in use</source>
        <translation>Adresse déjà utilisée</translation>
    </message>
    <message>
        <source>Can&apos;t assign requested address</source>
        <translation>Impossible d&apos;attribuer l&apos;adresse demandée</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>Le réseau est désactivé</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Le réseau n&apos;est pas joignable</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>Le réseau a coupé la connexion lors de la réinitialisation</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Abandon de la connexion causé par un logiciel</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Connexion réinitialisée par le correspondant</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>Plus d&apos;espace tampon disponible</translation>
    </message>
    <message>
        <source>Socket is already connected</source>
        <translation>Le socket est déjà connecté</translation>
    </message>
    <message>
        <source>Socket is not connected</source>
        <translation>Le socket n&apos;est pas connecté</translation>
    </message>
    <message>
        <source>Can&apos;t send after socket shutdown</source>
        <translation>Impossible d&apos;envoyer après la fermeture du socket</translation>
    </message>
    <message>
        <source>Too many references: can&apos;t splice</source>
        <translation>Trop de références&#xa0;: raccordement impossible</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Délai de connexion dépassé</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Connexion refusée</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Trop de niveaux de liens symboliques</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nom de fichier trop long</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>L&apos;hôte est hors service</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Aucune route vers l&apos;hôte</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Répertoire non vide</translation>
    </message>
    <message>
        <source>Too many processes</source>
        <translation>Trop de processus</translation>
    </message>
    <message>
        <source>Too many users</source>
        <translation>Trop d&apos;utilisateurs</translation>
    </message>
    <message>
        <source>Disc quota exceeded</source>
        <translation>Quota de disque dépassé</translation>
    </message>
    <message>
        <source>Stale NFS file handle</source>
        <translation>Descripteur de fichier NFS obsolète</translation>
    </message>
    <message>
        <source>Too many levels of remote in path</source>
        <translation>Trop de niveaux distants dans le chemin</translation>
    </message>
    <message>
        <source>Network sub-system is unusable</source>
        <translation>Le sous-système réseau est inutilisable</translation>
    </message>
    <message>
        <source>WinSock DLL cannot support this application</source>
        <translation>La DLL WinSock ne peut pas prendre en charge cette application</translation>
    </message>
    <message>
        <source>WinSock not initialized</source>
        <translation>WinSock non initialisé</translation>
    </message>
    <message>
        <source>Host not found</source>
        <translation>Hôte introuvable</translation>
    </message>
    <message>
        <source>Non-authoritative host not found</source>
        <translation>Hôte introuvable (réponse non officielle)</translation>
    </message>
    <message>
        <source>Non-recoverable error</source>
        <translation>Erreur irrécupérable</translation>
    </message>
    <message>
        <source>No Data</source>
        <translation>Aucune donnée</translation>
    </message>
    <message>
        <source>Not a WinSock error</source>
        <translation>Pas une erreur WinSock</translation>
    </message>
</context>
</TS>
