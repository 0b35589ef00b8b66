/*
 * Wraps either a QLineEdit or a QPlainTextEdit in a margin-free layout and sends each call to
 * whichever exists. BuildEditor replaces the editor, carrying over text, read-only state, focus
 * proxy and the Change connection. Text turns the memo's LF into CR LF, while SetText splits any
 * break style and joins with LF, so a round trip keeps the lines.
 */
#include "platform/ui/ElEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QStringList SplitLines(const QString& text) {
  // CR LF is tried first so the pair counts as one break, not two.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return text.split(breaks);
}

}  // namespace

TElEdit::TElEdit(QWidget* parent, bool multiline) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildEditor(multiline, QString());
}

TElEdit::~TElEdit() = default;

void TElEdit::BuildEditor(bool multiline, const QString& text) {
  // Both are reset before one is made, so only one editor exists afterwards.
  FLine.reset();
  FMemo.reset();
  if (multiline) {
    FMemo = std::make_unique<QPlainTextEdit>(this);
    FMemo->setReadOnly(FReadOnly);
    connect(FMemo.get(), &QPlainTextEdit::textChanged, this, &TElEdit::Change);
  } else {
    FLine = std::make_unique<QLineEdit>(this);
    FLine->setReadOnly(FReadOnly);
    connect(FLine.get(), &QLineEdit::textChanged, this, &TElEdit::Change);
  }
  layout()->addWidget(Editor());
  setFocusProxy(Editor());
  SetText(text);
}

void TElEdit::SetMultiline(bool multiline) {
  if (multiline != Multiline())
    BuildEditor(multiline, Text());
}

QString TElEdit::Text() const {
  // Lines "a" and "b" in the memo read back as "a\r\nb".
  return FMemo ? FMemo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
               : FLine->text();
}

void TElEdit::SetText(const QString& text) {
  QStringList lines = SplitLines(text);
  // A final line break ends the last line; it does not start another.
  if (lines.size() > 1 && lines.back().isEmpty())
    lines.removeLast();
  if (FMemo)
    FMemo->setPlainText(lines.join(QLatin1Char('\n')));
  else
    FLine->setText(lines.value(0));
}

QStringList TElEdit::Lines() const {
  if (FLine)
    return FLine->text().isEmpty() ? QStringList() : QStringList{FLine->text()};
  const QString text = FMemo->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TElEdit::SetLines(const QStringList& lines) { SetText(lines.join(QLatin1Char('\n'))); }

int TElEdit::SelStart() const {
  if (FLine)
    return FLine->hasSelectedText() ? FLine->selectionStart() : FLine->cursorPosition();
  return FMemo->textCursor().selectionStart();
}

int TElEdit::SelLength() const {
  if (FLine)
    return FLine->hasSelectedText() ? static_cast<int>(FLine->selectedText().size()) : 0;
  const QTextCursor cursor = FMemo->textCursor();
  // Counts memo characters, in which a line break is one.
  return cursor.selectionEnd() - cursor.selectionStart();
}

void TElEdit::SetSelection(int start, int length) {
  if (FLine) {
    const int size = static_cast<int>(FLine->text().size());
    start = std::clamp(start, 0, size);
    // Length is clamped to what follows start: for text of 5, SetSelection(3, 10) selects 2.
    length = std::clamp(length, 0, size - start);
    FLine->setSelection(start, length);
    // An empty selection puts the caret at start.
    if (length == 0)
      FLine->setCursorPosition(start);
    return;
  }
  QTextCursor cursor = FMemo->textCursor();
  const int size = static_cast<int>(FMemo->toPlainText().size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  FMemo->setTextCursor(cursor);
}

void TElEdit::InsertText(const QString& text) {
  // Only this typing path checks read-only; SetText still changes the text.
  if (FReadOnly)
    return;
  if (FLine)
    FLine->insert(text);
  else
    FMemo->insertPlainText(text);
}

void TElEdit::SetReadOnly(bool readOnly) {
  // Stored so an editor rebuilt by SetMultiline takes it over.
  FReadOnly = readOnly;
  if (FLine)
    FLine->setReadOnly(readOnly);
  else
    FMemo->setReadOnly(readOnly);
}

QWidget* TElEdit::Editor() const {
  return FMemo ? static_cast<QWidget*>(FMemo.get()) : static_cast<QWidget*>(FLine.get());
}
