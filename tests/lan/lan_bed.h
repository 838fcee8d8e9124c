#pragma once

// The local network these tests run in: run_with_bed.sh starts the program in
// namespace "a" of a bed of three namespaces on one bridge (see bed.sh) and
// says where the bed is through LANBED_DIR, LANBED_SCRIPT and LANBED_ZC.

#include "support/test_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace lanbed {

inline QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

inline QStringList InHost(const QString& host, const QStringList& command) {
    return QStringList{Env("LANBED_SCRIPT"), QStringLiteral("run"), Env("LANBED_DIR"), host} +
           command;
}

// Runs a bed command (avahi-start, avahi-stop) to its end; says whether it worked.
inline bool Bed(const QStringList& arguments, int timeoutMs = 15000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Env("LANBED_SCRIPT"),
                  arguments.mid(0, 1) + QStringList{Env("LANBED_DIR")} + arguments.mid(1));
    const bool ok = process.waitForFinished(timeoutMs) && process.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << "bed " << arguments.join(u' ').toStdString() << ": "
                      << process.readAll().toStdString();
    return ok;
}

// A program running in one of the bed's hosts for as long as the object
// lives, whose output lines the test waits for with the event loop running.
class Peer {
public:
    Peer(const QString& host, const QStringList& command) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList all = InHost(host, command);
        process.start(all.first(), all.mid(1));
    }
    ~Peer() { Stop(); }
    // Closes its input (a publisher then withdraws) and waits for it to end.
    void Finish(int timeoutMs = 5000) {
        process.closeWriteChannel();
        if (!process.waitForFinished(timeoutMs)) Stop();
    }
    void Stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    // Waits for a line of output that matches; gives it, or empty.
    QString WaitLine(const QString& pattern, int timeoutMs = 10000) {
        const QRegularExpression match(pattern);
        QString found;
        WaitFor(
            [&] {
                output += QString::fromUtf8(process.readAll());
                for (const QString& line : output.split(u'\n'))
                    if (match.match(line).hasMatch()) {
                        found = line;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }

    // Waits until at least count lines of output match.
    bool WaitCount(const QString& pattern, int count, int timeoutMs = 10000) {
        const QRegularExpression match(pattern);
        return WaitFor(
            [&] {
                output += QString::fromUtf8(process.readAll());
                int seen = 0;
                for (const QString& line : output.split(u'\n'))
                    seen += match.match(line).hasMatch();
                return seen >= count;
            },
            timeoutMs);
    }

    QProcess process;
    QString output;
};

// Browses the network from host "c" with python3-zeroconf (no daemon there).
inline std::unique_ptr<Peer> ZeroconfBrowser(int seconds = 30) {
    return std::make_unique<Peer>(
        QStringLiteral("c"),
        QStringList{Env("LANBED_PYTHON"), Env("LANBED_ZC"), QStringLiteral("browse"),
                    QStringLiteral("_dramlet._tcp.local."), QString::number(seconds)});
}

// Announces a game from host "c" with python3-zeroconf; Finish() withdraws it.
inline std::unique_ptr<Peer> ZeroconfGame(const QString& name, int port = 5002,
                                          const QStringList& txt = {QStringLiteral("proto=1")}) {
    auto peer = std::make_unique<Peer>(
        QStringLiteral("c"),
        QStringList{Env("LANBED_PYTHON"), Env("LANBED_ZC"), QStringLiteral("publish"), name,
                    QStringLiteral("_dramlet._tcp.local."), QString::number(port),
                    QStringLiteral("192.168.77.13"), QStringLiteral("60")} +
            txt);
    EXPECT_FALSE(peer->WaitLine(QStringLiteral("^registered")).isEmpty())
        << peer->output.toStdString();
    return peer;
}

// Announces a service through a host's avahi-daemon with avahi-publish.
inline std::unique_ptr<Peer> AvahiGame(const QString& host, const QString& name, int port = 5002) {
    auto peer = std::make_unique<Peer>(
        host, QStringList{QStringLiteral("avahi-publish"), QStringLiteral("-s"), name,
                          QStringLiteral("_dramlet._tcp"), QString::number(port),
                          QStringLiteral("proto=1")});
    EXPECT_FALSE(peer->WaitLine(QStringLiteral("Established")).isEmpty())
        << peer->output.toStdString();
    return peer;
}

// The pattern of the zeroconf browser's lines about the service called name.
inline QString BrowserLine(const QString& what, const QString& name) {
    return QStringLiteral("^%1 %2\\._dramlet\\._tcp\\.local\\.")
        .arg(what, QRegularExpression::escape(name));
}

// Every line the zeroconf browser printed about the service called name.
inline QString BrowserSaw(Peer& browser, const QString& what, const QString& name,
                          int timeoutMs = 10000) {
    return browser.WaitLine(QStringLiteral("^%1 %2\\._dramlet\\._tcp\\.local\\.")
                                .arg(what, QRegularExpression::escape(name)),
                            timeoutMs);
}

} // namespace lanbed
