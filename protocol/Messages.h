/*
 * The peer protocol: the texts the two copies exchange.
 *
 * One TCP connection joins the starting copy (it listens on the game port, GamePort, plays
 * black and moves first) and the joining copy (it connects, plays red). Both
 * copies speak the same messages; only the starting copy sends "Restart".
 * There is no greeting, length field, terminator, separator, acknowledgement
 * or keep-alive: each message is written to the stream as its bytes alone.
 * One character is one byte; the fixed parts are ASCII, chat text is
 * Windows-1252. No message contains a NUL byte.
 *
 *   move     F,f,T,t,CC,X   12 bytes   the copy whose player moved, after
 *                                      every accepted drop (one per step, one
 *                                      per single jump)
 *            F,f  from-row, from-column   one digit each, 0 to 7
 *            T,t  to-row, to-column       one digit each, 0 to 7
 *            CC   captured piece number   two digits, 00 (a step) to 12
 *            X    "Y": the mover can jump again and keeps the turn;
 *                 "N": the turn passes to the receiver
 *            e.g. "5,0,4,1,00,N"  "2,1,4,3,10,Y"  "2,1,4,3,07,N"
 *   pass     CPass           5 bytes   the copy whose player has the turn
 *   restart  Restart         7 bytes   the starting copy, when a decided game
 *                                      is begun again
 *   score    C001 W L       24 bytes   both copies, first thing once the
 *                                      connection is up
 *            W, L  wins and losses as decimal text, each left-justified in
 *                  10 bytes, space-filled, cut to 10
 *            e.g. "C0013         12        " (3 wins, 12 losses)
 *   leave    C100            4 bytes   a copy that is closing, last of all;
 *                                      the receiver only tells its player
 *   control  C ddd           4 bytes   no classic copy sends one; any
 *                                      three-digit code other than 001, 100
 *                                      and the hello has no effect
 *   hello    C901            4 bytes   a copy that speaks the extension
 *                                      channel (version 01), once per
 *                                      connection, in the same write as its
 *                                      score message and right after it: a
 *                                      classic copy takes it for the rest of
 *                                      the score message's read, or for a
 *                                      control message, and ignores it
 *   chat     M<Opp> line    7 + line   either copy, at any time; the receiver
 *                                      shows " <Opp> line" (its "M" turned
 *                                      into a space)
 *            e.g. "M<Opp> hello"
 *
 * The extension channel, between two copies that have both sent the hello.
 * A copy sends extension messages only once the peer's hello has arrived; a
 * peer that never sent one gets exactly the classic messages above. Each is
 * self-delimiting:
 *   ext      C9kk LLLL data   8 + L    kk: the kind, two digits 02 to 99;
 *                                      LLLL: the length of data in bytes,
 *                                      four digits (at most 9999); data:
 *                                      UTF-8 text
 *     02 features   data: the features the sender offers, comma-separated
 *                   ("name,chat,resign,draw,rematch,takeback"); sent once
 *                   the peer's hello has arrived
 *     10 name       data: the sender's player name (the receiver shows it as
 *                   plain text, one line, at most 40 characters)
 *     11 chat       data: one chat line in UTF-8 (instead of "M<Opp> ")
 *     20 resign     the sender gives up the game in progress
 *     21 draw offer, 22 draw accepted, 23 draw declined
 *     24 rematch asked, 25 rematch accepted, 26 rematch declined; the
 *        starting copy carries out an accepted rematch with "Restart"
 *     27 takeback asked, 28 takeback accepted, 29 takeback declined; data:
 *        the number of turns the game has had, the last of them the one to
 *        take back (decimal), so that an answer never takes back another
 *     40 private    the starting copy's game is private: a joiner that came
 *                   without its code is turned away; sent after the starting
 *                   copy's own hello, as the only thing before its end
 *     e.g. "C9100005Alice"  "C9200000"  "C9270002" "12"
 *   Unknown kinds are read over and have no effect.
 *
 * Cutting the stream (TMessageSplitter). The receiver keeps what arrives and
 * tests the start of the remaining bytes in this order:
 *   1. "C": exactly "CPass" is a pass; otherwise bytes 2 to 4 must be decimal
 *      digits: code 1 is a score message, 100 the leave message, any other
 *      code a control message.
 *   2. "M": a chat message; it has no end marker and takes all the rest of
 *      what has arrived.
 *   3. "Restart": a restart message.
 *   4. Anything else is a move message. Its commas (bytes 2, 4, 6, 8, 11) are
 *      not checked, so a copy that sends other separators still plays.
 * Once the peer's hello has been read, "C9kk" with kk other than 01 is an
 * extension message, read whole by its length.
 * A message whose bytes have not all arrived waits for the rest as long as
 * what has arrived can still begin a valid message, so at most 23 bytes ever
 * wait (10,007 once the peer speaks the extension channel). Once it cannot, the message is malformed: a field that is not decimal
 * gives "'<field>' is not a valid integer value" (the field's bytes that have
 * arrived), a row or column above 7 or a captured number above 12 gives
 * "Range check error"; the rest of that read is dropped, so the stream
 * resynchronises at the next read. A read that follows a chat message and is
 * neither a well-formed message nor the start of one is the rest of that chat
 * line (so are bytes that waited as the start of a message and turned out not
 * to be one); a line grows to ChatLineLimit characters at most and the rest of
 * it is dropped. An empty read (the peer has closed) is no message. A read
 * ends at its first NUL, and what follows the NUL in that read is dropped, as
 * a classic copy reads; only an extension message reads on over NULs, as many
 * bytes as its length says, so its data may hold them and what comes after it
 * is still read.
 */
#pragma once

#include "base/GamePort.h"
#include "base/PeerText.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The move message "F,f,T,t,CC,X" for one step or single jump; 12 bytes for
// squares 0 to 7 and a captured number 0 to 12.
QByteArray MakeMoveMessage(int FromRow, int FromCol, int ToRow, int ToCol, int Captured,
                           bool MoreJumps);

// Text left-justified in exactly Width bytes: space-filled when shorter, cut
// when longer.
QByteArray PadField(const QByteArray& Text, int Width);

// The score message "C001" + wins field + losses field, 24 bytes.
QByteArray MakeScoreMessage(const QString& WinsText, const QString& LossesText);

// The chat message "M<Opp> " + Line in Windows-1252; every character the code
// page lacks (and NUL, which would cut the message short) is sent as "?".
QByteArray MakeChatMessage(const QString& Line);

// Windows-1252 bytes to text. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD, so no invisible C1 control
// reaches the screen.
QString ChatLineFromWire(const QByteArray& Bytes);

// Text to Windows-1252 bytes, "?" for every code point the code page lacks.
QByteArray ChatLineToWire(const QString& Line);

inline constexpr char PassMessage[] = "CPass", RestartMessage[] = "Restart",
                      LeaveMessage[] = "C100", HelloMessage[] = "C901";

// The kinds of extension message.
enum class TExtension : int {
    Features = 2,
    Name = 10,
    Chat = 11,
    Resign = 20,
    DrawOffer = 21,
    DrawAccept = 22,
    DrawDecline = 23,
    RematchAsk = 24,
    RematchAccept = 25,
    RematchDecline = 26,
    TakebackAsk = 27,
    TakebackAccept = 28,
    TakebackDecline = 29,
    GameId = 30, // the starting copy names the game just begun
    Resume = 31, // how far this copy's record of the game goes, on meeting again
    ResumeAnswer = 32, // "yes" or "no": the player's answer to going on with a kept game
    Private = 40, // the starting copy's game is private: it turns away a joiner without its code
};
inline constexpr int ExtensionDataLimit = 9999;

// The extension message "C9kk" + length + Data; Data longer than
// ExtensionDataLimit bytes is cut there.
QByteArray MakeExtensionMessage(TExtension Kind, const QByteArray& Data = QByteArray());

// The most characters a sender takes from its input line, and the longest
// chat line a receiver shows: " <Opp> " and those characters.
inline constexpr int ChatTypedLimit = 4096;
inline constexpr int ChatLineLimit = 7 + ChatTypedLimit;

enum class TMessageKind {
    Move,
    Pass,
    Restart,
    Score,
    Leave,
    Control,
    Chat,
    ChatMore,
    Hello,
    Extension,
    Malformed
};

// One message cut from the peer's stream, checked whole: a Move always has
// squares 0 to 7 and a captured number 0 to 12.
struct TPeerMessage {
    TMessageKind Kind = TMessageKind::Malformed;
    int FromRow = 0, FromCol = 0, ToRow = 0, ToCol = 0, Captured = 0; // Move
    bool MoreJumps = false; // Move: the flag byte is not 'N'
    QString Wins, Losses;   // Score: the fields with blanks and control characters trimmed
    QString Chat;  // Chat: the line as shown, " <Opp> ..."; ChatMore: text to add to that line
    QString Error; // Malformed: the error's text, without a full stop
    int Extension = 0; // Extension: its kind, 2 to 99
    QByteArray Data;   // Extension: its data, at most ExtensionDataLimit bytes
};

// Cuts the byte stream from the peer into whole messages by their shapes.
// Between reads it keeps at most one incomplete message (< 24 bytes, or an
// extension message of at most 8 + ExtensionDataLimit bytes once the peer's
// hello has been read) and whether the last message was chat; a chat line
// grows to ChatLineLimit characters at most, whatever the peer sends.
class TMessageSplitter {
public:
    // The messages that the bytes of one read (every byte of the receive,
    // NULs included) complete, in stream order; a Malformed one is always the
    // last of a read.
    std::vector<TPeerMessage> Feed(const QByteArray& Read);
    // Forgets everything waiting, for a new connection.
    void Reset();
    // The bytes of the incomplete message that waits for its rest.
    qsizetype Waiting() const { return Pending.size(); }
    // The peer's hello has been read: extension messages are recognised.
    bool Extensions() const { return FExtensions; }

private:
    QByteArray Pending;
    bool FExtensions = false;
    bool AfterChat = false;   // the last message produced was Chat or ChatMore
    qsizetype ChatLength = 0; // characters of the current chat line as shown
};
