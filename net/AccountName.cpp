/*
 * Asks the system who runs the program and gives the first of full name and login name that still
 * holds text after FitLabel, with a fixed word as the last resort.
 */
#include "net/AccountName.h"

#include "net/DiscoveryNames.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

QString AccountName() {
    QString gecos, login;
#ifdef _WIN32
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size)) login = QString::fromWCharArray(name);
    if (login.isEmpty()) login = qEnvironmentVariable("USERNAME");
#else
    // getpwuid gives null when the effective user has no entry; login then comes from the
    // environment.
    if (const passwd* account = getpwuid(geteuid())) {
        if (account->pw_gecos) gecos = QString::fromUtf8(account->pw_gecos);
        if (account->pw_name) login = QString::fromUtf8(account->pw_name);
    }
    if (login.isEmpty()) login = qEnvironmentVariable("USER");
#endif
    return AccountNameFrom(gecos, login);
}

QString AccountNameFrom(const QString& Gecos, const QString& Login) {
    for (const QString& name : {Gecos.section(u',', 0, 0), Login}) {
        const QString fitted = FitLabel(name);
        if (!fitted.isEmpty()) return fitted;
    }
    return QStringLiteral("Dramlet");
}
