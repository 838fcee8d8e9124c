#include "app/Errors.h"

#include <gtest/gtest.h>

TEST(StrToInt, ConvertsDecimalTextAndRefusesTheRest) {
    EXPECT_EQ(StrToInt("5002"), 5002);
    EXPECT_EQ(StrToInt("-17"), -17);
    EXPECT_EQ(StrToInt("+3"), 3);
    for (const char* bad : {"", "-", " 1", "1 ", "Pas", "0x10", "$A"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "converted " << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
    EXPECT_THROW(StrToInt("2147483648"), ERangeError);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
}

TEST(ErrorBox, ShowsTheMessageWithAFullStop) {
    QString shown;
    ErrorBoxHook = [&](const QString& text) { shown = text; };
    ShowErrorBox(ERangeError().Message);
    ErrorBoxHook = nullptr;
    EXPECT_EQ(shown, "Range check error.");
}
