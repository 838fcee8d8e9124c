#include "app/controls/Controls.h"

#include "support/paint_marker.h"
#include "support/test_support.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A panel that counts the paint events it gets.
class TCountingPanel : public QWidget {
public:
    int Paints = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        return QWidget::event(e);
    }
};

QImage Solid(const QColor& colour, int size = 32) {
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace

// What moves over a drawn image (a piece over the board) repaints the image and
// the piece only; the panels behind the image are left alone.
TEST(ImageControl, DrawnImageHidesThePanelBehindItFromRepaints) {
    TCountingPanel panel;
    panel.resize(200, 200);
    TImage board(&panel);
    board.setGeometry(10, 10, 128, 128);
    TShape piece(&panel);
    piece.setGeometry(20, 20, 24, 24);
    TPaintMarker painted(panel);
    panel.show();
    ASSERT_TRUE(WaitFor([&] { return panel.Paints > 0; }));

    // Before anything is drawn the image has nothing to show: the panel shows through.
    const auto movePieceAndCount = [&] {
        QApplication::processEvents();
        panel.Paints = 0;
        piece.move(piece.x() + 32, piece.y());
        EXPECT_TRUE(painted.WaitPainted());
        return panel.Paints;
    };
    EXPECT_GT(movePieceAndCount(), 0);

    for (int x = 0; x < 128; x += 32)
        for (int y = 0; y < 128; y += 32)
            board.DrawImage(x, y, Solid((x + y) % 64 ? Qt::gray : Qt::white));
    EXPECT_EQ(movePieceAndCount(), 0);

    // The board shows exactly what was drawn on it.
    const QImage shown = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(5, 5), QColor(Qt::white).rgb());
    EXPECT_EQ(shown.pixel(37, 5), QColor(Qt::gray).rgb());
    EXPECT_EQ(shown, board.Canvas.convertToFormat(QImage::Format_RGB32));
}

// Pieces that moved in several places of the board within one frame repaint
// those squares: straight from the canvas, with the pixels drawn on it, and
// without waking worker threads for the copy (an image drawn through a clip of
// many rectangles goes span by span, and tall runs of spans are split across
// Qt's thread pool).
TEST(ImageControl, ScatteredRepaintsShowTheCanvasWithoutWorkerThreads) {
    QWidget window;
    window.resize(300, 300);
    TImage board(&window);
    board.setGeometry(7, 7, 256, 256);
    for (int x = 0; x < 256; x += 32)
        for (int y = 0; y < 256; y += 32)
            board.DrawImage(x, y, Solid((x + y) % 64 ? QColor(128, 128, 128) : Qt::white));
    window.show();
    ASSERT_TRUE(WaitFor([&] { return board.isVisible(); }));
    QApplication::processEvents();
    const int threads = ThreadCount();

    // Squares far apart on rows from the top of the board to its bottom.
    QRegion scattered;
    for (int i = 0; i < 8; ++i)
        scattered += QRect((i * 3 % 8) * 32, i * 32, 32, 32);
    board.Canvas.fill(Qt::black);
    board.update(scattered);
    QApplication::processEvents();

    EXPECT_EQ(ThreadCount(), threads);
    // What the window's backing store holds, which only the repaint wrote.
    const QImage shown = window.screen()->grabWindow(window.winId(), 7, 7, 256, 256).toImage();
    for (int i = 0; i < 8; ++i) {
        const QPoint square((i * 3 % 8) * 32 + 16, i * 32 + 16);
        EXPECT_EQ(shown.pixel(square), QColor(Qt::black).rgb()) << "square " << i;
    }
    EXPECT_NE(shown.pixel(16 + 32, 16), QColor(Qt::black).rgb())
        << "only the dirty squares are repainted";
}

// A shape shows the very pixels drawing its circle over what is behind it
// makes, whichever looks were shown before: shapes of one look over different
// pixels, shapes of different looks over the same pixels, and the same look
// over the same pixels twice.
TEST(ShapeControl, ShowsThePixelsItsCircleMakesOverWhatIsBehindIt) {
    QWidget window;
    window.resize(256, 96);
    TImage board(&window);
    board.setGeometry(0, 0, 256, 96);
    const QColor squares[3] = {QColor(128, 128, 128), Qt::white, QColor(0, 96, 0)};
    for (int x = 0; x < 256; x += 32)
        for (int y = 0; y < 96; y += 32)
            board.DrawImage(x, y, Solid(squares[(x / 32 + y / 32) % 3]));

    struct TCase {
        QPoint At;
        QColor Fill;
        QPen Outline;
    };
    const TCase cases[] = {
        {{4, 4}, Qt::red, QPen(Qt::black, 1)},       // over grey
        {{36, 4}, Qt::red, QPen(Qt::black, 1)},      // the same look over white
        {{68, 4}, Qt::red, QPen(Qt::black, 1)},      // and over green
        {{100, 4}, Qt::red, QPen(Qt::black, 1)},     // over grey again
        {{4, 68}, Qt::black, QPen(Qt::black, 1)},    // another fill over grey
        {{36, 68}, Qt::red, QPen(Qt::yellow, 2)},    // another outline over white
        {{20, 4}, Qt::blue, QPen(Qt::black, 1)},     // over two squares
        {{12, 10}, Qt::magenta, QPen(Qt::black, 1)}, // over the first shape
    };
    std::vector<std::unique_ptr<TShape>> shapes;
    for (const TCase& c : cases) {
        auto shape = std::make_unique<TShape>(&window);
        shape->setGeometry(QRect(c.At, QSize(24, 24)));
        shape->SetBrush(c.Fill);
        shape->SetPen(c.Outline);
        shapes.push_back(std::move(shape));
    }
    TPaintMarker painted(window);
    window.show();
    ASSERT_TRUE(
        WaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    ASSERT_TRUE(painted.WaitPainted());
    // Shown a second time: now every look has been shown before.
    window.repaint();
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();

    QImage drawn = board.Canvas.convertToFormat(shown.format());
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TCase& c : cases) {
        painter.setPen(c.Outline);
        painter.setBrush(c.Fill);
        const qreal half = c.Outline.widthF() / 2;
        painter.drawEllipse(QRectF(QRect(c.At, QSize(24, 24))).adjusted(half, half, -half, -half));
    }
    painter.end();
    ASSERT_EQ(shown.size(), drawn.size());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QRect area(cases[i].At, QSize(24, 24));
        EXPECT_EQ(shown.copy(area), drawn.copy(area)) << "shape " << i;
    }
}

// A kept panel looks exactly as a plain panel with its own background, shown
// whole, after a child on it is hidden (a part repainted from the kept
// picture) and after its frame or colours change.
TEST(KeptPanel, LooksAsAPlainPanelWithItsOwnBackground) {
    QWidget window;
    window.resize(300, 80);
    QFrame plain(&window);
    TKeptPanel kept(&window);
    plain.setAutoFillBackground(true);
    QFrame* panels[2] = {&plain, &kept};
    QWidget* children[2];
    for (int i = 0; i < 2; ++i) {
        panels[i]->setGeometry(4 + 148 * i, 4, 140, 32);
        panels[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        children[i] = new TShape(panels[i]);
        children[i]->setGeometry(1, 0, 19, 31);
    }
    TPaintMarker painted(window);
    window.show();
    ASSERT_TRUE(
        WaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    const auto expectAlike = [&](const char* what) {
        EXPECT_TRUE(painted.WaitPainted()) << what;
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        EXPECT_EQ(shown.copy(plain.geometry()), shown.copy(kept.geometry())) << what;
    };
    expectAlike("shown whole");
    for (QWidget* child : children)
        child->hide();
    expectAlike("a child hidden");
    for (QFrame* panel : panels)
        panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    expectAlike("another frame");
    for (QFrame* panel : panels)
        panel->setLineWidth(3);
    expectAlike("a wider frame");
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, QColor(200, 220, 120));
    colours.setColor(QPalette::Light, Qt::yellow);
    for (QFrame* panel : panels)
        panel->setPalette(colours);
    expectAlike("other colours");
}
