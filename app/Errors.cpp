#include "app/Errors.h"

#include <QMessageBox>

std::function<void(const QString& text)> ErrorBoxHook;

void ShowErrorBox(const QString& message) {
    const QString text = message + QLatin1Char('.');
    if (ErrorBoxHook) {
        ErrorBoxHook(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Dramlet"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
