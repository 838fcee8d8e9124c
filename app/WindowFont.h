#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

// The families of Wanted that are among Known (the installed ones), in
// Wanted's order, or Wanted itself when none is: then only the system's
// substitutes can give a font.
QStringList InstalledFamilies(const QStringList& Wanted, const QStringList& Known);

// The families a font is asked for with: the first of Wanted that is among
// Known alone, or all of Wanted when none is. Only the first installed one
// is shown; each further family asked for would have Qt look up its
// fallbacks as the first text is laid out.
QStringList ShownFamilies(const QStringList& Wanted, const QStringList& Known);

// The main window's font: the first installed of its families, 11 pixels
// high. A family asked for that is not installed makes Qt search the
// system's substitutes for it, script by script, which takes longer than
// building all the window's controls; left out, it changes nothing, since
// the first installed family is the one shown either way.
QFont WindowFont();

// While it lives, text laid out without a font of its own uses Font: a line
// edit lays its first, empty text out in the application's font before it
// takes its widget's, which would load a font engine that nothing shows.
// The application's font is put back when it ends.
class TLayoutFontWhile {
public:
    explicit TLayoutFontWhile(const QFont& Font);
    ~TLayoutFontWhile();
    TLayoutFontWhile(const TLayoutFontWhile&) = delete;
    TLayoutFontWhile& operator=(const TLayoutFontWhile&) = delete;

private:
    QFont FWas;
};

// A new TWidget on Parent whose constructor lays text out (a line edit, a
// text box) before the widget takes Parent's font: laid out in Parent's font.
template <typename TWidget> TWidget* MakeInParentFont(QWidget* Parent) {
    const TLayoutFontWhile made(Parent->font());
    return new TWidget(Parent);
}
