#pragma once
// The screen object's two application-wide fonts: the hint font (tool tips) and the menu
// font (the menu bars and menus). Each has a charset, the Windows number of the writing
// system it must show (0 ANSI, 1 default, 134 GB2312, 136 Big5, 177 Hebrew, 178 Arabic,
// 204 Cyrillic, ...). Setting the charset starts again from the font the application had
// before the first change: its family stays when it covers that writing system, else the
// first installed family that covers it takes its place, and every tool tip or menu shows
// the result from then on. Until a charset is set it reads 1 and nothing is changed.
// Window thread only; REQUIRES: a QApplication exists when a charset is set.

#include <QFont>
#include <QFontDatabase>

#include <optional>

class TScreenFont {
public:
  enum class TKind { Hint, Menu };
  explicit TScreenFont(TKind kind) : FKind(kind) {}

  int Charset() const { return FCharset; }
  void SetCharset(int charset);
  // The font its widgets take now.
  QFont Font() const;

private:
  TKind FKind;
  int FCharset = 1;
  std::optional<QFont> FBase;
};

class TScreen {
public:
  TScreenFont& HintFont() { return FHintFont; }
  TScreenFont& MenuFont() { return FMenuFont; }

private:
  TScreenFont FHintFont{TScreenFont::TKind::Hint};
  TScreenFont FMenuFont{TScreenFont::TKind::Menu};
};

// The one screen object of the program.
TScreen& Screen();

// The writing system a Windows charset stands for; Any for the default charset and
// numbers that name none.
QFontDatabase::WritingSystem CharsetWritingSystem(int charset);
