#include "session/Agreements.h"

namespace {
// Features beyond this many are not looked at: a peer cannot make the set grow.
constexpr int FeaturesKept = 32;
} // namespace

void TAgreements::Lapse(bool NewGame) {
    for (int i = 0; i < 3; ++i) {
        FOut[i] = FIn[i] = false;
        if (NewGame) FHeard[i] = 0;
    }
}

bool TAgreements::HelloArrived() {
    if (FHello) return false;
    FHello = true;
    return true;
}

void TAgreements::FeaturesArrived(const QByteArray& List) {
    if (!FHello || FFeaturesKnown) return;
    FFeaturesKnown = true;
    for (const QByteArray& feature : List.split(',')) {
        if (FFeatures.size() >= FeaturesKept) break;
        const QString name = QString::fromUtf8(feature.trimmed()).left(32);
        if (!name.isEmpty()) FFeatures.insert(name);
    }
}

void TAgreements::Ask(TRequest Kind, int Turns) {
    FOut[int(Kind)] = true;
    FOutTurns[int(Kind)] = Turns;
}

bool TAgreements::Heard(TRequest Kind, int Turns) {
    const int k = int(Kind);
    if (FIn[k] || FHeard[k] >= RequestsHeard) return false;
    ++FHeard[k];
    FIn[k] = true;
    FInTurns[k] = Turns;
    return true;
}

QByteArray TAgreements::OwnFeatures() {
    return "name,chat,resign,draw,rematch,takeback";
}
