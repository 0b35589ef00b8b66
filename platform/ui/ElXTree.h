#pragma once
// The tree with cells (TElXTree) over QTreeWidget.
//
// Rows (TElXTreeItem) have one text per header section. An HTML row renders each text
// that begins with "<html>" through the program's HTML layer (HTMLDocument.h: colour
// names such as "clBlue", <font name=... size=...>); other texts show plain. A cell may
// hold a control (ElXTreeCells.h: a button or a progress bar), painted in the cell and
// clicked there; a click on a control first makes its row the focused one.
//
// Absolute indexes count every row of the tree from 0 in display order, collapsed
// children included. Rows added as the last row of the tree keep the index table, so a
// tree filled from top to bottom answers Item(i) without walking it.
//
// Header sections (TElHeaderSection) carry caption, width, auto-size, editable and
// visible; an auto-size section fits its contents when the rows change (at the end of
// an update) and can still be dragged wider. Without ShowColumns only the main column
// shows, and no header.
//
// In-place editing needs an editor bound to the tree (TElTreeInplaceEdit). An edit
// starts on a double click, F2, a click on a cell of the selected row (after
// EditorDelay ms in QuickEditMode) or EditItem, only in an editable section and when
// OnTryEdit allows it. The editor control lives on between edits, so its caret stays
// where the last edit left it until the next BeforeOperation has run.
//
// Rows of DrawStyle OwnerDraw are painted by OnCellDraw, one call per visible cell with
// the whole cell rectangle (in the main column, the indentation included); cell
// controls are painted over them. DrawItemLines draws a row's lines and expand button
// into any rectangle.

#include <QColor>
#include <QList>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/ElXTreeCells.h"

class QLineEdit;
class TElXTree;
class TElTreeInplaceEdit;

enum class TElDrawStyle { Text, OwnerDraw };

class TElXTreeItem : public QTreeWidgetItem {
public:
  static constexpr int kItemType = QTreeWidgetItem::UserType + 0x4558;
  TElXTreeItem();
  ~TElXTreeItem() override;

  TElXTree* Tree() const;
  // Null for a top-level row.
  TElXTreeItem* Parent() const;
  // 0 for a top-level row.
  int Level() const;
  int AbsoluteIndex() const;
  // Number of children, and the child at index (null outside 0..Count-1).
  int Count() const { return childCount(); }
  TElXTreeItem* Children(int index) const;

  bool Expanded() const { return isExpanded(); }
  void SetExpanded(bool expanded) { setExpanded(expanded); }
  void Expand(bool recursive);
  void Collapse(bool recursive);

  bool IsHTML() const { return FIsHTML; }
  void SetIsHTML(bool html);
  QString CellText(int section) const { return text(section); }
  void SetCellText(int section, const QString& text);

  // Index into the tree's Images, drawn before the main column's text; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  TElDrawStyle DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TElDrawStyle style);
  // Extra pixels before the row's text area in the main column.
  int IndentAdjust() const { return FIndentAdjust; }
  void SetIndentAdjust(int pixels);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }
  QVariant Data() const { return FData; }
  void SetData(const QVariant& data) { FData = data; }

  // The control of a cell, null for none.
  TElCellControl* CellControl(int section) const;
  // Puts control (owned by the row from now on) into the cell, replacing and freeing
  // the one there; null empties the cell.
  void SetCellControl(int section, TElCellControl* control);
  // The tree's OnMakeCellControls gives the row its controls when one is first asked for.
  void DeferCellControls() { FControlsDeferred = true; }

  bool Selected() const;
  bool Focused() const;
  // Removes the row and its descendants from the tree and frees them.
  void Delete();

  void RepaintCell(int section) const;

private:
  friend class TElXTree;
  void ShiftSectionsLeft(int from);
  void MakeDeferredControls() const;

  std::map<int, std::unique_ptr<TElCellControl>> FControls;
  bool FIsHTML = false;
  mutable bool FControlsDeferred = false;
  // The deferred controls are being made: their cells need no repaint of their own.
  bool FMakingControls = false;
  int FImageIndex = -1;
  TElDrawStyle FDrawStyle = TElDrawStyle::Text;
  int FIndentAdjust = 0;
  int FTag = 0;
  QVariant FData;
  // Position in the tree's index table while its generation matches the tree's.
  mutable int FAbsIndex = -1;
  mutable unsigned FIndexGeneration = 0;
};

class TElHeaderSection {
public:
  int Index() const { return FIndex; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  // The shown width, or the width it will have when shown again.
  int Width() const;
  void SetWidth(int width);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);
  bool Editable() const { return FEditable; }
  void SetEditable(bool editable) { FEditable = editable; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

private:
  friend class TElXTree;
  explicit TElHeaderSection(TElXTree* tree) : FTree(tree) {}

  TElXTree* FTree;
  int FIndex = 0;
  QString FCaption;
  int FWidth = 100;
  bool FAutoSize = false;
  bool FEditable = false;
  bool FVisible = true;
  int FTag = 0;
};

class TElXTree : public QTreeWidget {
  Q_OBJECT
public:
  explicit TElXTree(QWidget* parent = nullptr);
  ~TElXTree() override;

  // Rows.
  // A new last child of parent, or a new last top-level row when parent is null.
  TElXTreeItem* AddItem(TElXTreeItem* parent);
  int ItemCount() const;
  // The row with that absolute index, null outside 0..ItemCount-1.
  TElXTreeItem* Item(int absoluteIndex) const;
  int TopCount() const { return topLevelItemCount(); }
  TElXTreeItem* TopItem(int index) const;
  void DeleteItem(TElXTreeItem* item);
  void ClearItems();
  TElXTreeItem* ItemFocused() const;
  // Focuses and selects the row (null clears both).
  void SetItemFocused(TElXTreeItem* item);
  // The section of the focused cell.
  int FocusedSection() const { return currentColumn(); }
  void SetFocusedSection(int section);
  void FullExpand();
  void FullCollapse();
  // Updates nest; drawing and auto-sizing wait for the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // Header sections.
  TElHeaderSection* AddSection();
  int SectionCount() const { return static_cast<int>(FSections.size()); }
  // Null outside 0..SectionCount-1.
  TElHeaderSection* Section(int index) const;
  // Removes the section and its cell of every row; later sections move down one.
  void DeleteSection(int index);
  bool ShowColumns() const { return FShowColumns; }
  void SetShowColumns(bool show);
  // Fits every visible auto-size section to its contents now.
  void FitAutoSizeSections();
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int height);
  bool DraggableSections() const;
  void SetDraggableSections(bool draggable);
  // Sections that cannot be dragged narrower than their contents' minimum.
  bool StickySections() const { return FStickySections; }
  void SetStickySections(bool sticky);

  // Look.
  int LineHeight() const { return FLineHeight; }
  void SetLineHeight(int height);
  int ItemIndent() const { return indentation(); }
  void SetItemIndent(int indent) { setIndentation(indent); }
  int MainTreeColumn() const { return treePosition(); }
  void SetMainTreeColumn(int section) { setTreePosition(section); }
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool show);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool show);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool show);
  bool ShowRootButtons() const { return FShowRootButtons; }
  void SetShowRootButtons(bool show);
  QColor LinesColor() const { return FLinesColor; }
  void SetLinesColor(const QColor& color);
  QColor FocusedSelectColor() const;
  void SetFocusedSelectColor(const QColor& color);
  bool StripedItems() const { return alternatingRowColors(); }
  void SetStripedItems(bool striped) { setAlternatingRowColors(striped); }
  // Rows are counted from 0 among the rows shown, so the first row is an even one.
  QColor StripedOddColor() const;
  void SetStripedOddColor(const QColor& color);
  QColor StripedEvenColor() const;
  void SetStripedEvenColor(const QColor& color);
  bool HorizontalLines() const { return FHorizontalLines; }
  void SetHorizontalLines(bool show);
  bool VerticalLines() const { return FVerticalLines; }
  void SetVerticalLines(bool show);
  QColor HorzDivLinesColor() const { return FHorzDivLinesColor; }
  void SetHorzDivLinesColor(const QColor& color);
  QColor VertDivLinesColor() const { return FVertDivLinesColor; }
  void SetVertDivLinesColor(const QColor& color);
  // An empty band left of the rows.
  int GutterWidth() const { return FGutterWidth; }
  void SetGutterWidth(int width);
  QColor LinkColor() const;
  void SetLinkColor(const QColor& color);
  const QList<QPixmap>& Images() const { return FImages; }
  void SetImages(const QList<QPixmap>& images);

  // Editing.
  bool QuickEditMode() const { return FQuickEditMode; }
  void SetQuickEditMode(bool quick) { FQuickEditMode = quick; }
  int EditorDelay() const { return FEditTimer.interval(); }
  void SetEditorDelay(int ms) { FEditTimer.setInterval(ms); }
  TElTreeInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  // Starts the in-place editor on the cell; an edit in progress ends first (accepted).
  // False when the cell may not be edited or no editor is bound.
  bool EditItem(TElXTreeItem* item, int section);
  // Ends the edit in progress, if any.
  void EndEdit(bool cancel);
  bool IsEditing() const;

  // Geometry and drawing.
  // The whole cell, in viewport coordinates (empty when not shown).
  QRect CellRect(TElXTreeItem* item, int section) const;
  // Where the cell's text goes: in the main column, right of the indentation, the
  // row's IndentAdjust and its image.
  QRect ItemTextRect(TElXTreeItem* item, int section) const;
  // Draws the row's connecting lines (ShowLines, in LinesColor) and its expand button
  // (ShowButtons, ShowRootButtons for top-level rows) into rect, which stands for the
  // row's indentation: one ItemIndent step per level, one more when the root shows.
  void DrawItemLines(QPainter& painter, TElXTreeItem* item, const QRect& rect) const;

  // Events.
  // Before an edit starts: set allow to false to refuse it.
  std::function<void(TElXTreeItem* item, int section, bool& allow)> OnTryEdit;
  // Paints a cell of an OwnerDraw row.
  std::function<void(TElXTreeItem* item, int section, const QRect& rect, QPainter& canvas)> OnCellDraw;
  // Makes the cell controls of a row that deferred them, when one is first asked for
  // (painting, a click, CellControl): a tree of many thousand rows then holds controls
  // only for the rows that were shown or used.
  std::function<void(TElXTreeItem* item)> OnMakeCellControls;

signals:
  // For every row whose selection changes, after the focus has moved.
  void ItemSelectedChange(TElXTreeItem* item);
  // Once after each change of the selection.
  void AfterSelectionChange();

protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void updateGeometries() override;

private:
  friend class TElXTreeItem;
  friend class TElHeaderSection;
  friend class TElTreeInplaceEdit;
  static TElXTreeItem* Cast(QTreeWidgetItem* item);
  void InvalidateIndexes();
  void EnsureIndexes() const;
  void ApplySection(TElHeaderSection* section);
  void ApplyRootDecoration();
  void ScheduleAutoSize();
  bool ControlAt(const QPoint& pos, TElCellControl*& control, QRect& rect) const;
  void SetPaletteColor(QPalette::ColorRole role, const QColor& color);

  std::vector<std::unique_ptr<TElHeaderSection>> FSections;
  mutable std::vector<TElXTreeItem*> FIndex;
  mutable bool FIndexValid = true;
  unsigned FGeneration = 1;
  bool FAppending = false;
  int FUpdateCount = 0;
  bool FShowColumns = false;
  int FHeaderHeight = 19;
  bool FStickySections = false;
  int FLineHeight = 19;
  bool FShowRoot = true;
  bool FShowLines = true;
  bool FShowButtons = true;
  bool FShowRootButtons = true;
  QColor FLinesColor{Qt::gray};
  bool FHorizontalLines = false;
  bool FVerticalLines = false;
  QColor FHorzDivLinesColor;
  QColor FVertDivLinesColor;
  int FGutterWidth = 0;
  QList<QPixmap> FImages;
  bool FQuickEditMode = false;
  QTimer FEditTimer;
  QPersistentModelIndex FPendingEdit;
  QTimer FAutoSizeTimer;
  // The next fit only widens sections (a scroll brought other rows into view).
  bool FWidenOnly = false;
  TElTreeInplaceEdit* FInplaceEdit = nullptr;
  QPointer<TElCellControl> FPressedControl;
};

// The text editor of a tree's cells. BeforeOperation runs as an edit starts, before the
// editor takes the cell's text (with DefaultConversion on; a handler that switches it
// off fills the editor itself). AfterOperation runs as the edit ends, Accepted true on
// Enter or leaving the editor and false on Escape; the cell takes the editor's text
// when both Accepted and DefaultConversion are still on after it.
class TElTreeInplaceEdit : public QObject {
  Q_OBJECT
public:
  explicit TElTreeInplaceEdit(TElXTree* tree);
  ~TElTreeInplaceEdit() override;

  TElXTree* Tree() const { return FTree; }
  // The editor control: text, caret (cursorPosition), selection, key events.
  QLineEdit* Editor() const { return FEditor; }
  bool Editing() const { return FItem != nullptr; }
  // The cell being edited (null and -1 between edits).
  TElXTreeItem* Item() const { return FItem; }
  int Section() const { return FSection; }

  std::function<void(bool& defaultConversion)> OnBeforeOperation;
  std::function<void(bool& accepted, bool& defaultConversion)> OnAfterOperation;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class TElXTree;
  void Start(TElXTreeItem* item, int section);
  void Finish(bool accepted);
  // Ends the edit without events, for a row that is going away.
  void Abort();

  TElXTree* FTree;
  QLineEdit* FEditor;
  TElXTreeItem* FItem = nullptr;
  int FSection = -1;
  QPersistentModelIndex FCell;
  bool FFinishing = false;
};
