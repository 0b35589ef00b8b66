// The "RVE Paragraph", "RVE List" and "RVE BiDi" actions. Paragraph commands change the
// paragraph style of every paragraph the selection touches; lists are Qt's text lists.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"

namespace {

// The amount added to or removed from LeftIndent by one indent step.
constexpr int kIndentStep = 24;

// Changes only the alignment of each paragraph the selection touches and leaves every other
// paragraph setting as it was.
void Align(TRichViewEdit& rv, TRVAlignment a) {
  rv.ApplyParaStyleConversion([a](TParaInfo& p) { p.Alignment = a; });
}
// Enabling is left to RVUpdateEditing. The action is checked when the caret's paragraph has this
// alignment, and unchecked when there is no editor.
void UpdateAlign(TrvAction& a, TRichViewEdit* rv, TRVAlignment how) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && RVACurrentPara(*rv).Alignment == how);
}

void AlignLeft(TrvAction&, TRichViewEdit& rv) { Align(rv, TRVAlignment::rvaLeft); }
void AlignCenter(TrvAction&, TRichViewEdit& rv) { Align(rv, TRVAlignment::rvaCenter); }
void AlignRight(TrvAction&, TRichViewEdit& rv) { Align(rv, TRVAlignment::rvaRight); }
void AlignJustify(TrvAction&, TRichViewEdit& rv) { Align(rv, TRVAlignment::rvaJustify); }
void UpdateLeft(TrvAction& a, TRichViewEdit* rv) { UpdateAlign(a, rv, TRVAlignment::rvaLeft); }
void UpdateCenter(TrvAction& a, TRichViewEdit* rv) { UpdateAlign(a, rv, TRVAlignment::rvaCenter); }
void UpdateRight(TrvAction& a, TRichViewEdit* rv) { UpdateAlign(a, rv, TRVAlignment::rvaRight); }
void UpdateJustify(TrvAction& a, TRichViewEdit* rv) { UpdateAlign(a, rv, TRVAlignment::rvaJustify); }

void IndentInc(TrvAction&, TRichViewEdit& rv) {
  rv.ApplyParaStyleConversion([](TParaInfo& p) { p.LeftIndent += kIndentStep; });
}
void IndentDec(TrvAction&, TRichViewEdit& rv) {
  // The indent never goes below 0. Example: LeftIndent 10 becomes max(0, 10 − 24) = 0.
  rv.ApplyParaStyleConversion([](TParaInfo& p) { p.LeftIndent = std::max(0, p.LeftIndent - kIndentStep); });
}

// LineSpacing is a percentage: the actions set 100, 150 or 200.
void Spacing(TRichViewEdit& rv, int percent) {
  rv.ApplyParaStyleConversion([percent](TParaInfo& p) { p.LineSpacing = percent; });
}
void Spacing100(TrvAction&, TRichViewEdit& rv) { Spacing(rv, 100); }
void Spacing150(TrvAction&, TRichViewEdit& rv) { Spacing(rv, 150); }
void Spacing200(TrvAction&, TRichViewEdit& rv) { Spacing(rv, 200); }
// Checked only on an exact match, so a paragraph with spacing 120 leaves all three spacing actions
// unchecked.
void UpdateSpacing(TrvAction& a, TRichViewEdit* rv, int percent) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && RVACurrentPara(*rv).LineSpacing == percent);
}
void Update100(TrvAction& a, TRichViewEdit* rv) { UpdateSpacing(a, rv, 100); }
void Update150(TrvAction& a, TRichViewEdit* rv) { UpdateSpacing(a, rv, 150); }
void Update200(TrvAction& a, TRichViewEdit* rv) { UpdateSpacing(a, rv, 200); }

// The dialog starts from the caret's paragraph. Its seven edited fields are copied to every
// touched paragraph, while background, NoWrap and BiDiMode stay per paragraph.
void Paragraph(TrvAction& a, TRichViewEdit& rv) {
  TParaInfo edited = RVACurrentPara(rv);
  if (!RVADialogs().EditParagraph(a.DialogParent(), edited)) return;
  rv.ApplyParaStyleConversion([&edited](TParaInfo& p) {
    p.Alignment = edited.Alignment;
    p.LeftIndent = edited.LeftIndent;
    p.RightIndent = edited.RightIndent;
    p.FirstIndent = edited.FirstIndent;
    p.SpaceBefore = edited.SpaceBefore;
    p.SpaceAfter = edited.SpaceAfter;
    p.LineSpacing = edited.LineSpacing;
  });
}

void ParaColor(TrvAction& a, TRichViewEdit& rv) {
  // The dialog opens with the caret paragraph's background, and the chosen colour goes to every
  // touched paragraph.
  QColor color = RVACurrentPara(rv).Background;
  if (!RVADialogs().ChooseColor(a.DialogParent(), a.text().remove(QLatin1Char('&')), color)) return;
  rv.ApplyParaStyleConversion([&color](TParaInfo& p) { p.Background = color; });
}

void WordWrap(TrvAction&, TRichViewEdit& rv) {
  // The new state is decided once from the caret's paragraph and then given to all touched
  // paragraphs. If the caret paragraph wraps, every touched paragraph becomes NoWrap, including
  // ones that already were.
  const bool noWrap = RVACurrentPara(rv).NoWrap;
  rv.ApplyParaStyleConversion([noWrap](TParaInfo& p) { p.NoWrap = !noWrap; });
}
void UpdateWordWrap(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  // Checked means lines wrap in the caret's paragraph.
  a.setChecked(rv && !RVACurrentPara(*rv).NoWrap);
}

void RemovePageBreak(TrvAction&, TRichViewEdit& rv) { rv.RemoveCurrentPageBreak(); }
void UpdateRemovePageBreak(TrvAction& a, TRichViewEdit* rv) {
  // Enabled only when the caret's paragraph has a page break before it.
  a.setEnabled(rv && !rv->isReadOnly() &&
               (rv->textCursor().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
}

// ---- lists ----------------------------------------------------------------------------

int CurrentListStyle(TRichViewEdit& rv) {
  // Qt's list styles are negative and 0 is ListStyleUndefined, so 0 here means the caret is in no
  // list.
  QTextList* list = rv.textCursor().currentList();
  return list ? static_cast<int>(list->format().style()) : 0;
}

// Puts every paragraph of the selection into one list of the style (0: out of lists).
void ApplyList(TRichViewEdit& rv, int style) {
  QTextCursor c = rv.textCursor();
  QTextDocument* doc = rv.document();
  // The paragraphs holding the selection's start and end bound the blocks to move. A caret with no
  // selection gives one block.
  const QTextBlock first = doc->findBlock(c.selectionStart());
  const QTextBlock last = doc->findBlock(c.selectionEnd());
  // Creating the list and moving the blocks form one undo step.
  c.beginEditBlock();
  QTextList* target = nullptr;
  if (style != 0) {
    QTextListFormat lf;
    lf.setStyle(static_cast<QTextListFormat::Style>(style));
    lf.setIndent(1);
    QTextCursor at(first);
    // createList turns the first block into a new list with the chosen style and indent 1, so that
    // block already matches the target and is skipped in the loop.
    target = at.createList(lf);
  }
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    QTextList* current = b.textList();
    if (current != target) {
      // A block in another list is taken out of it first. When leaving lists altogether, its
      // indent is reset to 0.
      if (current) current->remove(b);
      if (target) target->add(b);
      QTextBlockFormat f = b.blockFormat();
      if (!target) f.setIndent(0);
      QTextCursor(b).setBlockFormat(f);
    }
    // The last block is checked after it is handled, so it is included; the loop ends there even
    // though more blocks follow.
    if (b == last) break;
  }
  c.endEditBlock();
  rv.InvalidateItems();
}

void ToggleList(TRichViewEdit& rv, QTextListFormat::Style style) {
  // Pressing the style already in use removes the list. Example: in a bullet list, Bullets gives
  // ApplyList(0); in a numbered list, Bullets builds a new disc list.
  ApplyList(rv, CurrentListStyle(rv) == style ? 0 : style);
}
void Bullets(TrvAction&, TRichViewEdit& rv) { ToggleList(rv, QTextListFormat::ListDisc); }
void Numbering(TrvAction&, TRichViewEdit& rv) { ToggleList(rv, QTextListFormat::ListDecimal); }
void UpdateBullets(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && CurrentListStyle(*rv) == QTextListFormat::ListDisc);
}
void UpdateNumbering(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && CurrentListStyle(*rv) == QTextListFormat::ListDecimal);
}
void ListDialog(TrvAction& a, TRichViewEdit& rv) {
  int style = CurrentListStyle(rv);
  // The dialog starts from the current style. A returned 0 takes the paragraphs out of lists.
  if (RVADialogs().ChooseListStyle(a.DialogParent(), style)) ApplyList(rv, style);
}

// ---- BiDi -----------------------------------------------------------------------------

void ParaDirection(TRichViewEdit& rv, TRVBiDiMode mode) {
  // Sets the direction of each touched paragraph only; the document's default direction is left
  // alone.
  rv.ApplyParaStyleConversion([mode](TParaInfo& p) { p.BiDiMode = mode; });
}
void ParaLTR(TrvAction&, TRichViewEdit& rv) { ParaDirection(rv, TRVBiDiMode::rvbdLeftToRight); }
void ParaRTL(TrvAction&, TRichViewEdit& rv) { ParaDirection(rv, TRVBiDiMode::rvbdRightToLeft); }
void UpdateParaLTR(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && RVACurrentPara(*rv).BiDiMode == TRVBiDiMode::rvbdLeftToRight);
}
void UpdateParaRTL(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && RVACurrentPara(*rv).BiDiMode == TRVBiDiMode::rvbdRightToLeft);
}

// Sets the direction for the whole document through its default text option. The document is then
// marked modified and the viewport repainted directly.
void DocDirection(TRichViewEdit& rv, Qt::LayoutDirection dir) {
  QTextOption option = rv.document()->defaultTextOption();
  option.setTextDirection(dir);
  rv.document()->setDefaultTextOption(option);
  rv.document()->setModified(true);
  rv.viewport()->update();
}
void DocLTR(TrvAction&, TRichViewEdit& rv) { DocDirection(rv, Qt::LeftToRight); }
void DocRTL(TrvAction&, TRichViewEdit& rv) { DocDirection(rv, Qt::RightToLeft); }
void UpdateDocLTR(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && rv->document()->defaultTextOption().textDirection() == Qt::LeftToRight);
}
void UpdateDocRTL(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && rv->document()->defaultTextOption().textDirection() == Qt::RightToLeft);
}

}  // namespace

// Each checkable entry is paired with an update handler that sets the check from the caret's
// paragraph.
const std::vector<TRVActionInfo>& RVParagraphActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionAlignLeft1", "RVE Paragraph", "Align &Left", "Ctrl+L", "format-justify-left", true, AlignLeft, UpdateLeft},
      {"rvActionAlignCenter1", "RVE Paragraph", "&Center", "Ctrl+E", "format-justify-center", true, AlignCenter, UpdateCenter},
      {"rvActionAlignRight1", "RVE Paragraph", "Align &Right", "Ctrl+R", "format-justify-right", true, AlignRight, UpdateRight},
      {"rvActionAlignJustify1", "RVE Paragraph", "&Justify", "Ctrl+J", "format-justify-fill", true, AlignJustify, UpdateJustify},
      {"rvActionIndentInc1", "RVE Paragraph", "&Increase Indent", "", "format-indent-more", false, IndentInc, nullptr},
      {"rvActionIndentDec1", "RVE Paragraph", "&Decrease Indent", "", "format-indent-less", false, IndentDec, nullptr},
      {"rvActionLineSpacing1001", "RVE Paragraph", "Single Line Spacing", "Ctrl+1", "", true, Spacing100, Update100},
      {"rvActionLineSpacing1501", "RVE Paragraph", "1.5 Line Spacing", "Ctrl+5", "", true, Spacing150, Update150},
      {"rvActionLineSpacing2001", "RVE Paragraph", "Double Line Spacing", "Ctrl+2", "", true, Spacing200, Update200},
      {"rvActionParagraph1", "RVE Paragraph", "&Paragraph...", "", "", false, Paragraph, nullptr},
      {"rvActionParaColor1", "RVE Paragraph", "Paragraph &Background...", "", "", false, ParaColor, nullptr},
      {"rvActionWordWrap1", "RVE Paragraph", "&Wrap Lines", "", "", true, WordWrap, UpdateWordWrap},
      {"rvActionRemovePageBreak1", "RVE Paragraph", "Remove Page &Break", "", "", false, RemovePageBreak, UpdateRemovePageBreak},
  };
  return actions;
}

// Bullets and Numbering are checkable and follow the caret's list style; the dialog entry is not
// checkable.
const std::vector<TRVActionInfo>& RVListActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionParaBullets1", "RVE List", "&Bullets", "", "format-list-unordered", true, Bullets, UpdateBullets},
      {"rvActionParaNumbering1", "RVE List", "&Numbering", "", "format-list-ordered", true, Numbering, UpdateNumbering},
      {"rvActionParaList1", "RVE List", "Bullets and &Numbering...", "", "", false, ListDialog, nullptr},
  };
  return actions;
}

// Paragraph entries follow the caret paragraph's BiDiMode; document entries follow the default
// text direction.
const std::vector<TRVActionInfo>& RVBiDiActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionParaLTR1", "RVE BiDi", "&Left to Right Paragraph", "", "format-text-direction-ltr", true, ParaLTR, UpdateParaLTR},
      {"rvActionParaRTL1", "RVE BiDi", "&Right to Left Paragraph", "", "format-text-direction-rtl", true, ParaRTL, UpdateParaRTL},
      {"rvActionDocLTR1", "RVE BiDi", "Left to Right &Document", "", "", true, DocLTR, UpdateDocLTR},
      {"rvActionDocRTL1", "RVE BiDi", "Right to Left D&ocument", "", "", true, DocRTL, UpdateDocRTL},
  };
  return actions;
}
