#pragma once
// Plain routines on UTF-16 text used across the application: ordinal sorting, wrapping,
// HTML cells back to plain text, conversion to an ANSI code page, blank folding, the letter
// filter of the code-page guess, and measuring and drawing text. No state. Positions and
// lengths count UTF-16 code units. The Qt-free parts live in WideStrCore.

#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string_view>

#include "app/core/WideStrCore.h"
#include "dictionary/SpaceCollapse.h"

// Sorts Items[Lo..Hi] in place by code unit, compared as unsigned 16-bit numbers; a string
// that begins another sorts first. Nothing when Hi - Lo < 1.
// REQUIRES: 0 <= Lo and Hi < Items.size() when Hi - Lo >= 1 (else EStringListError).
void SortWideStrings(std::span<QString> Items, int Lo, int Hi);

// Appends to Lines the lines of Text, each of at most MaxLen code units. A full line is cut
// after its last break character (a code unit below 256 whose character is in BreakChars),
// which is dropped, or at MaxLen when it holds none. Code units below 33 are trimmed from
// both ends of each line, and empty lines are not added. MaxLen < 1 means no limit.
void WrapWideText(QStringList& Lines, const QString& Text, std::string_view BreakChars, int MaxLen);

// Drops line breaks, tags and the blank or tab before a tag or tab, up to the first U+0000,
// then decodes "&quot;", "&apos;", "&gt;", "&lt;" and "&amp;" in this order, each once and
// without regard to case.
QString HtmlToPlainText(const QString& Html);

// See WideStrCore.
QByteArray WideToAnsiCP(uint16_t CodePage, const QString& Text);
QString StripNonLetters(const QString& Text);

// Runs of blanks become one, then code units up to U+0020 go from both ends: the
// dictionary engine's own rule, so that keys and texts fold alike.
inline QString CollapseSpaces(const QString& Text) {
  return QString::fromStdU16String(CollapseSpaces(Text.toStdU16String()));
}

// The size of Text in the font, one pixel more than its extent, as one block of lines
// (line breaks count, tabs are not expanded, no width limit). The painter's forms measure
// on the painter's device.
int WideTextWidth(const QFont& Canvas, const QString& Text);
int WideTextHeight(const QFont& Canvas, const QString& Text);
int WideTextWidth(const QPainter& Canvas, const QString& Text);
int WideTextHeight(const QPainter& Canvas, const QString& Text);

enum class TTextAlign { Left = 0, Right = 1, Center = 2 };
enum class TTextVLayout { Top = 0, Center = 1, Bottom = 2 };

// Draws Text (up to its first U+0000) into Rect with the painter's font, aligned left,
// right or centre, tabs expanded, broken at words when WordWrap, clipped to Rect. First
// the text's height H is measured, at most Rect's height; Center then moves Rect to
// top (top + bottom - H) / 2 and height H, Bottom moves its top to bottom - H - 1 (bottom
// is exclusive here, as in the platform's rectangles), Top leaves it.
void DrawWideText(const QString& Text, QPainter& Canvas, QRect& Rect, TTextAlign Alignment,
                  TTextVLayout VerticalLayout, bool WordWrap);

// A path's folder with its trailing "/", and the name after that folder.
QString ExtractFilePath(const QString& FileName);
QString ExtractFileName(const QString& FileName);
