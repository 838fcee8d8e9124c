#include "app/ChatTranscript.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

bool Kept(const QTextBlock& block) {
    return block.layout()->cacheEnabled();
}

} // namespace

// Lines of the transcript keep their shaped glyphs while they are short, also
// after the transcript was emptied; a line that is or grows too long does not,
// so what is kept stays small.
TEST(KeptShapes, ShortLinesKeepTheirGlyphsLongOnesDoNot) {
    QPlainTextEdit transcript;
    KeepLinesShaped(*transcript.document());
    const QString limit(KeptShapeLength - 1, u'x'); // the line's end counts too

    transcript.appendPlainText(QStringLiteral("<Opp> hello"));
    transcript.appendPlainText(limit);
    transcript.appendPlainText(limit + u'x');
    QTextDocument& lines = *transcript.document();
    ASSERT_EQ(lines.blockCount(), 3);
    EXPECT_TRUE(Kept(lines.findBlockByNumber(0)));
    EXPECT_TRUE(Kept(lines.findBlockByNumber(1)));
    EXPECT_FALSE(Kept(lines.findBlockByNumber(2)));

    // The rest of a peer's line joins the last one: past the limit it is no
    // longer kept.
    transcript.appendPlainText(QStringLiteral("<Opp> the start"));
    QTextCursor end(&lines);
    end.movePosition(QTextCursor::End);
    end.insertText(QString(KeptShapeLength, u'y'));
    EXPECT_FALSE(Kept(lines.lastBlock()));
    EXPECT_TRUE(Kept(lines.findBlockByNumber(0)));

    transcript.clear();
    ASSERT_EQ(transcript.document(), &lines);
    transcript.appendPlainText(QStringLiteral("<Opp> after the transcript was emptied"));
    EXPECT_TRUE(Kept(lines.lastBlock()));
}
