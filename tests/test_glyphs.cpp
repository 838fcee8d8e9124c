#include "app/Glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 32 x 16 picture: olive background, a red pixel (or Mark) at (3, 4) in the normal half and
// a grey pixel at (3, 4) in the greyed half.
QString WriteFixture(const QTemporaryDir& dir, QSize size = QSize(32, 16), QRgb mark = qRgb(255, 0, 0)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 0));
    picture.setPixel(3, 4, mark);
    if (size.width() > 19) picture.setPixel(16 + 3, 4, qRgb(128, 128, 128));
    const QString path = dir.filePath(QStringLiteral("glyph.png"));
    picture.save(path);
    return path;
}

QImage Look(const QIcon& icon, QIcon::Mode mode) {
    return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(LoadGlyph, SplitsTheNormalAndGreyedLooksAndMakesOliveTransparent) {
    QTemporaryDir dir;
    const QIcon icon = LoadGlyph(WriteFixture(dir));
    ASSERT_FALSE(icon.isNull());
    const QImage normal = Look(icon, QIcon::Normal);
    const QImage disabled = Look(icon, QIcon::Disabled);
    ASSERT_EQ(normal.size(), QSize(16, 16));
    ASSERT_EQ(disabled.size(), QSize(16, 16));
    EXPECT_EQ(normal.pixel(3, 4), qRgba(255, 0, 0, 255));
    EXPECT_EQ(disabled.pixel(3, 4), qRgba(128, 128, 128, 255));
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(disabled.pixel(15, 15)), 0);
}

TEST(LoadGlyph, RefusesMissingOrMisshapenPictures) {
    QTemporaryDir dir;
    EXPECT_TRUE(LoadGlyph(dir.filePath(QStringLiteral("missing.png"))).isNull());
    EXPECT_TRUE(LoadGlyph(WriteFixture(dir, QSize(16, 16))).isNull());
}

// The checked-in glyphs have both looks drawn, each with a transparent background.
TEST(LoadGlyph, EveryButtonGlyphHasBothLooks) {
    for (const char* name : {"start", "join", "pass", "turn"}) {
        const QIcon icon = LoadGlyph(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(name)));
        ASSERT_FALSE(icon.isNull()) << name;
        const QImage normal = Look(icon, QIcon::Normal);
        const QImage disabled = Look(icon, QIcon::Disabled);
        EXPECT_NE(normal, disabled) << name;
        for (const QImage& look : {normal, disabled}) {
            int opaque = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    opaque += qAlpha(look.pixel(x, y)) == 255;
            EXPECT_GT(opaque, 40) << name;
            EXPECT_LT(opaque, 256) << name;
        }
    }
}

// Made on first use, the icon reads its picture only then, and shows what
// the icon read at once shows: in every look, painted or as a pixmap.
TEST(GlyphOnFirstUse, ReadsThePictureWhenFirstUsedAndLooksTheSame) {
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, QSize(32, 16), qRgb(0, 0, 255));
    const QIcon lazy = GlyphOnFirstUse(path);
    const QIcon copy = lazy; // an icon copied before its first use
    WriteFixture(dir);
    const QIcon read = LoadGlyph(path);
    EXPECT_EQ(Look(lazy, QIcon::Normal).pixel(3, 4), qRgba(255, 0, 0, 255));
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        EXPECT_EQ(Look(lazy, mode), Look(read, mode)) << mode;
        EXPECT_EQ(Look(copy, mode), Look(read, mode)) << mode;
        const auto painted = [mode](const QIcon& icon) {
            QImage image(24, 20, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            icon.paint(&painter, QRect(2, 1, 20, 18), Qt::AlignCenter, mode);
            return image;
        };
        EXPECT_EQ(painted(lazy), painted(read)) << mode;
    }
    for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(8, 8), QSize(12, 6)})
        EXPECT_EQ(lazy.actualSize(size), read.actualSize(size)) << size.width() << "x" << size.height();
    EXPECT_FALSE(lazy.isNull());
    EXPECT_TRUE(GlyphOnFirstUse(dir.filePath(QStringLiteral("missing.png"))).isNull());
    EXPECT_EQ(GlyphOnFirstUse(dir.filePath(QStringLiteral("missing.png"))).actualSize(QSize(16, 16)), QSize());
}
