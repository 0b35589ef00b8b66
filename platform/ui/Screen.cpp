/*
 * Maps Windows charset numbers to Qt writing systems and applies them to the tool tip or menu
 * application font. Screen() builds its one TScreen on first call.
 */
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QFontInfo>
#include <QToolTip>

#include <algorithm>

// Charset 1, and any unlisted number, gives Any, which makes SetCharset keep the base family
// unchanged.
QFontDatabase::WritingSystem CharsetWritingSystem(int charset) {
  using W = QFontDatabase::WritingSystem;
  switch (charset) {
    case 0:    // ANSI
    case 162:  // Turkish
    case 186:  // Baltic
    case 238:  // Central European
      return W::Latin;
    case 2: return W::Symbol;
    case 128: return W::Japanese;
    case 129: return W::Korean;
    case 134: return W::SimplifiedChinese;
    case 136: return W::TraditionalChinese;
    case 161: return W::Greek;
    case 163: return W::Vietnamese;
    case 177: return W::Hebrew;
    case 178: return W::Arabic;
    case 204: return W::Cyrillic;
    case 222: return W::Thai;
    default: return W::Any;
  }
}

QFont TScreenFont::Font() const {
  return FKind == TKind::Hint ? QToolTip::font() : QApplication::font("QMenu");
}

void TScreenFont::SetCharset(int charset) {
  // The base font is captured only once, so every later charset starts from the original font, not
  // from the last one set.
  if (!FBase)
    FBase = Font();
  FCharset = charset;
  QFont font = *FBase;
  const QFontDatabase::WritingSystem system = CharsetWritingSystem(charset);
  // The family a name like "Sans Serif" stands for is the one that shows the text.
  if (system != QFontDatabase::Any && !QFontDatabase::writingSystems(QFontInfo(font).family()).contains(system)) {
    const QStringList families = QFontDatabase::families(system);
    // A family listed without its foundry ("Name [foundry]") is the plain installed one.
    const auto plain = std::find_if(families.begin(), families.end(),
                                    [](const QString& family) { return !family.contains(QLatin1Char('[')); });
    if (plain != families.end())
      font.setFamily(*plain);
    else if (!families.isEmpty())
      font.setFamily(families.first());
  }
  if (FKind == TKind::Hint) {
    QToolTip::setFont(font);
  } else {
    // The menu kind writes both QMenu and QMenuBar, while Font() reads back only QMenu.
    QApplication::setFont(font, "QMenu");
    QApplication::setFont(font, "QMenuBar");
  }
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}
