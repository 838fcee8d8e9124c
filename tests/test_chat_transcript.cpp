#include "app/ChatTranscript.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

bool Kept(const QTextBlock& block) {
    return block.layout()->cacheEnabled();
}

// A transcript as the window has it: one line a row, shown at a fixed size.
void ShowAsTheWindowDoes(QPlainTextEdit& Transcript) {
    Transcript.setReadOnly(true);
    Transcript.setLineWrapMode(QPlainTextEdit::NoWrap);
    Transcript.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Transcript.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Transcript.resize(300, 200);
    Transcript.show();
}

// The line's first row, laid out now if it is not yet.
QTextLine FirstRow(const QTextBlock& Line) {
    Line.document()->documentLayout()->blockBoundingRect(Line);
    return Line.layout()->lineAt(0);
}

// The way a text box is given a line and its look when nothing is known of
// its layout: added, then formatted.
void AppendPlainly(QPlainTextEdit& Transcript, const QString& Line, const QTextCharFormat& Look) {
    Transcript.appendPlainText(Line);
    QTextCursor line(Transcript.document()->lastBlock());
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.setCharFormat(Look);
    line.clearSelection();
    line.setBlockCharFormat(Look);
}

QImage Look(QWidget& Widget) {
    QApplication::processEvents();
    return Widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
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

// A line added at the end is the only one laid out: the line that was last
// keeps its layout (a row moved out of place here stays where it was put).
// Whatever changes a line's own text lays that line out again.
TEST(TranscriptLayout, ALineAddedAtTheEndLeavesTheOthersLaidOutAsTheyWere) {
    const QPointF marked(1234, 0);
    const struct TCase {
        const char* what;
        std::function<void(QPlainTextEdit&)> change;
        bool laidOutAgain; // the line that was last
    } cases[] = {
        {"an opponent's line", [](QPlainTextEdit& t) { AppendLine(t, "<Opp> next", TLineFrom::Opponent); },
         false},
        {"the player's line", [](QPlainTextEdit& t) { AppendLine(t, "<You> next", TLineFrom::Player); },
         false},
        {"a line added the text box's way", [](QPlainTextEdit& t) { t.appendPlainText("next"); },
         false},
        {"the rest of the last line",
         [](QPlainTextEdit& t) {
             QTextCursor end(t.document());
             end.movePosition(QTextCursor::End);
             end.insertText(" and more");
         },
         true},
        {"the rest of the last line and a line after it",
         [](QPlainTextEdit& t) {
             QTextCursor end(t.document());
             end.movePosition(QTextCursor::End);
             end.insertText(" and more\nnext");
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        QPlainTextEdit transcript;
        LayOutAddedLinesAlone(transcript);
        ShowAsTheWindowDoes(transcript);
        AppendLine(transcript, "<Opp> one", TLineFrom::Opponent);
        AppendLine(transcript, "<You> two", TLineFrom::Player);
        const QTextBlock last = transcript.document()->lastBlock();
        FirstRow(last).setPosition(marked);
        c.change(transcript);
        QApplication::processEvents();
        EXPECT_EQ(FirstRow(transcript.document()->findBlockByNumber(1)).position() == marked,
                  !c.laidOutAgain);
        // The line added is laid out in its place.
        EXPECT_NE(FirstRow(transcript.document()->lastBlock()).position(), marked);
    }
}

// Line by line, the transcript looks exactly as a text box that is given
// the same lines and formats them afterwards: the lines, their colours,
// where it is scrolled and both scroll bars; also past a line wider than the
// box, the rest of a line, and the transcript emptied and filled again.
TEST(TranscriptLayout, LooksAsATextBoxGivenTheSameLines) {
    QPlainTextEdit transcript, reference;
    LayOutAddedLinesAlone(transcript);
    for (QPlainTextEdit* box : {&transcript, &reference}) ShowAsTheWindowDoes(*box);
    reference.move(transcript.x() + 320, transcript.y());
    QTextCharFormat opponent;
    opponent.setForeground(OpponentLineColour(reference.palette()));
    const auto add = [&](const QString& line, TLineFrom from) {
        AppendLine(transcript, line, from);
        AppendPlainly(reference, line, from == TLineFrom::Opponent ? opponent : QTextCharFormat());
    };
    const auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(transcript.toPlainText(), reference.toPlainText());
        EXPECT_EQ(transcript.verticalScrollBar()->value(), reference.verticalScrollBar()->value());
        EXPECT_EQ(transcript.horizontalScrollBar()->maximum(),
                  reference.horizontalScrollBar()->maximum());
        EXPECT_EQ(Look(transcript), Look(reference));
    };
    for (int n = 1; n <= 30; ++n) {
        add(QStringLiteral(" <Opp> line %1").arg(n), n % 3 ? TLineFrom::Opponent : TLineFrom::Player);
        if (n == 1 || n == 12 || n == 30) same("lines added");
    }
    add(QStringLiteral(" <Opp> ") + QString(80, u'w'), TLineFrom::Opponent);
    same("a line wider than the box");
    for (QPlainTextEdit* box : {&transcript, &reference}) {
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral(" and the rest"));
    }
    add(QStringLiteral("<You> after the rest"), TLineFrom::Player);
    same("the rest of a line, then a line");
    transcript.clear();
    reference.clear();
    for (int n = 1; n <= 3; ++n) add(QStringLiteral(" <Opp> again %1").arg(n), TLineFrom::Opponent);
    same("emptied and filled again");
}

// While the player has text of the transcript selected, a line that arrives
// leaves the selection and its look as they were, and has its own look.
TEST(TranscriptLayout, ALineThatArrivesLeavesTheSelectionAsItWas) {
    QPlainTextEdit transcript;
    LayOutAddedLinesAlone(transcript);
    ShowAsTheWindowDoes(transcript);
    AppendLine(transcript, "<You> mine", TLineFrom::Player);
    QTextCursor selected(transcript.document()->firstBlock());
    selected.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 5);
    transcript.setTextCursor(selected);
    const QColor opponent = OpponentLineColour(transcript.palette());
    AppendLine(transcript, " <Opp> theirs", TLineFrom::Opponent);
    EXPECT_EQ(transcript.textCursor().selectedText(), QStringLiteral("<You>"));
    QTextCursor mine(transcript.document()->firstBlock());
    mine.movePosition(QTextCursor::Right);
    EXPECT_NE(mine.charFormat().foreground().color(), opponent);
    QTextCursor theirs(transcript.document()->lastBlock());
    theirs.movePosition(QTextCursor::Right);
    EXPECT_EQ(theirs.charFormat().foreground().color(), opponent);
    EXPECT_EQ(transcript.document()->lastBlock().charFormat().foreground().color(), opponent);
}
