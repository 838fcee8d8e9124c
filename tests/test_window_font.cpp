#include "app/WindowFont.h"

#include "app/ChatTranscript.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>

#include <functional>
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

TEST(WindowFont, AsksForTheFirstInstalledFamilyAlone) {
    const QStringList wanted = {"MS Sans Serif", "DejaVu Sans", "Liberation Sans", "Sans Serif"};
    const struct {
        const char* what;
        QStringList known, expected;
    } cases[] = {
        {"one installed", {"Noto Sans", "DejaVu Sans"}, {"DejaVu Sans"}},
        {"a later one too", {"Sans Serif", "Liberation Sans", "DejaVu Sans"}, {"DejaVu Sans"}},
        {"the first", {"Liberation Sans", "MS Sans Serif"}, {"MS Sans Serif"}},
        {"names in another case", {"dejavu sans", "sans serif"}, {"DejaVu Sans"}},
        {"none installed: all, for the substitutes", {"Noto Sans"}, wanted},
        {"nothing installed at all", {}, wanted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownFamilies(wanted, c.known), c.expected) << c.what;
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

namespace {

QStringList* FontRequests = nullptr;

void KeepFontRequest(QtMsgType, const QMessageLogContext& Context, const QString& Text) {
    if (FontRequests && qstrcmp(Context.category, "qt.text.font.match") == 0) *FontRequests << Text;
}

// What the font database was asked to find while Make ran: each request it
// had no font loaded for yet, as it logs them.
QStringList FontsLoadedBy(const std::function<void()>& Make) {
    QStringList requests;
    FontRequests = &requests;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=true"));
    const QtMessageHandler was = qInstallMessageHandler(KeepFontRequest);
    Make();
    qInstallMessageHandler(was);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=false"));
    FontRequests = nullptr;
    return requests;
}

} // namespace

TEST(WindowFont, AWidgetMadeInItsParentsFontLoadsNoFontOfTheApplications) {
    const QFont application = QGuiApplication::font();
    QWidget parent;
    QFont shown(QStringLiteral("DejaVu Sans"));
    shown.setPixelSize(19);
    parent.setFont(shown);
    // Each case's application font is of a size nothing else asks for, so
    // that the database has none loaded for it yet.
    const struct {
        const char* what;
        int applicationSize;
        std::function<QWidget*()> make;
    } cases[] = {
        {"line edit", 23, [&] { return MakeInParentFont<QLineEdit>(&parent); }},
        {"text box", 29, [&] { return MakeInParentFont<QPlainTextEdit>(&parent); }},
        {"transcript with its own layout", 31,
         [&] {
             auto* transcript = MakeInParentFont<QPlainTextEdit>(&parent);
             LayOutAddedLinesAlone(*transcript);
             return transcript;
         }},
    };
    for (const auto& c : cases) {
        QFont unused(QStringLiteral("DejaVu Sans Mono"));
        unused.setPixelSize(c.applicationSize);
        QGuiApplication::setFont(unused);
        QWidget* made = nullptr;
        const QStringList loaded = FontsLoadedBy([&] { made = c.make(); });
        const QString size = QStringLiteral("pixelSize: %1").arg(c.applicationSize);
        EXPECT_FALSE(loaded.join(u'\n').contains(size)) << c.what << ": " << loaded.join(u'\n').toStdString();
        EXPECT_EQ(QGuiApplication::font(), unused) << c.what << ": the application's font is back";
        EXPECT_EQ(made->font(), shown) << c.what;
        delete made;
    }
    QGuiApplication::setFont(application);
}
