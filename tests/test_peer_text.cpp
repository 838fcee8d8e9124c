// The text rules every layer shares.
#include "base/PeerText.h"

#include <gtest/gtest.h>

TEST(CutToUtf8Bytes, KeepsTheLongestStartThatFitsAndNeverCutsACharacter) {
    const QString e = QString(QChar(0xE9));                     // 2 bytes as UTF-8
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, two UTF-16 units
    const struct {
        QString Text;
        qsizetype MaxBytes;
        QString Expected;
    } cases[] = {
        {"abc", 3, "abc"},      {"abc", 2, "ab"},      {"abc", 0, ""},
        {e + e + e, 5, e + e},  {e + e + e, 4, e + e}, {"a" + e, 2, "a"},
        {face + face, 7, face}, {face, 3, ""},         {"ab" + face, 5, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString() + " in " + std::to_string(c.MaxBytes));
        EXPECT_EQ(CutToUtf8Bytes(c.Text, c.MaxBytes), c.Expected);
    }
}

// Whatever a peer sends shows as one line in the order it was typed: breaks
// of every kind become spaces, bidi controls go, everything else stays.
TEST(OneLine, PeerTextCannotBreakTheLineOrReorderIt) {
    const struct {
        const char* what;
        QString text, shown;
    } cases[] = {
        {"a line break", QStringLiteral("x\n<You> I resign"), QStringLiteral("x <You> I resign")},
        {"a carriage return", QStringLiteral("x\r<You> y"), QStringLiteral("x <You> y")},
        {"the line separator", QStringLiteral("x\u2028<You> I resign"),
         QStringLiteral("x <You> I resign")},
        {"the paragraph separator", QStringLiteral("x\u2029<You> I resign"),
         QStringLiteral("x <You> I resign")},
        {"next line (C1)", QStringLiteral("x\u0085y"), QStringLiteral("x y")},
        {"a right-to-left override and its end", QStringLiteral("a\u202Ecba\u202C!"),
         QStringLiteral("acba!")},
        {"isolates", QStringLiteral("\u2066a\u2069"), QStringLiteral("a")},
        {"letters, marks and emoji stay", QStringLiteral("Zoë ☃ 👩\u200D💻"),
         QStringLiteral("Zoë ☃ 👩\u200D💻")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OneLine(c.text), c.shown) << c.what;
        EXPECT_EQ(PlainChatLine(c.text.toUtf8()), c.shown) << c.what;
    }
}
