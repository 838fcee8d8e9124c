#pragma once

#include <QIcon>
#include <QString>

// The icon of a glyph button from its 32 x 16 picture: the left half is the normal look, the
// right half the greyed look shown while the button is disabled, and olive (128, 128, 0) is
// transparent. A picture that is missing or of another size gives a null icon.
QIcon LoadGlyph(const QString& resourcePath);
