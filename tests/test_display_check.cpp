#include "app/DisplayCheck.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct NoDisplayCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> set; // all other display variables unset
    const char* tried;                                    // what the line must name
};

} // namespace

// Without a window system the program says so in one line and exits with a
// failure status; once it died by abort with Qt's advice to reinstall.
TEST(DisplayCheckTest, ProgramWithoutADisplaySaysSoInOneLineAndFails) {
    const NoDisplayCase cases[] = {
        {"nothing set", {}, "DISPLAY and WAYLAND_DISPLAY are empty"},
        {"X display not there", {{"DISPLAY", ":97"}}, "the X display \":97\" (DISPLAY)"},
        {"Wayland and X not there",
         {{"WAYLAND_DISPLAY", "dramlet-none"}, {"DISPLAY", ":97"}},
         "the Wayland display \"dramlet-none\" (WAYLAND_DISPLAY) or the X display \":97\""},
        {"unknown platform",
         {{"QT_QPA_PLATFORM", "nosuchplatform"}},
         "the platform \"nosuchplatform\" (QT_QPA_PLATFORM)"},
    };
    QTemporaryDir config;
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        for (const auto& [name, value] : c.set)
            env.insert(QLatin1String(name), QLatin1String(value));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(DRAMLET_EXECUTABLE), {});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit); // no signal, no core
        EXPECT_NE(program.exitCode(), 0);
        const QStringList lines =
            QString::fromLocal8Bit(program.readAllStandardError()).trimmed().split(u'\n');
        ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines[0].startsWith("Dramlet needs a graphical desktop"))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QLatin1String(c.tried))) << lines[0].toStdString();
        EXPECT_EQ(program.readAllStandardOutput(), "");
    }
}
