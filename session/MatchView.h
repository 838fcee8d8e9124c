#pragma once

#include "game/Game.h"
#include "session/OwnAddress.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Which turn marker shows: none while no opponent is on the line or the game
// is decided.
enum class TTurnShown { None, Own, Opponent };

// Which of the game's buttons may be pressed.
struct TControlsState {
    bool Start = true; // Start, and Restart once a game is decided
    bool Join = true;
    bool Pass = false;
    // The requests and resign, which the opponent's program must offer too.
    bool Resign = false;
    bool Draw = false;
    bool Rematch = false;
    bool Takeback = false;
    // An opponent is on the line whose program offers none of them.
    bool PeerClassic = false;
    // Start now begins a new game with the opponent (Restart): this copy listens already.
    bool Restarts = false;
    bool operator==(const TControlsState&) const = default;
};

// What shows a match to the player: the match tells it every change, and it
// shows exactly that. Each call replaces what the previous call of the same
// name showed, except the transcript calls, which add to it. Peer text comes
// as plain single-line text.
class TMatchView {
public:
    virtual void ShowStatus(const QString& Text) = 0;
    virtual void ShowTurn(TTurnShown Turn) = 0;
    virtual void ShowControls(const TControlsState& State) = 0;
    virtual void ShowOwnCounts(int32_t Wins, int32_t Losses) = 0;
    virtual void ShowOpponentCounts(const QString& Wins, const QString& Losses) = 0;
    // The colour swatches: this copy plays black when it started the game.
    virtual void ShowSides(bool Host) = 0;
    virtual void ShowOpponentAddress(const QString& Address) = 0;
    virtual void ShowOwnAddress(const TOwnAddress& Own) = 0;
    // A line of the peer's, as shown (" <Opp> ..."); the transcript may drop
    // old lines to make room.
    virtual void ShowChatLine(const QString& Line) = 0;
    // The rest of the peer's line, added to the transcript's last line.
    virtual void ExtendChatLine(const QString& More) = 0;
    // The player's own line as sent ("<You> ...").
    virtual void ShowOwnLine(const QString& Line) = 0;
    // A notice from the program itself, shown from its start.
    virtual void ShowNotice(const QStringList& Lines) = 0;
    // A line of the game's own story (a request, its answer, how the game
    // ended), shown apart from what either player wrote; the transcript may
    // drop old lines to make room.
    virtual void ShowGameLine(const QString& Line) = 0;
    virtual void PlayMoveSound() = 0;
    // Something arrived that the player should look at.
    virtual void DrawAttention() = 0;
    // The opponent's name as plain one-line text; empty: no name is known.
    virtual void ShowOpponentName(const QString& Name) = 0;
    // A request under way, in words; Answerable: it is the opponent's, and
    // the player may accept or decline it. Empty: none.
    virtual void ShowRequest(const QString& Text, bool Answerable) = 0;
    // Asks the player for the address to join; false when the player cancels.
    virtual bool AskJoinAddress(QString& Address) = 0;
    // Asks for the address and, for a private game, the code as typed (empty
    // for an open game); false when the player cancels.
    virtual bool AskJoin(QString& Address, QString& Code) {
        Code.clear();
        return AskJoinAddress(Address);
    }
    // The game has changed (a step, a pass, a move taken back, a new game, a
    // result) or may have: its position, record and result are Game's, which
    // stays the match's and valid for as long as the match is.
    virtual void ShowGame(const TGame& Game) = 0;

protected:
    ~TMatchView() = default;
};
