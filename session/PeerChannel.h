#pragma once

#include "protocol/Messages.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// The requests one player makes and the other accepts or declines.
enum class TRequest { Draw, Rematch, Takeback };

// What the channel needs to know of the game to judge a message.
struct TGameFacts {
    bool Decided = false;
    // Every turn played: a takeback names the count it was asked at.
    int Turns = 0;
    // The peer's own last move may be taken back now: it moved last, a whole
    // turn with a move in it, and this player has not answered it.
    bool PeerMayTakeBack = false;
};

// What a message of the peer's, or the player's answer, comes to for the match.
struct TChannelOutcome {
    enum class TWhat {
        Nothing,
        Name,       // Text: the opponent's name, plain one-line text
        Chat,       // Text: the peer's chat line as it sent it
        Resigned,   // the opponent gave the game up
        DrawAgreed,
        NewGame,    // both agreed on a new game: the starting copy begins it
        TakeBack,   // the game's last turn goes
        Asked,      // Text: the opponent's request in words; the player should look
        Declined,   // Text: what the opponent (or the player) declined, in words
    };
    TWhat What = TWhat::Nothing;
    QString Text;
    // Sent to the peer before the outcome is applied (an agreement's answer).
    QByteArray Reply;
};

// The channel between two Dramlets on one connection, which a classic copy
// never sees: whether the peer said hello and which features it offers, the
// opponent's name, and the requests under way each way, each kind by the same
// rules (one under way each way; the peer heard a few times a game at most).
// It judges what the peer sends and what the player answers, and says what
// that comes to; the match applies it and sends what it is given.
class TPeerChannel {
public:
    static constexpr int RequestsHeard = 3; // of each kind, per game

    // A new connection: nothing is known of the peer.
    void Reset() { *this = TPeerChannel(); }
    // A new game or a changed position: every request under way lapses;
    // a new game also lets the peer ask again.
    void Lapse(bool NewGame);

    // The peer's hello; true the first time on this connection.
    bool HelloArrived();
    bool Speaks() const { return FHello; }
    bool Offers(const QString& Feature) const { return FHello && FFeatures.contains(Feature); }
    // The features this copy offers, as sent in its features message.
    static QByteArray OwnFeatures();
    // The opponent's name, plain; empty while none is known.
    QString OpponentName() const { return FName; }

    // An extension message of the peer's, judged against the game.
    TChannelOutcome Receive(const TPeerMessage& Message, const TGameFacts& Game);

    // The player may ask for Kind now: the peer offers it and the player's
    // own request of that kind is not under way.
    bool MayAsk(TRequest Kind) const;
    // The player asks; Turns: the game's turn count (a takeback names it).
    // The message to send.
    QByteArray Ask(TRequest Kind, int Turns);
    // The player's own request of Kind, in words.
    static QString AskedByYou(TRequest Kind);
    // The player answers the opponent's request under way (the first of
    // takeback, draw and new game that is): false when there is none.
    // Message: what to send; Outcome: what it comes to (a refusal, in words).
    bool Answer(bool Accept, QByteArray& Message, TChannelOutcome& Outcome);
    bool Outgoing(TRequest Kind) const { return FOut[int(Kind)]; }
    bool Incoming(TRequest Kind) const { return FIn[int(Kind)]; }

    // The request under way in words: the opponent's first (Answerable), else
    // the player's own; empty for none.
    QString RequestText(bool& Answerable) const;

private:
    bool Heard(TRequest Kind, int Turns);

    bool FHello = false;
    bool FFeaturesKnown = false;
    QSet<QString> FFeatures;
    QString FName;
    bool FOut[3] = {}, FIn[3] = {};
    int FOutTurns[3] = {}, FInTurns[3] = {};
    int FHeard[3] = {};
};
