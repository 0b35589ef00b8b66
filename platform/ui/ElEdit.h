#pragma once
// The edit field: single-line (QLineEdit) or multi-line (QPlainTextEdit), switched by
// SetMultiline, which keeps the text. Text joins the lines with CR LF; SetText breaks
// lines at CR LF, LF and CR, a final break ending the last line (a single-line edit keeps
// only the first line). Positions (SelStart, SelLength) count characters with one per
// line break. Change is emitted on every change of the text, also one made by the program.

#include <QStringList>
#include <QWidget>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

class TElEdit : public QWidget {
  Q_OBJECT
public:
  explicit TElEdit(QWidget* parent = nullptr, bool multiline = false);
  ~TElEdit() override;

  bool Multiline() const { return FMemo != nullptr; }
  void SetMultiline(bool multiline);

  QString Text() const;
  void SetText(const QString& text);
  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  void Clear() { SetText(QString()); }

  int SelStart() const;
  int SelLength() const;
  // Selects length characters from start (the caret ends at the end of the selection);
  // values are clamped to the text.
  void SetSelection(int start, int length);
  void SetSelStart(int start) { SetSelection(start, 0); }
  // Types text at the caret, replacing the selection.
  void InsertText(const QString& text);

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool readOnly);

  // The inner editor, for focus and look.
  QWidget* Editor() const;

signals:
  void Change();

private:
  void BuildEditor(bool multiline, const QString& text);

  // One of the two is set.
  std::unique_ptr<QLineEdit> FLine;
  std::unique_ptr<QPlainTextEdit> FMemo;
  bool FReadOnly = false;
};
