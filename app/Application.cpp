#include "app/Application.h"

#include "app/FirstUseIconStyle.h"

#include "app/Errors.h"
#include "app/Translations.h"
#include "net/Sockets.h"

#include <QMessageBox>

TDramletApplication::TDramletApplication(int& argc, char** argv) : QApplication(argc, argv) {
    TDisplayGuard::Release();
    // The style the platform or -style chose, with its menu bar's icons read late.
    setStyle(new TFirstUseIconStyle(style()->name()));
    setApplicationName(QStringLiteral("Dramlet"));
    setApplicationVersion(QStringLiteral("1.20"));
    InstallTranslations(*this);
    InstallSocketMessageBox();
}

void InstallSocketMessageBox() {
    SocketMessageBoxHook = [](const QString& Caption, const QString& Text) {
        QMessageBox box(QMessageBox::NoIcon, Caption, Text, QMessageBox::Ok | QMessageBox::Cancel);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
}

bool TDramletApplication::notify(QObject* receiver, QEvent* event) {
    return RunGuarded([&] { return QApplication::notify(receiver, event); });
}

bool RunGuarded(const std::function<bool()>& Handler) {
    try {
        return Handler();
    } catch (const EDramletError& error) {
        ShowErrorBox(error.Message);
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
