#include "dialogs/SimpleRichHelp.h"
#include "dialogs/Simpleabout.h"
#include "support/test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows the dialog modally and runs step inside its showing; a guard ends the showing after
// two seconds, so no test can hang on a window that did not close.
int ExecWhile(QDialog& dialog, const std::function<void()>& step) {
    QTimer::singleShot(0, &dialog, step);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] { dialog.done(-1); });
    guard.start(2000);
    return dialog.exec();
}

void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The help window and the About window as the program creates them at start.
class HelpAboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        HelpBox = new THelpBox;
        AboutBox = new TAboutBox;
    }
    void TearDown() override {
        delete AboutBox;
        delete HelpBox;
        AboutBox = nullptr;
        HelpBox = nullptr;
    }
};

} // namespace

TEST_F(HelpAboutTest, AboutCaptionIsTheSameEveryShowingAndEnterPressesOk) {
    for (int showing = 0; showing < 3; ++showing) {
        AboutBox->ProductName->setText(QStringLiteral("Dramlet"));
        AboutBox->Version->setText(QStringLiteral("1.20"));
        QString caption;
        QWidget* focused = nullptr;
        const int result = ExecWhile(*AboutBox, [&] {
            caption = AboutBox->windowTitle();
            focused = AboutBox->focusWidget();
            PressKey(focused ? focused : AboutBox, Qt::Key_Return);
        });
        EXPECT_EQ(caption, "About Dramlet") << "showing " << showing;
        EXPECT_EQ(focused, AboutBox->OKButton);
        EXPECT_EQ(result, QDialog::Accepted) << "showing " << showing;
    }
    // The labels grow with the texts put into them.
    EXPECT_GE(AboutBox->ProductName->width(), AboutBox->ProductName->sizeHint().width());
}

TEST_F(HelpAboutTest, AboutWindowCannotBeResized) {
    AboutBox->show();
    EXPECT_EQ(AboutBox->minimumSize(), QSize(287, 255));
    EXPECT_EQ(AboutBox->maximumSize(), QSize(287, 255));
    AboutBox->resize(400, 400);
    EXPECT_EQ(AboutBox->size(), QSize(287, 255));
    EXPECT_FALSE(AboutBox->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(AboutBox->windowFlags() & Qt::WindowMinimizeButtonHint);
    AboutBox->hide();
}

TEST_F(HelpAboutTest, HelpShowsTheDocumentWithTitleHeadingsAndNumberedSteps) {
    const QString text = HelpBox->RichEdit1->toPlainText();
    ASSERT_TRUE(text.startsWith("Dramlet Help")) << text.left(80).toStdString();
    qsizetype at = 0;
    for (const char* heading : {"Dramlet offers this to you",
                                "Requirements:", "Instructions for starting a game:", "Rules:"}) {
        const qsizetype found = text.indexOf(QLatin1String(heading), at);
        EXPECT_GT(found, at) << heading << " missing or out of order";
        at = std::max(at, found);
    }

    QTextCursor title(HelpBox->RichEdit1->document());
    title.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(title.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(title.charFormat().foreground().color(), QColor(Qt::blue));

    // The steps are one numbered list of four, numbered "1)" to "4)"; the rest are bullets.
    int numbered = 0, bulleted = 0;
    for (QTextBlock block = HelpBox->RichEdit1->document()->begin(); block.isValid();
         block = block.next()) {
        if (QTextList* list = block.textList()) {
            if (list->format().style() == QTextListFormat::ListDecimal) {
                EXPECT_EQ(list->format().numberSuffix(), ")");
                EXPECT_EQ(list->itemText(block), QStringLiteral("%1)").arg(++numbered));
            } else {
                ++bulleted;
            }
        }
    }
    EXPECT_EQ(numbered, 4);
    EXPECT_GT(bulleted, 10);
}

TEST_F(HelpAboutTest, TypedTextSurvivesClosingAndReopeningHelp) {
    ExecWhile(*HelpBox, [] {
        QTextCursor cursor(HelpBox->RichEdit1->document());
        cursor.insertText(QStringLiteral("my notes "));
        HelpBox->Exit1->trigger();
    });
    EXPECT_FALSE(HelpBox->isVisible());
    QString shown;
    ExecWhile(*HelpBox, [&] {
        shown = HelpBox->RichEdit1->toPlainText();
        HelpBox->close(); // the window's close box
    });
    EXPECT_FALSE(HelpBox->isVisible());
    EXPECT_TRUE(shown.startsWith("my notes Dramlet Help")) << shown.left(40).toStdString();
}

TEST_F(HelpAboutTest, TextAreaFollowsTheHelpWindowsSize) {
    HelpBox->show();
    for (const QSize size : {QSize(700, 500), QSize(320, 240)}) {
        HelpBox->resize(size);
        WaitFor([&] { return HelpBox->RichEdit1->width() == size.width(); }, 1000);
        const QRect area = HelpBox->RichEdit1->geometry();
        EXPECT_EQ(area.width(), size.width());
        EXPECT_EQ(area.bottom(), size.height() - 1);
        EXPECT_EQ(area.top(), HelpBox->MainMenu1->geometry().bottom() + 1);
    }
    HelpBox->hide();
}

// Help could open with the top of its document laid out at almost no width (only
// a thin column of text at the left edge, the rest white) when the document had
// been laid out at another width before the box got its size: the text box lays
// it out again only when its own width changes. Whatever came before, the first
// block must fill the box's width, in every language of the help.
TEST(HelpLayoutTest, FirstBlockFillsTheBoxWhateverWidthItWasLaidOutAtBefore) {
    const struct {
        const char* order;
        std::function<void(THelpBox&)> before;
    } orders[] = {
        {"fresh window", [](THelpBox&) {}},
        {"reopened after a narrow layout while hidden",
         [](THelpBox& box) {
             ExecWhile(box, [&] { box.close(); });
             box.RichEdit1->document()->setTextWidth(8);
             box.RichEdit1->document()->size();
         }},
    };
    const QLocale original;
    for (const char* language : {"en", "de", "fr"}) {
        QLocale::setDefault(QLocale(QLatin1String(language)));
        for (const auto& o : orders) {
            SCOPED_TRACE(std::string(language) + ": " + o.order);
            THelpBox box;
            o.before(box);
            qreal first = 0, room = 0;
            int titleLines = 0;
            ExecWhile(box, [&] {
                QTextDocument* document = box.RichEdit1->document();
                const QTextBlock title = document->begin();
                first = document->documentLayout()->blockBoundingRect(title).width();
                titleLines = title.layout()->lineCount();
                room = box.RichEdit1->viewport()->width() - 2 * document->documentMargin();
                box.close();
            });
            EXPECT_GE(first, room - 1) << "the first block is " << first << " px wide";
            EXPECT_EQ(titleLines, 1);
        }
    }
    QLocale::setDefault(original);
}

// Help and About opened centred on the main window instead of the screen.
TEST(DialogPlacementTest, HelpAndAboutOpenCentredOnTheScreenOfTheMainWindow) {
    QWidget main;
    main.setGeometry(20, 30, 300, 200); // well away from the screen's middle
    main.show();
    THelpBox help(&main);
    TAboutBox about(&main);
    const QPoint middle = main.screen()->availableGeometry().center();
    for (QDialog* dialog : std::initializer_list<QDialog*>{&help, &about}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        for (int showing = 0; showing < 2; ++showing) {
            QPoint centre;
            ExecWhile(*dialog, [&] {
                centre = dialog->frameGeometry().center();
                dialog->accept();
            });
            EXPECT_LE((centre - middle).manhattanLength(), 2 * 30)
                << centre.x() << "," << centre.y() << " vs " << middle.x() << "," << middle.y();
            dialog->move(0, 0); // moved by the user: the next showing is centred again
        }
    }
}

// The help said that a piece moves forward only, kings included, and that a
// game "is not counted and cannot be restarted" in a sentence that read as if
// it covered won games too.
TEST_F(HelpAboutTest, HelpSaysHowKingsMoveAndWhichGamesAreCountedAndRestarted) {
    const QString text = HelpBox->RichEdit1->toPlainText().simplified();
    const struct {
        const char* said;
        bool present;
    } sentences[] = {
        {"A piece moves forward one square at a time", false},
        {"a king moves one square at a time forwards or backwards", true},
        {"Kings move and jump in any direction", true},
        {"or when the game cannot possibly be won any more. Such a game is not counted", false},
        {"A game is won, and counted, when one player has captured all the enemy pieces", true},
        {"START cannot restart it, because only a won or lost game can be restarted", true},
    };
    for (const auto& s : sentences) {
        SCOPED_TRACE(s.said);
        EXPECT_EQ(text.contains(QLatin1String(s.said)), s.present);
    }
}
