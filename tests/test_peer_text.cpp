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
