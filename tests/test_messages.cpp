#include "protocol/Messages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// One line per message, so that a whole result compares as one value and a
// failure shows every field.
std::string Describe(const TPeerMessage& m) {
    switch (m.Kind) {
    case TMessageKind::Move:
        return "Move " + std::to_string(m.FromRow) + std::to_string(m.FromCol) + ">" +
               std::to_string(m.ToRow) + std::to_string(m.ToCol) + " x" +
               std::to_string(m.Captured) + (m.MoreJumps ? " more" : " over");
    case TMessageKind::Pass:
        return "Pass";
    case TMessageKind::Restart:
        return "Restart";
    case TMessageKind::Score:
        return "Score [" + m.Wins.toStdString() + "][" + m.Losses.toStdString() + "]";
    case TMessageKind::Leave:
        return "Leave";
    case TMessageKind::Control:
        return "Control";
    case TMessageKind::Chat:
        return "Chat [" + m.Chat.toStdString() + "]";
    case TMessageKind::ChatMore:
        return "ChatMore [" + m.Chat.toStdString() + "]";
    case TMessageKind::Hello:
        return "Hello";
    case TMessageKind::Extension:
        return "Ext " + std::to_string(m.Extension) + " [" + m.Data.toStdString() + "]";
    case TMessageKind::Malformed:
        return "Malformed " + m.Error.toStdString();
    }
    return "?";
}

TLines Describe(const std::vector<TPeerMessage>& messages) {
    TLines lines;
    for (const TPeerMessage& m : messages)
        lines.push_back(Describe(m));
    return lines;
}

// Feeds the reads in order to one splitter and describes everything produced.
// Chat and the ChatMore that follow it collapse into one chat line, because
// where a chat line is cut depends on the reads by nature.
TLines FeedAll(TMessageSplitter& splitter, const std::vector<QByteArray>& reads) {
    std::vector<TPeerMessage> all;
    for (const QByteArray& read : reads) {
        for (TPeerMessage& m : splitter.Feed(read)) {
            if (m.Kind == TMessageKind::ChatMore && !all.empty() &&
                all.back().Kind == TMessageKind::Chat)
                all.back().Chat += m.Chat;
            else
                all.push_back(std::move(m));
        }
    }
    return Describe(all);
}

std::string Convert(const std::string& text) {
    return "Malformed '" + text + "' is not a valid integer value";
}
const std::string Range = "Malformed Range check error";

} // namespace

TEST(WireMessages, WorkedExamplesAreBuiltAndReadBack) {
    struct TCase {
        QByteArray Built, Wire;
        std::string Read;
    };
    const TCase cases[] = {
        {MakeMoveMessage(5, 0, 4, 1, 0, false), "5,0,4,1,00,N", "Move 50>41 x0 over"},
        {MakeMoveMessage(2, 1, 4, 3, 10, true), "2,1,4,3,10,Y", "Move 21>43 x10 more"},
        {MakeMoveMessage(2, 1, 4, 3, 7, false), "2,1,4,3,07,N", "Move 21>43 x7 over"},
        {MakeScoreMessage("3", "12"), "C0013         12        ", "Score [3][12]"},
        {MakeChatMessage("hello"), "M<Opp> hello", "Chat [ <Opp> hello]"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Built, c.Wire);
        TMessageSplitter splitter;
        EXPECT_EQ(Describe(splitter.Feed(c.Wire)), TLines{c.Read}) << c.Wire.constData();
    }
}

TEST(WireMessages, CapturedNumberAlwaysTakesTwoDigits) {
    for (int captured = 0; captured <= 12; ++captured) {
        const QByteArray move = MakeMoveMessage(7, 6, 5, 4, captured, false);
        ASSERT_EQ(move.size(), 12) << move.constData();
        EXPECT_EQ(move.mid(8, 2), QByteArray::number(captured).rightJustified(2, '0'));
    }
}

TEST(WireMessages, PadFieldFitsTextToTheWidth) {
    EXPECT_EQ(PadField("", 10), "          ");
    EXPECT_EQ(PadField("3", 10), "3         ");
    EXPECT_EQ(PadField("-123456789", 10), "-123456789");
    EXPECT_EQ(PadField("-1234567890", 10), "-123456789");
    EXPECT_EQ(PadField("abc", 0), "");
    // Both ends of a field come back without blanks, even when it is full.
    TMessageSplitter splitter;
    EXPECT_EQ(Describe(splitter.Feed(MakeScoreMessage("-1234567890", "0"))),
              TLines{"Score [-123456789][0]"});
}

// One read into a fresh splitter, the messages it gives and what waits.
struct TCase {
    QByteArray Read;
    TLines Messages;
    qsizetype Waiting = 0;
};

TEST(MessageSplitter, RecognisesEachShape) {
    const TCase cases[] = {
        {"", {}},
        {"CPass", {"Pass"}},
        {"CPassCPass", {"Pass", "Pass"}},
        {"C", {}, 1},
        {"CPas", {}, 4},
        {"C00", {}, 3},
        {"C001", {}, 4},
        {"C0013         12       ", {}, 23},
        {"C100", {"Leave"}},
        {"C002", {"Control"}},
        {"C999CPass", {"Control", "Pass"}},
        {"C001" + PadField("\t3 4\x1f", 10) +
             PadField(" \x7f"
                      "12",
                      10),
         {"Score [3 4][12]"}},
        {"CPx", {Convert("Px")}},
        {"CPasx", {Convert("Pas")}},
        {"Cx01", {Convert("x01")}},
        {"CPass!", {"Pass", Convert("!")}},
        {"Restart", {"Restart"}},
        {"RestartCPass", {"Restart", "Pass"}},
        {"Res", {}, 3},
        {"Resume", {Convert("R")}},
        {"5,0,4", {}, 5},
        {"5,0,4,1,00,", {}, 11},
        {"5,0,4,1,00,N", {"Move 50>41 x0 over"}},
        {"5;0.4 1/00-N", {"Move 50>41 x0 over"}},
        {"0,7,7,0,12,Y", {"Move 07>70 x12 more"}},
        {"5,0,4,1,00,x", {"Move 50>41 x0 more"}},
        {"8,0,4,1,00,N", {Range}},
        {"5,9", {Range}},
        {"5,0,4,x", {Convert("x")}},
        {"5,0,4,1,1", {}, 9},
        {"5,0,4,1,13,N", {Range}},
        {"5,0,4,1,2", {Range}},
        {"5,0,4,1,0x,N", {Convert("0x")}},
        {"5,0,4,1,x", {Convert("x")}},
        {"hello", {Convert("h")}},
        {"\x80"
         "5",
         {Convert("\u20ac")}},
        {"M", {"Chat [ ]"}},
        {"M<Opp> hi5,0,4,1,00,N", {"Chat [ <Opp> hi5,0,4,1,00,N]"}},
        {"5,0,4,1,00,NM<Opp> hi", {"Move 50>41 x0 over", "Chat [ <Opp> hi]"}},
        {"5,0,4,1,00,NC100Restart5,0", {"Move 50>41 x0 over", "Leave", "Restart"}, 3},
        {"5,0,4,1,00,Nxyz5,0,4,1,00,N", {"Move 50>41 x0 over", Convert("x")}},
    };
    for (const TCase& c : cases) {
        TMessageSplitter splitter;
        EXPECT_EQ(Describe(splitter.Feed(c.Read)), c.Messages) << c.Read.constData();
        EXPECT_EQ(splitter.Waiting(), c.Waiting) << c.Read.constData();
    }
}

// Extension messages are read only once the peer's hello has been: before it
// "C9kk" is a control message of four bytes, as a classic copy sends it.
TEST(MessageSplitter, ExtensionMessagesAreReadOnlyAfterTheHello) {
    const TCase cases[] = {
        {"C9100005Alice", {"Control", Convert("A")}},
        {"C901", {"Hello"}},
        {"C901C9100005Alice", {"Hello", "Ext 10 [Alice]"}},
        {"C901C9200000CPass", {"Hello", "Ext 20 []", "Pass"}},
        {"C901C9110003h\xc3\xa9" "5,0,4,1,00,N", {"Hello", "Ext 11 [h\xc3\xa9]", "Move 50>41 x0 over"}},
        {"C901C901", {"Hello", "Hello"}},
        {"C901C900", {"Hello", "Control"}},
        {"C901C9990000", {"Hello", "Ext 99 []"}},
        {"C901C91", {"Hello"}, 3},
        {"C901C910000", {"Hello"}, 7},
        {"C901C9100005Ali", {"Hello"}, 11},
        {"C901C910x005Alice", {"Hello", Convert("x005")}},
        {"C901C91000-5Alice", {"Hello", Convert("00-5")}},
        {"C0013         12        C901C9200000",
         {"Score [3][12]", "Hello", "Ext 20 []"}},
        {"M<Opp> hiC901", {"Chat [ <Opp> hiC901]"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Read.toStdString());
        TMessageSplitter splitter;
        EXPECT_EQ(Describe(splitter.Feed(c.Read)), c.Messages);
        EXPECT_EQ(splitter.Waiting(), c.Waiting);
    }

    // A message cut over reads waits whole, up to its full length; a new
    // connection forgets the hello.
    TMessageSplitter splitter;
    const QByteArray long_data(ExtensionDataLimit, 'x');
    const QByteArray message = MakeExtensionMessage(TExtension::Chat, long_data + "cut off");
    ASSERT_EQ(message.size(), 8 + ExtensionDataLimit);
    EXPECT_EQ(Describe(splitter.Feed("C901" + message.left(5000))), TLines{"Hello"});
    EXPECT_EQ(splitter.Waiting(), 5000);
    EXPECT_EQ(Describe(splitter.Feed(message.mid(5000))),
              TLines{"Ext 11 [" + long_data.toStdString() + "]"});
    splitter.Reset();
    EXPECT_EQ(Describe(splitter.Feed("C9200000")), TLines{"Control"});
}

TEST(MessageSplitter, AnyChunkingGivesTheSameMessages) {
    const QByteArray stream = MakeScoreMessage("3", "12") + "5,0,4,1,00,N" + PassMessage +
                              "2,1,4,3,10,Y" + "C002" + RestartMessage + MakeScoreMessage("", "") +
                              "2,1,4,3,07,N" + LeaveMessage + MakeChatMessage("hi there");
    TMessageSplitter whole;
    const TLines expected = FeedAll(whole, {stream});
    ASSERT_EQ(expected.size(), 10u);
    EXPECT_EQ(expected.back(), "Chat [ <Opp> hi there]");

    std::vector<QByteArray> bytes;
    for (const char b : stream)
        bytes.push_back(QByteArray(1, b));
    TMessageSplitter byByte;
    EXPECT_EQ(FeedAll(byByte, bytes), expected);

    std::mt19937 random(5002);
    for (int run = 0; run < 200; ++run) {
        std::vector<QByteArray> reads;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype size = std::uniform_int_distribution<qsizetype>(1, 30)(random);
            reads.push_back(stream.mid(at, size));
            at += size;
        }
        TMessageSplitter chunked;
        ASSERT_EQ(FeedAll(chunked, reads), expected) << "run " << run;
    }
}

TEST(MessageSplitter, MalformedMessageEndsTheReadAndLeavesNothingWaiting) {
    struct TCase {
        QByteArray Before, Read;
        TLines Messages;
    };
    const TCase cases[] = {
        {"C0", "x5,0,4,1,00,N", {Convert("0x5")}},
        {"5,0,4,1,0", "0,N5,9,4,1,00,NCPass", {"Move 50>41 x0 over", Range}},
        {"Rest", "oreCPass", {Convert("R")}},
        {"",
         "CPass"
         "CPas"
         "s!CPass",
         {"Pass", "Pass", Convert("!")}},
        {"C001", "3         12        xyz", {"Score [3][12]", Convert("x")}},
    };
    for (const TCase& c : cases) {
        TMessageSplitter splitter;
        EXPECT_TRUE(splitter.Feed(c.Before).empty());
        EXPECT_EQ(Describe(splitter.Feed(c.Read)), c.Messages) << c.Read.constData();
        EXPECT_EQ(splitter.Waiting(), 0) << c.Read.constData();
        // The stream starts afresh with the next read.
        EXPECT_EQ(Describe(splitter.Feed("CPass")), TLines{"Pass"}) << c.Read.constData();
    }
}

TEST(MessageSplitter, ReadAfterChatContinuesTheLineUnlessItIsAMessage) {
    TMessageSplitter splitter;
    const std::vector<std::pair<QByteArray, TLines>> steps = {
        {"M<Opp> hello", {"Chat [ <Opp> hello]"}},
        {" world", {"ChatMore [ world]"}},
        {"Cool", {"ChatMore [Cool]"}},
        {"5,", {}},                // could still be a move: waits
        {"x", {"ChatMore [5,x]"}}, // it was not
        {"Res", {}},
        {"tart", {"Restart"}}, // it was: the chat line is over
        {" more", {Convert(" ")}},
        {"M<Opp> again", {"Chat [ <Opp> again]"}},
        {"M<Opp> next", {"Chat [ <Opp> next]"}},
        {"CPass", {"Pass"}},
        {"M<Opp> last", {"Chat [ <Opp> last]"}},
    };
    for (const auto& [read, messages] : steps)
        EXPECT_EQ(Describe(splitter.Feed(read)), messages) << read.constData();
    splitter.Reset();
    EXPECT_EQ(Describe(splitter.Feed(" after reset")), TLines{Convert(" ")});
}

TEST(MessageSplitter, ChatLineGrowsNoFurtherThanTheLimit) {
    TMessageSplitter splitter;
    ASSERT_EQ(splitter.Feed("M<Opp> ").size(), 1u);
    qsizetype shown = 7;
    for (int read = 0; read < 128; ++read) { // 1 MB in reads of 8192 bytes
        for (const TPeerMessage& m : splitter.Feed(QByteArray(8192, 'a'))) {
            ASSERT_EQ(m.Kind, TMessageKind::ChatMore);
            shown += m.Chat.size();
        }
    }
    EXPECT_EQ(shown, ChatLineLimit);
    EXPECT_EQ(Describe(splitter.Feed("CPass")), TLines{"Pass"});

    const std::vector<TPeerMessage> big = splitter.Feed("M" + QByteArray(20000, 'b'));
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].Chat.size(), ChatLineLimit);
    EXPECT_TRUE(splitter.Feed(" more").empty());
}

TEST(ChatText, IsWindows1252BothWays) {
    // The code page's bytes 0x80 to 0x9F; 0 marks the five it leaves undefined.
    // Every other byte is the Latin-1 character of the same number.
    const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Every defined byte decodes to its character and encodes back to itself;
    // an undefined one decodes to the replacement character and goes out as "?".
    for (int b = 1; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const char16_t code = b >= 0x80 && b <= 0x9F ? high[b - 0x80] : char16_t(b);
        const bool undefined = code == 0;
        const QString text = ChatLineFromWire(byte);
        EXPECT_EQ(text, QString(QChar(undefined ? char16_t(0xFFFD) : code))) << b;
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(ChatLineToWire(text), undefined ? QByteArray("?") : byte) << b;
    }
    EXPECT_EQ(ChatLineFromWire("\x80\x8C\x99\x9F\xE9"), QString::fromUtf8("€Œ™Ÿé"));
    EXPECT_EQ(MakeChatMessage(QString::fromUtf8("€5 naïve 中 😀!")), QByteArray("M<Opp> \x80"
                                                                               "5 na\xEFve ? ?!"));
    EXPECT_EQ(MakeChatMessage(QString(QChar(0))), "M<Opp> ?");
    TMessageSplitter splitter;
    EXPECT_EQ(Describe(splitter.Feed(MakeChatMessage(QString::fromUtf8("€ für 中")))),
              TLines{"Chat [ <Opp> € für ?]"});
}
