#include "session/Scores.h"

#include "session/SettingsStore.h"

#include <limits>

namespace {

// A count one higher, staying at the largest value.
void CountUp(int32_t& Count) {
    if (Count < std::numeric_limits<int32_t>::max()) ++Count;
}

// The opponent's count as shown, one higher as its own copy counts it; a
// text that is no count stays as it is.
QString CountedUp(const QString& Shown) {
    bool number = false;
    const qint64 count = Shown.trimmed().toLongLong(&number);
    if (!number || count < 0 || count >= std::numeric_limits<int32_t>::max()) return Shown;
    return QString::number(count + 1);
}

} // namespace

TScores::TScores(TSettingsStore& Store) : FStore(&Store) {
    FWins = Store.ReadInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), 0);
    FLosses = Store.ReadInteger(QStringLiteral("Scores"), QStringLiteral("Losses"), 0);
}

void TScores::Set(int32_t Wins, int32_t Losses) {
    FWins = Wins;
    FLosses = Losses;
}

void TScores::OpponentSaid(const QString& Wins, const QString& Losses) {
    FOpponentWins = Wins;
    FOpponentLosses = Losses;
}

void TScores::Count(bool Won) {
    CountUp(Won ? FWins : FLosses);
    if (Won)
        FOpponentLosses = CountedUp(FOpponentLosses);
    else
        FOpponentWins = CountedUp(FOpponentWins);
}

bool TScores::Save() {
    if (!FStore) return false;
    FStore->WriteInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), FWins);
    FStore->WriteInteger(QStringLiteral("Scores"), QStringLiteral("Losses"), FLosses);
    return FStore->Flush();
}
