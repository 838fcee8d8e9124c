#pragma once

class QWidget;

// Puts Window, frame included, in the middle of the available area of the
// screen that shows Reference (the main window), or of the primary screen
// when there is no reference; the window stays whole on that screen when it
// is smaller than the window.
void CentreOnScreenOf(QWidget* Window, const QWidget* Reference);
