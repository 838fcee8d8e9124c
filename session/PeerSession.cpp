#include "session/PeerSession.h"

#include <QCoreApplication>

TPeerSession::TEnd TPeerSession::Ended(bool Open, bool Joined, bool Orderly) {
    TEnd end;
    if (!Open)
        end = TEnd::Failed;
    else if (FPrivate && Joined)
        end = TEnd::Private;
    else if (FLeave)
        end = TEnd::Left;
    else if (!Orderly)
        end = TEnd::Broken;
    else if (Joined && !FScores)
        end = TEnd::TurnedAway;
    else
        end = TEnd::Left;
    *this = TPeerSession();
    return end;
}

QString TPeerSession::Told(TEnd End) {
    switch (End) {
    case TEnd::TurnedAway:
        return QCoreApplication::translate("TMatch", "The other player is already in a game.");
    case TEnd::Left:
        return QCoreApplication::translate("TMatch", "Opponent has left the game.");
    case TEnd::Private:
        return QCoreApplication::translate("TMatch",
                                           "This game is private: ask your friend for its code.");
    case TEnd::Failed:
    case TEnd::Broken:
        break;
    }
    return QString();
}
