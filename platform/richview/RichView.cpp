#include "platform/richview/RichView.h"

#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/richview/RVBuild.h"
#include "platform/richview/RVCodePage.h"

TCustomRichView::TCustomRichView(QWidget* parent)
    : QTextEdit(parent),
      Delimiters(DefaultDelimiters()),
      FOwnStyle(std::make_unique<TRVStyle>()),
      FStyle(FOwnStyle.get()) {
  viewport()->setMouseTracking(true);
  connect(document(), &QTextDocument::contentsChange, this, [this] { InvalidateItems(); });
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] { FPendingTextStyle = -1; });
  // QTextEdit sets the pages' height back to none whenever it lays the document out anew
  // (a resize, a scroll bar that comes or goes); the layout's next steps put it right.
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { KeepPagesFinite(); }, Qt::QueuedConnection);
  Clear();
  KeepPagesFinite();
}

void TCustomRichView::resizeEvent(QResizeEvent* e) {
  QTextEdit::resizeEvent(e);
  KeepPagesFinite();
}

void TCustomRichView::KeepPagesFinite() {
  // Pages without a height end, to Qt's layout, at 2^23 pixels, and a layout step in which
  // a line crosses that point never ends: a taller document would hang the window. Finite
  // pages far taller than any screen keep the layout going, with no break a reader sees.
  constexpr qreal kPageHeight = 1 << 20;
  QTextDocument* doc = document();
  const QSizeF page = doc->pageSize();
  if (page.height() <= 0 || page.height() > kPageHeight)
    doc->setPageSize(QSizeF(page.width(), kPageHeight));
}

namespace {
// Held as a QObject: the editor's own destructor compares with it after the editor part of
// the object is gone, where reading it as a TRichViewEdit would be a bad downcast.
QPointer<QObject>& LastFocused() {
  static QPointer<QObject> editor;
  return editor;
}
}  // namespace

void TCustomRichView::AnnounceDestroying() {
  if (std::exchange(FDestroyingAnnounced, true)) return;
  emit TRVEditorEvents::Instance().Destroying(this);
}

TCustomRichView::~TCustomRichView() {
  AnnounceDestroying();
  if (LastFocused().data() == static_cast<QObject*>(this)) LastFocused().clear();
  if (FStyle != FOwnStyle.get()) FStyle->RemoveUser(this);
  // Nothing may reach the editor while its widget is torn down.
  disconnect(document(), nullptr, this, nullptr);
  disconnect(this, &QTextEdit::cursorPositionChanged, this, nullptr);
}

void TCustomRichView::SetStyle(TRVStyle* style) {
  if (FStyle != FOwnStyle.get()) FStyle->RemoveUser(this);
  FStyle = style ? style : FOwnStyle.get();
  if (FStyle != FOwnStyle.get()) FStyle->AddUser(this);
  Format();
}

void TCustomRichView::StyleDestroyed(TRVStyle* style) {
  if (FStyle == style) FStyle = FOwnStyle.get();
}

TRVEditorEvents& TRVEditorEvents::Instance() {
  // Never destroyed: editors held in static storage still tell of their end at exit.
  static auto* events = new TRVEditorEvents;
  return *events;
}

QString TCustomRichView::DefaultDelimiters() {
  // The space, punctuation, brackets, curly quotes, "-+*=" and the no-break space.
  return QStringLiteral(" .;,:(){}\"/\\<>!?[]\u2018\u2019\u201C\u201D-+*=\u00A0");
}

bool TCustomRichView::IsDelimiter(QChar ch) const {
  // A lone surrogate has no ANSI form and reads as "?", a delimiter.
  return ch.isSurrogate() || Delimiters.contains(ch);
}

TCustomRVData TCustomRichView::RVData() { return TCustomRVData(this, TRVContainerKey{}); }
int TCustomRichView::ItemCount() { return RVData().ItemCount(); }
QString TCustomRichView::GetItemText(int ItemNo) { return RVData().GetItemText(ItemNo); }
int TCustomRichView::GetItemStyle(int ItemNo) { return RVData().GetItemStyle(ItemNo); }
bool TCustomRichView::IsParaStart(int ItemNo) { return RVData().IsParaStart(ItemNo); }

const std::vector<TRVItemSpan>& TCustomRichView::ItemsOf(const TRVContainerKey& key) {
  auto it = FItemCache.find(key);
  if (it == FItemCache.end()) it = FItemCache.emplace(key, RVBuildItems(document(), key)).first;
  return it->second;
}

const QString& TCustomRichView::RawText() {
  if (!FRawText) FRawText = document()->toRawText();
  return *FRawText;
}

int TCustomRichView::ValidTextStyle(int StyleNo) const {
  if (FStyle->TextStyles.Count() == 0) FStyle->TextStyles.Add(TFontInfo());
  return StyleNo >= 0 && StyleNo < FStyle->TextStyles.Count() ? StyleNo : 0;
}

int TCustomRichView::ValidParaStyle(int ParaNo) const {
  if (FStyle->ParaStyles.Count() == 0) FStyle->ParaStyles.Add(TParaInfo());
  return ParaNo >= 0 && ParaNo < FStyle->ParaStyles.Count() ? ParaNo : 0;
}

QTextCharFormat TCustomRichView::TextStyleFormat(int StyleNo) const {
  const int n = ValidTextStyle(StyleNo);
  QTextCharFormat f;
  RVApplyFontInfo(FStyle->TextStyles[n], n, f);
  return f;
}

QTextBlockFormat TCustomRichView::ParaStyleFormat(int ParaNo) const {
  const int n = ValidParaStyle(ParaNo);
  QTextBlockFormat f;
  RVApplyParaInfo(FStyle->ParaStyles[n], n, f);
  return f;
}

QString TCustomRichView::NewPictureName(const QString& hint) {
  return QStringLiteral("rvpic%1:%2").arg(++FPictureCounter).arg(hint);
}

void TCustomRichView::Clear() {
  FPendingTextStyle = -1;
  QTextDocument* doc = document();
  doc->clear();
  QTextCursor c(doc);
  c.setBlockFormat(ParaStyleFormat(0));
  RVSetBlockStyle(c, TextStyleFormat(0), 0);
  c.block().setUserState(kRVPlaceholderState);
  setTextCursor(c);
  setCurrentCharFormat(TextStyleFormat(0));
  doc->clearUndoRedoStacks();
  doc->setModified(false);
  InvalidateItems();
}

void TCustomRichView::AddNLW(const QString& s, int StyleNo, int ParaNo) {
  RVData().AddNLW(s, StyleNo, ParaNo);
}
void TCustomRichView::AddTextNLW(const QString& s, int StyleNo, int FirstParaNo,
                                 int OtherParaNo, bool DefAsSingleParagraph) {
  RVData().AddTextNLW(s, StyleNo, FirstParaNo, OtherParaNo, DefAsSingleParagraph);
}
void TCustomRichView::AddPictureEx(const QString& Name, const QImage& Picture, int ParaNo,
                                   TRVVAlign VAlign) {
  RVData().AddPictureEx(Name, Picture, ParaNo, VAlign);
}
void TCustomRichView::AddBreak() { RVData().AddBreak(); }
TRVTableItemInfo TCustomRichView::AddTable(int Rows, int Cols, int ParaNo) {
  return RVData().AddTable(Rows, Cols, ParaNo);
}

void TCustomRichView::SyncFormats(int from, int to) {
  QTextDocument* doc = document();
  struct TCharFix {
    int Pos, Len;
    QTextCharFormat Format;
  };
  struct TBlockFix {
    int Pos;
    QTextBlockFormat Format;
    QTextCharFormat CharFormat;
    int StyleNo;
  };
  std::vector<TCharFix> charFixes;
  std::vector<TBlockFix> blockFixes;
  auto styleOf = [this](const QTextCharFormat& cf) {
    bool ok = false;
    int n = cf.property(kRVStyleNoProperty).toInt(&ok);
    if (!cf.hasProperty(kRVStyleNoProperty) || !ok || n < 0 || n >= FStyle->TextStyles.Count())
      n = FStyle->FindOrAddTextStyle(RVFontInfoFromFormat(cf, FStyle->TextStyles[ValidTextStyle(0)]));
    return n;
  };
  // A document of a million paragraphs holds a handful of formats: what each one needs is
  // worked out once, by its place in the document's list of formats, in the order the
  // walk meets them (a missing style is added when it is first met).
  const QList<QTextFormat> formats = doc->allFormats();
  struct TWant {
    bool Known = false, Fix = false;
    int StyleNo = 0;
    QTextBlockFormat Block;
    QTextCharFormat Char;
  };
  std::vector<TWant> paras(formats.size()), runs(formats.size()), cellStarts(formats.size());
  auto paraWant = [&](int index) -> const TWant& {
    TWant& w = paras[index];
    if (w.Known) return w;
    const QTextBlockFormat bf = formats[index].toBlockFormat();
    bool ok = false;
    int para = bf.property(kRVParaNoProperty).toInt(&ok);
    if (!bf.hasProperty(kRVParaNoProperty) || !ok || para < 0 || para >= FStyle->ParaStyles.Count())
      para = FStyle->FindOrAddParaStyle(
          RVParaInfoFromFormat(bf, FStyle->ParaStyles[ValidParaStyle(0)]));
    w.Block = bf;
    RVApplyParaInfo(FStyle->ParaStyles[para], para, w.Block);
    w.Fix = w.Block != bf;
    w.Known = true;
    return w;
  };
  // A run's format, or a paragraph's own one (the one its empty text shows in).
  auto runWant = [&](int index) -> const TWant& {
    TWant& w = runs[index];
    if (w.Known) return w;
    const QTextCharFormat cf = formats[index].toCharFormat();
    w.StyleNo = styleOf(cf);
    w.Char = cf;
    RVApplyFontInfo(FStyle->TextStyles[w.StyleNo], w.StyleNo, w.Char);
    w.Fix = w.Char != cf;
    w.Known = true;
    return w;
  };
  // The first paragraph of a cell: its own format is the cell's, which keeps its look and
  // only takes a valid style number.
  auto cellStartWant = [&](int index) -> const TWant& {
    TWant& w = cellStarts[index];
    if (w.Known) return w;
    const QTextCharFormat cf = formats[index].toCharFormat();
    bool ok = false;
    const int n = cf.property(kRVStyleNoProperty).toInt(&ok);
    w.StyleNo = ok && n >= 0 && n < FStyle->TextStyles.Count() ? n : 0;
    w.Char = cf;
    w.Char.setProperty(kRVStyleNoProperty, w.StyleNo);
    w.Fix = w.Char != cf;
    w.Known = true;
    return w;
  };
  const bool frames = !doc->rootFrame()->childFrames().isEmpty();
  const QTextBlock first = doc->findBlock(std::max(0, from));
  const QTextBlock last = doc->findBlock(to);
  for (QTextBlock b = first.isValid() && first.position() <= to ? first : QTextBlock(); b.isValid();
       b = b.next()) {
    const TWant& para = paraWant(b.blockFormatIndex());
    const TWant& own = frames && RVIsCellStart(doc, b) ? cellStartWant(b.charFormatIndex())
                                                       : runWant(b.charFormatIndex());
    if (para.Fix || own.Fix) blockFixes.push_back({b.position(), para.Block, own.Char, own.StyleNo});
    for (auto fi = b.begin(); !fi.atEnd(); ++fi) {
      const QTextFragment frag = fi.fragment();
      const int index = frag.charFormatIndex();
      if (formats[index].isImageFormat()) continue;
      const TWant& run = runWant(index);
      if (run.Fix) charFixes.push_back({frag.position(), frag.length(), run.Char});
    }
    if (b == last) break;
  }
  if (charFixes.empty() && blockFixes.empty()) return;
  QTextCursor c(doc);
  c.beginEditBlock();
  for (const TBlockFix& fix : blockFixes) {
    c.setPosition(fix.Pos);
    c.setBlockFormat(fix.Format);
    RVSetBlockStyle(c, fix.CharFormat, fix.StyleNo);
  }
  for (const TCharFix& fix : charFixes) {
    c.setPosition(fix.Pos);
    c.setPosition(fix.Pos + fix.Len, QTextCursor::KeepAnchor);
    c.setCharFormat(fix.Format);
  }
  c.endEditBlock();
  InvalidateItems();
}

void TCustomRichView::Format() {
  SyncFormats(0, document()->characterCount());
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Base, FStyle->Color);
  viewport()->setPalette(pal);
  viewport()->update();
}

bool TCustomRichView::SelectionExists() const { return textCursor().hasSelection(); }

void TCustomRichView::Deselect() {
  QTextCursor c = textCursor();
  c.clearSelection();
  setTextCursor(c);
}

QString TCustomRichView::GetSelTextW() const {
  QString s = textCursor().selectedText();
  s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  s.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return s;
}

void TCustomRichView::SetSelectionBounds(int StartItemNo, int StartOffs, int EndItemNo,
                                         int EndOffs) {
  RVData().SetSelectionBounds(StartItemNo, StartOffs, EndItemNo, EndOffs);
}

void TCustomRichView::GetSelectionBounds(int& StartItemNo, int& StartOffs, int& EndItemNo,
                                         int& EndOffs, bool Normalize) {
  RVData().GetSelectionBounds(StartItemNo, StartOffs, EndItemNo, EndOffs, Normalize);
}

TCustomRVData TCustomRichView::GetSelectionRVData() {
  return TCustomRVData(this, RVContainerAt(document(), textCursor().selectionStart()));
}

int TCustomRichView::CurItemNo() { return RVData().GetCurrentItemNo(); }
int TCustomRichView::OffsetInCurItem() { return RVData().GetOffsetInCurrentItem(); }

int TCustomRichView::CurTextStyleNo() const {
  if (FPendingTextStyle >= 0) return FPendingTextStyle;
  bool ok = false;
  const int n = textCursor().charFormat().property(kRVStyleNoProperty).toInt(&ok);
  return ok ? ValidTextStyle(n) : 0;
}

void TCustomRichView::SetCurTextStyleNo(int StyleNo) {
  const int n = ValidTextStyle(StyleNo);
  if (SelectionExists()) {
    FPendingTextStyle = n;
  } else {
    FPendingTextStyle = -1;
    setCurrentCharFormat(TextStyleFormat(n));
  }
}

int TCustomRichView::CurParaStyleNo() const {
  bool ok = false;
  const int n = textCursor().blockFormat().property(kRVParaNoProperty).toInt(&ok);
  return ok ? ValidParaStyle(n) : 0;
}

void TCustomRichView::ApplyPendingStyle() {
  const int style = FPendingTextStyle;
  QTextCursor c = textCursor();
  c.beginEditBlock();
  c.removeSelectedText();
  c.setCharFormat(TextStyleFormat(style));
  c.endEditBlock();
  setTextCursor(c);
}

int TCustomRichView::RootItemAt(const QPoint& p) {
  TCustomRVData where;
  int itemNo = -1, offs = 0;
  if (!GetItemAt(p.x(), p.y(), where, itemNo, offs, true)) return -1;
  // Report the item of the document's own list: climb out of cells.
  while (where.IsCell()) {
    itemNo = where.GetTableItemNo();
    where = where.GetParentData();
  }
  return itemNo;
}

void TCustomRichView::mouseMoveEvent(QMouseEvent* e) {
  QTextEdit::mouseMoveEvent(e);
  const QPoint p = e->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, e->modifiers(), p.x(), p.y());
}

void TCustomRichView::mousePressEvent(QMouseEvent* e) {
  QTextEdit::mousePressEvent(e);
  const QPoint p = e->position().toPoint();
  if (OnRVMouseDown) OnRVMouseDown(this, e->button(), e->modifiers(), RootItemAt(p), p.x(), p.y());
}

void TCustomRichView::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  const QPoint p = e->position().toPoint();
  if (OnRVMouseUp) OnRVMouseUp(this, e->button(), e->modifiers(), RootItemAt(p), p.x(), p.y());
}

namespace {

// Moves the caret to the next (or previous) cell of the table it is in, selecting that
// cell's text as a word processor does. False when the caret is in no table.
bool MoveToNeighbourCell(QTextEdit& edit, bool back) {
  QTextCursor c = edit.textCursor();
  QTextTable* table = c.currentTable();
  if (!table) return false;
  const QTextTableCell here = table->cellAt(c);
  const int cols = table->columns();
  const int last = table->rows() * cols - 1;
  for (int i = here.row() * cols + here.column() + (back ? -1 : 1); i >= 0 && i <= last; i += back ? -1 : 1) {
    const QTextTableCell cell = table->cellAt(i / cols, i % cols);
    // Places covered by a merged cell belong to the cell that starts elsewhere.
    if (cell.row() != i / cols || cell.column() != i % cols || cell == here) continue;
    QTextCursor to = cell.lastCursorPosition();
    to.setPosition(cell.firstPosition(), QTextCursor::KeepAnchor);
    edit.setTextCursor(to);
    return true;
  }
  return true;  // at either end of the table: stay, and type no tab
}

}  // namespace

void TCustomRichView::keyPressEvent(QKeyEvent* e) {
  const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
  if (tab && !isReadOnly() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
      MoveToNeighbourCell(*this, e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier))) {
    e->accept();
    return;
  }
  if (FPendingTextStyle >= 0 && !isReadOnly() && !e->text().isEmpty() && e->text()[0].isPrint())
    ApplyPendingStyle();
  QTextEdit::keyPressEvent(e);
}

bool TCustomRichView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip && !FShowHint) return true;
  return QTextEdit::viewportEvent(e);
}

// Only an editor is stored, and its destructor takes it out again.
TRichViewEdit* RVLastFocusedEditor() { return static_cast<TRichViewEdit*>(LastFocused().data()); }

void TCustomRichView::focusInEvent(QFocusEvent* e) {
  if (auto* edit = qobject_cast<TRichViewEdit*>(this)) LastFocused() = edit;
  QTextEdit::focusInEvent(e);
}

void TCustomRichView::insertFromMimeData(const QMimeData* source) {
  // The paste and the styling of what came in are one undo step.
  QTextCursor step(document());
  step.beginEditBlock();
  const int from = textCursor().selectionStart();
  QTextEdit::insertFromMimeData(source);
  SyncFormats(from, textCursor().position());
  step.endEditBlock();
}

void TCustomRichView::contextMenuEvent(QContextMenuEvent* e) {
  if (FPopupMenu) FPopupMenu->exec(e->globalPos());
  e->accept();
}

TRichView::TRichView(QWidget* parent) : TCustomRichView(parent) { setReadOnly(true); }

TRichViewEdit::TRichViewEdit(QWidget* parent) : TCustomRichView(parent) {}

TRichViewEdit::~TRichViewEdit() { AnnounceDestroying(); }

void TRichViewEdit::ResetDocumentFile(const QString& FileName) {
  DocumentFileName = FileName;
  DocumentFileFormat = TRVFileFormat::rvffRVF;
  DocumentIsNew = true;
  DocumentTextFormat = TRVTextFormat();
  DocumentBytes.clear();
  DocumentLoss.clear();
  DocumentLossOnSave.clear();
}
