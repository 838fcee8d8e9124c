#include "app/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Where the build puts the program's compiled translations.
const QString Folder = QStringLiteral(":/i18n/");

QString TranslationFile(const QString& Language) {
    return Folder + QStringLiteral("dramlet_") + Language + QStringLiteral(".qm");
}

} // namespace

QString ChooseLanguage(const QLocale& Locale) {
    for (const QString& name : Locale.uiLanguages()) {
        // "de-DE" or "de_DE": the language is what comes before the territory.
        const QString language = name.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (language == QLatin1String("en") || language == QLatin1String("c")) break;
        if (QFile::exists(TranslationFile(language))) return language;
    }
    return QStringLiteral("en");
}

QString InstallTranslations(QCoreApplication& App, const QLocale& Locale) {
    const QString language = ChooseLanguage(Locale);
    if (language == QLatin1String("en")) {
        // A German desktop whose user put English first: the help document
        // follows the English texts.
        if (Locale.language() != QLocale::English && Locale.language() != QLocale::C)
            QLocale::setDefault(QLocale(QLocale::English));
        return language;
    }
    auto* own = new QTranslator(&App);
    if (own->load(TranslationFile(language)))
        App.installTranslator(own);
    else
        delete own;
    auto* qt = new QTranslator(&App);
    if (qt->load(QStringLiteral("qtbase_") + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        App.installTranslator(qt);
    else
        delete qt;
    if (Locale.language() != QLocale(language).language()) QLocale::setDefault(QLocale(language));
    return language;
}
