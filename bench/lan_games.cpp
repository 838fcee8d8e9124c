// How fast games are found on the local network, with real daemons: run in
// namespace "a" of the test bed by bench/run-lan (see tests/lan/bed.sh).
//  - Start to announced: the main window's Start until python3-zeroconf in
//    another namespace (no daemon there) has resolved the service.
//  - Appearing to listed: a service python3-zeroconf announces from another
//    namespace until it shows in an open Join dialog.
#include "app/boardclass.h"
#include "dialogs/JoinDialog.h"
#include "net/AccountName.h"
#include "net/Discovery.h"
#include "net/Module.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// Runs the event loop until the condition holds; false after timeoutMs. It
// sleeps between events (a 2 ms tick at the latest) rather than spinning, so
// the daemons and the other namespace's stack get the processor.
bool Until(const std::function<bool()>& condition, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(2);
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// python3-zeroconf in host c of the bed, one mode of tests/lan/zc_peer.py.
class Zeroconf {
public:
    explicit Zeroconf(const QStringList& arguments) {
        process.start(qEnvironmentVariable("LANBED_SCRIPT"),
                      QStringList{QStringLiteral("run"), qEnvironmentVariable("LANBED_DIR"),
                                  QStringLiteral("c"), qEnvironmentVariable("LANBED_PYTHON"),
                                  qEnvironmentVariable("LANBED_ZC")} +
                          arguments);
    }
    ~Zeroconf() {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(2000);
    }
    // Lines seen so far that start with prefix.
    int Count(const QString& prefix) {
        output += QString::fromUtf8(process.readAll());
        int n = 0;
        for (const QString& line : output.split(u'\n'))
            n += line.startsWith(prefix);
        return n;
    }
    QProcess process;
    QString output;
};

void StartToAnnounced(benchmark::State& state) {
    Zeroconf browser(
        {QStringLiteral("browse"), QStringLiteral("_dramlet._tcp.local."), QStringLiteral("600")});
    const QString name = AccountName() + QStringLiteral("._dramlet._tcp.local.");
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto window = std::make_unique<TDramlet>();
        window->FormActivate();
        QElapsedTimer clock;
        clock.start();
        window->Button1Click();
        if (!Until([&] { return browser.Count(QStringLiteral("add ") + name + u'|') >= round; })) {
            state.SkipWithError("the announcement was not resolved in 20 s");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        window.reset(); // withdraws; the next round waits for the goodbye
        if (!Until([&] { return browser.Count(QStringLiteral("remove ") + name) >= round; })) {
            state.SkipWithError("the withdrawal was not seen in 20 s");
            break;
        }
    }
}

void AppearingToListed(benchmark::State& state) {
    Zeroconf publisher({QStringLiteral("serve"), QStringLiteral("_dramlet._tcp.local."),
                        QString::number(GamePort), QStringLiteral("192.168.77.13")});
    TDiscovery games;
    TJoinDialog dialog(nullptr, &games);
    dialog.show();
    int round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Bench Game %1").arg(++round);
        QElapsedTimer clock;
        clock.start();
        publisher.process.write(("+" + name + "\n").toUtf8());
        if (!Until([&] { return dialog.AddressBox->findText(name, Qt::MatchStartsWith) >= 0; })) {
            state.SkipWithError("the game did not show in the dialog in 20 s");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        publisher.process.write(("-" + name + "\n").toUtf8());
        if (!Until([&] { return dialog.AddressBox->findText(name, Qt::MatchStartsWith) < 0; })) {
            state.SkipWithError("the game did not leave the dialog in 20 s");
            break;
        }
    }
}

BENCHMARK(StartToAnnounced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(AppearingToListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config; // a score store of its own
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The local network's module is where the build made it.
    SetModuleFolders({QStringLiteral(DRAMLET_MODULE_BUILD_DIR)});
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.20"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
