<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>EDramletError</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range check error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integer overflow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GameFiles</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than %1 KiB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoveList</name>
    <message>
        <source>Black wins (0-1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red wins (1-0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawn (1/2-1/2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OwnAddress</name>
    <message>
        <source>On the same home network: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over the internet, through the router (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router grants port %1 only %2 seconds at a time: it is closed between renewals.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router is itself behind another router or the provider&apos;s NAT: this address may not be reachable from outside.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over the internet: asking the router to open port %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over the internet: the router did not open port %1; forward TCP port %1 to %2 on the router by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPv6 (direct, if no firewall blocks port %1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port mapping is turned off: forward TCP port %1 by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking the router to open port %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router forwards port %1 here (%2)%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, but may not be reachable from outside.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router did not open port %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Pdn</name>
    <message>
        <source>Line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a tag pair must be [Name &quot;value&quot;].</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the tag&apos;s value is not closed with &quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the tag pair is not closed with ].</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a comment is not closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a variation is not closed with ).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The game has more than %1 moves.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the pass cannot be played.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a move.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a square (1 to 32).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>white</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move %1 %2 is not allowed by the rules.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The game is not English draughts (GameType %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The game starts from a set-up position; only games from the opening position can be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds no game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than %1 KiB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not a text file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortMapper</name>
    <message>
        <source>UPnP: no router answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: no router answered at the default gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: no internet gateway found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: the router&apos;s control address is not the router</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: the router has no external address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: the router gave no usable external address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: refused (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAT-PMP: no answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAT-PMP: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no default gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAT-PMP: the router gave no usable external address (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAT-PMP: the router granted no time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAT-PMP: the router offered another port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: no default gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP: the router did not answer in time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not asked</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Dramlet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dramlet, made by the Dramlet team</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) 2026 the Dramlet team</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TDramlet</name>
    <message>
        <source>W:</source>
        <comment>wins</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L:</source>
        <comment>losses</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Resign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offer a &amp;draw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask for a new &amp;game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask to &amp;take back your move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pass Turn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opponent&apos;s IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request from or to the opponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept the opponent&apos;s request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D&amp;ecline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decline the opponent&apos;s request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your &amp;name...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The opponent&apos;s program does not offer this.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opponent: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name your opponent sees:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TGameMenu</name>
    <message>
        <source>&amp;Move list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save game...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open game...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;last move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>So&amp;und</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The setting cannot be kept: %1 cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDN games (*.pdn);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be opened. %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>THelpBox</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TJoinDialog</name>
    <message>
        <source>Computer to connect to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address (either IP or Name):</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMatch</name>
    <message>
        <source>Activating internet connection......wait 1:30 if stuck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet connection active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet connection not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for other player.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your wins and losses cannot be saved:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected to opponent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error:%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opponent&apos;s move refused: not a legal move.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opponent has left the game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;You&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(not sent)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Opp&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your opponent offers a draw.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your opponent asks for a new game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your opponent asks to take back their last move.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw offered: waiting for your opponent&apos;s answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New game asked for: waiting for your opponent&apos;s answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Takeback asked for: waiting for your opponent&apos;s answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You resigned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw agreed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move taken back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opponent resigned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your opponent declined the draw.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your opponent declined a new game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your opponent declined the takeback.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The other player is already in a game.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMoveListWindow</name>
    <message>
        <source>Moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moves of the current game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TReviewBoard</name>
    <message>
        <source>Reviewed position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TReviewWindow</name>
    <message>
        <source>Review: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black: %1    White: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;orward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Opening position, %n move(s) in the game</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Move %1 of %2: %3 %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSockets</name>
    <message>
        <source>WINSOCK ERROR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Port Specified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port Too Long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No IP Address Specified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address Too Long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot convert host address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error %1 in function %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocking call timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WINSOCK CALL CANCELED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WinSockError</name>
    <message>
        <source>Interrupted system call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad file number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation would block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation now in progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation already in progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket operation on non-socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol wrong type for socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket type not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation not supported on socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol family not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address family not supported by protocol family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address already in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t assign requested address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket is already connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket is not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t send after socket shutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many references: can&apos;t splice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disc quota exceeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stale NFS file handle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many levels of remote in path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network sub-system is unusable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WinSock DLL cannot support this application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WinSock not initialized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non-authoritative host not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non-recoverable error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a WinSock error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
