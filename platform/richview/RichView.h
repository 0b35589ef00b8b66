#pragma once
// The rich-text editor layer over QTextEdit: TRichView (a read-only viewer) and
// TRichViewEdit (the editor), with a style sheet (TRVStyle), items read from the
// QTextDocument (RVData.h), word selection at a point, forward search and the document
// formats (plain text, HTML export, the .rvf format of RVFormat.h).
//
// The text is UTF-16 throughout. A text style's Unicode flag and charset say how the
// text is saved as ANSI text and which code page it belongs to; they never change the
// text held in the document, so switching a style between ANSI and Unicode loses nothing.
//
// Coordinates X, Y are client coordinates of the text area (the viewport).
// Everything runs on the GUI thread.

#include <QMenu>
#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/richview/RVData.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTextFormat.h"

class TStream;

// Options of SearchText; without rvseoDown the search goes upwards.
enum TRVESearchOption : unsigned { rvseoMatchCase = 1, rvseoDown = 2, rvseoWholeWord = 4 };

class TCustomRichView : public QTextEdit, private TRVStyleUser {
  Q_OBJECT

public:
  explicit TCustomRichView(QWidget* parent = nullptr);
  ~TCustomRichView() override;

  // The style sheet; an editor without one set uses a default sheet of its own.
  // REQUIRES: a style set here outlives the editor or is replaced before it dies.
  TRVStyle* Style() const { return FStyle; }
  void SetStyle(TRVStyle* style);

  // The characters that end words: by default the 27 of DefaultDelimiters().
  QString Delimiters;
  static QString DefaultDelimiters();
  bool IsDelimiter(QChar ch) const;

  // The document's own item list, and shortcuts to it.
  TCustomRVData RVData();
  int ItemCount();
  QString GetItemText(int ItemNo);
  int GetItemStyle(int ItemNo);
  bool IsParaStart(int ItemNo);
  // Cells are edited in place, so the editor is its own top-level editor.
  TCustomRichView* TopLevelEditor() { return this; }

  // Empties the document (styles stay); the caret goes to the start in style 0.
  void Clear();
  // Building at the end of the document; see TCustomRVData.
  void AddNLW(const QString& s, int StyleNo, int ParaNo);
  void AddTextNLW(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo,
                  bool DefAsSingleParagraph = false);
  void AddPictureEx(const QString& Name, const QImage& Picture, int ParaNo, TRVVAlign VAlign);
  void AddBreak();
  TRVTableItemInfo AddTable(int Rows, int Cols, int ParaNo);

  // Plain text files, added at the end of the document, each line a paragraph
  // (AsSingleParagraph: soft line breaks in one paragraph). LoadTextW reads UTF-16LE
  // and drops a leading byte-order mark; LoadText reads ANSI text in CodePage (0: the
  // code page of StyleNo). False when the file cannot be read or is too large.
  bool LoadText(const QString& FileName, int StyleNo, int ParaNo, bool AsSingleParagraph,
                unsigned CodePage = 0);
  bool LoadTextW(const QString& FileName, int StyleNo, int ParaNo, bool AsSingleParagraph);
  // Paragraphs joined by CR LF; table cells give a line per paragraph. SaveText
  // converts every text item with the code page of its text style (CodePage 0) or with
  // CodePage; SaveTextW writes UTF-16LE without a byte-order mark.
  bool SaveText(const QString& FileName, unsigned CodePage = 0);
  bool SaveTextW(const QString& FileName);
  QString GetDocumentText();
  // The .rvf format (RVFormat.h). Loading replaces the document and the style sheet.
  bool LoadRVF(const QString& FileName);
  bool LoadRVFFromStream(TStream& Stream);
  bool SaveRVF(const QString& FileName);
  bool SaveRVFToStream(TStream& Stream);
  // An HTML page with the pictures embedded.
  bool SaveHTML(const QString& FileName, const QString& Title);
  // Why the last of the file members above failed, in the system's words.
  QString LastFileError() const { return FLastFileError; }
  void SetLastFileError(const QString& reason) { FLastFileError = reason; }

  // Called while a large text is added (percent 0 to 100, 100 last); the caller may show
  // it. The busy cursor shows meanwhile.
  std::function<void(int percent)> OnProgress;

  // Brings the text in line with the style sheet (after styles changed) and lays the
  // document out again.
  void Format();
  void Reformat() { Format(); }

  bool SelectionExists() const;
  void Deselect();
  QString GetSelTextW() const;
  // Selection in the document's own item list; see TCustomRVData.
  void SetSelectionBounds(int StartItemNo, int StartOffs, int EndItemNo, int EndOffs);
  void GetSelectionBounds(int& StartItemNo, int& StartOffs, int& EndItemNo, int& EndOffs,
                          bool Normalize);
  // The item list that holds the start of the selection (a table cell when the caret is
  // in one), the place where an editor of that cell would hold its selection.
  TCustomRVData GetSelectionRVData();
  // The caret's item in the document's own list (the table item when the caret is in a
  // cell) and its offset there.
  int CurItemNo();
  int OffsetInCurItem();

  // Selects the word under the point: the run of non-delimiters of one text item around
  // the character there. Over anything else the selection is removed and the caret put
  // at the nearest position. Returns whether a word was selected.
  bool SelectWordAt(int X, int Y);
  // The item and offset at the point; with Strict only when a character is under it.
  bool GetItemAt(int X, int Y, TCustomRVData& Data, int& ItemNo, int& OffsetInItem,
                 bool Strict);
  // Searches from the caret (not from the end of the selection). A hit is selected with
  // the caret at its end and scrolled into view; a miss changes nothing.
  bool SearchTextW(const QString& s, unsigned Options);
  // The same for ANSI text in CodePage (0: the style sheet's DefCodePage).
  bool SearchText(const QByteArray& s, unsigned Options, unsigned CodePage = 0);

  // The text style for typed text. Setting it never restyles the selected text; the new
  // style holds until the caret or selection moves.
  int CurTextStyleNo() const;
  void SetCurTextStyleNo(int StyleNo);
  int CurParaStyleNo() const;

  // The menu the editor opens on a right click; none: no menu.
  QMenu* PopupMenu() const { return FPopupMenu.data(); }
  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

  // Whether the editor shows tooltips.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool on) { FShowHint = on; }

  std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
  // ItemNo: the item of the document's own list under the pointer, -1 for none.
  std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                     int ItemNo, int X, int Y)>
      OnRVMouseDown;
  std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                     int ItemNo, int X, int Y)>
      OnRVMouseUp;

  // The layer's own plumbing (used by TCustomRVData and the file formats).
  const std::vector<TRVItemSpan>& ItemsOf(const TRVContainerKey& key);
  void InvalidateItems() {
    FItemCache.clear();
    FRawText.reset();
  }
  // The document's characters, each at its position, kept until the document changes.
  const QString& RawText();
  int ValidTextStyle(int StyleNo) const;
  int ValidParaStyle(int ParaNo) const;
  QTextCharFormat TextStyleFormat(int StyleNo) const;
  QTextBlockFormat ParaStyleFormat(int ParaNo) const;
  // Gives every run and paragraph in [from, to] a valid style number: a run with none
  // gets the style that shows it (appended when missing); a run with one is redrawn in
  // its style.
  void SyncFormats(int from, int to);
  // A new unique resource name for a picture.
  QString NewPictureName(const QString& hint);

protected:
  // Tells the listeners of TRVEditorEvents that this editor goes, once. The most derived
  // destructor calls it, so that listeners holding the editor by its own type still see it
  // whole; the base destructor calls it for the rest.
  void AnnounceDestroying();
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  bool FDestroyingAnnounced = false;
  void KeepPagesFinite();
  void StyleDestroyed(TRVStyle* style) override;
  int RootItemAt(const QPoint& p);
  void ApplyPendingStyle();

  std::unique_ptr<TRVStyle> FOwnStyle;
  TRVStyle* FStyle = nullptr;
  std::map<TRVContainerKey, std::vector<TRVItemSpan>> FItemCache;
  std::optional<QString> FRawText;
  bool FShowHint = true;
  QPointer<QMenu> FPopupMenu;
  int FPendingTextStyle = -1;
  int FPictureCounter = 0;
  QString FLastFileError;
};

// A read-only viewer.
class TRichView : public TCustomRichView {
  Q_OBJECT

public:
  explicit TRichView(QWidget* parent = nullptr);
};

// The document formats the editor actions open and save.
enum class TRVFileFormat { rvffRVF, rvffTextAnsi, rvffTextUnicode, rvffHTML };

class TRichViewEdit;
// The editor that had the keyboard focus last (null when none or destroyed).
TRichViewEdit* RVLastFocusedEditor();

// Tells that an editor is being destroyed, before its widget goes: whoever holds on to
// it (the editor actions) lets go, as it must not be used from then on.
class TRVEditorEvents : public QObject {
  Q_OBJECT

public:
  static TRVEditorEvents& Instance();

signals:
  void Destroying(TCustomRichView* editor);
};

// The editor. Editing commands act at the caret or on the selection, as one undo step.
class TRichViewEdit : public TCustomRichView {
  Q_OBJECT

public:
  explicit TRichViewEdit(QWidget* parent = nullptr);
  ~TRichViewEdit() override;

  // Replaces the selection with s in the current text style; line breaks start
  // paragraphs.
  void InsertTextW(const QString& s);
  void InsertPicture(const QString& Name, const QImage& Picture, TRVVAlign VAlign);
  // A horizontal line in a paragraph of its own after the caret's paragraph.
  void InsertBreak();
  // Starts a new paragraph at the caret that begins on a new page.
  void InsertPageBreak();
  void RemoveCurrentPageBreak();
  TRVTableItemInfo InsertTable(int Rows, int Cols);
  // The table at the caret (innermost), or null.
  QTextTable* CurrentTable() const;

  // Changes the text style of the selection (every run through convert on a copy of its
  // style; equal results share a style) or, with nothing selected, the style for typed
  // text.
  void ApplyStyleConversion(const std::function<void(TFontInfo&)>& convert);
  void ApplyTextStyle(int StyleNo);
  // Changes the paragraph style of every paragraph the selection touches.
  void ApplyParaStyleConversion(const std::function<void(TParaInfo&)>& convert);
  void ApplyParaStyle(int ParaNo);
  // Sets the hyperlink target of the selected text (empty removes it).
  void SetHyperlink(const QString& Href);

  // The file the document was loaded from or saved to, kept by the file actions.
  QString DocumentFileName;
  TRVFileFormat DocumentFileFormat = TRVFileFormat::rvffRVF;
  bool DocumentIsNew = true;
  // A text document's encoding and line ends, decided when it loaded; Save keeps them.
  TRVTextFormat DocumentTextFormat;
  // The file's bytes as loaded or last saved: an unedited document saves them unchanged.
  QByteArray DocumentBytes;
  // What of those bytes the text does not show, and what a Save of the text as shown
  // writes in their place (RVDecodeText); empty: all of it shows.
  QString DocumentLoss;
  QString DocumentLossOnSave;
  // Forgets the file: a new document, not saved yet.
  void ResetDocumentFile(const QString& FileName);
};
