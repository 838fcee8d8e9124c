#pragma once

#include "session/SettingsStore.h"
#include "app/boardclass.h"
#include "net/Sockets.h"
#include "support/test_support.h"

#include <QFile>
#include <QSettings>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

// The window's match and its connection, as the tests look at them.
inline TSockets* PeerSocket() {
    return Dramlet ? Dramlet->Match().Socket() : nullptr;
}
// An opponent is on the line.
inline bool Connected() {
    return Dramlet && Dramlet->Match().OpponentOnLine();
}
// The first activation has made the connection's socket.
inline bool ActivatedOnce() {
    return Dramlet && Dramlet->Match().Activated();
}

// A piece as the window's game holds it and the window shows it: the square
// it rests on, the square its body is shown on (where it is carried while a
// drag is under way), its crown, and whether the player carries it.
struct TShownPiece {
    int Side = 0, Index = 0;
    bool OnBoard = false;
    int Row = -1, Col = -1;         // shown
    int LastRow = -1, LastCol = -1; // resting
    bool IsKing = false;
    bool Dragging = false;
};
inline TShownPiece Piece(int Side, int Index) {
    TShownPiece p{Side, Index};
    const TGame& game = Dramlet->Match().Game();
    if (!game.Find(uint8_t(Side), Index, p.LastRow, p.LastCol)) return p;
    p.OnBoard = true;
    p.IsKing = game.At(p.LastRow, p.LastCol).King;
    p.Row = p.LastRow;
    p.Col = p.LastCol;
    const TPieceDrag& drag = Dramlet->Drag();
    if (drag.Holding() && drag.FromRow() == p.LastRow && drag.FromCol() == p.LastCol) {
        p.Dragging = true;
        p.Row = drag.ShownRow();
        p.Col = drag.ShownCol();
    }
    return p;
}
// One piece followed through the game: each call shows it as it is now.
struct TPieceId {
    int Side = 0, Index = 0;
    TShownPiece operator()() const { return Piece(Side, Index); }
};
inline TShownPiece Red(int Index) { return Piece(0, Index); }
inline TShownPiece Black(int Index) { return Piece(1, Index); }
inline bool RedToMove() { return Dramlet->Match().Game().SideToMove() == 0; }
inline bool BlackToMove() { return Dramlet->Match().Game().SideToMove() == 1; }
// Every piece of the side has been taken.
inline bool Gone(int Side) { return Dramlet->Match().Game().PiecesLeft(uint8_t(Side)) == 0; }
// Sets the window's game up: piece Index of Side on the square, or taken off.
inline void Put(int Side, int Index, int Row, int Col) {
    Dramlet->Match().ArrangeForTest([&](TGame& g) { g.Place(uint8_t(Side), Index, Row, Col); });
}
inline void Capture(int Side, int Index) {
    Dramlet->Match().ArrangeForTest([&](TGame& g) { g.Remove(uint8_t(Side), Index); });
}
// Takes every piece of a side off the board except the ones named.
inline void CaptureAllBut(int Side, std::initializer_list<int> Kept) {
    Dramlet->Match().ArrangeForTest([&](TGame& g) {
        for (int n = 1; n <= 12; ++n)
            if (std::find(Kept.begin(), Kept.end(), n) == Kept.end()) g.Remove(uint8_t(Side), n);
    });
}

// A fresh main window over a fresh score store, as at program start.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearScoreStore();
    }
    void TearDown() override { window.reset(); }

    // The window finds "127.0.0.1" as its address at once, whatever the
    // machine's names and interfaces are.
    TDramlet& Open() {
        window = std::make_unique<TDramlet>();
        window->Match().AddressSources = {[] { return std::optional<std::string>("dramlet-test"); },
                                  [](const std::string&) {
                                      return std::optional<std::vector<TIPv4Address>>(
                                          std::vector{qToBigEndian<TIPv4Address>(0x7f000001)});
                                  },
                                  [] { return std::vector<TInterfaceAddress>(); }};
        window->Match().AddressLookupBoundMs = 0;
        return *window;
    }
    // Writes the store as a previous run (or a damaged file) would have left it.
    static void StoreScores(const QString& wins, const QString& losses) {
        QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
        store.setValue("Scores/Wins", wins);
        store.setValue("Scores/Losses", losses);
    }
    static QString Stored(const char* name) {
        QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
        return store.value(QStringLiteral("Scores/") + QLatin1String(name)).toString();
    }

    std::unique_ptr<TDramlet> window;
};
