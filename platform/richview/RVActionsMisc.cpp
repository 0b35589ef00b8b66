// The "RVE Miscellaneous" actions: special characters, background colour, hyperlinks,
// clearing text formatting, changing case and picture properties.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"

namespace {

// Both visibility flags are switched together as one group.
constexpr QTextOption::Flags kSpecialFlags =
    QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;

void ShowSpecial(TrvAction&, TRichViewEdit& rv) {
  QTextOption option = rv.document()->defaultTextOption();
  // XOR flips each flag on its own. Example: if only ShowTabsAndSpaces was on, the result has only
  // ShowLineAndParagraphSeparators on.
  option.setFlags(option.flags() ^ kSpecialFlags);
  rv.document()->setDefaultTextOption(option);
}
void UpdateShowSpecial(TrvAction& a, TRichViewEdit* rv) {
  a.setEnabled(rv != nullptr);
  // The checked state follows ShowTabsAndSpaces alone. Without an editor the action is disabled
  // and unchecked.
  a.setChecked(rv && (rv->document()->defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces));
}

// Changes the colour held in the editor's style object, not in the text. The document is then
// marked modified and Format is called so the new colour is shown.
void Color(TrvAction& a, TRichViewEdit& rv) {
  QColor color = rv.Style()->Color;
  if (!RVADialogs().ChooseColor(a.DialogParent(), a.text().remove(QLatin1Char('&')), color)) return;
  rv.Style()->Color = color;
  rv.document()->setModified(true);
  rv.Format();
}

void InsertHyperlink(TrvAction& a, TRichViewEdit& rv) {
  QString href;
  // A cancelled dialog or an empty target leaves the document untouched.
  if (!RVADialogs().AskText(a.DialogParent(), a.text().remove(QLatin1Char('&')),
                            QStringLiteral("Target:"), href) ||
      href.isEmpty())
    return;
  // With no selection, the target text is inserted and then selected, from its end back to its
  // start. The style change and SetHyperlink below then apply to that new text.
  if (!rv.SelectionExists()) {
    // Nothing selected: the target itself becomes the link's text.
    QTextCursor c = rv.textCursor();
    const int from = c.position();
    rv.InsertTextW(href);
    c = rv.textCursor();
    c.setPosition(from, QTextCursor::KeepAnchor);
    rv.setTextCursor(c);
  }
  // Linked text is marked as a jump, underlined and coloured pure blue (0, 0, 255) before the
  // target is attached.
  rv.ApplyStyleConversion([](TFontInfo& f) {
    f.Jump = true;
    f.Style |= fsUnderline;
    f.Color = QColor(0, 0, 255);
  });
  rv.SetHyperlink(href);
}

void RemoveHyperlinks(TrvAction&, TRichViewEdit& rv) {
  // Runs that stop being links take the colour of text style 0, not whatever colour they had
  // before becoming links. Runs that are not jumps are left unchanged.
  const QColor normal = rv.Style()->TextStyles[0].Color;
  rv.ApplyStyleConversion([&normal](TFontInfo& f) {
    if (!f.Jump) return;
    f.Jump = false;
    f.Style &= ~fsUnderline;
    f.Color = normal;
  });
  // An empty target detaches the link from the selection.
  rv.SetHyperlink(QString());
}
void UpdateWithSelection(TrvAction& a, TRichViewEdit* rv) {
  // Shared by Remove Hyperlinks and Change Case. It needs an editable editor with a selection.
  a.setEnabled(rv && !rv->isReadOnly() && rv->SelectionExists());
}

void ClearTextFormat(TrvAction&, TRichViewEdit& rv) { rv.ApplyTextStyle(0); }

// Converts one run. wordStart is read and written so a word that spans two differently formatted
// runs is treated as a single word.
QString ChangeCase(const QString& s, TRVCharCase mode, bool& wordStart) {
  QString out;
  for (QChar ch : s) {
    switch (mode) {
      case TRVCharCase::Lower: out += ch.toLower(); break;
      case TRVCharCase::Upper: out += ch.toUpper(); break;
      case TRVCharCase::Toggle: out += ch.isUpper() ? ch.toLower() : ch.toUpper(); break;
      case TRVCharCase::Title: out += wordStart ? ch.toUpper() : ch.toLower(); break;
    }
    // After each character, a new word starts unless the character was a letter, a digit or an
    // apostrophe. Example, Title mode: "it's a" becomes "It's A", because the apostrophe does not
    // start a word.
    wordStart = !ch.isLetterOrNumber() && ch != QLatin1Char('\'');
  }
  return out;
}

void CharCase(TrvAction& a, TRichViewEdit& rv) {
  TRVCharCase mode = TRVCharCase::Lower;
  if (!RVADialogs().ChooseCharCase(a.DialogParent(), mode)) return;
  const QTextCursor sel = rv.textCursor();
  const int from = sel.selectionStart(), to = sel.selectionEnd();
  // Run by run, so every run keeps its format.
  struct TRun { int Pos, Len; QTextCharFormat Format; QString Text; };
  std::vector<TRun> runs;
  // Each fragment is clipped to the selection. Example: a fragment at 10 of length 8 with
  // selection 12–15 gives s=12, e=15 and the text mid(2, 3).
  for (QTextBlock b = rv.document()->findBlock(from); b.isValid() && b.position() < to; b = b.next())
    for (auto fi = b.begin(); !fi.atEnd(); ++fi) {
      const QTextFragment f = fi.fragment();
      const int s = std::max(from, f.position()), e = std::min(to, f.position() + f.length());
      // Picture runs are skipped so their object characters are never rewritten.
      if (s < e && !f.charFormat().isImageFormat())
        runs.push_back({s, e - s, f.charFormat(), f.text().mid(s - f.position(), e - s)});
    }
  // wordStart begins true and carries across all runs, so Title mode capitalises the first letter
  // of the selection.
  bool wordStart = true;
  for (TRun& r : runs) r.Text = ChangeCase(r.Text, mode, wordStart);
  QTextCursor c(rv.document());
  // All replacements form one undo step.
  c.beginEditBlock();
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {  // from the end: positions stay valid
    c.setPosition(it->Pos);
    c.setPosition(it->Pos + it->Len, QTextCursor::KeepAnchor);
    // Each run's text is inserted with its own saved format, so case changes never merge or
    // restyle runs.
    c.insertText(it->Text, it->Format);
  }
  c.endEditBlock();
  rv.InvalidateItems();
}

// The picture at the caret or selected alone: its position, or -1.
int PictureAtCaret(TRichViewEdit& rv) {
  const QTextCursor c = rv.textCursor();
  for (int pos : {c.selectionStart(), c.position() - 1, c.position()}) {
    // characterCount() includes the final paragraph separator, so positions from that one onward
    // are skipped.
    if (pos < 0 || pos >= rv.document()->characterCount() - 1) continue;
    QTextCursor probe(rv.document());
    // A cursor reports the format of the character before its position, so the probe is placed one
    // past pos. The character must also be QChar::ObjectReplacementCharacter for pos to count as a
    // picture.
    probe.setPosition(pos + 1);
    if (probe.charFormat().isImageFormat() && rv.document()->characterAt(pos) == QChar(0xFFFC))
      return pos;
  }
  return -1;
}

void ItemProperties(TrvAction& a, TRichViewEdit& rv) {
  const int pos = PictureAtCaret(rv);
  if (pos < 0) return;
  QTextCursor c(rv.document());
  c.setPosition(pos);
  c.setPosition(pos + 1, QTextCursor::KeepAnchor);
  QTextImageFormat f = c.charFormat().toImageFormat();
  // An unset width or height reads as 0 and is truncated to an int for the dialog.
  QSize size(static_cast<int>(f.width()), static_cast<int>(f.height()));
  if (!RVADialogs().EditPictureSize(a.DialogParent(), size)) return;
  f.setWidth(size.width());
  f.setHeight(size.height());
  // Only the one picture character is selected, so only its size changes; its image name is kept
  // in the format.
  c.setCharFormat(f);
}
void UpdateItemProperties(TrvAction& a, TRichViewEdit* rv) {
  // Runs the picture search on every update, so the action follows the caret.
  a.setEnabled(rv && !rv->isReadOnly() && PictureAtCaret(*rv) >= 0);
}

}  // namespace

// The boolean is true only for Show Special Characters, the single entry whose update handler sets
// a checked state.
const std::vector<TRVActionInfo>& RVMiscActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionShowSpecialCharacters1", "RVE Miscellaneous", "Show Special &Characters", "", "", true, ShowSpecial, UpdateShowSpecial},
      {"rvActionColor1", "RVE Miscellaneous", "Background &Color...", "", "", false, Color, nullptr},
      {"rvActionInsertHyperlink1", "RVE Miscellaneous", "&Hyperlink...", "Ctrl+K", "insert-link", false, InsertHyperlink, nullptr},
      {"rvActionRemoveHyperlinks1", "RVE Miscellaneous", "&Remove Hyperlinks", "", "", false, RemoveHyperlinks, UpdateWithSelection},
      {"rvActionClearTextFormat1", "RVE Miscellaneous", "Clear &Text Formatting", "", "edit-clear", false, ClearTextFormat, nullptr},
      {"rvActionCharCase1", "RVE Miscellaneous", "Change &Case...", "", "", false, CharCase, UpdateWithSelection},
      {"rvActionItemProperties1", "RVE Miscellaneous", "&Object Properties...", "", "", false, ItemProperties, UpdateItemProperties},
  };
  return actions;
}
