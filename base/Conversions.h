#pragma once

#include <QCoreApplication>
#include <QString>

#include <stdexcept>

// An error that no handler catches; the application shows its message in the
// error box and goes on with the next event.
class EDramletError : public std::runtime_error {
public:
    explicit EDramletError(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// A text that should have been a decimal integer and is not.
class EConvertError : public EDramletError {
public:
    explicit EConvertError(const QString& text)
        : EDramletError(
              QCoreApplication::translate("EDramletError", "'%1' is not a valid integer value").arg(text)) {}
};

// A number outside the range its use allows.
class ERangeError : public EDramletError {
public:
    ERangeError() : EDramletError(QCoreApplication::translate("EDramletError", "Range check error")) {}
};

// Decimal text to integer: an optional sign and digits, nothing else (the empty
// text included) converts; anything else throws EConvertError, a value outside
// 32 bits ERangeError.
int StrToInt(const QString& text);
