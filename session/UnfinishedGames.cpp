#include "session/UnfinishedGames.h"

#include "session/Resume.h"
#include "session/SettingsStore.h"

namespace {

const QString Section = QStringLiteral("Unfinished");

// The opponent's name as a key the settings keep whatever it holds.
QString KeyOf(const QString& Opponent) {
    return QString::fromLatin1(("n" + Opponent.toUtf8()).toHex());
}

} // namespace

void TUnfinishedGames::Keep(TSettingsStore& Store, const QString& Opponent, bool Host,
                            const QByteArray& Id, const TGame& Game) {
    const TTurnRecord* last = Game.LastTurn();
    const int steps = last ? int(last->Steps.size()) + (last->Complete ? 100 : 0) : -1;
    if (FKeptFor == Opponent && FKeptId == Id && FKeptTurns == Game.TurnCount() && FKeptSteps == steps)
        return;
    const QByteArray record = EncodeRecord(Game);
    if (record.isEmpty() || !IsGameId(Id)) return; // longer than its record: it cannot be kept
    Store.WriteText(Section, KeyOf(Opponent),
                    QString::fromLatin1((Host ? "host " : "join ") + Id + ' ' + record));
    Store.Flush();
    FKeptFor = Opponent;
    FKeptId = Id;
    FKeptTurns = Game.TurnCount();
    FKeptSteps = steps;
}

void TUnfinishedGames::ForgetKept(TSettingsStore& Store, const QByteArray& Id) {
    if (FKeptFor.isEmpty() || Id.isEmpty() || Id != FKeptId) return;
    Forget(Store, FKeptFor);
}

void TUnfinishedGames::Forget(TSettingsStore& Store, const QString& Opponent) {
    if (Store.ReadText(Section, KeyOf(Opponent)).isEmpty() && FKeptFor != Opponent) return;
    Store.WriteText(Section, KeyOf(Opponent), QString());
    Store.Flush();
    if (FKeptFor == Opponent) {
        FKeptFor.clear();
        FKeptTurns = FKeptSteps = -1;
        FKeptId.clear();
    }
}

bool TUnfinishedGames::Find(const TSettingsStore& Store, const QString& Opponent, bool Host,
                            QByteArray& Id, TGame& Game) const {
    const QByteArray value = Store.ReadText(Section, KeyOf(Opponent)).toLatin1();
    const QByteArray role = value.left(5), id = value.mid(5, 32);
    if (role != (Host ? "host " : "join ") || !IsGameId(id) || value.mid(37, 1) != " ") return false;
    TGame game;
    if (!DecodeRecord(value.mid(38), game)) return false;
    Id = id;
    Game = game;
    return true;
}
