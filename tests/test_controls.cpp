#include "game/Controls.h"

#include "support/test_support.h"

#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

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
    panel.show();
    ASSERT_TRUE(WaitFor([&] { return panel.Paints > 0; }));

    // Before anything is drawn the image has nothing to show: the panel shows through.
    const auto movePieceAndCount = [&] {
        QApplication::processEvents();
        panel.Paints = 0;
        piece.move(piece.x() + 32, piece.y());
        WaitFor([] { return false; }, 100);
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
