#pragma once

#include <QString>

// What the peer has said on one connection, and what the connection's end
// means to the player. A real starting copy always sends its scores as soon as
// it has accepted, so a connection this copy joined that closes in order before
// they came was turned away, not left.
class TPeerSession {
public:
    enum class TEnd {
        Failed,     // the attempt to join never came up
        TurnedAway, // the other side was already in a game
        Left,       // the opponent said so, or closed in order
        Broken,     // reset or lost: the socket's own error says it
        Private,    // the other side's game is private and this copy had not its code
    };

    void ScoresArrived() { FScores = true; }
    void LeaveArrived() { FLeave = true; }
    void PrivateArrived() { FPrivate = true; }
    // The attempt (Open false) or the connection has ended; Joined: this copy
    // joined it; Orderly: the peer closed it in order rather than resetting
    // it. Nothing is known of the peer afterwards.
    TEnd Ended(bool Open, bool Joined, bool Orderly);

    // The status text that tells the player, or empty where the socket's own
    // error text already does.
    static QString Told(TEnd End);

private:
    bool FScores = false;
    bool FLeave = false;
    bool FPrivate = false;
};
