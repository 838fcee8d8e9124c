#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The language the program speaks for Locale: the first of its interface
// languages that the program has a translation for, or English ("en") when an
// English one comes first or none is translated.
QString ChooseLanguage(const QLocale& Locale);

// Installs the program's translation for the user's language on App, and Qt's
// own (the standard buttons) when Debian's package of it is installed; nothing
// for English. The default locale becomes that language, so the help document
// is the one in the same language. Gives the language chosen.
QString InstallTranslations(QCoreApplication& App, const QLocale& Locale = QLocale::system());
