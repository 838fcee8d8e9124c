#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The requests one player makes and the other accepts or declines.
enum class TRequest { Draw, Rematch, Takeback };

// What this copy knows of the peer's extension channel on one connection:
// whether its hello came and which features it offers, and the requests
// under way each way. A peer whose hello never came offers nothing. At most
// one request of a kind is under way each way, and a peer's requests of one
// kind are heard a few times a game at most, so a flood costs nothing.
class TAgreements {
public:
    static constexpr int RequestsHeard = 3; // of each kind, per game

    // A new connection: nothing is known of the peer.
    void Reset() { *this = TAgreements(); }
    // A new game or a changed position: every request under way lapses;
    // a new game also lets the peer ask again.
    void Lapse(bool NewGame);

    // The peer's hello; true the first time on this connection.
    bool HelloArrived();
    bool Speaks() const { return FHello; }
    // The peer's features message, "name,chat,...": only after its hello,
    // and only the first one counts.
    void FeaturesArrived(const QByteArray& List);
    bool Offers(const QString& Feature) const { return FHello && FFeatures.contains(Feature); }

    bool Outgoing(TRequest Kind) const { return FOut[int(Kind)]; }
    bool Incoming(TRequest Kind) const { return FIn[int(Kind)]; }
    // The number of turns the request was made at (takeback).
    int IncomingTurns(TRequest Kind) const { return FInTurns[int(Kind)]; }
    int OutgoingTurns(TRequest Kind) const { return FOutTurns[int(Kind)]; }
    void Ask(TRequest Kind, int Turns = 0);
    // The peer asks: false (and nothing kept) when it may not ask now, the
    // same request is already under way, or it asked too often this game.
    bool Heard(TRequest Kind, int Turns = 0);
    void EndOutgoing(TRequest Kind) { FOut[int(Kind)] = false; }
    void EndIncoming(TRequest Kind) { FIn[int(Kind)] = false; }

    // The features this copy offers, as sent in its features message.
    static QByteArray OwnFeatures();

private:
    bool FHello = false;
    bool FFeaturesKnown = false;
    QSet<QString> FFeatures;
    bool FOut[3] = {}, FIn[3] = {};
    int FOutTurns[3] = {}, FInTurns[3] = {};
    int FHeard[3] = {};
};
