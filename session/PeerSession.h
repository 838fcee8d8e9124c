#pragma once

#include <QString>

// One connection to an opponent as this copy lives it, from Join (or an
// incoming connection) to its end, and what that end means to the player. A
// real starting copy always sends its scores as soon as it has accepted, so a
// connection that closes in order before they came was turned away, not left.
class TPeerSession {
public:
    enum class TEnd {
        Failed,     // the attempt to join never came up
        TurnedAway, // the other side was already in a game
        Left,       // the opponent said so, or closed in order
        Broken,     // reset or lost: the socket's own error says it
    };

    bool Open() const { return FOpen; }
    bool Attempting() const { return FAttempting; }

    // Join was pressed: a connection is being made.
    void Joining();
    // The connection is up (accepted, or the join completed).
    void Opened();
    void ScoresArrived() { FScores = true; }
    void LeaveArrived() { FLeave = true; }
    // The attempt or the connection has ended; Orderly: the peer closed it in
    // order rather than resetting it. The session is over afterwards.
    TEnd Ended(bool Orderly);

    // The status text that tells the player, or empty where the socket's own
    // error text already does.
    static QString Told(TEnd End);

private:
    bool FAttempting = false;
    bool FJoined = false;
    bool FOpen = false;
    bool FScores = false;
    bool FLeave = false;
};
