#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

// Runs this test program again inside the network namespace Namespace, with
// Environment ("NAME=value") added and only the tests that Filter names;
// gives what it printed, and its exit code in ExitCode (-1 when it crashed
// or did not end within a minute).
inline QString RunTestsInNamespace(const std::string& Namespace, const QString& Filter,
                                   const QString& Environment, int& ExitCode) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList env = QProcess::systemEnvironment();
    env << Environment;
    run.setEnvironment(env);
    run.start("ip", {"netns", "exec", QString::fromStdString(Namespace),
                     QFileInfo("/proc/self/exe").symLinkTarget(), "--gtest_filter=" + Filter});
    const bool ended = run.waitForFinished(60000);
    ExitCode = ended && run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    return QString::fromLocal8Bit(run.readAll());
}
