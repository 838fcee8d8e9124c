#pragma once

#include "session/MatchView.h"

#include <QString>
#include <QStringList>

#include <functional>

// Stands in for the window: keeps what the match told it last, and the
// transcript as lines, so that a test or a fuzz target can check it with no
// window at all.
class TFakeView : public TMatchView {
public:
    QString Status;
    TTurnShown Turn = TTurnShown::None;
    TControlsState Controls;
    int32_t Wins = -1, Losses = -1;
    QString OpponentWins, OpponentLosses;
    int SidesShown = 0;
    bool Host = false;
    QString OpponentAddress;
    TOwnAddress Own;
    QStringList Transcript;
    int Sounds = 0;
    int Attention = 0;
    // How often the game was shown, and the game the match shows.
    int GamesShown = 0;
    const TGame* Game = nullptr;
    // Answers the Join dialog; unset, the player cancels.
    std::function<bool(QString&)> Ask;

    void ShowGame(const TGame& Shown) override {
        ++GamesShown;
        Game = &Shown;
    }
    void ShowStatus(const QString& Text) override { Status = Text; }
    void ShowTurn(TTurnShown Shown) override { Turn = Shown; }
    void ShowControls(const TControlsState& State) override { Controls = State; }
    void ShowOwnCounts(int32_t W, int32_t L) override {
        Wins = W;
        Losses = L;
    }
    void ShowOpponentCounts(const QString& W, const QString& L) override {
        OpponentWins = W;
        OpponentLosses = L;
    }
    void ShowSides(bool IsHost) override {
        ++SidesShown;
        Host = IsHost;
    }
    void ShowOpponentAddress(const QString& Address) override { OpponentAddress = Address; }
    void ShowOwnAddress(const TOwnAddress& Shown) override { Own = Shown; }
    void ShowChatLine(const QString& Line) override { Transcript << Line; }
    void ExtendChatLine(const QString& More) override {
        if (Transcript.isEmpty()) Transcript << QString();
        Transcript.last() += More;
    }
    void ShowOwnLine(const QString& Line) override { Transcript << Line; }
    void ShowNotice(const QStringList& Lines) override { Transcript << Lines; }
    // The game's own lines, marked apart here as the window marks them.
    void ShowGameLine(const QString& Line) override { Transcript << GameLineMark + Line; }
    static inline const QString GameLineMark = QStringLiteral("[game] ");
    void PlayMoveSound() override { ++Sounds; }
    void DrawAttention() override { ++Attention; }
    bool AskJoinAddress(QString& Address) override { return Ask && Ask(Address); }
    // The code the player types with the address (empty: an open game).
    QString JoinCode;
    bool AskJoin(QString& Address, QString& Code) override {
        Code = JoinCode;
        return AskJoinAddress(Address);
    }
    QString OpponentName;
    QString Request;
    bool Answerable = false;
    void ShowOpponentName(const QString& Name) override { OpponentName = Name; }
    void ShowRequest(const QString& Text, bool CanAnswer) override {
        Request = Text;
        Answerable = CanAnswer;
    }
};
