#include "session/PeerChannel.h"

#include <QCoreApplication>

namespace {

// Features beyond this many are not looked at: a peer cannot make the set grow.
constexpr int FeaturesKept = 32;

// One kind of request: the feature that offers it, its three messages, what
// accepting it comes to, and its words (translated in the match's context).
struct TRequestRule {
    TRequest Kind;
    const char* Feature;
    TExtension Ask, Accept, Decline;
    TChannelOutcome::TWhat Agreed;
    // Asked while the game is decided too (a new game), or only while it is on.
    bool AfterTheGame;
    // Asked by both sides at once, it is agreed (a draw).
    bool BothAskedAgrees;
    // The request names the game's turn count, which an answer must repeat.
    bool NamesTurns;
    const char* Asked;
    const char* Waiting;
    const char* Declined;
    // The player's own request and own refusal, as the transcript tells them.
    const char* AskedByYou;
    const char* DeclinedByYou;
};

const TRequestRule Rules[] = {
    {TRequest::Draw, "draw", TExtension::DrawOffer, TExtension::DrawAccept, TExtension::DrawDecline,
     TChannelOutcome::TWhat::DrawAgreed, false, true, false,
     QT_TRANSLATE_NOOP("TMatch", "Your opponent offers a draw."),
     QT_TRANSLATE_NOOP("TMatch", "Draw offered: waiting for your opponent's answer."),
     QT_TRANSLATE_NOOP("TMatch", "Your opponent declined the draw."),
     QT_TRANSLATE_NOOP("TMatch", "You offered a draw."),
     QT_TRANSLATE_NOOP("TMatch", "You declined the draw.")},
    {TRequest::Rematch, "rematch", TExtension::RematchAsk, TExtension::RematchAccept,
     TExtension::RematchDecline, TChannelOutcome::TWhat::NewGame, true, false, false,
     QT_TRANSLATE_NOOP("TMatch", "Your opponent asks for a new game."),
     QT_TRANSLATE_NOOP("TMatch", "New game asked for: waiting for your opponent's answer."),
     QT_TRANSLATE_NOOP("TMatch", "Your opponent declined a new game."),
     QT_TRANSLATE_NOOP("TMatch", "You asked for a new game."),
     QT_TRANSLATE_NOOP("TMatch", "You declined a new game.")},
    {TRequest::Takeback, "takeback", TExtension::TakebackAsk, TExtension::TakebackAccept,
     TExtension::TakebackDecline, TChannelOutcome::TWhat::TakeBack, false, false, true,
     QT_TRANSLATE_NOOP("TMatch", "Your opponent asks to take back their last move."),
     QT_TRANSLATE_NOOP("TMatch", "Takeback asked for: waiting for your opponent's answer."),
     QT_TRANSLATE_NOOP("TMatch", "Your opponent declined the takeback."),
     QT_TRANSLATE_NOOP("TMatch", "You asked to take back your last move."),
     QT_TRANSLATE_NOOP("TMatch", "You declined the takeback.")},
};

const TRequestRule& RuleOf(TRequest Kind) {
    return Rules[int(Kind)];
}

QString Said(const char* Text) {
    return QCoreApplication::translate("TMatch", Text);
}

// The turn count a message carries; false when it is no number.
bool TurnsOf(const QByteArray& Data, int& Turns) {
    bool number = false;
    Turns = Data.toInt(&number);
    return number;
}

} // namespace

void TPeerChannel::Lapse(bool NewGame) {
    for (int i = 0; i < 3; ++i) {
        FOut[i] = FIn[i] = false;
        if (NewGame) FHeard[i] = 0;
    }
}

bool TPeerChannel::HelloArrived() {
    if (FHello) return false;
    FHello = true;
    return true;
}

QByteArray TPeerChannel::OwnFeatures() {
    return "name,chat,resign,draw,rematch,takeback,resume";
}

bool TPeerChannel::Heard(TRequest Kind, int Turns) {
    const int k = int(Kind);
    if (FIn[k] || FHeard[k] >= RequestsHeard) return false;
    ++FHeard[k];
    FIn[k] = true;
    FInTurns[k] = Turns;
    return true;
}

TChannelOutcome TPeerChannel::Receive(const TPeerMessage& Message, const TGameFacts& Game) {
    using TWhat = TChannelOutcome::TWhat;
    TChannelOutcome outcome;
    // Only a peer that said hello sends these; anything else is read over.
    if (!FHello) return outcome;
    const TExtension kind = TExtension(Message.Extension);
    switch (kind) {
    case TExtension::Features:
        if (FFeaturesKnown) return outcome;
        FFeaturesKnown = true;
        for (const QByteArray& feature : Message.Data.split(',')) {
            if (FFeatures.size() >= FeaturesKept) break;
            const QString name = QString::fromUtf8(feature.trimmed()).left(32);
            if (!name.isEmpty()) FFeatures.insert(name);
        }
        return outcome;
    case TExtension::Name:
        FName = PlainName(QString::fromUtf8(Message.Data));
        return {TWhat::Name, FName, {}};
    case TExtension::Chat:
        if (Offers(QStringLiteral("chat"))) return {TWhat::Chat, PlainChatLine(Message.Data), {}};
        return outcome;
    case TExtension::Resign:
        if (Offers(QStringLiteral("resign")) && !Game.Decided) outcome.What = TWhat::Resigned;
        return outcome;
    default:
        break;
    }
    for (const TRequestRule& rule : Rules) {
        const int k = int(rule.Kind);
        int turns = 0;
        if (kind == rule.Ask) {
            if (!Offers(QLatin1String(rule.Feature)) || (Game.Decided && !rule.AfterTheGame))
                return outcome;
            if (rule.BothAskedAgrees && FOut[k]) {
                // Both asked: agreed, and the peer is told so.
                FOut[k] = false;
                return {rule.Agreed, {}, MakeExtensionMessage(rule.Accept)};
            }
            // A takeback names the game's turn count and is only of the
            // peer's own last move.
            if (rule.NamesTurns && (!TurnsOf(Message.Data, turns) || turns != Game.Turns ||
                                    !Game.PeerMayTakeBack))
                return outcome;
            if (Heard(rule.Kind, turns)) outcome = {TWhat::Asked, Said(rule.Asked), {}};
            return outcome;
        }
        if (kind == rule.Accept) {
            if (!FOut[k]) return outcome;
            if (rule.NamesTurns && (!TurnsOf(Message.Data, turns) || turns != FOutTurns[k] ||
                                    turns != Game.Turns || Game.Decided))
                return outcome;
            FOut[k] = false;
            outcome.What = rule.Agreed;
            return outcome;
        }
        if (kind == rule.Decline) {
            if (!FOut[k]) return outcome;
            FOut[k] = false;
            return {TWhat::Declined, Said(rule.Declined), {}};
        }
    }
    return outcome;
}

bool TPeerChannel::MayAsk(TRequest Kind) const {
    return Offers(QLatin1String(RuleOf(Kind).Feature)) && !FOut[int(Kind)];
}

QByteArray TPeerChannel::Ask(TRequest Kind, int Turns) {
    const TRequestRule& rule = RuleOf(Kind);
    FOut[int(Kind)] = true;
    FOutTurns[int(Kind)] = Turns;
    return MakeExtensionMessage(rule.Ask, rule.NamesTurns ? QByteArray::number(Turns) : QByteArray());
}

bool TPeerChannel::Answer(bool Accept, QByteArray& Message, TChannelOutcome& Outcome) {
    for (const TRequest kind : {TRequest::Takeback, TRequest::Draw, TRequest::Rematch}) {
        const int k = int(kind);
        if (!FIn[k]) continue;
        const TRequestRule& rule = RuleOf(kind);
        FIn[k] = false;
        Outcome = TChannelOutcome();
        if (!Accept) {
            Message = MakeExtensionMessage(rule.Decline);
            Outcome = {TChannelOutcome::TWhat::Declined, Said(rule.DeclinedByYou), {}};
            return true;
        }
        Message = MakeExtensionMessage(rule.Accept, rule.NamesTurns ? QByteArray::number(FInTurns[k])
                                                                    : QByteArray());
        Outcome.What = rule.Agreed;
        return true;
    }
    return false;
}

QString TPeerChannel::AskedByYou(TRequest Kind) {
    return Said(RuleOf(Kind).AskedByYou);
}

QString TPeerChannel::RequestText(bool& Answerable) const {
    Answerable = true;
    for (const TRequest kind : {TRequest::Takeback, TRequest::Draw, TRequest::Rematch})
        if (FIn[int(kind)]) return Said(RuleOf(kind).Asked);
    Answerable = false;
    for (const TRequestRule& rule : Rules)
        if (FOut[int(rule.Kind)]) return Said(rule.Waiting);
    return QString();
}
