#pragma once

#include "game/Game.h"

#include <QByteArray>
#include <QString>

class TSettingsStore;

// The games between two Dramlets left undecided, kept in the settings so that
// a later run can go on with them: one for each opponent's name, with the
// side this copy played and the identity the two agreed; a newer game with
// the same opponent replaces the older one.
class TUnfinishedGames {
public:
    // Keeps Game (written only when it changed since it was last kept).
    void Keep(TSettingsStore& Store, const QString& Opponent, bool Host, const QByteArray& Id,
              const TGame& Game);
    // Drops the game this run kept last when it is the game Id: it was decided.
    void ForgetKept(TSettingsStore& Store, const QByteArray& Id);
    void Forget(TSettingsStore& Store, const QString& Opponent);
    // The game kept with Opponent in which this copy played the same side;
    // false when there is none or it cannot be read back.
    bool Find(const TSettingsStore& Store, const QString& Opponent, bool Host, QByteArray& Id,
              TGame& Game) const;

private:
    QString FKeptFor; // the opponent whose game this run kept last; empty: none
    QByteArray FKeptId;
    int FKeptTurns = -1;
    int FKeptSteps = -1;
};
