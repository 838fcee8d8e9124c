/*
 * Compares two copies' records of one game when they meet again and brings the one behind up to
 * date. Each copy condenses its game into a turn count, its last turn and two digests, sends these
 * as space-separated words, and judges the peer's decoded state against its own. Catching up
 * repeats that judgement, then plays the peer's last turn on a copy of the game and checks the
 * resulting digest before keeping it. Whole games are stored with the same turn encoding and read
 * back by replaying them.
 */
#include "session/Resume.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

namespace {

// The longest turn a state may carry: a jump sequence takes at most every
// opposing piece.
constexpr int MaxSteps = 12;

// Both copies must feed the same bytes in the same order, or equal records get different digests.
// The step count goes before the steps, so the bytes of one turn can't be read as part of the
// next.
void AddTurn(QCryptographicHash& Hash, const TTurnRecord& Turn) {
    QByteArray bytes;
    bytes.reserve(4 + 8 * int(Turn.Steps.size()));
    bytes += char(Turn.Side);
    bytes += char(Turn.Passed);
    bytes += char(Turn.Complete);
    bytes += char(Turn.Steps.size());
    for (const TMoveStep& s : Turn.Steps) {
        bytes += char(s.FromRow);
        bytes += char(s.FromCol);
        bytes += char(s.ToRow);
        bytes += char(s.ToCol);
        bytes += char(s.Captured);
        bytes += char(s.Crowned);
        bytes += char(s.CapturedKing);
    }
    Hash.addData(bytes);
}

// The digest of Count turns played, Turns being the record of them (and Tail
// the last one when the record ends before it).
QByteArray Digest(int Count, const std::vector<TTurnRecord>& Turns, size_t Kept,
                  const TTurnRecord* Tail) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(Count) + ';');
    for (size_t i = 0; i < Kept; ++i) AddTurn(hash, Turns[i]);
    if (Tail) AddTurn(hash, *Tail);
    // Half of the SHA-256 result, 16 bytes, gives 32 hex digits: the form IsDigest accepts when
    // the state is read back.
    return hash.result().left(16).toHex();
}

bool IsDigest(const QByteArray& Data) {
    return IsGameId(Data);
}

// The dash keeps a word in place for an empty field, as the decoder finds the fields by position.
QByteArray OrDash(const QByteArray& Data) {
    return Data.isEmpty() ? QByteArrayLiteral("-") : Data;
}

// Reads the next whole number in [Low, High] from the words.
bool Take(const QList<QByteArray>& Words, qsizetype& At, int Low, int High, int& Value) {
    // At moves past a word even when that word is refused, so a caller must give up after a
    // failure; Value is then unchanged.
    if (At >= Words.size()) return false;
    bool ok = false;
    const int v = Words[At++].toInt(&ok);
    if (!ok || v < Low || v > High) return false;
    Value = v;
    return true;
}

bool TakeFlag(const QList<QByteArray>& Words, qsizetype& At, bool& Value) {
    int v = 0;
    if (!Take(Words, At, 0, 1, v)) return false;
    Value = v == 1;
    return true;
}

QByteArray EncodeTurn(const TTurnRecord& Turn) {
    QByteArray out = QByteArray::number(Turn.Side) + ' ' + QByteArray::number(int(Turn.Passed)) +
                     ' ' + QByteArray::number(int(Turn.Complete)) + ' ' +
                     QByteArray::number(int(Turn.Steps.size()));
    // Seven numbers a step after the four of the head: a turn of two steps takes 4 + 2 * 7 = 18
    // words.
    for (const TMoveStep& s : Turn.Steps)
        for (const int v : {s.FromRow, s.FromCol, s.ToRow, s.ToCol, s.Captured, int(s.Crowned),
                            int(s.CapturedKing)})
            out += ' ' + QByteArray::number(v);
    return out;
}

// Reads one turn as EncodeTurn writes it from the words at At.
bool TakeTurn(const QList<QByteArray>& Words, qsizetype& At, TTurnRecord& Turn) {
    int side = 0, steps = 0;
    if (!Take(Words, At, 0, 1, side) || !TakeFlag(Words, At, Turn.Passed) ||
        !TakeFlag(Words, At, Turn.Complete) || !Take(Words, At, 0, MaxSteps, steps))
        return false;
    Turn.Side = uint8_t(side);
    for (int i = 0; i < steps; ++i) {
        TMoveStep step;
        if (!Take(Words, At, 0, 7, step.FromRow) || !Take(Words, At, 0, 7, step.FromCol) ||
            !Take(Words, At, 0, 7, step.ToRow) || !Take(Words, At, 0, 7, step.ToCol) ||
            !Take(Words, At, 0, 12, step.Captured) || !TakeFlag(Words, At, step.Crowned) ||
            !TakeFlag(Words, At, step.CapturedKing))
            return false;
        Turn.Steps.push_back(step);
    }
    return true;
}

// Part is the beginning of Whole, a turn that Part's copy has seen only so far.
bool PartOf(const TTurnRecord& Part, const TTurnRecord& Whole) {
    // The size check must come before std::equal, which reads as many steps of Whole as Part has.
    if (Part.Side != Whole.Side || Part.Complete || Part.Steps.size() > Whole.Steps.size())
        return false;
    if (!std::equal(Part.Steps.begin(), Part.Steps.end(), Whole.Steps.begin())) return false;
    // With equal steps, Whole is further on only by being complete: two steps still open against
    // the same two finished is a part, two open turns alike are not.
    return Part.Steps.size() < Whole.Steps.size() || Whole.Complete;
}

// X is ahead of Y by one turn of X's own (Side's).
bool Ahead(const TResumeState& X, const TResumeState& Y, uint8_t Side) {
    if (!X.HasLast || X.Last.Side != Side || X.PreviousDigest.isEmpty()) return false;
    // With X at 8 turns and Y at 7, X's record without its last turn must be Y's whole record.
    if (X.Turns == Y.Turns + 1) return X.PreviousDigest == Y.Digest;
    // At equal counts both hold the last turn, Y only the beginning of it, so the records before
    // that turn must agree.
    return X.Turns == Y.Turns && X.PreviousDigest == Y.PreviousDigest && Y.HasLast &&
           PartOf(Y.Last, X.Last);
}

} // namespace

QByteArray NewGameId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

bool IsGameId(const QByteArray& Data) {
    if (Data.size() != 32) return false;
    for (const char c : Data)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

TResumeState ResumeStateOf(const TGame& Game, const QByteArray& Id) {
    TResumeState state;
    state.Id = Id;
    state.Turns = Game.TurnCount();
    const std::vector<TTurnRecord>& turns = Game.Turns();
    if (const TTurnRecord* last = Game.LastTurn()) {
        state.HasLast = true;
        state.Last = *last;
    }
    // Once the record has ended, the last turn is added to the digest separately and
    // PreviousDigest stays empty, so Ahead never finds such a state ahead.
    if (!Game.RecordEnds()) {
        state.Digest = Digest(state.Turns, turns, turns.size(), nullptr);
        if (!turns.empty())
            state.PreviousDigest = Digest(state.Turns - 1, turns, turns.size() - 1, nullptr);
    } else {
        state.Digest = Digest(state.Turns, turns, turns.size(), Game.LastTurn());
    }
    return state;
}

QByteArray EncodeResumeState(const TResumeState& State) {
    QByteArray out = OrDash(State.Id) + ' ' + QByteArray::number(State.Turns) + ' ' +
                     OrDash(State.Digest) + ' ' + OrDash(State.PreviousDigest);
    out += ' ' + (State.HasLast ? EncodeTurn(State.Last) : QByteArrayLiteral("-"));
    return State.Asking ? out + " asking" : out;
}

bool DecodeResumeState(const QByteArray& Data, TResumeState& State) {
    // A state is short: anything much longer is not one.
    if (Data.size() > 1024) return false;
    QList<QByteArray> words = Data.split(' ');
    TResumeState s;
    // Five words are the least a state has, so "asking" is taken off only as a word beyond them.
    if (words.size() > 5 && words.last() == "asking") {
        s.Asking = true;
        words.removeLast();
    }
    if (words.size() < 5) return false;
    const QByteArray id = words[0], digest = words[2], previous = words[3];
    if (id != "-" && !IsGameId(id)) return false;
    if (digest != "-" && !IsDigest(digest)) return false;
    if (previous != "-" && !IsDigest(previous)) return false;
    s.Id = id == "-" ? QByteArray() : id;
    s.Digest = digest == "-" ? QByteArray() : digest;
    s.PreviousDigest = previous == "-" ? QByteArray() : previous;
    qsizetype at = 1;
    // The upper bound also leaves room for the Turns + 1 in Ahead.
    if (!Take(words, at, 0, 1 << 30, s.Turns)) return false;
    at = 4;
    if (words[at] == "-") {
        if (words.size() != 5) return false;
        State = s;
        return true;
    }
    // Words left over after the turn make the whole state invalid. State is assigned only on
    // success, so a refused one leaves the caller's as it was.
    if (!TakeTurn(words, at, s.Last) || at != words.size()) return false;
    s.HasLast = true;
    State = s;
    return true;
}

QByteArray EncodeRecord(const TGame& Game) {
    if (Game.RecordEnds()) return {};
    QByteArray out = "record";
    for (const TTurnRecord& turn : Game.Turns()) out += ' ' + EncodeTurn(turn);
    return out;
}

bool DecodeRecord(const QByteArray& Data, TGame& Game) {
    const QList<QByteArray> words = Data.split(' ');
    if (words.isEmpty() || words[0] != "record") return false;
    std::vector<TTurnRecord> turns;
    // TakeTurn moves at past each turn. "record" alone gives no turns and replays as an empty
    // list.
    for (qsizetype at = 1; at < words.size();) {
        if (turns.size() >= size_t(MaxRecordedTurns)) return false;
        TTurnRecord turn;
        if (!TakeTurn(words, at, turn)) return false;
        turns.push_back(turn);
    }
    TGame game;
    if (!ReplayTurns(turns, game)) return false;
    Game = game;
    return true;
}

TResumeVerdict JudgeResume(const TResumeState& Own, const TResumeState& Peer, uint8_t OwnSide) {
    // Two empty identities are equal too, so emptiness is tested first: no game on either side is
    // not a shared game.
    if (Own.Id.isEmpty() || Own.Id != Peer.Id) return TResumeVerdict::OtherGame;
    if (Own.Turns == Peer.Turns && Own.Digest == Peer.Digest && !Own.Digest.isEmpty())
        return TResumeVerdict::Same;
    if (Ahead(Own, Peer, OwnSide)) return TResumeVerdict::OwnAhead;
    if (Ahead(Peer, Own, uint8_t(1 - OwnSide))) return TResumeVerdict::PeerAhead;
    return TResumeVerdict::Diverged;
}

bool CatchUp(TGame& Game, const TResumeState& Peer) {
    // Only forward, by the peer's own turn.
    if (!Peer.HasLast || JudgeResume(ResumeStateOf(Game, Peer.Id), Peer, uint8_t(1 - Peer.Last.Side)) !=
                             TResumeVerdict::PeerAhead)
        return false;
    TGame caught = Game;
    // The part of the turn this copy saw goes; the whole turn is played.
    if (caught.TurnCount() == Peer.Turns && !caught.Undo()) return false;
    if (caught.TurnCount() != Peer.Turns - 1 || !caught.Replay(Peer.Last)) return false;
    // A turn the rules accept may still leave a different record, so the digests must match before
    // Game is replaced.
    if (ResumeStateOf(caught, Peer.Id).Digest != Peer.Digest) return false;
    Game = caught;
    return true;
}
