<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>EDramletError</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>Range check error</source>
        <translation>Wert außerhalb des erlaubten Bereichs</translation>
    </message>
    <message>
        <source>Integer overflow</source>
        <translation>Ganzzahlüberlauf</translation>
    </message>
</context>
<context>
    <name>GameFiles</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message>
        <source>The file is larger than %1 KiB.</source>
        <translation>Die Datei ist größer als %1 KiB.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>Module</name>
    <message>
        <source>%1 was built for another version of the program</source>
        <translation>%1 wurde für eine andere Version des Programms gebaut</translation>
    </message>
    <message>
        <source>%1 cannot be loaded: %2</source>
        <translation>%1 kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a module of this program</source>
        <translation>%1 ist kein Modul dieses Programms</translation>
    </message>
    <message>
        <source>%1 was not found (looked in %2)</source>
        <translation>%1 wurde nicht gefunden (gesucht in %2)</translation>
    </message>
</context>
<context>
    <name>MoveList</name>
    <message>
        <source>Black wins (0-1)</source>
        <translation>Schwarz gewinnt (0-1)</translation>
    </message>
    <message>
        <source>Red wins (1-0)</source>
        <translation>Rot gewinnt (1-0)</translation>
    </message>
    <message>
        <source>Drawn (1/2-1/2)</source>
        <translation>Remis (1/2-1/2)</translation>
    </message>
    <message>
        <source>Black wins: Red resigned (0-1)</source>
        <translation>Schwarz gewinnt: Rot hat aufgegeben (0-1)</translation>
    </message>
    <message>
        <source>Red wins: Black resigned (1-0)</source>
        <translation>Rot gewinnt: Schwarz hat aufgegeben (1-0)</translation>
    </message>
    <message>
        <source>Black wins: Red has no pieces left (0-1)</source>
        <translation>Schwarz gewinnt: Rot hat keine Steine mehr (0-1)</translation>
    </message>
    <message>
        <source>Red wins: Black has no pieces left (1-0)</source>
        <translation>Rot gewinnt: Schwarz hat keine Steine mehr (1-0)</translation>
    </message>
    <message>
        <source>Drawn by agreement (1/2-1/2)</source>
        <translation>Remis nach Vereinbarung (1/2-1/2)</translation>
    </message>
</context>
<context>
    <name>NatPmp</name>
    <message>
        <source>success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>the gateway cannot be reached</source>
        <translation>das Gateway ist nicht erreichbar</translation>
    </message>
    <message>
        <source>given up</source>
        <translation>aufgegeben</translation>
    </message>
    <message>
        <source>the gateway does not support it</source>
        <translation>das Gateway unterstützt es nicht</translation>
    </message>
    <message>
        <source>unsupported version</source>
        <translation>nicht unterstützte Version</translation>
    </message>
    <message>
        <source>not authorized or refused</source>
        <translation>nicht berechtigt oder abgelehnt</translation>
    </message>
    <message>
        <source>the router&apos;s network is down</source>
        <translation>das Netz des Routers ist ausgefallen</translation>
    </message>
    <message>
        <source>the router is out of resources</source>
        <translation>dem Router fehlen die Mittel</translation>
    </message>
    <message>
        <source>unsupported request</source>
        <translation>nicht unterstützte Anfrage</translation>
    </message>
    <message>
        <source>result code %1</source>
        <translation>Ergebniscode %1</translation>
    </message>
</context>
<context>
    <name>OwnAddress</name>
    <message>
        <source>On the same home network: %1</source>
        <translation>Im selben Heimnetz: %1</translation>
    </message>
    <message>
        <source>Over the internet, through the router (%1): %2</source>
        <translation>Über das Internet, durch den Router (%1): %2</translation>
    </message>
    <message>
        <source>The router is itself behind another router or the provider&apos;s NAT: this address may not be reachable from outside.</source>
        <translation>Der Router steht selbst hinter einem anderen Router oder der NAT des Anbieters: Diese Adresse ist von außen womöglich nicht erreichbar.</translation>
    </message>
    <message>
        <source>Over the internet: asking the router to open port %1...</source>
        <translation>Über das Internet: Der Router wird gebeten, Port %1 zu öffnen...</translation>
    </message>
    <message>
        <source>Over the internet: the router did not open port %1; forward TCP port %1 to %2 on the router by hand.</source>
        <translation>Über das Internet: Der Router hat Port %1 nicht geöffnet; leiten Sie am Router den TCP-Port %1 von Hand an %2 weiter.</translation>
    </message>
    <message>
        <source>IPv6 (direct, if no firewall blocks port %1): %2</source>
        <translation>IPv6 (direkt, wenn keine Firewall Port %1 sperrt): %2</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Port mapping is turned off: forward TCP port %1 by hand.</source>
        <translation>Die Portfreigabe ist ausgeschaltet: Leiten Sie den TCP-Port %1 von Hand weiter.</translation>
    </message>
    <message>
        <source>Asking</source>
        <translation>Anfrage</translation>
    </message>
    <message>
        <source>Asking the router to open port %1.</source>
        <translation>Der Router wird gebeten, Port %1 zu öffnen.</translation>
    </message>
    <message>
        <source>Open?</source>
        <translation>Offen?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>The router forwards port %1 here (%2)%3</source>
        <translation>Der Router leitet Port %1 hierher weiter (%2)%3</translation>
    </message>
    <message>
        <source>, but may not be reachable from outside.</source>
        <translation>, aber womöglich nicht von außen erreichbar.</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Zu</translation>
    </message>
    <message>
        <source>The router did not open port %1: %2.</source>
        <translation>Der Router hat Port %1 nicht geöffnet: %2.</translation>
    </message>
    <message numerus="yes">
        <source>The router grants port %1 only %n seconds at a time: it is closed between renewals.</source>
        <translation>
            <numerusform>Der Router gibt Port %1 jeweils nur für %n Sekunde frei: Zwischen den Verlängerungen ist er geschlossen.</numerusform>
            <numerusform>Der Router gibt Port %1 jeweils nur für %n Sekunden frei: Zwischen den Verlängerungen ist er geschlossen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Pdn</name>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>a tag pair must be [Name &quot;value&quot;].</source>
        <translation>ein Tag-Paar muss die Form [Name &quot;Wert&quot;] haben.</translation>
    </message>
    <message>
        <source>the tag&apos;s value is not closed with &quot;.</source>
        <translation>der Wert des Tags ist nicht mit &quot; abgeschlossen.</translation>
    </message>
    <message>
        <source>the tag pair is not closed with ].</source>
        <translation>das Tag-Paar ist nicht mit ] abgeschlossen.</translation>
    </message>
    <message>
        <source>a comment is not closed.</source>
        <translation>ein Kommentar ist nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>a variation is not closed with ).</source>
        <translation>eine Variante ist nicht mit ) abgeschlossen.</translation>
    </message>
    <message>
        <source>the pass cannot be played.</source>
        <translation>das Passen ist hier nicht möglich.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a move.</source>
        <translation>„%1“ ist kein Zug.</translation>
    </message>
    <message>
        <source>%1 is not a square (1 to 32).</source>
        <translation>%1 ist kein Feld (1 bis 32).</translation>
    </message>
    <message>
        <source>black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>white</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>move %1 %2 is not allowed by the rules.</source>
        <translation>der Zug %2 von %1 ist nach den Regeln nicht erlaubt.</translation>
    </message>
    <message>
        <source>The game is not English draughts (GameType %1).</source>
        <translation>Die Partie ist kein englisches Damespiel (GameType %1).</translation>
    </message>
    <message>
        <source>The game starts from a set-up position; only games from the opening position can be opened.</source>
        <translation>Die Partie beginnt mit einer aufgebauten Stellung; nur Partien aus der Grundstellung können geöffnet werden.</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;.</source>
        <translation>unerwartetes „%1“.</translation>
    </message>
    <message>
        <source>The file holds no game.</source>
        <translation>Die Datei enthält keine Partie.</translation>
    </message>
    <message>
        <source>The file is larger than %1 KiB.</source>
        <translation>Die Datei ist größer als %1 KiB.</translation>
    </message>
    <message>
        <source>The file is not a text file.</source>
        <translation>Die Datei ist keine Textdatei.</translation>
    </message>
    <message numerus="yes">
        <source>The game has more than %n moves.</source>
        <translation>
            <numerusform>Die Partie hat mehr als %n Zug.</numerusform>
            <numerusform>Die Partie hat mehr als %n Züge.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PortMapper</name>
    <message>
        <source>UPnP: no router answered</source>
        <translation>UPnP: Kein Router hat geantwortet</translation>
    </message>
    <message>
        <source>UPnP: no router answered at the default gateway</source>
        <translation>UPnP: Am Standard-Gateway hat kein Router geantwortet</translation>
    </message>
    <message>
        <source>UPnP: no internet gateway found</source>
        <translation>UPnP: Kein Internet-Gateway gefunden</translation>
    </message>
    <message>
        <source>UPnP: the router&apos;s control address is not the router</source>
        <translation>UPnP: Die Steueradresse des Routers gehört nicht zum Router</translation>
    </message>
    <message>
        <source>UPnP: the router has no external address</source>
        <translation>UPnP: Der Router hat keine externe Adresse</translation>
    </message>
    <message>
        <source>UPnP: the router gave no usable external address</source>
        <translation>UPnP: Der Router nannte keine brauchbare externe Adresse</translation>
    </message>
    <message>
        <source>UPnP: refused (%1)</source>
        <translation>UPnP: Abgelehnt (%1)</translation>
    </message>
    <message>
        <source>NAT-PMP: %1</source>
        <translation>NAT-PMP: %1</translation>
    </message>
    <message>
        <source>no default gateway</source>
        <translation>kein Standard-Gateway</translation>
    </message>
    <message>
        <source>NAT-PMP: the router gave no usable external address (%1)</source>
        <translation>NAT-PMP: Der Router nannte keine brauchbare externe Adresse (%1)</translation>
    </message>
    <message>
        <source>NAT-PMP: the router granted no time</source>
        <translation>NAT-PMP: Der Router gewährte keine Freigabedauer</translation>
    </message>
    <message>
        <source>NAT-PMP: the router offered another port</source>
        <translation>NAT-PMP: Der Router bot einen anderen Port an</translation>
    </message>
    <message>
        <source>UPnP: no default gateway</source>
        <translation>UPnP: Kein Standard-Gateway</translation>
    </message>
    <message>
        <source>UPnP: the router did not answer in time</source>
        <translation>UPnP: Der Router hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>not asked</source>
        <translation>nicht angefragt</translation>
    </message>
    <message>
        <source>the router was not asked: %1</source>
        <translation>der Router wurde nicht gefragt: %1</translation>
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
        <translation>Über</translation>
    </message>
    <message>
        <source>Dramlet, made by the Dramlet team</source>
        <translation>Dramlet, gemacht vom Dramlet-Team</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 the Dramlet team</source>
        <translation>Copyright (C) 2026 das Dramlet-Team</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
</context>
<context>
    <name>TBoardView</name>
    <message>
        <source>Enter picks up your piece or drops the one held</source>
        <translation>Eingabe nimmt Ihren Stein auf oder setzt den gehaltenen ab</translation>
    </message>
    <message>
        <source>square %1, empty</source>
        <translation>Feld %1, leer</translation>
    </message>
    <message>
        <source>square %1, black king</source>
        <translation>Feld %1, schwarze Dame</translation>
    </message>
    <message>
        <source>square %1, black man</source>
        <translation>Feld %1, schwarzer Stein</translation>
    </message>
    <message>
        <source>square %1, red king</source>
        <translation>Feld %1, rote Dame</translation>
    </message>
    <message>
        <source>square %1, red man</source>
        <translation>Feld %1, roter Stein</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Spielbrett</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>%1 passed</source>
        <translation>%1 hat den Zug abgegeben</translation>
    </message>
    <message>
        <source>Board, last move: %1</source>
        <translation>Spielbrett, letzter Zug: %1</translation>
    </message>
    <message>
        <source>%1: no pieces</source>
        <translation>%1: keine Steine</translation>
    </message>
    <message>
        <source>%1: men on %2</source>
        <translation>%1: Steine auf %2</translation>
    </message>
    <message>
        <source>%1: kings on %2</source>
        <translation>%1: Damen auf %2</translation>
    </message>
    <message>
        <source>%1: men on %2; kings on %3</source>
        <translation>%1: Steine auf %2; Damen auf %3</translation>
    </message>
    <message>
        <source>Black to move</source>
        <translation>Schwarz am Zug</translation>
    </message>
    <message>
        <source>Red to move</source>
        <translation>Rot am Zug</translation>
    </message>
</context>
<context>
    <name>TDhtMeetingPlace</name>
    <message>
        <source>There is no node of the DHT to ask: the public routers are switched off and no DHT nodes are set. Add DHT nodes in the network settings, or allow the public routers.</source>
        <translation>Es gibt keinen Knoten des DHT, den das Programm fragen kann: Die öffentlichen Router sind abgeschaltet, und es sind keine DHT-Knoten eingetragen. Tragen Sie DHT-Knoten in den Netzwerkeinstellungen ein oder lassen Sie die öffentlichen Router zu.</translation>
    </message>
    <message>
        <source>No node of the DHT answered. Check that this computer is connected to the internet; where a firewall keeps the DHT out, add DHT nodes that can be reached in the network settings.</source>
        <translation>Kein Knoten des DHT hat geantwortet. Prüfen Sie, ob dieser Computer mit dem Internet verbunden ist; wo eine Firewall das DHT aussperrt, tragen Sie erreichbare DHT-Knoten in den Netzwerkeinstellungen ein.</translation>
    </message>
    <message>
        <source>Reaching the network (the DHT)</source>
        <translation>Verbindung mit dem Netz (dem DHT) wird aufgebaut</translation>
    </message>
    <message numerus="yes">
        <source>Looking for your friend on the network: %n node(s) reached</source>
        <translation>
            <numerusform>Suche nach Ihrem Freund im Netz: %n Knoten erreicht</numerusform>
            <numerusform>Suche nach Ihrem Freund im Netz: %n Knoten erreicht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>On the network: %n node(s) reached</source>
        <translation>
            <numerusform>Im Netz: %n Knoten erreicht</numerusform>
            <numerusform>Im Netz: %n Knoten erreicht</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TDramlet</name>
    <message>
        <source>W:</source>
        <comment>wins</comment>
        <translation>S:</translation>
    </message>
    <message>
        <source>L:</source>
        <comment>losses</comment>
        <translation>N:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Spiel</translation>
    </message>
    <message>
        <source>&amp;Resign</source>
        <translation>&amp;Aufgeben</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Offer a &amp;draw</source>
        <translation>&amp;Remis anbieten</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Ask for a new &amp;game</source>
        <translation>&amp;Neue Partie vorschlagen</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Ask to &amp;take back your move</source>
        <translation>Um Zugrücknahme &amp;bitten</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>Pass Turn</source>
        <translation>Zug abgeben</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Sie</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Ihre IP-Adresse</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Gegner</translation>
    </message>
    <message>
        <source>Opponent&apos;s IP address</source>
        <translation>IP-Adresse des Gegners</translation>
    </message>
    <message>
        <source>Request from or to the opponent</source>
        <translation>Anfrage vom oder an den Gegner</translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Annehmen</translation>
    </message>
    <message>
        <source>Accept the opponent&apos;s request</source>
        <translation>Die Anfrage des Gegners annehmen</translation>
    </message>
    <message>
        <source>D&amp;ecline</source>
        <translation>A&amp;blehnen</translation>
    </message>
    <message>
        <source>Decline the opponent&apos;s request</source>
        <translation>Die Anfrage des Gegners ablehnen</translation>
    </message>
    <message>
        <source>Your &amp;name...</source>
        <translation>Ihr Na&amp;me...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+N</source>
        <translation>Ctrl+Shift+N</translation>
    </message>
    <message>
        <source>The opponent&apos;s program does not offer this.</source>
        <translation>Das Programm des Gegners bietet das nicht an.</translation>
    </message>
    <message>
        <source>Opponent: %1</source>
        <translation>Gegner: %1</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Ihr Name</translation>
    </message>
    <message>
        <source>The name your opponent sees:</source>
        <translation>Der Name, den Ihr Gegner sieht:</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>Menüleiste</translation>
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
        <translation>Be&amp;itreten...</translation>
    </message>
    <message>
        <source>Ctrl+J</source>
        <translation>Ctrl+J</translation>
    </message>
    <message>
        <source>&amp;Pass</source>
        <translation>&amp;Zug abgeben</translation>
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
        <translation>Spiel</translation>
    </message>
    <message>
        <source>Game controls</source>
        <translation>Spielsteuerung</translation>
    </message>
    <message>
        <source>Wait for an opponent to join; you play black and move first</source>
        <translation>Auf einen Gegner warten; Sie spielen Schwarz und ziehen zuerst</translation>
    </message>
    <message>
        <source>Connect to a player who pressed Start; you play red</source>
        <translation>Mit einem Spieler verbinden, der Starten gedrückt hat; Sie spielen Rot</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Zug abgeben</translation>
    </message>
    <message>
        <source>End your turn without moving on</source>
        <translation>Den Zug beenden, ohne weiterzuziehen</translation>
    </message>
    <message>
        <source>Your turn</source>
        <translation>Sie sind am Zug</translation>
    </message>
    <message>
        <source>The hand shows whose turn it is</source>
        <translation>Die Hand zeigt, wer am Zug ist</translation>
    </message>
    <message>
        <source>Your colour</source>
        <translation>Ihre Farbe</translation>
    </message>
    <message>
        <source>The address your opponent types to join you</source>
        <translation>Die Adresse, die Ihr Gegner zum Beitreten eingibt</translation>
    </message>
    <message>
        <source>Your wins</source>
        <translation>Ihre Siege</translation>
    </message>
    <message>
        <source>Your losses</source>
        <translation>Ihre Niederlagen</translation>
    </message>
    <message>
        <source>Opponent&apos;s turn</source>
        <translation>Der Gegner ist am Zug</translation>
    </message>
    <message>
        <source>Opponent&apos;s colour</source>
        <translation>Farbe des Gegners</translation>
    </message>
    <message>
        <source>The address of the opponent&apos;s computer</source>
        <translation>Die Adresse des Computers des Gegners</translation>
    </message>
    <message>
        <source>Opponent&apos;s wins</source>
        <translation>Siege des Gegners</translation>
    </message>
    <message>
        <source>Opponent&apos;s losses</source>
        <translation>Niederlagen des Gegners</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Board and chat</source>
        <translation>Spielbrett und Chat</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Spielbrett</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Arrow keys move the cursor, Enter or Space picks up your piece and drops it, Escape puts it back</source>
        <translation>Pfeiltasten bewegen den Cursor, Eingabe oder Leertaste nehmen Ihren Stein auf und setzen ihn ab, Escape legt ihn zurück</translation>
    </message>
    <message>
        <source>Light square</source>
        <translation>Helles Feld</translation>
    </message>
    <message>
        <source>Dark square</source>
        <translation>Dunkles Feld</translation>
    </message>
    <message>
        <source>Black piece</source>
        <translation>Schwarzer Stein</translation>
    </message>
    <message>
        <source>Red piece</source>
        <translation>Roter Stein</translation>
    </message>
    <message>
        <source>King</source>
        <translation>Dame</translation>
    </message>
    <message>
        <source>Transcript, up and down</source>
        <translation>Verlauf, auf und ab</translation>
    </message>
    <message>
        <source>Transcript, left and right</source>
        <translation>Verlauf, links und rechts</translation>
    </message>
    <message>
        <source>Chat transcript</source>
        <translation>Chatverlauf</translation>
    </message>
    <message>
        <source>Agree to what the opponent asks</source>
        <translation>Der Bitte des Gegners zustimmen</translation>
    </message>
    <message>
        <source>Say no to what the opponent asks</source>
        <translation>Die Bitte des Gegners ablehnen</translation>
    </message>
    <message>
        <source>Chat message</source>
        <translation>Chatnachricht</translation>
    </message>
    <message>
        <source>Type a line and press Enter to send it</source>
        <translation>Eine Zeile eingeben und mit Eingabe senden</translation>
    </message>
    <message>
        <source>Chat input</source>
        <translation>Chateingabe</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Begin a new game with the opponent on both sides</source>
        <translation>Mit dem Gegner auf beiden Seiten eine neue Partie beginnen</translation>
    </message>
    <message>
        <source>Your wins: %1</source>
        <translation>Ihre Siege: %1</translation>
    </message>
    <message>
        <source>Your losses: %1</source>
        <translation>Ihre Niederlagen: %1</translation>
    </message>
    <message>
        <source>Opponent&apos;s wins: %1</source>
        <translation>Siege des Gegners: %1</translation>
    </message>
    <message>
        <source>Opponent&apos;s losses: %1</source>
        <translation>Niederlagen des Gegners: %1</translation>
    </message>
    <message>
        <source>black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Opponent passed</source>
        <translation>Der Gegner hat den Zug abgegeben</translation>
    </message>
    <message>
        <source>Opponent moved %1</source>
        <translation>Der Gegner hat %1 gezogen</translation>
    </message>
    <message>
        <source>The lines you and your opponent sent: yours begin with %1, your opponent&apos;s with their name and are coloured</source>
        <translation>Die Zeilen, die Sie und Ihr Gegner gesendet haben: Ihre beginnen mit %1, die Ihres Gegners mit seinem Namen und sind farbig</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;New game</source>
        <translation>&amp;Neue Partie</translation>
    </message>
    <message>
        <source>Not your turn</source>
        <translation>Sie sind nicht am Zug</translation>
    </message>
    <message>
        <source>Not the opponent&apos;s turn</source>
        <translation>Der Gegner ist nicht am Zug</translation>
    </message>
    <message>
        <source>Dramlet - your turn</source>
        <translation>Dramlet - Sie sind am Zug</translation>
    </message>
    <message>
        <source>Dramlet - opponent&apos;s turn</source>
        <translation>Dramlet - der Gegner ist am Zug</translation>
    </message>
    <message>
        <source>Game: %1</source>
        <translation>Partie: %1</translation>
    </message>
</context>
<context>
    <name>TDramletChannel</name>
    <message>
        <source>it did not say which game it brings</source>
        <translation>sie hat nicht gesagt, welches Spiel sie mitbringt</translation>
    </message>
    <message>
        <source>its copy cannot resume games</source>
        <translation>sein Programm kann Spiele nicht fortsetzen</translation>
    </message>
    <message>
        <source>Go on with the unfinished game with %1?</source>
        <translation>Das unvollendete Spiel mit %1 fortsetzen?</translation>
    </message>
    <message>
        <source>You resigned.</source>
        <translation>Sie haben aufgegeben.</translation>
    </message>
    <message>
        <source>Opponent resigned.</source>
        <translation>Der Gegner hat aufgegeben.</translation>
    </message>
    <message>
        <source>New game.</source>
        <translation>Neue Partie.</translation>
    </message>
</context>
<context>
    <name>TGameMenu</name>
    <message>
        <source>&amp;Move list</source>
        <translation>Zu&amp;gliste</translation>
    </message>
    <message>
        <source>&amp;Save game...</source>
        <translation>Partie &amp;speichern...</translation>
    </message>
    <message>
        <source>&amp;Open game...</source>
        <translation>Partie ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Show &amp;last move</source>
        <translation>&amp;Letzten Zug zeigen</translation>
    </message>
    <message>
        <source>So&amp;und</source>
        <translation>&amp;Ton</translation>
    </message>
    <message>
        <source>The setting cannot be kept: %1 cannot be written.</source>
        <translation>Die Einstellung kann nicht gespeichert werden: %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Save game</source>
        <translation>Partie speichern</translation>
    </message>
    <message>
        <source>PDN games (*.pdn);;All files (*)</source>
        <translation>PDN-Partien (*.pdn);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Open game</source>
        <translation>Partie öffnen</translation>
    </message>
    <message>
        <source>%1 cannot be opened. %2</source>
        <translation>%1 kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Own pieces at the &amp;bottom</source>
        <translation>Eigene Steine &amp;unten</translation>
    </message>
    <message>
        <source>Playing red, see the board turned round with your pieces at the bottom</source>
        <translation>Als Rot das Brett umgedreht sehen, mit den eigenen Steinen unten</translation>
    </message>
    <message>
        <source>Start a pri&amp;vate game</source>
        <translation>&amp;Privates Spiel starten</translation>
    </message>
    <message>
        <source>Wait for a friend who joins with the code shown; nobody else can</source>
        <translation>Auf einen Freund warten, der mit dem angezeigten Code beitritt; sonst kann niemand beitreten</translation>
    </message>
</context>
<context>
    <name>THelpBox</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TIcePathFinder</name>
    <message>
        <source>Looking for the ways this computer can be reached...</source>
        <translation>Die Wege, auf denen dieser Computer erreichbar ist, werden gesucht...</translation>
    </message>
    <message numerus="yes">
        <source>Trying %n paths...</source>
        <translation>
            <numerusform>Versuche %n Weg...</numerusform>
            <numerusform>Versuche %n Wege...</numerusform>
        </translation>
    </message>
    <message>
        <source>This computer has no network address to reach the other player from: check that it is connected to a network.</source>
        <translation>Dieser Computer hat keine Netzwerkadresse, von der aus er den anderen Spieler erreichen könnte: Prüfen Sie, ob er mit einem Netzwerk verbunden ist.</translation>
    </message>
    <message>
        <source>The other player&apos;s copy described its network in a form this one cannot read; both may need the same version of Dramlet.</source>
        <translation>Das Programm des anderen Spielers hat sein Netzwerk in einer Form beschrieben, die dieses nicht lesen kann; vielleicht brauchen beide dieselbe Version von Dramlet.</translation>
    </message>
    <message>
        <source>No path through both networks was found within %1 seconds: each side&apos;s router lets nothing in that this side has not sent out first.</source>
        <translation>Innerhalb von %1 Sekunden wurde kein Weg durch beide Netzwerke gefunden: Der Router jeder Seite lässt nichts herein, was diese Seite nicht zuerst hinausgeschickt hat.</translation>
    </message>
    <message>
        <source>No STUN server in the network settings answered.</source>
        <translation>Kein STUN-Server aus den Netzwerkeinstellungen hat geantwortet.</translation>
    </message>
    <message>
        <source>What would help: IPv6 on both computers, a port forwarded to this computer on either router, or a TURN server in the network settings.</source>
        <translation>Was helfen würde: IPv6 auf beiden Computern, eine Portweiterleitung zu diesem Computer an einem der Router oder ein TURN-Server in den Netzwerkeinstellungen.</translation>
    </message>
    <message>
        <source>The TURN server %1 gave no relayed address: check its address, user name and password in the network settings.</source>
        <translation>Der TURN-Server %1 hat keine Relay-Adresse vergeben: Prüfen Sie seine Adresse, den Benutzernamen und das Passwort in den Netzwerkeinstellungen.</translation>
    </message>
    <message>
        <source>Not even the TURN server %1 carried it: check that the other player&apos;s copy can reach that server too.</source>
        <translation>Nicht einmal über den TURN-Server %1 ging es: Prüfen Sie, ob auch das Programm des anderen Spielers diesen Server erreicht.</translation>
    </message>
    <message>
        <source>The other player&apos;s copy sent more at once than this one takes, so the connection was ended.</source>
        <translation>Das Programm des anderen Spielers hat mehr auf einmal geschickt, als dieses annimmt; die Verbindung wurde daher beendet.</translation>
    </message>
    <message>
        <source>The path to the other player was lost: nothing came through it for a while. Check this computer&apos;s network connection.</source>
        <translation>Der Weg zum anderen Spieler ist verloren: Eine Weile kam nichts mehr durch. Prüfen Sie die Netzwerkverbindung dieses Computers.</translation>
    </message>
    <message>
        <source>No answer from the other computer yet; waiting for its checks...</source>
        <translation>Noch keine Antwort vom anderen Computer; es wird auf seine Prüfungen gewartet...</translation>
    </message>
</context>
<context>
    <name>TInvitation</name>
    <message>
        <source>What helps: IPv6 on either side, a port forwarded on either router, or a TURN server in the settings (TurnServer in [Network]).</source>
        <translation>Was hilft: IPv6 auf einer der beiden Seiten, eine Portweiterleitung an einem der Router oder ein TURN-Server in den Einstellungen (TurnServer in [Network]).</translation>
    </message>
    <message>
        <source>Your friend did not join in time. Invite again and give your friend the new code.</source>
        <translation>Ihr Freund ist nicht rechtzeitig beigetreten. Laden Sie erneut ein und geben Sie ihm den neuen Code.</translation>
    </message>
    <message>
        <source>No invitation with this code was found. Check the code with your friend: their Dramlet must show it and wait.</source>
        <translation>Es wurde keine Einladung mit diesem Code gefunden. Prüfen Sie den Code mit Ihrem Freund: Sein Dramlet muss ihn anzeigen und warten.</translation>
    </message>
    <message>
        <source>No path to your friend&apos;s computer was found in time.</source>
        <translation>Es wurde nicht rechtzeitig ein Weg zum Computer Ihres Freundes gefunden.</translation>
    </message>
    <message>
        <source>Your friend&apos;s Dramlet stopped answering while the code was checked. Try again with a new invitation.</source>
        <translation>Das Dramlet Ihres Freundes hat während der Prüfung des Codes nicht mehr geantwortet. Versuchen Sie es mit einer neuen Einladung noch einmal.</translation>
    </message>
    <message>
        <source>Invitations do not work in this copy of Dramlet (%1). Start or Join a game by address instead.</source>
        <translation>Einladungen funktionieren in dieser Dramlet-Kopie nicht (%1). Starten Sie stattdessen eine Partie oder treten Sie einer über ihre Adresse bei.</translation>
    </message>
    <message>
        <source>The network parts of this copy of Dramlet could not be started. Start or Join a game by address instead.</source>
        <translation>Die Netzwerkteile dieser Dramlet-Kopie konnten nicht gestartet werden. Starten Sie stattdessen eine Partie oder treten Sie einer über ihre Adresse bei.</translation>
    </message>
    <message>
        <source>The place where the two Dramlets meet cannot be reached: %1</source>
        <translation>Der Ort, an dem sich die beiden Dramlets treffen, ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>No path to your friend&apos;s computer was found: %1</source>
        <translation>Es wurde kein Weg zum Computer Ihres Freundes gefunden: %1</translation>
    </message>
    <message>
        <source>This computer has too many network addresses to leave at the meeting place. Switch off the connections the game does not need and try again.</source>
        <translation>Dieser Computer hat zu viele Netzwerkadressen, um sie am Treffpunkt zu hinterlassen. Schalten Sie die Verbindungen ab, die das Spiel nicht braucht, und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>The code could not be checked with your friend&apos;s Dramlet: %1 Try again with a new invitation.</source>
        <translation>Der Code konnte nicht mit dem Dramlet Ihres Freundes geprüft werden: %1 Versuchen Sie es mit einer neuen Einladung noch einmal.</translation>
    </message>
    <message>
        <source>Someone tried to join with a wrong code. The code is used up: invite again and give your friend the new code.</source>
        <translation>Jemand hat versucht, mit einem falschen Code beizutreten. Der Code ist verbraucht: Laden Sie erneut ein und geben Sie Ihrem Freund den neuen Code.</translation>
    </message>
    <message>
        <source>The code is wrong: the Dramlet that answered does not know it. Ask your friend to invite you again and type the new code.</source>
        <translation>Der Code ist falsch: Das Dramlet, das geantwortet hat, kennt ihn nicht. Bitten Sie Ihren Freund, Sie erneut einzuladen, und geben Sie den neuen Code ein.</translation>
    </message>
    <message>
        <source>Preparing the code...</source>
        <translation>Der Code wird vorbereitet...</translation>
    </message>
    <message>
        <source>Finding the ways your computer can be reached...</source>
        <translation>Es wird ermittelt, wie Ihr Computer erreichbar ist...</translation>
    </message>
    <message>
        <source>Looking for your friend...</source>
        <translation>Ihr Freund wird gesucht...</translation>
    </message>
    <message>
        <source>Trying paths to your friend&apos;s computer...</source>
        <translation>Wege zum Computer Ihres Freundes werden versucht...</translation>
    </message>
    <message>
        <source>Checking the code with your friend&apos;s Dramlet...</source>
        <translation>Der Code wird mit dem Dramlet Ihres Freundes geprüft...</translation>
    </message>
    <message>
        <source>Connected through a relay.</source>
        <translation>Über ein Relais verbunden.</translation>
    </message>
    <message>
        <source>Connected directly.</source>
        <translation>Direkt verbunden.</translation>
    </message>
    <message>
        <source>The invitation was cancelled.</source>
        <translation>Die Einladung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Your friend&apos;s invitation was found, but the answer of this Dramlet could not be left on the network in time. Check this computer&apos;s internet connection and try again with a new invitation.</source>
        <translation>Die Einladung Ihres Freundes wurde gefunden, aber die Antwort dieses Dramlet konnte nicht rechtzeitig im Netz hinterlegt werden. Prüfen Sie die Internetverbindung dieses Computers und versuchen Sie es mit einer neuen Einladung noch einmal.</translation>
    </message>
    <message>
        <source>Your friend&apos;s invitation is found. Leaving the answer on the network...</source>
        <translation>Die Einladung Ihres Freundes ist gefunden. Die Antwort wird im Netz hinterlegt...</translation>
    </message>
</context>
<context>
    <name>TInviteDialog</name>
    <message>
        <source>Invite a friend</source>
        <translation>Einen Freund einladen</translation>
    </message>
    <message>
        <source>Join with a code</source>
        <translation>Mit einem Code beitreten</translation>
    </message>
    <message>
        <source>Give your friend this code. In their Dramlet they choose Game &gt; Join with a code... and type it. Keep this window open until the game begins.</source>
        <translation>Geben Sie Ihrem Freund diesen Code. In seinem Dramlet wählt er Spiel &gt; Mit einem Code beitreten... und gibt ihn ein. Lassen Sie dieses Fenster offen, bis die Partie beginnt.</translation>
    </message>
    <message>
        <source>The code your friend&apos;s Dramlet shows, such as 7-crimson-harbor-tulip:</source>
        <translation>Der Code, den das Dramlet Ihres Freundes zeigt, etwa 7-crimson-harbor-tulip:</translation>
    </message>
    <message>
        <source>Invitation code</source>
        <translation>Einladungscode</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy the code</source>
        <translation>Den Code kopieren</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Under way</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Invite &amp;again</source>
        <translation>&amp;Erneut einladen</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Beitreten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TInviteMenu</name>
    <message>
        <source>&amp;Invite a friend...</source>
        <translation>Einen Freund &amp;einladen...</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Join with a &amp;code...</source>
        <translation>Mit einem &amp;Code beitreten...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+J</source>
        <translation>Ctrl+Shift+J</translation>
    </message>
    <message>
        <source>This copy of Dramlet cannot invite: its network parts are missing (%1).</source>
        <translation>Diese Dramlet-Kopie kann nicht einladen: Ihre Netzwerkteile fehlen (%1).</translation>
    </message>
    <message>
        <source>This copy of Dramlet cannot start private games: its network parts are missing (%1).</source>
        <translation>Diese Dramlet-Kopie kann keine privaten Spiele beginnen: Ihre Netzwerkteile fehlen (%1).</translation>
    </message>
</context>
<context>
    <name>TJoinDialog</name>
    <message>
        <source>Computer to connect to</source>
        <translation>Mit Computer verbinden</translation>
    </message>
    <message>
        <source>Address (either IP or Name):</source>
        <translation>Adresse (IP-Adresse oder Name):</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Games on the local network cannot be listed: %1</source>
        <translation>Spiele im lokalen Netzwerk können nicht aufgelistet werden: %1</translation>
    </message>
    <message>
        <source>&amp;Code of a private game (leave empty for an open game):</source>
        <translation>&amp;Code eines privaten Spiels (für ein offenes Spiel leer lassen):</translation>
    </message>
    <message>
        <source>e.g. 7-crimson-harbor-tulip</source>
        <translation>z. B. 7-crimson-harbor-tulip</translation>
    </message>
    <message>
        <source>Code of a private game</source>
        <translation>Code eines privaten Spiels</translation>
    </message>
</context>
<context>
    <name>TLeaveDialog</name>
    <message>
        <source>Resign</source>
        <translation>Aufgeben</translation>
    </message>
    <message>
        <source>Leave the game</source>
        <translation>Partie verlassen</translation>
    </message>
    <message>
        <source>Resign this game? Your opponent wins it.</source>
        <translation>Diese Partie aufgeben? Ihr Gegner gewinnt sie.</translation>
    </message>
    <message>
        <source>This game is not over yet.</source>
        <translation>Diese Partie ist noch nicht zu Ende.</translation>
    </message>
    <message>
        <source>&amp;Resign and leave</source>
        <translation>&amp;Aufgeben und gehen</translation>
    </message>
    <message>
        <source>Resign and leave</source>
        <translation>Aufgeben und gehen</translation>
    </message>
    <message>
        <source>You lose this game, your opponent wins it, and Dramlet closes</source>
        <translation>Sie verlieren diese Partie, Ihr Gegner gewinnt sie, und Dramlet wird geschlossen</translation>
    </message>
    <message>
        <source>&amp;Resign</source>
        <translation>&amp;Aufgeben</translation>
    </message>
    <message>
        <source>You lose this game and your opponent wins it</source>
        <translation>Sie verlieren diese Partie und Ihr Gegner gewinnt sie</translation>
    </message>
    <message>
        <source>&amp;Leave (the game can be resumed later)</source>
        <translation>&amp;Verlassen (die Partie kann später fortgesetzt werden)</translation>
    </message>
    <message>
        <source>Leave (the game can be resumed later)</source>
        <translation>Verlassen (die Partie kann später fortgesetzt werden)</translation>
    </message>
    <message>
        <source>Dramlet closes; nobody&apos;s count changes</source>
        <translation>Dramlet wird geschlossen; kein Zähler ändert sich</translation>
    </message>
    <message>
        <source>&amp;Leave</source>
        <translation>&amp;Verlassen</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Verlassen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Go on with the game</source>
        <translation>Die Partie fortsetzen</translation>
    </message>
    <message>
        <source>Stay in the game</source>
        <translation>In der Partie bleiben</translation>
    </message>
    <message>
        <source>Dramlet closes and keeps the game; nobody&apos;s count changes</source>
        <translation>Dramlet wird beendet und behält das Spiel; niemandes Zählung ändert sich</translation>
    </message>
</context>
<context>
    <name>TMatch</name>
    <message>
        <source>Activating internet connection......wait 1:30 if stuck</source>
        <translation>Internet wird aktiviert... notfalls 1:30 warten</translation>
    </message>
    <message>
        <source>Internet connection active.</source>
        <translation>Internetverbindung aktiv.</translation>
    </message>
    <message>
        <source>Internet connection not available.</source>
        <translation>Internetverbindung nicht verfügbar.</translation>
    </message>
    <message>
        <source>Waiting for other player.</source>
        <translation>Warte auf den anderen Spieler.</translation>
    </message>
    <message>
        <source>Looking for game.</source>
        <translation>Partie wird gesucht.</translation>
    </message>
    <message>
        <source>Your wins and losses cannot be saved:</source>
        <translation>Siege und Niederlagen nicht speicherbar:</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>%1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Connected to opponent.</source>
        <translation>Mit dem Gegner verbunden.</translation>
    </message>
    <message>
        <source>Error:%1 %2</source>
        <translation>Fehler %1: %2</translation>
    </message>
    <message>
        <source>Opponent&apos;s move refused: not a legal move.</source>
        <translation>Zug des Gegners abgewiesen: nicht erlaubt.</translation>
    </message>
    <message>
        <source>Opponent has left the game.</source>
        <translation>Der Gegner hat die Partie verlassen.</translation>
    </message>
    <message>
        <source>&lt;You&gt;</source>
        <translation>&lt;Sie&gt;</translation>
    </message>
    <message>
        <source>(not sent)</source>
        <translation>(nicht gesendet)</translation>
    </message>
    <message>
        <source>&lt;Opp&gt;</source>
        <translation>&lt;Gegner&gt;</translation>
    </message>
    <message>
        <source>Your opponent offers a draw.</source>
        <translation>Ihr Gegner bietet Remis an.</translation>
    </message>
    <message>
        <source>Your opponent asks for a new game.</source>
        <translation>Ihr Gegner schlägt eine neue Partie vor.</translation>
    </message>
    <message>
        <source>Your opponent asks to take back their last move.</source>
        <translation>Ihr Gegner möchte seinen letzten Zug zurücknehmen.</translation>
    </message>
    <message>
        <source>Draw offered: waiting for your opponent&apos;s answer.</source>
        <translation>Remis angeboten: Warten auf die Antwort Ihres Gegners.</translation>
    </message>
    <message>
        <source>New game asked for: waiting for your opponent&apos;s answer.</source>
        <translation>Neue Partie vorgeschlagen: Warten auf die Antwort Ihres Gegners.</translation>
    </message>
    <message>
        <source>Takeback asked for: waiting for your opponent&apos;s answer.</source>
        <translation>Zugrücknahme erbeten: Warten auf die Antwort Ihres Gegners.</translation>
    </message>
    <message>
        <source>Draw agreed.</source>
        <translation>Remis vereinbart.</translation>
    </message>
    <message>
        <source>Move taken back.</source>
        <translation>Zug zurückgenommen.</translation>
    </message>
    <message>
        <source>Your opponent declined the draw.</source>
        <translation>Ihr Gegner hat das Remis abgelehnt.</translation>
    </message>
    <message>
        <source>Your opponent declined a new game.</source>
        <translation>Ihr Gegner hat eine neue Partie abgelehnt.</translation>
    </message>
    <message>
        <source>Your opponent declined the takeback.</source>
        <translation>Ihr Gegner hat die Zugrücknahme abgelehnt.</translation>
    </message>
    <message>
        <source>The other player is already in a game.</source>
        <translation>Der andere Spieler spielt schon eine Partie.</translation>
    </message>
    <message>
        <source>The game with %1 was ended; it is not counted.</source>
        <translation>Das Spiel mit %1 wurde beendet; es wird nicht gezählt.</translation>
    </message>
    <message>
        <source>%1 (opponent)</source>
        <translation>%1 (Gegner)</translation>
    </message>
    <message>
        <source>You offered a draw.</source>
        <translation>Sie haben ein Remis angeboten.</translation>
    </message>
    <message>
        <source>You declined the draw.</source>
        <translation>Sie haben das Remis abgelehnt.</translation>
    </message>
    <message>
        <source>You asked for a new game.</source>
        <translation>Sie haben eine neue Partie vorgeschlagen.</translation>
    </message>
    <message>
        <source>You declined a new game.</source>
        <translation>Sie haben eine neue Partie abgelehnt.</translation>
    </message>
    <message>
        <source>You asked to take back your last move.</source>
        <translation>Sie haben gebeten, Ihren letzten Zug zurückzunehmen.</translation>
    </message>
    <message>
        <source>You declined the takeback.</source>
        <translation>Sie haben die Zugrücknahme abgelehnt.</translation>
    </message>
    <message>
        <source>Private game: waiting for your friend with the code %1.</source>
        <translation>Privates Spiel: Warten auf Ihren Freund mit dem Code %1.</translation>
    </message>
    <message>
        <source>That is not a game&apos;s code: a code is a number and three words, such as 7-crimson-harbor-tulip.</source>
        <translation>Das ist kein Spielcode: Ein Code besteht aus einer Zahl und drei Wörtern, etwa 7-crimson-harbor-tulip.</translation>
    </message>
    <message>
        <source>This copy cannot join private games: its secure layer is missing.</source>
        <translation>Dieses Programm kann privaten Spielen nicht beitreten: Seine Verschlüsselungsschicht fehlt.</translation>
    </message>
    <message>
        <source>This game is private: ask your friend for its code.</source>
        <translation>Dieses Spiel ist privat: Bitten Sie Ihren Freund um seinen Code.</translation>
    </message>
    <message>
        <source>This copy cannot start private games: its secure layer is missing.</source>
        <translation>Dieses Programm kann keine privaten Spiele beginnen: Seine Verschlüsselungsschicht fehlt.</translation>
    </message>
    <message numerus="yes">
        <source>Wrong codes were tried %n times: the next joiner is let try in %1 seconds.</source>
        <translation>
            <numerusform>Falsche Codes wurden %n Mal versucht: Der nächste Beitretende darf es in %1 Sekunden versuchen.</numerusform>
            <numerusform>Falsche Codes wurden %n Mal versucht: Der nächste Beitretende darf es in %1 Sekunden versuchen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMoveListWindow</name>
    <message>
        <source>Moves</source>
        <translation>Züge</translation>
    </message>
    <message>
        <source>Moves of the current game</source>
        <translation>Züge der laufenden Partie</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The record ends here; the game went on to move %1.</source>
        <translation>Die Aufzeichnung endet hier; die Partie ging bis Zug %1 weiter.</translation>
    </message>
</context>
<context>
    <name>TPrivateCodeDialog</name>
    <message>
        <source>Private game</source>
        <translation>Privates Spiel</translation>
    </message>
    <message>
        <source>Give your friend this computer&apos;s address and this &amp;code; only with the code can they join:</source>
        <translation>Geben Sie Ihrem Freund die Adresse dieses Computers und diesen &amp;Code; nur mit dem Code kann er beitreten:</translation>
    </message>
    <message>
        <source>Code of this private game</source>
        <translation>Code dieses privaten Spiels</translation>
    </message>
    <message>
        <source>C&amp;opy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy the code</source>
        <translation>Den Code kopieren</translation>
    </message>
</context>
<context>
    <name>TPrivateDoor</name>
    <message>
        <source>A player without the code was turned away.</source>
        <translation>Ein Spieler ohne den Code wurde abgewiesen.</translation>
    </message>
    <message>
        <source>Someone tried a wrong code and was turned away.</source>
        <translation>Jemand hat einen falschen Code versucht und wurde abgewiesen.</translation>
    </message>
</context>
<context>
    <name>TReachModule</name>
    <message>
        <source>the Windows version has no parts for this yet</source>
        <translation>der Windows-Version fehlen die Teile dafür noch</translation>
    </message>
</context>
<context>
    <name>TRejoin</name>
    <message>
        <source>your opponent</source>
        <translation>deinem Gegner</translation>
    </message>
    <message>
        <source>Connected; checking that it is the same game...</source>
        <translation>Verbunden; es wird geprüft, ob es dasselbe Spiel ist...</translation>
    </message>
    <message>
        <source>%1 has not come back. Wait on, or press Restart to end the game (it is not counted).</source>
        <translation>%1 ist nicht zurückgekommen. Warte weiter, oder drücke Neustart, um das Spiel zu beenden (es wird nicht gezählt).</translation>
    </message>
    <message>
        <source>%1 has not come back. Wait on, or press Start or Join to end the game (it is not counted).</source>
        <translation>%1 ist nicht zurückgekommen. Warte weiter, oder drücke Start oder Beitreten, um das Spiel zu beenden (es wird nicht gezählt).</translation>
    </message>
    <message>
        <source>Lost the link to %1; waiting for them to come back.</source>
        <translation>Verbindung zu %1 verloren; warte auf die Rückkehr.</translation>
    </message>
    <message>
        <source>Lost the link to %1; trying to get it back.</source>
        <translation>Verbindung zu %1 verloren; sie wird wiederhergestellt.</translation>
    </message>
    <message>
        <source>its answer could not be read</source>
        <translation>seine Antwort war nicht lesbar</translation>
    </message>
    <message>
        <source>Connected again: the game with %1 goes on.</source>
        <translation>Wieder verbunden: das Spiel mit %1 geht weiter.</translation>
    </message>
    <message>
        <source>it is not the same game</source>
        <translation>es ist nicht dasselbe Spiel</translation>
    </message>
    <message>
        <source>The game with %1 cannot go on: the two copies&apos; records of it differ. A new game begins.</source>
        <translation>Das Spiel mit %1 kann nicht weitergehen: die Aufzeichnungen beider Seiten weichen voneinander ab. Ein neues Spiel beginnt.</translation>
    </message>
    <message>
        <source>A connection was turned away: %1.</source>
        <translation>Eine Verbindung wurde abgewiesen: %1.</translation>
    </message>
    <message>
        <source>%1 joined and was turned away: %2.</source>
        <translation>%1 ist beigetreten und wurde abgewiesen: %2.</translation>
    </message>
    <message>
        <source>The game with %1 cannot go on: %2. A new game begins.</source>
        <translation>Das Spiel mit %1 kann nicht weitergehen: %2. Ein neues Spiel beginnt.</translation>
    </message>
    <message>
        <source>You have an unfinished game with %1.</source>
        <translation>Du hast ein unvollendetes Spiel mit %1.</translation>
    </message>
    <message>
        <source>You chose a new game instead.</source>
        <translation>Du hast stattdessen ein neues Spiel gewählt.</translation>
    </message>
    <message>
        <source>%1 chose a new game instead.</source>
        <translation>%1 hat stattdessen ein neues Spiel gewählt.</translation>
    </message>
    <message>
        <source>Waiting for %1 to say whether to go on with the game...</source>
        <translation>Warte darauf, ob %1 das Spiel fortsetzen will...</translation>
    </message>
</context>
<context>
    <name>TReviewBoard</name>
    <message>
        <source>Reviewed position</source>
        <translation>Betrachtete Stellung</translation>
    </message>
    <message>
        <source>Last move: %1. %2</source>
        <translation>Letzter Zug: %1. %2</translation>
    </message>
</context>
<context>
    <name>TReviewWindow</name>
    <message>
        <source>Review: %1</source>
        <translation>Nachspielen: %1</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Zug</translation>
    </message>
    <message>
        <source>Move shown</source>
        <translation>Gezeigter Zug</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Anfang</translation>
    </message>
    <message>
        <source>First position</source>
        <translation>Grundstellung</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>Previous move</source>
        <translation>Vorheriger Zug</translation>
    </message>
    <message>
        <source>F&amp;orward</source>
        <translation>&amp;Vor</translation>
    </message>
    <message>
        <source>Next move</source>
        <translation>Nächster Zug</translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation>&amp;Ende</translation>
    </message>
    <message>
        <source>Last position</source>
        <translation>Letzte Stellung</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message numerus="yes">
        <source>Opening position, %n move(s) in the game</source>
        <translation>
            <numerusform>Grundstellung, %n Zug in der Partie</numerusform>
            <numerusform>Grundstellung, %n Züge in der Partie</numerusform>
        </translation>
    </message>
    <message>
        <source>Black: %1    Red: %2</source>
        <translation>Schwarz: %1    Rot: %2</translation>
    </message>
    <message>
        <source>Move %1 of %2: %3</source>
        <translation>Zug %1 von %2: %3</translation>
    </message>
</context>
<context>
    <name>TSockets</name>
    <message>
        <source>WINSOCK ERROR</source>
        <translation>WINSOCK-FEHLER</translation>
    </message>
    <message>
        <source>No Port Specified</source>
        <translation>Kein Port angegeben</translation>
    </message>
    <message>
        <source>Port Too Long</source>
        <translation>Port zu lang</translation>
    </message>
    <message>
        <source>No IP Address Specified</source>
        <translation>Keine IP-Adresse angegeben</translation>
    </message>
    <message>
        <source>IP Address Too Long</source>
        <translation>IP-Adresse zu lang</translation>
    </message>
    <message>
        <source>Cannot convert host address</source>
        <translation>Host-Adresse kann nicht umgewandelt werden</translation>
    </message>
    <message>
        <source>Error %1 in function %2</source>
        <translation>Fehler %1 in der Funktion %2</translation>
    </message>
    <message>
        <source>Blocking call timed out</source>
        <translation>Zeitüberschreitung des blockierenden Aufrufs</translation>
    </message>
    <message>
        <source>WINSOCK CALL CANCELED</source>
        <translation>WINSOCK-AUFRUF ABGEBROCHEN</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Fehler %1</translation>
    </message>
</context>
<context>
    <name>TTlsSrpLayer</name>
    <message>
        <source>The other side stopped answering while the code was checked. Try again.</source>
        <translation>Die Gegenseite antwortete nicht mehr, während der Code geprüft wurde. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The secure connection could not be set up on this computer.</source>
        <translation>Die sichere Verbindung konnte auf diesem Computer nicht eingerichtet werden.</translation>
    </message>
    <message>
        <source>The code does not match: check that you both use the same code, or ask your friend for a new one.</source>
        <translation>Der Code stimmt nicht: Prüfen Sie, ob Sie beide denselben Code verwenden, oder bitten Sie Ihren Freund um einen neuen.</translation>
    </message>
    <message>
        <source>The other side did not answer as a Dramlet with a code does: check that your friend started a private game, and try again.</source>
        <translation>Die Gegenseite antwortete nicht wie ein Dramlet mit Code: Prüfen Sie, ob Ihr Freund ein privates Spiel gestartet hat, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The connection ended while the code was checked. Try again.</source>
        <translation>Die Verbindung endete, während der Code geprüft wurde. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The secure connection broke: what arrived was not sent by your friend.</source>
        <translation>Die sichere Verbindung ist abgebrochen: Was ankam, hat Ihr Freund nicht gesendet.</translation>
    </message>
</context>
<context>
    <name>WinSockError</name>
    <message>
        <source>Interrupted system call</source>
        <translation>Unterbrochener Systemaufruf</translation>
    </message>
    <message>
        <source>Bad file number</source>
        <translation>Ungültige Dateinummer</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Ungültige Adresse</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Ungültiges Argument</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>Operation would block</source>
        <translation>Die Operation würde blockieren</translation>
    </message>
    <message>
        <source>Operation now in progress</source>
        <translation>Die Operation ist jetzt in Gang</translation>
    </message>
    <message>
        <source>Operation already in progress</source>
        <translation>Die Operation ist bereits in Gang</translation>
    </message>
    <message>
        <source>Socket operation on non-socket</source>
        <translation>Socket-Operation auf einem Nicht-Socket</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>Zieladresse erforderlich</translation>
    </message>
    <message>
        <source>Message too long</source>
        <translation>Nachricht zu lang</translation>
    </message>
    <message>
        <source>Protocol wrong type for socket</source>
        <translation>Protokoll vom falschen Typ für den Socket</translation>
    </message>
    <message>
        <source>Protocol not available</source>
        <translation>Protokoll nicht verfügbar</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protokoll nicht unterstützt</translation>
    </message>
    <message>
        <source>Socket type not supported</source>
        <translation>Socket-Typ nicht unterstützt</translation>
    </message>
    <message>
        <source>Operation not supported on socket</source>
        <translation>Operation auf dem Socket nicht unterstützt</translation>
    </message>
    <message>
        <source>Protocol family not supported</source>
        <translation>Protokollfamilie nicht unterstützt</translation>
    </message>
    <message>
        <source>Address family not supported by protocol family</source>
        <translation>Adressfamilie von der Protokollfamilie nicht unterstützt</translation>
    </message>
    <message>
        <source>Address already in use</source>
        <translation>Adresse wird bereits verwendet</translation>
    </message>
    <message>
        <source>Can&apos;t assign requested address</source>
        <translation>Die angeforderte Adresse kann nicht zugewiesen werden</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>Das Netzwerk ist nicht aktiv</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Das Netzwerk ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>Das Netzwerk hat die Verbindung beim Zurücksetzen getrennt</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Verbindungsabbruch durch Software verursacht</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Verbindung vom Gegenüber zurückgesetzt</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>Kein Pufferspeicher verfügbar</translation>
    </message>
    <message>
        <source>Socket is already connected</source>
        <translation>Der Socket ist bereits verbunden</translation>
    </message>
    <message>
        <source>Socket is not connected</source>
        <translation>Der Socket ist nicht verbunden</translation>
    </message>
    <message>
        <source>Can&apos;t send after socket shutdown</source>
        <translation>Senden nach dem Schließen des Sockets nicht möglich</translation>
    </message>
    <message>
        <source>Too many references: can&apos;t splice</source>
        <translation>Zu viele Verweise: Verbinden nicht möglich</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Zeitüberschreitung der Verbindung</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Zu viele Ebenen symbolischer Verknüpfungen</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Dateiname zu lang</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>Der Rechner ist nicht aktiv</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Keine Route zum Rechner</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Verzeichnis nicht leer</translation>
    </message>
    <message>
        <source>Too many processes</source>
        <translation>Zu viele Prozesse</translation>
    </message>
    <message>
        <source>Too many users</source>
        <translation>Zu viele Benutzer</translation>
    </message>
    <message>
        <source>Disc quota exceeded</source>
        <translation>Plattenkontingent überschritten</translation>
    </message>
    <message>
        <source>Stale NFS file handle</source>
        <translation>Veraltetes NFS-Datei-Handle</translation>
    </message>
    <message>
        <source>Too many levels of remote in path</source>
        <translation>Zu viele entfernte Ebenen im Pfad</translation>
    </message>
    <message>
        <source>Network sub-system is unusable</source>
        <translation>Das Netzwerk-Subsystem ist nicht nutzbar</translation>
    </message>
    <message>
        <source>WinSock DLL cannot support this application</source>
        <translation>Die WinSock-DLL kann diese Anwendung nicht unterstützen</translation>
    </message>
    <message>
        <source>WinSock not initialized</source>
        <translation>WinSock nicht initialisiert</translation>
    </message>
    <message>
        <source>Host not found</source>
        <translation>Rechner nicht gefunden</translation>
    </message>
    <message>
        <source>Non-authoritative host not found</source>
        <translation>Rechner nicht gefunden (nicht maßgebliche Antwort)</translation>
    </message>
    <message>
        <source>Non-recoverable error</source>
        <translation>Nicht behebbarer Fehler</translation>
    </message>
    <message>
        <source>No Data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>Not a WinSock error</source>
        <translation>Kein WinSock-Fehler</translation>
    </message>
</context>
</TS>
