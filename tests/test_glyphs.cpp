#include "app/Glyphs.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 32 x 16 picture: olive background, a red pixel at (3, 4) in the normal half and a grey
// pixel at (3, 4) in the greyed half.
QString WriteFixture(const QTemporaryDir& dir, QSize size = QSize(32, 16)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 0));
    picture.setPixel(3, 4, qRgb(255, 0, 0));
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
