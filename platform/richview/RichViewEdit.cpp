// The editing commands of TRichViewEdit.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <vector>

#include "platform/richview/RVBuild.h"
#include "platform/richview/RichView.h"

namespace {

// A run of text found by TextPieces. Pos is a document position, Len is a count of characters and
// is always above zero, and Format is the run's character format as it stood when the runs were
// collected.
struct TPiece {
  int Pos, Len;
  QTextCharFormat Format;
};

// The text runs of [from, to), cut at the range's ends; pictures left out.
std::vector<TPiece> TextPieces(QTextDocument* doc, int from, int to) {
  std::vector<TPiece> pieces;
  // Walks every block from the one holding from up to the first block that starts at or after to,
  // and clips each fragment to the range. For example, a fragment at 10 with length 8, taken over
  // [12, 15), gives the piece {12, 3}.
  for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next())
    for (auto fi = b.begin(); !fi.atEnd(); ++fi) {
      const QTextFragment frag = fi.fragment();
      // Image fragments are skipped, so callers that restyle or link text leave pictures as they
      // are.
      if (frag.charFormat().isImageFormat()) continue;
      const int a = std::max(from, frag.position());
      const int e = std::min(to, frag.position() + frag.length());
      // Fragments of the first and last block that lie wholly outside the range give a <= e and
      // are dropped.
      if (a < e) pieces.push_back({a, e - a, frag.charFormat()});
    }
  return pieces;
}

int StyleOf(const QTextFormat& f, int property) {
  // A format without the property counts as style 0.
  return f.hasProperty(property) ? f.property(property).toInt() : 0;
}

// Restyles the selected runs, or sets the style for typed text when nothing is selected.
// newStyle maps a run's style number to the one it gets.
void RestyleSelection(TRichViewEdit& rv, const std::function<int(int)>& newStyle) {
  QTextCursor cur = rv.textCursor();
  if (!cur.hasSelection()) {
    rv.SetCurTextStyleNo(newStyle(rv.CurTextStyleNo()));
    return;
  }
  // All runs are collected before any format changes, so the walk over fragments is finished
  // before setCharFormat starts splitting them.
  const std::vector<TPiece> pieces = TextPieces(rv.document(), cur.selectionStart(), cur.selectionEnd());
  QTextCursor c(rv.document());
  // One edit block makes the whole restyle a single undo step.
  c.beginEditBlock();
  for (const TPiece& p : pieces) {
    // ValidTextStyle is applied both to the stored number and to what newStyle returns, so the
    // index into TextStyles comes from ValidTextStyle on both sides of the conversion.
    const int n = rv.ValidTextStyle(newStyle(rv.ValidTextStyle(StyleOf(p.Format, kRVStyleNoProperty))));
    // Copying the run's own format keeps whatever RVApplyFontInfo does not overwrite.
    QTextCharFormat f = p.Format;
    RVApplyFontInfo(rv.Style()->TextStyles[n], n, f);
    c.setPosition(p.Pos);
    c.setPosition(p.Pos + p.Len, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
  }
  c.endEditBlock();
  rv.InvalidateItems();
}

void RestyleParagraphs(TRichViewEdit& rv, const std::function<int(int)>& newPara) {
  const QTextCursor cur = rv.textCursor();
  QTextDocument* doc = rv.document();
  // With no selection, the start and the end are both the caret, so only the caret's paragraph is
  // restyled.
  const QTextBlock last = doc->findBlock(cur.selectionEnd());
  QTextCursor c(doc);
  c.beginEditBlock();
  for (QTextBlock b = doc->findBlock(cur.selectionStart()); b.isValid(); b = b.next()) {
    QTextBlockFormat f = b.blockFormat();
    const int n = rv.ValidParaStyle(newPara(rv.ValidParaStyle(StyleOf(f, kRVParaNoProperty))));
    RVApplyParaInfo(rv.Style()->ParaStyles[n], n, f);
    c.setPosition(b.position());
    c.setBlockFormat(f);
    // The loop stops after the block that holds the selection's end, or at the end of the
    // document.
    if (b == last) break;
  }
  c.endEditBlock();
  rv.InvalidateItems();
}

}  // namespace

void TRichViewEdit::InsertTextW(const QString& s) {
  // Inserted text takes the current text style, whatever the styles of the text around it.
  const QTextCharFormat f = TextStyleFormat(CurTextStyleNo());
  const QStringList lines = RVSplitLines(RVCleanText(s));
  QTextCursor c = textCursor();
  c.beginEditBlock();
  c.removeSelectedText();
  // Each line after the first starts a new block, so two lines become two paragraphs. The
  // selection is replaced first, inside the same undo step.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) c.insertBlock();
    c.insertText(lines[i], f);
  }
  c.endEditBlock();
  setTextCursor(c);
  InvalidateItems();
}

void TRichViewEdit::InsertPicture(const QString& Name, const QImage& Picture, TRVVAlign VAlign) {
  // The image is stored as a document resource under a fresh name. The caller's Name is kept
  // apart, under kRVPictureNameProperty.
  const QString resource = NewPictureName(QString());
  document()->addResource(QTextDocument::ImageResource, QUrl(resource), Picture);
  QTextImageFormat f;
  f.setName(resource);
  f.setWidth(Picture.width());
  f.setHeight(Picture.height());
  // The three named alignments map to Qt's middle, top and bottom; every other value maps to
  // baseline.
  f.setVerticalAlignment(VAlign == TRVVAlign::rvvaMiddle      ? QTextCharFormat::AlignMiddle
                         : VAlign == TRVVAlign::rvvaAbsTop    ? QTextCharFormat::AlignTop
                         : VAlign == TRVVAlign::rvvaAbsBottom ? QTextCharFormat::AlignBottom
                                                              : QTextCharFormat::AlignBaseline);
  f.setProperty(kRVPictureNameProperty, Name);
  QTextCursor c = textCursor();
  c.insertImage(f);
  setTextCursor(c);
  InvalidateItems();
}

void TRichViewEdit::InsertBreak() {
  QTextCursor c = textCursor();
  c.beginEditBlock();
  // The selection is dropped, not deleted, and the rule goes after the end of the caret's
  // paragraph.
  c.clearSelection();
  c.movePosition(QTextCursor::EndOfBlock);
  QTextBlockFormat hr = ParaStyleFormat(0);
  hr.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                 QTextLength(QTextLength::PercentageLength, 100));
  c.insertBlock(hr, TextStyleFormat(0));
  const QTextBlock hrBlock = c.block();
  // After insertBlock the caret sits in the rule's block. When no paragraph follows it, a new one
  // with the current styles is added so typing goes on below the rule.
  if (!c.movePosition(QTextCursor::NextBlock) || c.block() == hrBlock)
    c.insertBlock(ParaStyleFormat(CurParaStyleNo()), TextStyleFormat(CurTextStyleNo()));
  c.endEditBlock();
  setTextCursor(c);
  InvalidateItems();
}

void TRichViewEdit::InsertPageBreak() {
  QTextCursor c = textCursor();
  c.beginEditBlock();
  c.removeSelectedText();
  // With the caret inside a paragraph, the paragraph is split so the break falls before the text
  // after the caret. For example, a caret after "Hello" in "Hello world" puts " world" on the new
  // page. At a paragraph start, the current block takes the break.
  if (c.positionInBlock() > 0) c.insertBlock();
  QTextBlockFormat f = c.blockFormat();
  f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  c.setBlockFormat(f);
  c.endEditBlock();
  setTextCursor(c);
  InvalidateItems();
}

void TRichViewEdit::RemoveCurrentPageBreak() {
  QTextCursor c = textCursor();
  QTextBlockFormat f = c.blockFormat();
  // Only the caret's block changes. It is set to PageBreak_Auto, which also clears any break-after
  // flag.
  f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
  c.setBlockFormat(f);
  InvalidateItems();
}

TRVTableItemInfo TRichViewEdit::InsertTable(int Rows, int Cols) {
  // Sizes below one return an empty info and leave the document untouched.
  if (Rows < 1 || Cols < 1) return {};
  QTextCursor c = textCursor();
  c.beginEditBlock();
  c.removeSelectedText();
  QTextTableFormat format = RVDefaultTableFormat(*this, CurParaStyleNo());
  RVSetEqualColumnWidths(format, Cols);
  QTextTable* table = c.insertTable(Rows, Cols, format);
  RVPrepareNewCells(*this, table, 0, 0, Rows, Cols);
  c.endEditBlock();
  // The caret is placed only after the edit block closes, in the first cell.
  setTextCursor(table->cellAt(0, 0).firstCursorPosition());
  InvalidateItems();
  return TRVTableItemInfo(this, table);
}

QTextTable* TRichViewEdit::CurrentTable() const { return textCursor().currentTable(); }

void TRichViewEdit::ApplyStyleConversion(const std::function<void(TFontInfo&)>& convert) {
  // Each run's font info is copied and converted, and the index FindOrAddTextStyle returns for it
  // becomes the run's style. Runs that share an old style therefore get the same new one. With no
  // selection, the conversion applies to the style of typed text.
  RestyleSelection(*this, [this, &convert](int old) {
    TFontInfo f = Style()->TextStyles[old];
    convert(f);
    return Style()->FindOrAddTextStyle(f);
  });
}

void TRichViewEdit::ApplyTextStyle(int StyleNo) {
  const int n = ValidTextStyle(StyleNo);
  // Every selected run gets the same style, whatever its old one.
  RestyleSelection(*this, [n](int) { return n; });
}

void TRichViewEdit::ApplyParaStyleConversion(const std::function<void(TParaInfo&)>& convert) {
  RestyleParagraphs(*this, [this, &convert](int old) {
    TParaInfo p = Style()->ParaStyles[old];
    convert(p);
    return Style()->FindOrAddParaStyle(p);
  });
}

void TRichViewEdit::ApplyParaStyle(int ParaNo) {
  const int n = ValidParaStyle(ParaNo);
  RestyleParagraphs(*this, [n](int) { return n; });
}

void TRichViewEdit::SetHyperlink(const QString& Href) {
  const QTextCursor cur = textCursor();
  // Without a selection nothing changes. An empty Href removes the link from the selected text,
  // and pictures are never touched.
  if (!cur.hasSelection()) return;
  QTextCursor c(document());
  c.beginEditBlock();
  for (const TPiece& p : TextPieces(document(), cur.selectionStart(), cur.selectionEnd())) {
    QTextCharFormat f = p.Format;
    if (Href.isEmpty()) {
      f.setAnchor(false);
      f.clearProperty(QTextFormat::AnchorHref);
    } else {
      f.setAnchor(true);
      f.setAnchorHref(Href);
    }
    c.setPosition(p.Pos);
    c.setPosition(p.Pos + p.Len, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
  }
  c.endEditBlock();
  InvalidateItems();
}
