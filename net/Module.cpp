/*
 * Finds and loads one of the program's modules and remembers the outcome. Factory makes a single
 * attempt per object: it asks the built-in entry if there is one, otherwise it searches Folders
 * for the file, resolves its entry function and passes it the interface version. Loaded and
 * Failure read what that attempt left, under the same lock. The folder override is shared by all
 * modules and has a lock of its own.
 */
#include "net/Module.h"

#include "base/PeerText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

struct TModuleTexts {
    Q_DECLARE_TR_FUNCTIONS(Module)
};

std::mutex FoldersLock;
// Callers hold FoldersLock for as long as they use the reference.
QStringList& ChosenFolders() {
    static QStringList folders;
    return folders;
}

// What the system's loader or the file said, on one line and bounded.
QString Said(const QString& Text) {
    return PlainLine(Text, 300);
}

} // namespace

void SetModuleFolders(const QStringList& Folders) {
    std::lock_guard guard(FoldersLock);
    ChosenFolders() = Folders;
}

TProgramModule::TProgramModule(QString Name, int Version, TModuleEntry BuiltIn)
    : FName(std::move(Name)), FVersion(Version), FBuiltIn(BuiltIn) {}

QString TProgramModule::FileName() const {
#ifdef _WIN32
    return QStringLiteral("dramlet-%1.dll").arg(FName);
#else
    return QStringLiteral("dramlet-%1.so").arg(FName);
#endif
}

QStringList TProgramModule::Folders() {
    {
        std::lock_guard guard(FoldersLock);
        // The copy is made before the lock is released. An empty list counts as not set, so the
        // default folders apply again.
        if (!ChosenFolders().isEmpty()) return ChosenFolders();
    }
    QStringList folders;
    // Qt knows the executable's folder only once the application object exists.
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
#ifdef DRAMLET_MODULE_DIR
    folders << QStringLiteral(DRAMLET_MODULE_DIR);
#endif
    return folders;
}

void* TProgramModule::Loaded() const {
    // Factory holds this lock while it loads, so a call made meanwhile waits for that load to end.
    std::lock_guard guard(FLock);
    return FFactory;
}

QString TProgramModule::Failure() const {
    std::lock_guard guard(FLock);
    return FFailure;
}

void* TProgramModule::Factory() {
    std::lock_guard guard(FLock);
    // A failure is remembered too: later calls give null again without another search, even if the
    // folders have changed since.
    if (FTried) return FFactory;
    FTried = true;
    const QString file = FileName();
    if (FBuiltIn) {
        FFactory = FBuiltIn(FVersion);
        if (!FFactory)
            FFailure = TModuleTexts::tr("%1 was built for another version of the program").arg(file);
        return FFactory;
    }
    const QStringList folders = Folders();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        if (!QFileInfo::exists(path)) continue;
        // The first file found is the one: a broken module in the program's
        // own folder does not let an older one elsewhere stand in for it.
        QLibrary library(path);
        // Has to be set before load to count. The factory kept in FFactory belongs to the library,
        // so its code must stay mapped after this QLibrary object is gone.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            FFailure = TModuleTexts::tr("%1 cannot be loaded: %2")
                           .arg(Said(path), Said(library.errorString()));
            return nullptr;
        }
        // For "lan" this gives "dramlet_lan_module", the name the module exports with C linkage.
        const QByteArray entryName = "dramlet_" + FName.toLatin1() + "_module";
        const auto entry = reinterpret_cast<TModuleEntry>(library.resolve(entryName.constData()));
        if (!entry) {
            FFailure = TModuleTexts::tr("%1 is not a module of this program").arg(Said(path));
            return nullptr;
        }
        FFactory = entry(FVersion);
        if (!FFactory)
            FFailure = TModuleTexts::tr("%1 was built for another version of the program")
                           .arg(Said(path));
        return FFactory;
    }
    FFailure = TModuleTexts::tr("%1 was not found (looked in %2)")
                   .arg(file, Said(folders.join(QStringLiteral("; "))));
    return nullptr;
}
