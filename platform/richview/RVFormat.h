#pragma once
// The editor's own document format, stored under the extension .rvf.
//
// An .rvf file is a UTF-8 JSON object (version 1):
//   "format": "Orvana RVF", "version": 1
//   "defCodePage": the style sheet's DefCodePage; "background": "#rrggbb"
//   "textStyles": [ {"name", "font", "size" (points), "color", "back" ("" for none),
//                    "bold", "italic", "underline", "strike", "script" (0 normal,
//                    1 subscript, 2 superscript), "caps", "charset", "unicode", "jump",
//                    "standard"} ... ]
//   "paraStyles": [ {"name", "align" (0 left, 1 right, 2 centre, 3 justify), "left",
//                    "right", "first", "before", "after" (pixels), "lineSpacing" (%),
//                    "bidi" (0 unspecified, 1 left to right, 2 right to left), "back",
//                    "noWrap", "standard"} ... ]
//   "body": the document's content: an array of
//     a paragraph {"para": style no, "style": text style of an empty paragraph,
//                  "runs": [ {"style", "text", "href"?}
//                            | {"picture": base64 PNG, "name", "valign" (0 baseline,
//                               1 middle, 2 top, 3 bottom)} ... ],
//                  "hr"?: true (a horizontal line), "pageBreak"?: true,
//                  "list"?: {"id", "style" (QTextListFormat::Style), "indent"}}
//     or a table {"table": {"rows", "cols", "align" (0 left, 1 right, 2 centre),
//                  "border", "padding", "spacing",
//                  "width" (% of the page, 0 for automatic),
//                  "colWidths"?: one per column: % of the table (> 0), pixels (< 0,
//                  negated) or 0 for as wide as its content,
//                  "cells": [ {"row", "col", "rowSpan", "colSpan", "back", "valign"
//                              (0 default, 1 top, 2 middle, 3 bottom),
//                              "borders"?: [left, top, right, bottom], "body": [...]} ]}}
// Text runs hold soft line breaks as U+2028. Later versions may add keys; readers
// ignore keys they do not know and refuse a higher version.
//
// Reading is lenient inside a valid file (bad values fall back to defaults, style
// numbers out of range to 0) but bounded: at most 8 levels of nested tables, 1000 rows
// or columns per table, 10000 table cells in all (a cell nested n levels deep counting
// 2^n), 65536 styles of each kind, 64 M picture pixels in all.

#include <QByteArray>
#include <QString>

class TCustomRichView;

inline constexpr qint64 kRVMaxRVFSize = 64 * 1024 * 1024;

QByteArray RVSaveRVF(TCustomRichView& rv);
// Replaces the document and the style sheet. False, with nothing changed, when data is
// not an .rvf document this reader understands; error (may be null) says why.
bool RVLoadRVF(TCustomRichView& rv, const QByteArray& data, QString* error = nullptr);
