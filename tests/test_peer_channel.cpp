// The channel between two Dramlets alone, with no match and no socket: what
// each message of the peer's and each answer of the player's comes to.
#include "session/Chat.h"
#include "session/PeerChannel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using TWhat = TChannelOutcome::TWhat;

TPeerMessage Ext(TExtension Kind, const QByteArray& Data = QByteArray()) {
    TPeerMessage message;
    message.Kind = TMessageKind::Extension;
    message.Extension = int(Kind);
    message.Data = Data;
    return message;
}

// A channel whose peer said hello and offers everything.
TPeerChannel Speaking() {
    TPeerChannel channel;
    channel.HelloArrived();
    channel.Receive(Ext(TExtension::Features, TPeerChannel::OwnFeatures()), {});
    return channel;
}

} // namespace

// One message of the peer's in a given state: what it comes to, what is
// sent back, and which requests are under way afterwards.
TEST(PeerChannel, EachMessageComesToWhatItMayWhenItMay) {
    const TGameFacts playing{false, 4, true}, decided{true, 4, false};
    const struct TCase {
        const char* what;
        std::function<void(TPeerChannel&)> before;
        TPeerMessage message;
        TGameFacts game;
        TWhat outcome;
        QByteArray reply;
        bool drawOut, drawIn, takebackIn;
    } cases[] = {
        {"a draw offer", {}, Ext(TExtension::DrawOffer), playing, TWhat::Asked, {}, false, true,
         false},
        {"a draw offer once the game is decided", {}, Ext(TExtension::DrawOffer), decided,
         TWhat::Nothing, {}, false, false, false},
        {"a draw offer while this player offers one: agreed",
         [](TPeerChannel& c) { c.Ask(TRequest::Draw, 4); }, Ext(TExtension::DrawOffer), playing,
         TWhat::DrawAgreed, MakeExtensionMessage(TExtension::DrawAccept), false, false, false},
        {"a draw accepted", [](TPeerChannel& c) { c.Ask(TRequest::Draw, 4); },
         Ext(TExtension::DrawAccept), playing, TWhat::DrawAgreed, {}, false, false, false},
        {"a draw accepted that nobody offered", {}, Ext(TExtension::DrawAccept), playing,
         TWhat::Nothing, {}, false, false, false},
        {"a draw declined", [](TPeerChannel& c) { c.Ask(TRequest::Draw, 4); },
         Ext(TExtension::DrawDecline), playing, TWhat::Declined, {}, false, false, false},
        {"a new game asked once the game is decided", {}, Ext(TExtension::RematchAsk), decided,
         TWhat::Asked, {}, false, false, false},
        {"a new game agreed", [](TPeerChannel& c) { c.Ask(TRequest::Rematch, 4); },
         Ext(TExtension::RematchAccept), decided, TWhat::NewGame, {}, false, false, false},
        {"a takeback of the peer's last move", {}, Ext(TExtension::TakebackAsk, "4"), playing,
         TWhat::Asked, {}, false, false, true},
        {"a takeback naming another turn count", {}, Ext(TExtension::TakebackAsk, "3"), playing,
         TWhat::Nothing, {}, false, false, false},
        {"a takeback of a move that is not the peer's", {}, Ext(TExtension::TakebackAsk, "4"),
         {false, 4, false}, TWhat::Nothing, {}, false, false, false},
        {"a takeback accepted at the count asked", [](TPeerChannel& c) { c.Ask(TRequest::Takeback, 4); },
         Ext(TExtension::TakebackAccept, "4"), playing, TWhat::TakeBack, {}, false, false, false},
        {"a takeback accepted with another count takes nothing back",
         [](TPeerChannel& c) { c.Ask(TRequest::Takeback, 4); }, Ext(TExtension::TakebackAccept, "3"),
         playing, TWhat::Nothing, {}, false, false, false},
        {"a takeback accepted after the game moved on",
         [](TPeerChannel& c) { c.Ask(TRequest::Takeback, 4); }, Ext(TExtension::TakebackAccept, "4"),
         {false, 5, false}, TWhat::Nothing, {}, false, false, false},
        {"a takeback accepted with no number", [](TPeerChannel& c) { c.Ask(TRequest::Takeback, 4); },
         Ext(TExtension::TakebackAccept, "four"), playing, TWhat::Nothing, {}, false, false, false},
        {"a resignation", {}, Ext(TExtension::Resign), playing, TWhat::Resigned, {}, false, false,
         false},
        {"a resignation once the game is decided", {}, Ext(TExtension::Resign), decided,
         TWhat::Nothing, {}, false, false, false},
        {"a chat line", {}, Ext(TExtension::Chat, "hi \xe2\x98\x83"), playing, TWhat::Chat, {}, false,
         false, false},
        {"an unknown kind", {}, Ext(TExtension(55), "x"), playing, TWhat::Nothing, {}, false, false,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPeerChannel channel = Speaking();
        if (c.before) c.before(channel);
        const TChannelOutcome outcome = channel.Receive(c.message, c.game);
        EXPECT_EQ(outcome.What, c.outcome);
        EXPECT_EQ(outcome.Reply, c.reply);
        EXPECT_EQ(channel.Outgoing(TRequest::Draw), c.drawOut);
        EXPECT_EQ(channel.Incoming(TRequest::Draw), c.drawIn);
        EXPECT_EQ(channel.Incoming(TRequest::Takeback), c.takebackIn);
    }
}

// Before its hello, and for what it does not offer, a peer's messages come to
// nothing; the features message counts once.
TEST(PeerChannel, NothingBeforeTheHelloOrBeyondTheFeatures) {
    TPeerChannel silent;
    EXPECT_EQ(silent.Receive(Ext(TExtension::Resign), {}).What, TWhat::Nothing);
    EXPECT_EQ(silent.Receive(Ext(TExtension::Name, "Eve"), {}).What, TWhat::Nothing);
    EXPECT_FALSE(silent.MayAsk(TRequest::Draw));

    TPeerChannel channel;
    ASSERT_TRUE(channel.HelloArrived());
    EXPECT_FALSE(channel.HelloArrived());
    channel.Receive(Ext(TExtension::Features, "name,draw"), {});
    channel.Receive(Ext(TExtension::Features, "resign,rematch"), {});
    EXPECT_TRUE(channel.MayAsk(TRequest::Draw));
    EXPECT_FALSE(channel.MayAsk(TRequest::Rematch));
    EXPECT_EQ(channel.Receive(Ext(TExtension::Resign), {}).What, TWhat::Nothing);
    EXPECT_EQ(channel.Receive(Ext(TExtension::Chat, "x"), {}).What, TWhat::Nothing);
    const TChannelOutcome name = channel.Receive(Ext(TExtension::Name, "Zo\xc3\xab\n"), {});
    EXPECT_EQ(name.What, TWhat::Name);
    EXPECT_EQ(name.Text, QStringLiteral("Zoë"));
    EXPECT_EQ(channel.OpponentName(), QStringLiteral("Zoë"));
}

// The player's answer goes to the opponent's first request under way
// (takeback, then draw, then new game) and repeats a takeback's count.
TEST(PeerChannel, AnswersGoToTheRequestUnderWay) {
    TPeerChannel channel = Speaking();
    QByteArray message;
    TChannelOutcome outcome;
    EXPECT_FALSE(channel.Answer(true, message, outcome));
    channel.Receive(Ext(TExtension::DrawOffer), {false, 6, true});
    channel.Receive(Ext(TExtension::TakebackAsk, "6"), {false, 6, true});
    bool answerable = false;
    EXPECT_EQ(channel.RequestText(answerable),
              QStringLiteral("Your opponent asks to take back their last move."));
    EXPECT_TRUE(answerable);
    ASSERT_TRUE(channel.Answer(true, message, outcome));
    EXPECT_EQ(message, MakeExtensionMessage(TExtension::TakebackAccept, "6"));
    EXPECT_EQ(outcome.What, TWhat::TakeBack);
    ASSERT_TRUE(channel.Answer(false, message, outcome));
    EXPECT_EQ(message, MakeExtensionMessage(TExtension::DrawDecline));
    EXPECT_EQ(outcome.What, TWhat::Declined);
    EXPECT_EQ(outcome.Text, QStringLiteral("You declined the draw."));
    EXPECT_FALSE(channel.Answer(true, message, outcome));
    EXPECT_EQ(channel.RequestText(answerable), QString());
}

// A peer that keeps asking is heard a few times of each kind a game; a new
// game lets it ask again, a changed position only ends what is under way.
TEST(PeerChannel, RequestsHeardAFewTimesAGameAndAfreshWithEachGame) {
    TPeerChannel channel = Speaking();
    const auto heard = [&] {
        int times = 0;
        for (int i = 0; i < 10; ++i) {
            if (channel.Receive(Ext(TExtension::DrawOffer), {}).What == TWhat::Asked) ++times;
            QByteArray message;
            TChannelOutcome outcome;
            channel.Answer(false, message, outcome);
        }
        return times;
    };
    EXPECT_EQ(heard(), TPeerChannel::RequestsHeard);
    channel.Lapse(false);
    EXPECT_EQ(heard(), 0);
    channel.Lapse(true);
    EXPECT_EQ(heard(), TPeerChannel::RequestsHeard);
}

// What the player typed goes as it was typed, but never with a zero byte,
// which would end the peer's read there and break the framing after it.
TEST(ChatMessage, CarriesTheTypedLineWithoutZeroBytes) {
    const QString typed = QStringLiteral("a") + QChar(0) + QStringLiteral("b ☃");
    const QByteArray utf8 = TChat::Message(typed, true);
    EXPECT_EQ(utf8, MakeExtensionMessage(TExtension::Chat, QStringLiteral("ab ☃").toUtf8()));
    EXPECT_FALSE(TChat::Message(typed, false).contains('\0'));
    EXPECT_TRUE(TChat::Message(QString(QChar(0)), true).isEmpty());
    EXPECT_EQ(TChat::Message(QString(5000, u'x'), false), MakeChatMessage(QString(4096, u'x')));
}
