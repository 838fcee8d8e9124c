#pragma once

#include "session/ScoreStore.h"
#include "app/boardclass.h"
#include "net/Sockets.h"
#include "support/test_support.h"

#include <QFile>
#include <QSettings>
#include <QtEndian>

#include <gtest/gtest.h>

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
        QSettings store(TScoreStore::Location(), TScoreStore::Format());
        store.setValue("Scores/Wins", wins);
        store.setValue("Scores/Losses", losses);
    }
    static QString Stored(const char* name) {
        QSettings store(TScoreStore::Location(), TScoreStore::Format());
        return store.value(QStringLiteral("Scores/") + QLatin1String(name)).toString();
    }

    std::unique_ptr<TDramlet> window;
};
