#pragma once

#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStandardPaths>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <utility>

#ifdef DRAMLET_IN_NAMESPACES
#include <cerrno>
#include <cstring>
#include <sched.h>
#endif

// Why a test cannot run for want of one of Programs (each a program and the
// Debian package that has it), or empty when every one is installed.
inline QString NotInstalled(std::initializer_list<std::pair<const char*, const char*>> Programs) {
    for (const auto& [program, package] : Programs)
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("%1 is not installed (Debian package %2)")
                .arg(QLatin1String(program), QLatin1String(package));
    return {};
}

#ifdef DRAMLET_IN_NAMESPACES
// Why this process cannot make network namespaces of its own, or empty when it
// can: in_namespaces.sh, which the program was run through, finds out and
// says what would let the test run.
inline QString NamespacesUnavailable() {
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("bash"),
                {QStringLiteral(DRAMLET_IN_NAMESPACES), QStringLiteral("why")});
    if (!check.waitForFinished(10000)) return QStringLiteral("in_namespaces.sh did not answer");
    if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0) return {};
    const QString reason = QString::fromLocal8Bit(check.readAll()).trimmed();
    return reason.isEmpty() ? QStringLiteral("in_namespaces.sh gave no reason") : reason;
}

// What moving into a network namespace of one's own came to: why the test
// cannot run here (Skip), or what failed (Failure); both empty when it is in.
struct TOwnNetwork {
    QString Skip;
    QString Failure;
};

// Moves this process into a network namespace of its own, with loopback up,
// once Programs (as NotInstalled takes them) are known to be there.
inline TOwnNetwork EnterOwnNetwork(std::initializer_list<std::pair<const char*, const char*>> Programs) {
    if (unshare(CLONE_NEWNET) != 0) {
        const QString unavailable = NamespacesUnavailable();
        if (!unavailable.isEmpty()) return {unavailable, {}};
        return {{}, QStringLiteral("no network namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))};
    }
    if (const QString missing = NotInstalled(Programs); !missing.isEmpty()) return {missing, {}};
    QProcess up;
    up.start(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                                    QStringLiteral("up")});
    if (!up.waitForFinished(30000) || up.exitCode() != 0) return {{}, QStringLiteral("ip link set lo up failed")};
    return {};
}
#endif

// Runs this test program again inside the network namespace Namespace, with
// Environment ("NAME=value") added and only the tests that Filter names, each
// file of Files (its own path, the path it stands in for, such as /etc/hosts)
// bound over its place in the child's own mount namespace; gives what it
// printed, and its exit code in ExitCode (-1 when it crashed or did not end
// within a minute).
inline QString RunTestsInNamespace(const std::string& Namespace, const QString& Filter,
                                   const QString& Environment, int& ExitCode,
                                   const QList<QPair<QString, QString>>& Files = {}) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList env = QProcess::systemEnvironment();
    env << Environment;
    run.setEnvironment(env);
    // `ip netns exec` gives the child a mount namespace of its own.
    QStringList arguments{QStringLiteral("netns"), QStringLiteral("exec"),
                          QString::fromStdString(Namespace), QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          QStringLiteral("while [ \"$1\" != -- ]; do mount --bind \"$1\" \"$2\" || "
                                         "exit 125; shift 2; done; shift; exec \"$@\""),
                          QStringLiteral("sh")};
    for (const auto& file : Files)
        arguments << file.first << file.second;
    arguments << QStringLiteral("--") << QFileInfo("/proc/self/exe").symLinkTarget()
              << "--gtest_filter=" + Filter;
    run.start(QStringLiteral("ip"), arguments);
    const bool ended = run.waitForFinished(60000);
    ExitCode = ended && run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    return QString::fromLocal8Bit(run.readAll());
}
