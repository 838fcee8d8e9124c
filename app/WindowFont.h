#pragma once

#include <QFont>
#include <QStringList>

// The families of Wanted that are among Known (the installed ones), in
// Wanted's order, or Wanted itself when none is: then only the system's
// substitutes can give a font.
QStringList InstalledFamilies(const QStringList& Wanted, const QStringList& Known);

// The main window's font: the first installed of its families, 11 pixels
// high. A family asked for that is not installed makes Qt search the
// system's substitutes for it, script by script, which takes longer than
// building all the window's controls; left out, it changes nothing, since
// the first installed family is the one shown either way.
QFont WindowFont();
