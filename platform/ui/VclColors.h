#pragma once
// The colour names of the class library ("clBlue", "clInfoBk", ...) and its "$BBGGRR"
// numbers, as the HTML texts of the program use them. The sixteen standard colours and
// the four extra ones have fixed values; the system colours follow the application's
// palette, as a desktop user expects.

#include <QColor>
#include <QString>

// The colour for a name (case is ignored) or a "$BBGGRR" number; an invalid QColor
// for anything else.
QColor VclColorToQColor(const QString& value);
