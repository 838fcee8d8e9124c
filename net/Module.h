#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

// The one C function a module of the program's own exports: given the
// version of the interfaces the program was built with, the module's
// factory, or null when the module was built with other interfaces.
using TModuleEntry = void* (*)(int Version);

// Marks a module's entry as the one symbol its shared library exports.
#if defined(_WIN32)
#define DRAMLET_MODULE_ENTRY extern "C"
#else
#define DRAMLET_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
#endif

// A part of the program that links big libraries most runs never use, built
// as a shared library of its own ("lan": dramlet-lan.so, whose entry is
// dramlet_lan_module) and loaded the first time it is asked for, from the
// first of its folders that has the file. Once loaded it stays for as long
// as the process runs (its threads may outlive the objects it made). Where
// the program is built with the module's code inside it, the built-in entry
// is given at once and nothing is looked for. Safe to use from any thread.
class TProgramModule {
public:
    TProgramModule(QString Name, int Version, TModuleEntry BuiltIn = nullptr);
    TProgramModule(const TProgramModule&) = delete;
    TProgramModule& operator=(const TProgramModule&) = delete;

    // The factory, loading the module on the first call; null when it cannot
    // be had, and Failure() then says why.
    void* Factory();
    // The factory if the module was loaded already; never loads.
    void* Loaded() const;
    // Why the module could not be loaded, in words for the player (cleaned
    // of whatever the file or the system's loader said); empty until a load
    // has failed.
    QString Failure() const;
    // "dramlet-lan.so"
    QString FileName() const;
    // Where modules are looked for: SetModuleFolders' folders when set,
    // otherwise next to the executable, then the installed library folder.
    static QStringList Folders();

private:
    const QString FName;
    const int FVersion;
    const TModuleEntry FBuiltIn;
    mutable std::mutex FLock;
    bool FTried = false;
    void* FFactory = nullptr;
    QString FFailure;
};

// Makes every module be looked for in Folders only: for programs that run
// from the build tree, where the modules are not next to them (the tests and
// the benchmarks). Call it before the first module is asked for.
void SetModuleFolders(const QStringList& Folders);
