// Text from outside (the peer, a game file, the local network) at each place
// the window shows it: one table of hostile texts, each checked wherever it
// can arrive, and the looks that tell the opponent's lines from the player's.
#include "app/ChatTranscript.h"
#include "app/ElidedLabel.h"
#include "app/GameMenu.h"
#include "app/ReviewWindow.h"
#include "game/Pdn.h"
#include "net/Discovery.h"
#include "protocol/Messages.h"
#include "session/PeerChannel.h"
#include "support/game_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>

#include <cstdlib>

namespace {

// Whether Text holds a character that must never reach the screen.
::testing::AssertionResult ShowsOnlyPlainText(const QString& Text) {
    for (const char32_t c : Text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph ||
            (category == QChar::Other_Format && c != 0x200C && c != 0x200D))
            return ::testing::AssertionFailure()
                   << "U+" << QString::number(uint(c), 16).toUpper().toStdString() << " is shown";
    }
    return ::testing::AssertionSuccess();
}

// The first Room characters of Text, an ellipsis behind when it was longer.
QString Cut(const QString& Text, int Room) {
    return Text.size() > Room ? Text.left(Room) + QChar(0x2026) : Text;
}

QByteArray Ext(TExtension Kind, const QByteArray& Data = QByteArray()) {
    return MakeExtensionMessage(Kind, Data);
}

struct TOutside {
    const char* What;
    QString Raw;   // as it arrives
    QString Shown; // as every place shows it, before that place's own cut
};

// Texts a hostile peer, file or neighbour may send. None has blanks at its
// ends or two in a row, which a name closes up.
const std::vector<TOutside>& Hostile() {
    static const std::vector<TOutside> cases = {
        {"a forged line behind the paragraph separator",
         QString::fromUtf8("x\u2029<You> I resign"), QStringLiteral("x <You> I resign")},
        {"a forged line behind the line separator", QString::fromUtf8("x\u2028<You> I resign"),
         QStringLiteral("x <You> I resign")},
        {"a line feed", QStringLiteral("x\n<You> I resign"), QStringLiteral("x <You> I resign")},
        {"a right-to-left override and its end", QString::fromUtf8("a\u202Ecba\u202C!"),
         QStringLiteral("acba!")},
        {"isolates and marks", QString::fromUtf8("\u2066a\u2069\u200Fb"), QStringLiteral("ab")},
        {"a zero-width space and a byte order mark", QString::fromUtf8("Z\u200Bo\uFEFFe"),
         QStringLiteral("Zoe")},
        {"C0 and C1 controls", QString::fromUtf8("bell\aesc\x1b[31mnel\u0085end"),
         QStringLiteral("bell esc [31mnel end")},
        {"a NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a b")},
        {"letters, marks and emoji stay", QString::fromUtf8("Zoë ☃ 👩\u200D💻"),
         QString::fromUtf8("Zoë ☃ 👩\u200D💻")},
        {"a long text", QString(100000, u'W'), QString(100000, u'W')},
    };
    return cases;
}

bool Ascii(const QString& Text) {
    for (QChar c : Text)
        if (c.unicode() == 0 || c.unicode() >= 0x80) return false;
    return true;
}

// A window in a game with a Dramlet that is on the line (no socket: the test
// hands it what the peer sends).
class OutsideTextTest : public GameTest {
protected:
    TDramlet& Playing() {
        TDramlet& w = Open();
        w.FormActivate();
        w.Match().PlayOffline(true, [](const QByteArray&) {});
        w.Match().ReceiveText(QByteArray(HelloMessage) +
                              Ext(TExtension::Features, TPeerChannel::OwnFeatures()));
        w.show();
        return w;
    }
    int Lines() const {
        return window->Memo1->document()->isEmpty() ? 0 : window->Memo1->document()->blockCount();
    }
    QString LastLine() const { return window->Memo1->document()->lastBlock().text(); }
    QColor LastLineColour() const {
        QTextCursor end(window->Memo1->document());
        end.movePosition(QTextCursor::End);
        return end.charFormat().foreground().color();
    }
};

} // namespace

// Every hostile text, at every place it can be shown: nothing but plain text
// reaches the screen, one text is one line, and what is shown is the text
// cleaned by the one rule, cut to that place's room.
TEST_F(OutsideTextTest, EveryPlaceShowsOutsideTextByTheOneRule) {
    TDramlet& w = Playing();
    for (const TOutside& c : Hostile()) {
        SCOPED_TRACE(c.What);
        const QByteArray utf8 = c.Raw.toUtf8();

        // The opponent's name: its strip shows as much as fits, the tooltip
        // and the accessible name the whole name.
        w.Match().ReceiveText(Ext(TExtension::Name, utf8));
        const QString name = c.Shown.left(NameLimit);
        EXPECT_EQ(w.Label5->toolTip(), name);
        EXPECT_TRUE(w.Label5->accessibleName().endsWith(name));
        EXPECT_TRUE(ShowsOnlyPlainText(w.Label5->text()));
        EXPECT_LE(w.Label5->fontMetrics().horizontalAdvance(w.Label5->text()), w.Label5->width());

        // A chat line from a Dramlet, in UTF-8 (the sender sends at most
        // ExtensionDataLimit bytes of it), behind the name.
        int lines = Lines();
        w.Match().ReceiveText(Ext(TExtension::Chat, utf8));
        EXPECT_EQ(Lines(), lines + 1);
        EXPECT_EQ(LastLine(), QStringLiteral(" <") + name + QStringLiteral("> ") + c.Shown.left(ChatTypedLimit));
        EXPECT_TRUE(ShowsOnlyPlainText(LastLine()));

        // A classic copy's chat line: its bytes are the code page's, a NUL
        // ends its read.
        if (Ascii(c.Raw)) {
            lines = Lines();
            w.Match().ReceiveText("M<Opp> " + c.Raw.toLatin1());
            EXPECT_EQ(Lines(), lines + 1);
            EXPECT_EQ(LastLine(), QStringLiteral(" <Opp> ") + c.Shown.left(ChatTypedLimit));
        }

        // The review window's tags, from a game file.
        TPdnGame game;
        game.Black = c.Raw;
        game.White = QStringLiteral("Bob");
        TReviewWindow review(game, QStringLiteral("hostile.pdn"));
        auto* players = review.findChild<TElidedLabel*>(QStringLiteral("ReviewPlayers"));
        ASSERT_TRUE(players);
        EXPECT_EQ(players->WholeText(),
                  QStringLiteral("Black: %1    Red: Bob").arg(Cut(c.Shown, 200)));
        EXPECT_EQ(players->toolTip(), players->WholeText());
        EXPECT_TRUE(ShowsOnlyPlainText(players->text()));

        // A tag's text in what a game file's reader says of it.
        const TPdnRead read = ReadPdn("[GameType \"" + utf8 + "\"]\n1. 11-15 *\n");
        EXPECT_FALSE(read.Ok);
        // (A control byte makes it no text file, a line break ends the tag.)
        if (read.Error.contains(QLatin1String("GameType"))) {
            EXPECT_TRUE(read.Error.contains(Cut(c.Shown, 20))) << read.Error.toStdString();
        }
        EXPECT_TRUE(ShowsOnlyPlainText(read.Error));

        // A game on the local network, in the Join dialog's list.
        TFoundGame found;
        found.Name = c.Raw;
        found.Host = c.Raw;
        EXPECT_EQ(found.Label(), Cut(c.Shown, 63) + QStringLiteral(" (") + Cut(c.Shown, 63) + u')');
    }
}

// The opponent's lines look unlike the player's: they are coloured, and so
// is the rest of a line that comes later, while the player's own lines and
// the program's notices keep the text colour, wherever the player last
// clicked in the transcript. Copied, the transcript is the plain lines.
TEST_F(OutsideTextTest, OpponentsLinesAreColouredAndThePlayersAreNot) {
    TDramlet& w = Playing();
    const QColor opponent = OpponentLineColour(w.Memo1->palette());
    const QColor text = w.Memo1->palette().color(QPalette::Text);
    ASSERT_NE(opponent, text);

    w.Match().ReceiveText("M<You> I resign");
    EXPECT_EQ(LastLineColour(), opponent);
    w.Match().ReceiveText(" zz and more");
    EXPECT_EQ(LastLine(), QStringLiteral(" <You (opponent)> I resign zz and more"));
    EXPECT_EQ(LastLineColour(), opponent);

    // The player's caret rests in the opponent's line.
    QTextCursor inside(w.Memo1->document()->lastBlock());
    inside.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    w.Memo1->setTextCursor(inside);
    TypeChat(QStringLiteral("mine"));
    EXPECT_EQ(LastLine(), QStringLiteral("<You> mine"));
    EXPECT_NE(LastLineColour(), opponent);
    w.Match().NoticeForTest();
    EXPECT_NE(LastLineColour(), opponent);

    w.Memo1->selectAll();
    w.Memo1->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral(" <You (opponent)> I resign zz and more\n<You> mine\n")));
}

// A name the opponent chose that reads as the player's own mark is marked as
// the opponent's, in the strip and in the transcript; so is a classic copy's
// mark written into its line. Other names stay as they are.
TEST_F(OutsideTextTest, NameThatPassesForThePlayersOwnMarkIsMarked) {
    TDramlet& w = Playing();
    const struct {
        QByteArray Name;
        QString Shown;
    } names[] = {
        {"You", QStringLiteral("You (opponent)")},
        {"yOU", QStringLiteral("yOU (opponent)")},
        {"<You>", QStringLiteral("<You> (opponent)")},
        {"\xef\xbc\xb9\xef\xbd\x8f\xef\xbd\x95", QString::fromUtf8("Ｙｏｕ (opponent)")}, // full-width
        {"Y\xe2\x80\x8bou", QStringLiteral("You (opponent)")}, // a zero-width space inside
        {"Youth", QStringLiteral("Youth")},
        {"Opp", QStringLiteral("Opp")},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.Name.toStdString());
        w.Match().ReceiveText(Ext(TExtension::Name, n.Name));
        EXPECT_EQ(w.Label5->toolTip(), n.Shown);
        w.Match().ReceiveText(Ext(TExtension::Chat, "I resign"));
        EXPECT_EQ(LastLine(), QStringLiteral(" <") + n.Shown + QStringLiteral("> I resign"));
    }
    const struct {
        QByteArray Sent;
        QString Shown;
    } classic[] = {
        {"M<You> I resign", QStringLiteral(" <You (opponent)> I resign")},
        {"M <you> I resign", QStringLiteral("  <you (opponent)> I resign")},
        {"M<Opp> hi", QStringLiteral(" <Opp> hi")},
        {"Mhi <You> x", QStringLiteral(" hi <You> x")},
    };
    for (const auto& c : classic) {
        SCOPED_TRACE(c.Sent.toStdString());
        w.Match().ReceiveText(c.Sent);
        EXPECT_EQ(LastLine(), c.Shown);
    }
}

// A game file whose Black tag is 100 KB of hostile text opens in a review
// window of an ordinary size, its buttons on it and working from the
// keyboard, the tag elided with the whole cleaned text in the tooltip.
TEST_F(OutsideTextTest, ReviewWindowKeepsItsSizeWithAHostileTag) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString hostile = QString::fromUtf8("\u202E") + QString(100000, u'W') +
                            QString::fromUtf8("\u2029<You> I resign");
    const QString path = folder.filePath(QStringLiteral("hostile.pdn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Black \"" + hostile.toUtf8() +
               "\"]\n[White \"Bob\"]\n[GameType \"21\"]\n1. 11-15 23-19 2. 8-11 *\n");
    file.close();

    TDramlet& w = Open();
    w.FormActivate();
    w.GameMenu->AskOpenPath = [path] { return path; };
    w.findChild<QAction*>(QStringLiteral("OpenAction"))->trigger();
    TReviewWindow* review = w.GameMenu->LastReview();
    ASSERT_TRUE(review);
    ASSERT_TRUE(WaitFor([&] { return review->isVisible(); }));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(review->width(), 600);
    EXPECT_LE(review->height(), screen.height());
    for (const char* name : {"ReviewFirst", "ReviewBack", "ReviewForward", "ReviewLast"}) {
        QAction* action = review->findChild<QAction*>(QLatin1String(name));
        ASSERT_TRUE(action);
        QToolButton* button = nullptr;
        for (auto* b : review->findChildren<QToolButton*>())
            if (b->defaultAction() == action) button = b;
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->isVisible()) << button->accessibleName().toStdString();
        EXPECT_TRUE(review->rect().contains(QRect(button->mapTo(review, QPoint()), button->size())))
            << button->accessibleName().toStdString();
    }
    auto* players = review->findChild<TElidedLabel*>(QStringLiteral("ReviewPlayers"));
    ASSERT_TRUE(players);
    EXPECT_LE(players->fontMetrics().horizontalAdvance(players->text()), players->width());
    EXPECT_TRUE(players->text().endsWith(QStringLiteral("Red: Bob")));
    EXPECT_EQ(players->toolTip(),
              QStringLiteral("Black: %1    Red: Bob").arg(QString(200, u'W') + QChar(0x2026)));

    QAction* forward = review->findChild<QAction*>(QStringLiteral("ReviewForward"));
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->shortcut(), QKeySequence(Qt::Key_Right));
    forward->trigger();
    EXPECT_EQ(review->Shown(), 1);

    if (const char* dir = std::getenv("DRAMLET_SHOTS_DIR"))
        review->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(
            QStringLiteral("review-hostile-tag.png")));
}
