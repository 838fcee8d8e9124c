#include "app/DisplayCheck.h"

#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

QtMessageHandler PreviousHandler = nullptr;

QString Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

void GuardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        const QByteArray line = NoDisplayLine().toLocal8Bit() + '\n';
#ifdef Q_OS_WIN
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
#else
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line.constData(), line.size());
        _exit(1);
#endif
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) return;
    if (PreviousHandler) PreviousHandler(type, context, message);
}

} // namespace

QString DisplayTried() {
    const QString platform = Variable("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return QStringLiteral("the platform \"%1\" (QT_QPA_PLATFORM)").arg(platform);
    const QString wayland = Variable("WAYLAND_DISPLAY");
    const QString x11 = Variable("DISPLAY");
    QStringList tried;
    if (!wayland.isEmpty())
        tried << QStringLiteral("the Wayland display \"%1\" (WAYLAND_DISPLAY)").arg(wayland);
    if (!x11.isEmpty()) tried << QStringLiteral("the X display \"%1\" (DISPLAY)").arg(x11);
    return tried.join(QStringLiteral(" or "));
}

QString NoDisplayLine() {
    const QString tried = DisplayTried();
    if (tried.isEmpty())
        return QStringLiteral("Dramlet needs a graphical desktop, and none is set: DISPLAY and "
                              "WAYLAND_DISPLAY are empty.");
    return QStringLiteral("Dramlet needs a graphical desktop and could not open %1.").arg(tried);
}

TDisplayGuard::TDisplayGuard() {
    PreviousHandler = qInstallMessageHandler(GuardHandler);
    FActive = true;
}

void TDisplayGuard::Release() {
    if (!FActive) return;
    FActive = false;
    qInstallMessageHandler(PreviousHandler);
    PreviousHandler = nullptr;
}
