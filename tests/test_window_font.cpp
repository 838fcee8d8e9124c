#include "app/WindowFont.h"

#include <QFontInfo>
#include <gtest/gtest.h>

TEST(WindowFont, KeepsTheInstalledFamiliesInTheirOrder) {
    const QStringList wanted = {"MS Sans Serif", "DejaVu Sans", "Liberation Sans", "Sans Serif"};
    const struct {
        const char* what;
        QStringList known, expected;
    } cases[] = {
        {"one installed", {"Noto Sans", "DejaVu Sans"}, {"DejaVu Sans"}},
        {"the first and a later one",
         {"Liberation Sans", "MS Sans Serif"},
         {"MS Sans Serif", "Liberation Sans"}},
        {"names in another case", {"dejavu sans"}, {"DejaVu Sans"}},
        {"none installed: all, for the substitutes", {"Noto Sans"}, wanted},
        {"nothing installed at all", {}, wanted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstalledFamilies(wanted, c.known), c.expected) << c.what;
}

TEST(WindowFont, ShowsTheSameFontAsTheWholeListOfFamilies) {
    QFont whole;
    whole.setFamilies({"MS Sans Serif", "DejaVu Sans", "Liberation Sans", "Sans Serif"});
    whole.setPixelSize(11);
    const QFontInfo expected(whole), shown(WindowFont());
    EXPECT_EQ(shown.family(), expected.family());
    EXPECT_EQ(shown.styleName(), expected.styleName());
    EXPECT_EQ(shown.pixelSize(), 11);
}
