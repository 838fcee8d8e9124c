// The program's style is the style it stands for, with the menu bar's icons
// made late: they look as the style's own, and what the program draws
// itself under that style is still drawn by the program.
#include "app/FirstUseIconStyle.h"
#include "app/controls/ShadedPanel.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

TEST(FirstUseIconStyle, ItsIconsLookAsTheStylesOwn) {
    TFirstUseIconStyle own(QStringLiteral("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    for (QStyle::StandardPixmap icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton, QStyle::SP_MessageBoxWarning}) {
        SCOPED_TRACE(int(icon));
        const QIcon late = own.standardIcon(icon), stock = fusion->standardIcon(icon);
        ASSERT_FALSE(stock.isNull());
        EXPECT_FALSE(late.isNull());
        for (int size : {8, 16, 32})
            EXPECT_EQ(late.pixmap(size).toImage(), stock.pixmap(size).toImage()) << size;
    }
}

TEST(FirstUseIconStyle, AShadedPanelIsStillDrawnByItself) {
    TFirstUseIconStyle own(QStringLiteral("Fusion"));
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    TFirstUseIconStyle overWindows(QStringLiteral("Windows"));
    const struct {
        const char* what;
        QStyle* style;
        bool drawnByItself;
    } cases[] = {
        {"over Fusion", &own, true},
        {"over another style", &overWindows, false},
        {"another style", windows.get(), false},
    };
    for (const auto& c : cases) {
        QFrame frame;
        frame.setStyle(c.style);
        frame.resize(40, 20);
        frame.setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame.setLineWidth(1);
        QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        EXPECT_EQ(DrawShadedPanel(painter, frame), c.drawnByItself) << c.what;
    }
}
