#pragma once

#include "base/Conversions.h"

#include <QString>

#include <functional>

// Shows the application's error box: a stop icon, title "Dramlet", the
// message and a full stop. Tests replace ErrorBoxHook to see the text instead.
void ShowErrorBox(const QString& message);
extern std::function<void(const QString& text)> ErrorBoxHook;
