#pragma once

#include "game/Game.h"

#include <QByteArray>

// How far one copy's record of a game goes, as the two copies compare it when
// they meet again: the game's identity (agreed when it began; empty when
// there is no game to go on with), the turn count, a digest of the record and
// of the record without its last turn, and that last turn itself.
struct TResumeState {
    QByteArray Id;
    int Turns = 0;
    QByteArray Digest;
    // Empty when the record no longer reaches back to the turn before the
    // last (a game longer than the record).
    QByteArray PreviousDigest;
    bool HasLast = false;
    TTurnRecord Last;
    // The sender's player is still to say whether to go on with the game
    // (one its copy kept from an earlier run); the answer follows.
    bool Asking = false;
    bool operator==(const TResumeState&) const = default;
};

// What two copies' states come to; each copy reaches the same verdict from
// its side.
enum class TResumeVerdict {
    Same,      // both records agree: the game goes on as it is
    OwnAhead,  // this copy played a turn the peer never got: the peer takes it
    PeerAhead, // the peer played a turn this copy never got: this copy takes it
    OtherGame, // not the same game, or one side has none
    Diverged,  // the same game, but the records disagree
};

// The state of Game under the identity Id.
TResumeState ResumeStateOf(const TGame& Game, const QByteArray& Id);
// The state as sent on the extension channel, and read back: false for data
// that is not a state (an empty identity reads as "no game").
QByteArray EncodeResumeState(const TResumeState& State);
bool DecodeResumeState(const QByteArray& Data, TResumeState& State);
// A whole game's record as the settings keep it, and read back by playing it
// again from the opening: false, with Game untouched, for a record that is
// not one or that the rules refuse. Empty for a game longer than its record.
QByteArray EncodeRecord(const TGame& Game);
bool DecodeRecord(const QByteArray& Data, TGame& Game);
// A fresh game identity: 32 hex digits from the system's random source.
QByteArray NewGameId();
// Whether Data is an identity as NewGameId makes them.
bool IsGameId(const QByteArray& Data);

// Judges this copy's state against the peer's: OwnSide is the side this copy
// plays. A copy is ahead only by one turn of its own that the other lacks
// wholly or in part (the move that was under way when the link went).
TResumeVerdict JudgeResume(const TResumeState& Own, const TResumeState& Peer, uint8_t OwnSide);

// Brings Game, behind by the peer's last turn, up to the peer's record: the
// turn this copy has only in part goes and the whole of it is played. False,
// with Game as it was, when the rules refuse it.
bool CatchUp(TGame& Game, const TResumeState& Peer);
