#pragma once
// The pictures of the editor actions, drawn in code: a glyph, a page, lines or a table
// grid with a mark, in the colour of the action's kind.

#include <QIcon>
#include <QImage>
#include <QString>

// The picture of an action by its name (e.g. "rvActionNew1"), size x size pixels, with
// transparency. An unknown name gives a question mark.
QImage RVAIconImage(const QString& actionName, int size = 16);
// The same at 16 and 32 pixels.
QIcon RVAPaintedIcon(const QString& actionName);
