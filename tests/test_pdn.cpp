// Games as PDN: written from the match's history and read back to the same
// turns, published games read, and bad files refused with a message.
#include "game/Pdn.h"
#include "game/Game.h"
#include "protocol/Messages.h"
#include "session/GameFiles.h"
#include "session/Match.h"
#include "support/fake_view.h"
#include "support/played_game.h"
#include "support/turns.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace {

QString DataFile(const char* name) {
    return QStringLiteral(DRAMLET_TEST_DATA "/pdn/") + QLatin1String(name);
}

std::vector<QString> Notations(const std::vector<TTurnRecord>& turns) {
    std::vector<QString> out;
    for (const TTurnRecord& turn : turns) out.push_back(TurnNotation(turn));
    return out;
}

// Writes Base.pdn, and in Base.position the squares 1 to 32 after its last
// turn: "b" black, "w" white (red), "." empty.
void WriteForOtherReader(const QString& base, const TPdnGame& game) {
    QString error;
    EXPECT_TRUE(SaveGameFile(base + QStringLiteral(".pdn"), game, error));
    TGame board;
    ASSERT_TRUE(ReplayTurns(game.Turns, board));
    QByteArray squares;
    for (int n = 1; n <= 32; ++n) {
        int row = 0, col = 0;
        SquareOfNumber(n, row, col);
        const int side = board.At(row, col).Side;
        squares += side < 0 ? '.' : side == 1 ? 'b' : 'w';
    }
    QFile position(base + QStringLiteral(".position"));
    ASSERT_TRUE(position.open(QIODevice::WriteOnly));
    position.write(squares + '\n');
}

} // namespace

// The game is played on a match as the starting copy (black, local moves by
// the mouse's squares) against received red moves; its history, written as
// PDN and read back, gives the very same turns, and the result the board shows.
TEST(Pdn, GamePlayedOnTheMatchIsWrittenAndReadBackToTheSameTurns) {
    TFakeView view;
    TMatch match(view);
    match.PlayOffline(true);
    TGame board;
    for (const char* move : PlayedGame) {
        const QString text = QLatin1String(move);
        TTurnRecord turn;
        ASSERT_TRUE(board.Play(PathOf(text), text.contains(u'x'), turn)) << move;
        for (size_t i = 0; i < turn.Steps.size(); ++i) {
            const TMoveStep& s = turn.Steps[i];
            if (turn.Side == 1) {
                match.TryMove(s.FromRow, s.FromCol, s.ToRow, s.ToCol);
            } else {
                match.ReceiveText(MakeMoveMessage(s.FromRow, s.FromCol, s.ToRow, s.ToCol,
                                                  s.Captured,
                                                  i + 1 < turn.Steps.size() || turn.Passed));
            }
        }
        if (turn.Passed) {
            if (turn.Side == 1)
                match.Pass();
            else
                match.ReceiveText(PassMessage);
        }
        ASSERT_EQ(match.Game().Turns().back(), turn) << move;
    }
    ASSERT_EQ(match.Game().Turns().size(), std::size(PlayedGame));
    EXPECT_TRUE(match.GameDecided());
    // Red's 23x14 stopped while 14x5 was open: the match records the pass.
    EXPECT_TRUE(match.Game().Turns()[19].Passed);

    const TPdnGame written = GameOfHistory(match.Game(), true, QStringLiteral("Ann \"A\" Lee"),
                                           QStringLiteral("10.0.0.2"), QDate(2026, 12, 21));
    EXPECT_EQ(written.Result, TGameResult::RedWon);
    const QByteArray text = WritePdn(written);
    for (const char* tag : {"[Event \"Dramlet game\"]", "[Date \"2026.12.21\"]",
                            "[Black \"Ann \\\"A\\\" Lee\"]", "[White \"10.0.0.2\"]",
                            "[Result \"1-0\"]", "[GameType \"21\"]", "1. 12-16 23-18 2. 10-14",
                            "19x10x1", "23x16 1-0\n"})
        EXPECT_TRUE(text.contains(tag)) << tag << "\n" << text.toStdString();
    for (const QByteArray& line : text.split('\n')) EXPECT_LE(line.size(), 79);

    const TPdnRead read = ReadPdn(text);
    ASSERT_TRUE(read.Ok) << read.Error.toStdString();
    EXPECT_EQ(read.Game.Turns, match.Game().Turns());
    EXPECT_EQ(read.Game.Result, TGameResult::RedWon);
    EXPECT_EQ(read.Game.Black, QStringLiteral("Ann \"A\" Lee"));
    EXPECT_EQ(read.Game.White, QStringLiteral("10.0.0.2"));

    // Files for another program that reads PDN (tests/e2e/pdn_kcheckers.py).
    if (const char* out = std::getenv("DRAMLET_PDN_OUT")) {
        TPdnGame opening = written;
        opening.Turns.resize(12);
        opening.Result = TGameResult::Undecided;
        const TPdnRead published = OpenGameFile(DataFile("edwards-perez-2004.pdn"));
        for (const auto& [name, game] : {std::pair{"played", opening},
                                         std::pair{"published", published.Game}})
            WriteForOtherReader(QDir(QLatin1String(out)).filePath(QLatin1String(name)), game);
    }

    // Saved to a file and opened again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.pdn"));
    QString error;
    ASSERT_TRUE(SaveGameFile(path, written, error)) << error.toStdString();
    const TPdnRead opened = OpenGameFile(path);
    ASSERT_TRUE(opened.Ok) << opened.Error.toStdString();
    EXPECT_EQ(opened.Game.Turns, match.Game().Turns());
}

// The result a replayed game shows: a side with no piece left has lost.
TEST(Pdn, ResultIsWhatTheReplayedBoardShows) {
    const auto turnsOf = [](const char* const* first, const char* const* last) {
        TGame board;
        std::vector<TTurnRecord> turns;
        for (const char* const* move = first; move != last; ++move) {
            const QString text = QLatin1String(*move);
            TTurnRecord turn;
            EXPECT_TRUE(board.Play(PathOf(text), text.contains(u'x'), turn)) << *move;
            turns.push_back(turn);
        }
        return turns;
    };
    const struct {
        const char* what;
        std::vector<TTurnRecord> turns;
        TGameResult result;
    } cases[] = {
        {"red takes black's last piece", turnsOf(std::begin(PlayedGame), std::end(PlayedGame)),
         TGameResult::RedWon},
        {"black takes red's last piece",
         turnsOf(std::begin(BlackWinsGame), std::end(BlackWinsGame)), TGameResult::BlackWon},
        {"one move before the end", turnsOf(std::begin(PlayedGame), std::end(PlayedGame) - 1),
         TGameResult::Undecided},
        {"no move", {}, TGameResult::Undecided},
    };
    for (const auto& c : cases) {
        TGame board;
        ASSERT_TRUE(ReplayTurns(c.turns, board)) << c.what;
        EXPECT_EQ(board.Result(), c.result) << c.what;
        EXPECT_EQ(GameOfHistory(board, true, {}, {}, {}).Result, c.result) << c.what;
        EXPECT_TRUE(WritePdn(GameOfHistory(board, true, {}, {}, {}))
                        .trimmed()
                        .endsWith(ResultToken(c.result).toLatin1()))
            << c.what;
    }
}

// A pass with no move is written "--" and read back as the same pass.
TEST(Pdn, PassWithNoMoveIsWrittenAndReadBack) {
    TPdnGame game;
    TGame board;
    for (const char* move : {"11-15", "--", "15-19"}) {
        TTurnRecord turn;
        const QString text = QLatin1String(move);
        ASSERT_TRUE(text == QLatin1String("--") ? board.Play({{0, 0}}, false, turn)
                                                : board.Play(PathOf(text), false, turn));
        game.Turns.push_back(turn);
    }
    const TPdnRead read = ReadPdn(WritePdn(game));
    ASSERT_TRUE(read.Ok) << read.Error.toStdString();
    EXPECT_EQ(read.Game.Turns, game.Turns);
    EXPECT_EQ(Notations(read.Game.Turns), (std::vector<QString>{"11-15", "--", "15-19"}));
}

// Published games, with their comments, variations, strength marks, move
// numbers glued to moves, jumps written with "-" and a double jump given by
// its ends: every move is read and replayed, and only the first game counts.
TEST(Pdn, PublishedGamesAreRead) {
    const struct {
        const char* file;
        std::vector<QString> firstMoves;
        size_t turns;
        QString lastMove;
        TGameResult result;
        const char* black;
    } cases[] = {
        {"edwards-perez-2004.pdn", {"11-15", "23-18", "8-11"}, 20, "26-22", TGameResult::Drawn,
         "Lindus Edwards"},
        {"two-games.pdn", {"12-16", "23-18", "10-14"}, 24, "12x3", TGameResult::RedWon,
         "Smith, A."},
    };
    for (const auto& c : cases) {
        const TPdnRead read = OpenGameFile(DataFile(c.file));
        ASSERT_TRUE(read.Ok) << c.file << ": " << read.Error.toStdString();
        const std::vector<QString> moves = Notations(read.Game.Turns);
        ASSERT_EQ(moves.size(), c.turns) << c.file;
        EXPECT_EQ(std::vector<QString>(moves.begin(), moves.begin() + 3), c.firstMoves) << c.file;
        EXPECT_EQ(moves.back(), c.lastMove) << c.file;
        EXPECT_EQ(read.Game.Result, c.result) << c.file;
        EXPECT_EQ(read.Game.Black, QLatin1String(c.black)) << c.file;
    }
    // "15-24" in the first game is a jump written with "-"; "19x1" in the
    // second is the double jump 19x10x1 given by its ends.
    const TPdnRead first = OpenGameFile(DataFile("edwards-perez-2004.pdn"));
    EXPECT_EQ(Notations(first.Game.Turns)[8], QStringLiteral("15x24"));
    const TPdnRead second = OpenGameFile(DataFile("two-games.pdn"));
    EXPECT_EQ(Notations(second.Game.Turns)[11], QStringLiteral("19x10x1"));
}

// Bad, truncated, oversize and hostile texts: each gives its message and no game.
TEST(Pdn, BadFilesAreRefusedWithTheirMessage) {
    QByteArray manyPasses = "[Event \"x\"]\n";
    for (int n = 1; n <= 1001; ++n) manyPasses += QByteArray::number(n) + ". -- -- ";
    const struct {
        const char* what;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"empty", "", "The file holds no game."},
        {"only blanks and comments", "  \n{ nothing }\n; here\n", "The file holds no game."},
        {"binary bytes", QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00", 9), "not a text file"},
        {"a tag cut off", "[Event \"Club", "Line 1: the tag's value is not closed"},
        {"a tag without its bracket", "[Event \"Club\"\n1. 11-15 *", "Line 1: the tag pair is not closed"},
        {"a tag without a value", "[Event]\n", "Line 1: a tag pair must be"},
        {"a comment cut off", "[Event \"x\"]\n1. 11-15 {and then", "Line 2: a comment is not closed"},
        {"a variation cut off", "1. 11-15 (23-19 2. 8-11", "Line 1: a variation is not closed"},
        {"a square off the board", "1. 11-15 23-33 *", "33 is not a square"},
        {"a word", "1. 11-15\n\nhello *", "Line 3: \"hello\" is not a move"},
        {"a move against the rules", "1. 11-14 *", "Line 1: move black 11-14 is not allowed"},
        {"a forbidden move further down", "[Event \"x\"]\n1. 11-15 23-19\n2. 15-11 *",
         "Line 3: move black 15-11 is not allowed"},
        {"red moving twice", "1. 11-15 23-19 24-20 *", "Line 1: move black 24-20 is not allowed"},
        {"the opponent's piece moved", "1. 22-18 *", "move black 22-18 is not allowed"},
        {"a man stepping back", "1. 11-15 22-18 2. 15-11 *", "move black 15-11 is not allowed"},
        {"a jump over nothing", "1. 11x18 *", "move black 11x18 is not allowed"},
        {"a step into a piece", "1. 11-15 23-19 2. 15-19 *", "move black 15-19 is not allowed"},
        {"another game type", "[GameType \"20\"]\n1. 32-28 *", "not English draughts (GameType 20)"},
        {"a set-up position", "[SetUp \"1\"]\n[FEN \"B:W18:B14\"]\n1. 14x23 *", "set-up position"},
        {"a position given alone", "[FEN \"B:W18:B14\"]\n1. 14x23 *", "set-up position"},
        {"too many moves", manyPasses, "more than 2000 moves"},
        {"oversize", QByteArray(MaxPdnBytes + 1, ' '), "larger than 1024 KiB"},
        {"a stray bracket", "1. 11-15 ] *", "unexpected \"]\""},
    };
    for (const auto& c : cases) {
        const TPdnRead read = ReadPdn(c.text);
        EXPECT_FALSE(read.Ok) << c.what;
        EXPECT_TRUE(read.Error.contains(QLatin1String(c.message)))
            << c.what << ": " << read.Error.toStdString();
        EXPECT_TRUE(read.Game.Turns.empty()) << c.what;
    }
}

// What is not a regular file of a sane size is refused before it is read:
// a pipe with no writer would block the window.
TEST(Pdn, OnlyRegularFilesOfAtMostTheCapAreOpened) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdn"));
#ifndef _WIN32
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
#else
    // Windows has no named pipes in the file system: the folder stands in.
    ASSERT_TRUE(QDir().mkpath(pipe));
#endif
    const QString big = dir.filePath(QStringLiteral("big.pdn"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(MaxPdnBytes + 1));
    }
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {pipe, "is not a file"},
        {dir.path(), "is not a file"},
        {dir.filePath(QStringLiteral("missing.pdn")), "does not exist"},
        {big, "larger than 1024 KiB"},
    };
    for (const auto& c : cases) {
        const TPdnRead read = OpenGameFile(c.path);
        EXPECT_FALSE(read.Ok) << c.path.toStdString();
        EXPECT_TRUE(read.Error.contains(QLatin1String(c.message)))
            << c.path.toStdString() << ": " << read.Error.toStdString();
    }
}

// Saving replaces the file whole, and a file that cannot be written says so
// and leaves what was there.
TEST(Pdn, SavingWritesTheWholeFileOrLeavesTheOldOne) {
    QTemporaryDir dir;
    TPdnGame game;
    game.Event = QStringLiteral("E");
    QString error;
    EXPECT_FALSE(SaveGameFile(dir.filePath(QStringLiteral("no/such/folder/g.pdn")), game, error));
    EXPECT_TRUE(error.contains(QLatin1String("cannot be written"))) << error.toStdString();

    const QString path = dir.filePath(QStringLiteral("g.pdn"));
    ASSERT_TRUE(SaveGameFile(path, game, error));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    game.Event = QStringLiteral("F");
    const bool saved = SaveGameFile(path, game, error);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#ifndef _WIN32
    // (Windows keeps no such permission on a folder; only the outcome is checked.)
    if (geteuid() != 0) {
        EXPECT_FALSE(saved);
    }
#endif
    if (!saved) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(ReadPdn(file.readAll()).Game.Event, QLatin1String("E"));
    }
}
