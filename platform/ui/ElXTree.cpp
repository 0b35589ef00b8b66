/*
 * Builds a tree of rows with columns, per-cell controls, HTML text and in-place editing on top of
 * QTreeWidget. TElXTreeItem rows are QTreeWidgetItems of their own item type and are found again
 * through Cast. TElHeaderSection objects mirror the header's columns, hold caption, width and
 * visibility, and are pushed to the header by ApplySection. A private delegate paints and measures
 * each cell, while the tree draws its own branch lines, grid lines and owner-drawn rows. A table
 * of rows in display order gives absolute indexes; it is rebuilt lazily after model changes and
 * extended in place by AddItem. Auto-size sections are refitted on a zero-delay timer.
 */
#include "platform/ui/ElXTree.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/HTMLDocument.h"
#include "platform/ui/VclColors.h"

namespace {

// Pixels between a row's image and its text, and on each side of plain text.
constexpr int kCellPadding = 2;

// Moves the focus before the selection, so a handler of a selection change sees the
// row that is being focused.
class TElSelectionModel : public QItemSelectionModel {
public:
  using QItemSelectionModel::QItemSelectionModel;
  // Example: a click calls this with ClearAndSelect and Rows. The current index moves first,
  // without touching the selection, and select then applies the command, so selectionChanged
  // already sees the new current row.
  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
    QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (command != QItemSelectionModel::NoUpdate)
      select(index, command);
  }
};

class TElHeaderView : public QHeaderView {
public:
  TElHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  // The height the header asks for, set by SetHeaderHeight; sizeHint keeps the width Qt computes.
  int FHeight = 19;
  QSize sizeHint() const override {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(FHeight);
    return size;
  }
};

// Paints and measures the cells: the row's image, HTML or plain text, the cell's control.
class TElXTreeDelegate : public QStyledItemDelegate {
public:
  explicit TElXTreeDelegate(TElXTree* tree) : QStyledItemDelegate(tree), FTree(tree) {}

  // Text is drawn as HTML only when the row allows it and the text itself passes IsHtmlText; any
  // other text in an HTML row is drawn as plain text.
  static bool UsesHtml(const TElXTreeItem* item, const QString& text) {
    return item->IsHTML() && IsHtmlText(text);
  }

  void PrepareDocument(THTMLDocument& document, const QString& text, const QFont& font) const {
    document.setDefaultFont(font);
    document.SetLinkColor(FTree->LinkColor());
    document.SetText(text);
  }

  // The text area of the cell's rect: in the main column, after IndentAdjust and the image.
  QRect TextArea(const TElXTreeItem* item, int section, QRect rect) const {
    // Only the main tree column holds the indent adjustment and the image; every other column uses
    // the whole cell for text.
    if (section != FTree->MainTreeColumn())
      return rect;
    rect.setLeft(rect.left() + item->IndentAdjust());
    const int image = item->ImageIndex();
    // An image index outside the list takes no room, matching paint, which draws nothing for it.
    if (image >= 0 && image < FTree->Images().size())
      rect.setLeft(rect.left() + FTree->Images()[image].deviceIndependentSize().toSize().width() + kCellPadding);
    return rect;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* item = dynamic_cast<TElXTreeItem*>(FTree->itemFromIndex(index));
    if (!item) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const int section = index.column();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text and HasDisplay are removed so the style draws only the background, selection and
    // focus; the text is drawn below by hand.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    if (section == FTree->MainTreeColumn()) {
      const int image = item->ImageIndex();
      if (image >= 0 && image < FTree->Images().size()) {
        const QPixmap& pixmap = FTree->Images()[image];
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(QPoint(option.rect.left() + item->IndentAdjust(),
                                         option.rect.top() + (option.rect.height() - size.height()) / 2),
                                  size),
                            pixmap);
      }
    }
    const QRect area = TextArea(item, section, option.rect);
    const QString text = item->CellText(section);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (!text.isEmpty() && area.width() > 0) {
      painter->save();
      painter->setClipRect(area);
      if (UsesHtml(item, text)) {
        THTMLDocument document;
        PrepareDocument(document, text, option.font);
        // Natural width, widened to the cell so that centred paragraphs centre in it.
        if (document.idealWidth() < area.width())
          document.setTextWidth(area.width());
        const qreal top = area.top() + (area.height() - document.size().height()) / 2;
        document.Paint(*painter, QPointF(area.left(), top), color);
      } else {
        painter->setPen(color);
        // Plain text gets kCellPadding on both sides and is elided at the right when it is longer
        // than that space.
        const QRect textRect = area.adjusted(kCellPadding, 0, -kCellPadding, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
      }
      painter->restore();
    }
    // The control paints last, over the text, in the rect that CellRect gives rather than in
    // option.rect.
    if (TElCellControl* control = item->CellControl(section))
      control->Paint(*painter, FTree->CellRect(item, section), opt);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* item = dynamic_cast<TElXTreeItem*>(FTree->itemFromIndex(index));
    if (!item)
      return QStyledItemDelegate::sizeHint(option, index);
    const int section = index.column();
    const QString text = item->CellText(section);
    int width = 0;
    // A row is at least as high as its tallest text: a larger font than the tree's (the HTML
    // cells' size 14) would lose the parts below its base line.
    int height = FTree->LineHeight();
    if (UsesHtml(item, text)) {
      THTMLDocument document;
      PrepareDocument(document, text, option.font);
      // Adding 1 covers the fraction that the int cast drops from the ideal width.
      width = static_cast<int>(document.idealWidth()) + 1;
      height = std::max(height, static_cast<int>(std::ceil(document.size().height() - 2 * document.documentMargin())));
    } else if (!text.isEmpty()) {
      width = option.fontMetrics.horizontalAdvance(text) + 2 * kCellPadding;
    }
    // With a zero rect, the text area's left edge is the extra width of the main column (indent
    // adjustment plus image and padding), and 0 in any other column.
    width += TextArea(item, section, QRect(0, 0, 0, 0)).left();
    if (auto* button = qobject_cast<TElCellButton*>(item->CellControl(section))) {
      const int glyph = button->Glyph().isNull() ? 0 : button->Glyph().deviceIndependentSize().toSize().width();
      // Example: a 16-pixel glyph and a caption 40 pixels wide need 16 + 40 + 16 = 72 pixels, used
      // when that is more than the text needs.
      width = std::max(width, glyph + QFontMetrics(button->Font()).horizontalAdvance(button->Caption()) + 16);
    } else if (item->CellControl(section)) {
      // Any other kind of cell control gets at least 40 pixels.
      width = std::max(width, 40);
    }
    return QSize(width, height);
  }

private:
  TElXTree* FTree;
};

}  // namespace

// ---------------------------------------------------------------- TElXTreeItem

TElXTreeItem::TElXTreeItem() : QTreeWidgetItem(kItemType) {}

TElXTreeItem::~TElXTreeItem() {
  // Leave the tree while this row is whole, so the tree's handlers never see it half gone.
  if (TElXTree* tree = Tree()) {
    // A child row leaves through its parent; a top-level row is found by index and taken out.
    if (QTreeWidgetItem* owner = parent())
      owner->removeChild(this);
    else if (const int index = tree->indexOfTopLevelItem(this); index >= 0)
      tree->takeTopLevelItem(index);
  }
}

// Null when the row is in no tree, or when its tree is not a TElXTree.
TElXTree* TElXTreeItem::Tree() const { return qobject_cast<TElXTree*>(treeWidget()); }

TElXTreeItem* TElXTreeItem::Parent() const { return TElXTree::Cast(parent()); }

// Counts the links up to the top: a top-level row is level 0 and its children are level 1.
int TElXTreeItem::Level() const {
  int level = 0;
  for (QTreeWidgetItem* p = parent(); p; p = p->parent())
    ++level;
  return level;
}

int TElXTreeItem::AbsoluteIndex() const {
  TElXTree* tree = Tree();
  if (!tree)
    return -1;
  tree->EnsureIndexes();
  // A number stamped under an earlier generation of the table is not trusted, and -1 is returned
  // for it.
  return FIndexGeneration == tree->FGeneration ? FAbsIndex : -1;
}

TElXTreeItem* TElXTreeItem::Children(int index) const { return TElXTree::Cast(child(index)); }

void TElXTreeItem::Expand(bool recursive) {
  TElXTree* tree = Tree();
  // expandRecursively also opens every row below this one; with no tree, or when not recursive,
  // only this row's own flag is set.
  if (recursive && tree)
    tree->expandRecursively(tree->indexFromItem(this));
  else
    setExpanded(true);
}

void TElXTreeItem::Collapse(bool recursive) {
  // Children are closed depth first, before this row.
  if (recursive)
    for (int i = 0; i < childCount(); ++i)
      if (TElXTreeItem* item = Children(i))
        item->Collapse(true);
  setExpanded(false);
}

void TElXTreeItem::SetIsHTML(bool html) {
  FIsHTML = html;
  if (TElXTree* tree = Tree())
    tree->viewport()->update();
}

void TElXTreeItem::SetCellText(int section, const QString& text) {
  setText(section, text);
  if (TElXTree* tree = Tree())
    tree->ScheduleAutoSize();
}

void TElXTreeItem::SetImageIndex(int index) {
  FImageIndex = index;
  // The image sits in the main column, so only that cell is repainted; with no tree, RepaintCell
  // does nothing.
  RepaintCell(Tree() ? Tree()->MainTreeColumn() : 0);
}

void TElXTreeItem::SetDrawStyle(TElDrawStyle style) {
  FDrawStyle = style;
  // Widening the row's rect by the viewport width on both sides covers the whole row, whatever the
  // horizontal scroll.
  if (TElXTree* tree = Tree())
    tree->viewport()->update(tree->visualItemRect(this).adjusted(-tree->viewport()->width(), 0,
                                                                 tree->viewport()->width(), 0));
}

void TElXTreeItem::SetIndentAdjust(int pixels) {
  FIndentAdjust = pixels;
  RepaintCell(Tree() ? Tree()->MainTreeColumn() : 0);
}

// Runs the tree's OnMakeCellControls once, the first time any control of the row is read or set.
// The flag is cleared before the call, so the handler's own SetCellControl calls do not run it
// again. FMakingControls makes those calls skip repainting the cell.
void TElXTreeItem::MakeDeferredControls() const {
  if (!FControlsDeferred)
    return;
  FControlsDeferred = false;
  TElXTree* tree = Tree();
  if (!tree || !tree->OnMakeCellControls)
    return;
  auto* self = const_cast<TElXTreeItem*>(this);
  self->FMakingControls = true;
  tree->OnMakeCellControls(self);
  self->FMakingControls = false;
}

TElCellControl* TElXTreeItem::CellControl(int section) const {
  MakeDeferredControls();
  const auto found = FControls.find(section);
  return found == FControls.end() ? nullptr : found->second.get();
}

void TElXTreeItem::SetCellControl(int section, TElCellControl* control) {
  if (section < 0)
    return;
  MakeDeferredControls();
  if (!control) {
    // Erasing deletes the section's control through its unique_ptr.
    FControls.erase(section);
  } else {
    // The control loses any QObject parent because the row's unique_ptr owns it from here on;
    // replacing a section's control deletes the old one.
    control->setParent(nullptr);
    control->FItem = this;
    control->FSection = section;
    FControls[section].reset(control);
  }
  if (!FMakingControls)
    RepaintCell(section);
}

bool TElXTreeItem::Selected() const {
  // The selection model is ahead of the row's own flag while selection handlers run.
  const TElXTree* tree = Tree();
  return tree ? tree->selectionModel()->isSelected(tree->indexFromItem(const_cast<TElXTreeItem*>(this)))
              : isSelected();
}

bool TElXTreeItem::Focused() const {
  const TElXTree* tree = Tree();
  return tree && tree->currentItem() == this;
}

// The destructor takes the row out of its tree before the row is gone.
void TElXTreeItem::Delete() { delete this; }

void TElXTreeItem::RepaintCell(int section) const {
  if (TElXTree* tree = Tree(); tree && !tree->Updating())
    tree->viewport()->update(tree->CellRect(const_cast<TElXTreeItem*>(this), section));
}

// Used by DeleteSection. Texts from column `from` onward move one column left and the last column
// is cleared. The deleted section's control is dropped, and later controls are renumbered.
// Example: with `from` 1 and controls at 0, 1 and 3, control 0 stays, control 1 is deleted when
// FControls is replaced, and control 3 becomes 2.
void TElXTreeItem::ShiftSectionsLeft(int from) {
  MakeDeferredControls();
  const int count = columnCount();
  for (int c = from; c + 1 < count; ++c)
    setText(c, text(c + 1));
  if (count > from)
    setText(count - 1, QString());
  std::map<int, std::unique_ptr<TElCellControl>> shifted;
  for (auto& [section, control] : FControls) {
    if (section == from)
      continue;
    const int to = section > from ? section - 1 : section;
    control->FSection = to;
    shifted[to] = std::move(control);
  }
  FControls = std::move(shifted);
}

// ------------------------------------------------------------ TElHeaderSection

void TElHeaderSection::SetCaption(const QString& caption) {
  FCaption = caption;
  FTree->ApplySection(this);
}

int TElHeaderSection::Width() const {
  const QHeaderView* header = FTree->header();
  // A hidden section has no size in the header, so the width kept in FWidth is returned for it.
  return header->isSectionHidden(FIndex) ? FWidth : header->sectionSize(FIndex);
}

void TElHeaderSection::SetWidth(int width) {
  // Negative widths become 0. For a hidden section the width is only stored, and ApplySection sets
  // it when the section is shown.
  FWidth = std::max(0, width);
  if (!FTree->header()->isSectionHidden(FIndex))
    FTree->header()->resizeSection(FIndex, FWidth);
}

void TElHeaderSection::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  FTree->ScheduleAutoSize();
}

void TElHeaderSection::SetVisible(bool visible) {
  // Hiding first records the current header size, so showing the section again restores it.
  if (FVisible && !visible)
    FWidth = Width();
  FVisible = visible;
  FTree->ApplySection(this);
}

// -------------------------------------------------------------------- TElXTree

TElXTree::TElXTree(QWidget* parent) : QTreeWidget(parent) {
  // The header view has to be installed before any sections or columns are set up, since
  // SetHeaderHeight casts header() to TElHeaderView.
  auto* header = new TElHeaderView(this);
  setHeader(header);
  QItemSelectionModel* old = selectionModel();
  setSelectionModel(new TElSelectionModel(model(), this));
  // setSelectionModel does not delete the model it replaces, so the old one is deleted here.
  delete old;
  setItemDelegate(new TElXTreeDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setUniformRowHeights(true);
  setEditTriggers(DoubleClicked | EditKeyPressed | SelectedClicked);
  setIndentation(17);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Auto-size sections measure the rows on screen only: a tree of many thousand rows
  // stays quick to fill.
  header->setResizeContentsPrecision(0);
  header->setVisible(false);
  setColumnCount(1);
  headerItem()->setText(0, QString());
  // Both grid line colours start as the colour that VclColorToQColor gives for clBtnFace.
  FHorzDivLinesColor = FVertDivLinesColor = VclColorToQColor(QStringLiteral("clBtnFace"));
  ApplyRootDecoration();

  FEditTimer.setSingleShot(true);
  // A click on a selected cell waits 500 ms before editing; a press within that time stops the
  // timer in mousePressEvent, so a double click does not start a quick edit as well.
  FEditTimer.setInterval(500);
  connect(&FEditTimer, &QTimer::timeout, this, [this] {
    // The edit starts only if the remembered index is still valid when the timer fires.
    if (FPendingEdit.isValid())
      EditItem(Cast(itemFromIndex(FPendingEdit)), FPendingEdit.column());
  });
  FAutoSizeTimer.setSingleShot(true);
  // A zero interval folds every change made in one pass of the event loop into a single fit that
  // runs after them.
  FAutoSizeTimer.setInterval(0);
  connect(&FAutoSizeTimer, &QTimer::timeout, this, &TElXTree::FitAutoSizeSections);
  // Opening a row shows rows the columns were not fitted to.
  connect(this, &QTreeWidget::itemExpanded, this, &TElXTree::ScheduleAutoSize);
  // Rows scrolled into view widen the auto-size sections they do not fit; the sections
  // do not narrow while scrolling.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    // Returning while the timer is active keeps a pending full fit from being turned into a
    // widen-only one.
    if (Updating() || FAutoSizeTimer.isActive())
      return;
    FWidenOnly = true;
    FAutoSizeTimer.start();
  });

  QAbstractItemModel* rows = model();
  connect(rows, &QAbstractItemModel::rowsInserted, this, [this] {
    // During AddItem's append, AddItem extends the table itself, so this insert does not throw the
    // table away.
    if (!FAppending)
      InvalidateIndexes();
  });
  // Any other change to the rows drops the table and bumps the generation.
  connect(rows, &QAbstractItemModel::rowsRemoved, this, &TElXTree::InvalidateIndexes);
  connect(rows, &QAbstractItemModel::rowsMoved, this, &TElXTree::InvalidateIndexes);
  connect(rows, &QAbstractItemModel::modelReset, this, &TElXTree::InvalidateIndexes);
  connect(rows, &QAbstractItemModel::layoutChanged, this, &TElXTree::InvalidateIndexes);
}

TElXTree::~TElXTree() {
  // The in-place editor is a QObject child and is deleted later, by QObject's destructor. With
  // FTree null, its destructor neither reaches back into this tree nor deletes the line edit,
  // which the viewport deletes.
  if (FInplaceEdit) {
    FInplaceEdit->FItem = nullptr;
    FInplaceEdit->FTree = nullptr;
  }
  // Rows going with the tree are no selection change: the handlers' owners may be gone.
  blockSignals(true);
  // Rows are cleared here while the TElXTreeItem destructor can still find this tree.
  clear();
  // QTreeWidget's own destructor resets its model after this part is gone: the model's
  // signals must no longer reach this tree's slots.
  model()->disconnect(this);
}

TElXTreeItem* TElXTree::Cast(QTreeWidgetItem* item) {
  // Checks the item type instead of using dynamic_cast; null and items of any other type give
  // null.
  return item && item->type() == TElXTreeItem::kItemType ? static_cast<TElXTreeItem*>(item) : nullptr;
}

void TElXTree::InvalidateIndexes() {
  FIndexValid = false;
  FIndex.clear();
  // Bumping the generation marks every AbsoluteIndex stamped so far as stale at once.
  ++FGeneration;
}

void TElXTree::EnsureIndexes() const {
  if (FIndexValid)
    return;
  FIndex.clear();
  // Walks the tree depth first in display order with an explicit stack. Children are pushed last
  // first, so the first child pops first. Collapsed rows are numbered too, and a row of another
  // item type is skipped while its children are still numbered. Example: A with children A1 and
  // A2, then B, gives A=0, A1=1, A2=2, B=3.
  std::vector<QTreeWidgetItem*> stack;
  for (int i = topLevelItemCount() - 1; i >= 0; --i)
    stack.push_back(topLevelItem(i));
  while (!stack.empty()) {
    QTreeWidgetItem* next = stack.back();
    stack.pop_back();
    if (TElXTreeItem* item = Cast(next)) {
      item->FAbsIndex = static_cast<int>(FIndex.size());
      item->FIndexGeneration = FGeneration;
      FIndex.push_back(item);
    }
    for (int i = next->childCount() - 1; i >= 0; --i)
      stack.push_back(next->child(i));
  }
  FIndexValid = true;
}

TElXTreeItem* TElXTree::AddItem(TElXTreeItem* parent) {
  // A parent from another tree gives null and adds nothing.
  if (parent && parent->treeWidget() != this)
    return nullptr;
  // The new row is the last in display order when it is a top-level row or a last child
  // of the last row's chain of parents: then the index table only grows.
  bool appends = FIndexValid && (!parent || !FIndex.empty());
  // Walks up from the last row in the table. Example: with the table A, A1, A2, B, a new top-level
  // row or a child of B is appended as 4. A child of A is not appended, since it would come before
  // B, so the insert drops the table.
  if (appends && parent) {
    appends = false;
    for (TElXTreeItem* p = FIndex.back(); p && !appends; p = p->Parent())
      appends = p == parent;
  }
  auto* item = new TElXTreeItem;
  // FAppending tells the rowsInserted handler to keep the table during this one insert.
  FAppending = appends;
  if (parent)
    parent->addChild(item);
  else
    addTopLevelItem(item);
  FAppending = false;
  // FIndexValid is checked again because the insert's signals may have dropped the table.
  if (appends && FIndexValid) {
    item->FAbsIndex = static_cast<int>(FIndex.size());
    item->FIndexGeneration = FGeneration;
    FIndex.push_back(item);
  }
  ScheduleAutoSize();
  return item;
}

int TElXTree::ItemCount() const {
  EnsureIndexes();
  return static_cast<int>(FIndex.size());
}

TElXTreeItem* TElXTree::Item(int absoluteIndex) const {
  EnsureIndexes();
  if (absoluteIndex < 0 || absoluteIndex >= static_cast<int>(FIndex.size()))
    return nullptr;
  return FIndex[absoluteIndex];
}

TElXTreeItem* TElXTree::TopItem(int index) const { return Cast(topLevelItem(index)); }

void TElXTree::DeleteItem(TElXTreeItem* item) {
  // Rows of another tree are ignored; delete runs the row's destructor, which takes the row out of
  // this tree.
  if (item && item->treeWidget() == this)
    delete item;
}

void TElXTree::ClearItems() {
  // An edit in progress ends without writing back before its row goes.
  if (FInplaceEdit && FInplaceEdit->Editing())
    FInplaceEdit->Abort();
  clear();
}

TElXTreeItem* TElXTree::ItemFocused() const { return Cast(currentItem()); }

void TElXTree::SetItemFocused(TElXTreeItem* item) {
  if (!item) {
    setCurrentItem(nullptr);
    clearSelection();
  } else if (item->treeWidget() == this) {
    // The current column is kept; with no current column (-1), column 0 is used.
    setCurrentItem(item, std::max(0, currentColumn()));
  }
}

void TElXTree::SetFocusedSection(int section) {
  if (QTreeWidgetItem* item = currentItem())
    setCurrentItem(item, section);
}

void TElXTree::FullExpand() { expandAll(); }

void TElXTree::FullCollapse() { collapseAll(); }

void TElXTree::BeginUpdate() {
  // Nested calls are counted. Only the outermost pair turns painting off and on, and the closing
  // call schedules one auto-size fit. An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount++ == 0)
    setUpdatesEnabled(false);
}

void TElXTree::EndUpdate() {
  if (FUpdateCount == 0 || --FUpdateCount > 0)
    return;
  setUpdatesEnabled(true);
  ScheduleAutoSize();
  viewport()->update();
}

TElHeaderSection* TElXTree::AddSection() {
  auto section = std::unique_ptr<TElHeaderSection>(new TElHeaderSection(this));
  section->FIndex = SectionCount();
  FSections.push_back(std::move(section));
  // The tree keeps at least one column even when it has no sections.
  setColumnCount(std::max(1, SectionCount()));
  TElHeaderSection* added = FSections.back().get();
  ApplySection(added);
  header()->resizeSection(added->FIndex, added->FWidth);
  return added;
}

TElHeaderSection* TElXTree::Section(int index) const {
  if (index < 0 || index >= SectionCount())
    return nullptr;
  return FSections[index].get();
}

void TElXTree::DeleteSection(int index) {
  if (index < 0 || index >= SectionCount())
    return;
  if (FInplaceEdit && FInplaceEdit->Editing())
    FInplaceEdit->Abort();
  // Widths are read before anything moves, because setColumnCount and ApplySection change header
  // sizes; each remaining section then gets back the width it had.
  std::vector<int> widths;
  for (const auto& section : FSections)
    widths.push_back(section->Width());
  EnsureIndexes();
  // Every row shifts its texts and controls, so each cell stays under its section.
  for (TElXTreeItem* item : FIndex)
    item->ShiftSectionsLeft(index);
  FSections.erase(FSections.begin() + index);
  widths.erase(widths.begin() + index);
  // Clears the header text of the column that setColumnCount is about to drop.
  headerItem()->setText(std::max(0, SectionCount()), QString());
  setColumnCount(std::max(1, SectionCount()));
  for (int i = 0; i < SectionCount(); ++i) {
    FSections[i]->FIndex = i;
    FSections[i]->FWidth = widths[i];
    ApplySection(FSections[i].get());
    if (FSections[i]->FVisible)
      header()->resizeSection(i, widths[i]);
  }
  // With no sections left, column 0 stays, blank and shown.
  if (SectionCount() == 0) {
    headerItem()->setText(0, QString());
    header()->setSectionHidden(0, false);
  }
}

void TElXTree::ApplySection(TElHeaderSection* section) {
  const int index = section->FIndex;
  headerItem()->setText(index, section->FCaption);
  // With columns switched off, only the main tree column is shown.
  const bool shown = section->FVisible && (FShowColumns || index == MainTreeColumn());
  // The header is touched only when the hidden state changes; a newly shown section gets its
  // stored width back.
  if (header()->isSectionHidden(index) == shown) {
    header()->setSectionHidden(index, !shown);
    if (shown)
      header()->resizeSection(index, section->FWidth);
  }
  ScheduleAutoSize();
}

void TElXTree::SetShowColumns(bool show) {
  FShowColumns = show;
  header()->setVisible(show);
  for (const auto& section : FSections)
    ApplySection(section.get());
}

void TElXTree::FitAutoSizeSections() {
  FAutoSizeTimer.stop();
  // Reads and resets the widen-only flag. A full fit resizes each auto-size section to its
  // contents and may narrow it. Widen-only compares the width needed with the current size.
  // Example: needed 120 against a current 100 becomes 120; needed 80 stays 100.
  const bool widenOnly = std::exchange(FWidenOnly, false);
  for (const auto& section : FSections) {
    const int index = section->FIndex;
    if (!section->FAutoSize || header()->isSectionHidden(index))
      continue;
    if (!widenOnly) {
      resizeColumnToContents(index);
      continue;
    }
    const int needed = std::max(sizeHintForColumn(index), header()->sectionSizeHint(index));
    if (needed > header()->sectionSize(index))
      header()->resizeSection(index, needed);
  }
}

void TElXTree::ScheduleAutoSize() {
  // Every scheduled call asks for a full fit and overrides a pending widen-only one. While updates
  // are off, EndUpdate schedules the fit instead.
  FWidenOnly = false;
  if (!Updating())
    FAutoSizeTimer.start();
}

void TElXTree::SetHeaderHeight(int height) {
  FHeaderHeight = height;
  // The cast holds because the constructor installs a TElHeaderView.
  static_cast<TElHeaderView*>(header())->FHeight = height;
  updateGeometries();
}

bool TElXTree::DraggableSections() const { return header()->sectionsMovable(); }

void TElXTree::SetDraggableSections(bool draggable) { header()->setSectionsMovable(draggable); }

void TElXTree::SetStickySections(bool sticky) {
  FStickySections = sticky;
  // Sticky sections make the last section stretch to fill the rest of the width.
  header()->setStretchLastSection(sticky);
}

void TElXTree::SetLineHeight(int height) {
  // The height is at least 1 pixel. The delegate's sizeHint reads LineHeight, so the rows are laid
  // out again.
  FLineHeight = std::max(1, height);
  scheduleDelayedItemsLayout();
}

void TElXTree::ApplyRootDecoration() {
  // Qt's root decoration is on when root lines or root buttons are to be drawn, which gives
  // DrawItemLines an indentation step for top-level rows.
  setRootIsDecorated((FShowRoot && FShowLines) || (FShowButtons && FShowRootButtons));
  viewport()->update();
}

void TElXTree::SetShowRoot(bool show) {
  FShowRoot = show;
  ApplyRootDecoration();
}

void TElXTree::SetShowLines(bool show) {
  FShowLines = show;
  ApplyRootDecoration();
}

void TElXTree::SetShowButtons(bool show) {
  FShowButtons = show;
  ApplyRootDecoration();
}

void TElXTree::SetShowRootButtons(bool show) {
  FShowRootButtons = show;
  ApplyRootDecoration();
}

void TElXTree::SetLinesColor(const QColor& color) {
  FLinesColor = color;
  viewport()->update();
}

void TElXTree::SetPaletteColor(QPalette::ColorRole role, const QColor& color) {
  QPalette p = palette();
  p.setColor(role, color);
  setPalette(p);
}

// Only the Active group's highlight is read and set here; an unfocused tree keeps its inactive
// highlight.
QColor TElXTree::FocusedSelectColor() const { return palette().color(QPalette::Active, QPalette::Highlight); }

void TElXTree::SetFocusedSelectColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Active, QPalette::Highlight, color);
  setPalette(p);
}

QColor TElXTree::StripedOddColor() const { return palette().color(QPalette::AlternateBase); }

void TElXTree::SetStripedOddColor(const QColor& color) { SetPaletteColor(QPalette::AlternateBase, color); }

QColor TElXTree::StripedEvenColor() const { return palette().color(QPalette::Base); }

void TElXTree::SetStripedEvenColor(const QColor& color) { SetPaletteColor(QPalette::Base, color); }

void TElXTree::SetHorizontalLines(bool show) {
  FHorizontalLines = show;
  viewport()->update();
}

void TElXTree::SetVerticalLines(bool show) {
  FVerticalLines = show;
  viewport()->update();
}

void TElXTree::SetHorzDivLinesColor(const QColor& color) {
  FHorzDivLinesColor = color;
  viewport()->update();
}

void TElXTree::SetVertDivLinesColor(const QColor& color) {
  FVertDivLinesColor = color;
  viewport()->update();
}

void TElXTree::SetGutterWidth(int width) {
  // Room at the viewport's left, which updateGeometries applies as a viewport margin.
  FGutterWidth = std::max(0, width);
  updateGeometries();
}

QColor TElXTree::LinkColor() const { return palette().color(QPalette::Link); }

void TElXTree::SetLinkColor(const QColor& color) { SetPaletteColor(QPalette::Link, color); }

void TElXTree::SetImages(const QList<QPixmap>& images) {
  FImages = images;
  viewport()->update();
}

bool TElXTree::EditItem(TElXTreeItem* item, int section) {
  FEditTimer.stop();
  // The order matters: first the editor, the row and an editable, visible section are checked.
  // Then OnTryEdit may veto. Then a running edit is finished with its text kept, and only then
  // does the new edit start.
  if (!FInplaceEdit || !item || item->treeWidget() != this)
    return false;
  const TElHeaderSection* target = Section(section);
  if (!target || !target->Editable() || header()->isSectionHidden(section))
    return false;
  bool allow = true;
  if (OnTryEdit)
    OnTryEdit(item, section, allow);
  if (!allow)
    return false;
  // The persistent index is taken before finishing, because the ending edit's handler may delete
  // this very row.
  const QPersistentModelIndex cell = indexFromItem(item, section);
  if (FInplaceEdit->Editing())
    FInplaceEdit->Finish(true);
  if (!cell.isValid())  // the ending edit's handler removed the row
    return false;
  // The cell becomes current and is scrolled into view before Start reads its rect to place the
  // editor.
  setCurrentItem(item, section);
  scrollToItem(item);
  FInplaceEdit->Start(item, section);
  return true;
}

void TElXTree::EndEdit(bool cancel) {
  if (FInplaceEdit)
    FInplaceEdit->Finish(!cancel);
}

bool TElXTree::IsEditing() const { return FInplaceEdit && FInplaceEdit->Editing(); }

QRect TElXTree::CellRect(TElXTreeItem* item, int section) const {
  // Returns an empty rect for a row of another tree, a bad or hidden section, or a row with no
  // visible rect, such as one under a collapsed parent. The x position comes from the header's
  // viewport position, so it follows horizontal scrolling.
  if (!item || item->treeWidget() != this || section < 0 || section >= columnCount() ||
      header()->isSectionHidden(section))
    return {};
  const QRect row = visualItemRect(item);
  if (row.isEmpty())
    return {};
  return QRect(header()->sectionViewportPosition(section), row.top(), header()->sectionSize(section),
               row.height());
}

QRect TElXTree::ItemTextRect(TElXTreeItem* item, int section) const {
  if (!item || item->treeWidget() != this)
    return {};
  const QRect cell = visualRect(indexFromItem(item, section));
  if (cell.isEmpty())
    return {};
  // The cast holds because the constructor installs the delegate.
  return static_cast<TElXTreeDelegate*>(itemDelegate())->TextArea(item, section, cell);
}

void TElXTree::DrawItemLines(QPainter& painter, TElXTreeItem* item, const QRect& rect) const {
  if (!item || rect.isEmpty())
    return;
  const int indent = indentation();
  // steps counts indentation columns: the level, plus one when the root is decorated. The row's
  // own connector sits in the last of them. Example: indentation 17 at level 1 with the root
  // decorated gives steps 2, and the connector's centre at left + 17 + 8 = 25.
  const int steps = item->Level() + (rootIsDecorated() ? 1 : 0);
  if (steps == 0 || indent <= 0)
    return;
  const int midY = rect.top() + rect.height() / 2;
  auto stepCentre = [&](int step) { return rect.left() + step * indent + indent / 2; };
  painter.save();
  painter.setPen(QPen(FLinesColor, 1, Qt::DotLine));
  if (FShowLines && (item->Level() > 0 || FShowRoot)) {
    const int x = stepCentre(steps - 1);
    QTreeWidgetItem* owner = item->parent();
    const int siblings = owner ? owner->childCount() : topLevelItemCount();
    const int place = owner ? owner->indexOfChild(item) : indexOfTopLevelItem(item);
    const bool first = !owner && place == 0;
    // For the first top-level row the line starts mid-row, and for a last sibling it stops
    // mid-row, making the corner shapes; otherwise it runs the full height of the row.
    painter.drawLine(x, first ? midY : rect.top(), x, place + 1 < siblings ? rect.bottom() : midY);
    painter.drawLine(x, midY, stepCentre(steps - 1) + indent / 2, midY);
    // Ancestors with rows below them carry their line past this row.
    int step = steps - 2;
    // Each ancestor, from the parent upward, owns one step to the left. Its line runs through this
    // row when it has a later sibling; a top-level ancestor draws its line only with ShowRoot.
    for (QTreeWidgetItem* a = owner; a && step >= 0; a = a->parent(), --step) {
      QTreeWidgetItem* above = a->parent();
      const int count = above ? above->childCount() : topLevelItemCount();
      const int at = above ? above->indexOfChild(a) : indexOfTopLevelItem(a);
      if (at + 1 < count && (above || FShowRoot))
        painter.drawLine(stepCentre(step), rect.top(), stepCentre(step), rect.bottom());
    }
  }
  if (FShowButtons && item->childCount() > 0 && (item->Level() > 0 || FShowRootButtons)) {
    const int x = stepCentre(steps - 1);
    // An 8-pixel box centred on the connector always shows a minus, plus a vertical bar while the
    // row is closed.
    const QRect box(x - 4, midY - 4, 8, 8);
    painter.setPen(QPen(FLinesColor, 1));
    painter.fillRect(box, palette().color(QPalette::Base));
    painter.drawRect(box);
    painter.drawLine(box.left() + 2, midY, box.right() - 2, midY);
    if (!item->isExpanded())
      painter.drawLine(x, box.top() + 2, x, box.bottom() - 2);
  }
  painter.restore();
}

void TElXTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  TElXTreeItem* item = Cast(itemFromIndex(index));
  // Owner-drawn rows with a handler are drawn cell by cell by OnCellDraw, each clipped to its
  // cell, with any control painted on top; Qt's own row drawing is skipped for them.
  if (item && item->DrawStyle() == TElDrawStyle::OwnerDraw && OnCellDraw) {
    for (int section = 0; section < columnCount(); ++section) {
      const QRect cell = CellRect(item, section);
      if (cell.isEmpty())
        continue;
      painter->save();
      painter->setClipRect(cell);
      OnCellDraw(item, section, cell, *painter);
      painter->restore();
      if (TElCellControl* control = item->CellControl(section)) {
        QStyleOptionViewItem opt = option;
        opt.rect = cell;
        control->Paint(*painter, cell, opt);
      }
    }
  } else {
    QTreeWidget::drawRow(painter, option, index);
  }
  // Grid lines are drawn over either kind of row: a horizontal line along the bottom, and a
  // vertical line at the right edge of each shown section.
  painter->save();
  if (FHorizontalLines) {
    painter->setPen(FHorzDivLinesColor);
    painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
  }
  if (FVerticalLines) {
    painter->setPen(FVertDivLinesColor);
    for (int section = 0; section < columnCount(); ++section) {
      if (header()->isSectionHidden(section))
        continue;
      const int x = header()->sectionViewportPosition(section) + header()->sectionSize(section) - 1;
      painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
    }
  }
  painter->restore();
}

void TElXTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  TElXTreeItem* item = Cast(itemFromIndex(index));
  if (!item) {
    QTreeWidget::drawBranches(painter, rect, index);
    return;
  }
  // The indentation takes the row's own background, stripe or selection.
  QColor background = palette().color(QPalette::Base);
  if (item->isSelected())
    background = palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
  else if (alternatingRowColors() && rect.height() > 0 &&
           ((rect.top() + verticalOffset()) / rect.height()) % 2 == 1)
    background = palette().color(QPalette::AlternateBase);
  painter->fillRect(rect, background);
  DrawItemLines(*painter, item, rect);
}

bool TElXTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  TElXTreeItem* item = Cast(itemFromIndex(index));
  if (!item)
    return false;
  // A double click or the edit key starts editing at once through EditItem. In quick-edit mode, a
  // click on a selected cell only arms the timer and reports true. Other triggers do not edit.
  switch (trigger) {
    case DoubleClicked:
    case EditKeyPressed:
      return EditItem(item, index.column());
    case SelectedClicked:
      if (!FQuickEditMode || !FInplaceEdit)
        return false;
      FPendingEdit = index;
      FEditTimer.start();
      return true;
    default:
      return false;
  }
}

void TElXTree::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTreeWidget::selectionChanged(selected, deselected);
  // The column 0 indexes of the deselected and then the selected ranges are kept as persistent
  // indexes. A handler that removes rows then leaves the later entries invalid, and they are
  // skipped. Each row raises one ItemSelectedChange, deselected rows first, and
  // AfterSelectionChange is raised once at the end.
  std::vector<QPersistentModelIndex> rows;
  for (const QItemSelection* part : {&deselected, &selected})
    for (const QModelIndex& index : part->indexes())
      if (index.column() == 0)
        rows.emplace_back(index);
  for (const QPersistentModelIndex& row : rows)
    if (TElXTreeItem* item = row.isValid() ? Cast(itemFromIndex(row)) : nullptr)
      emit ItemSelectedChange(item);
  emit AfterSelectionChange();
}

bool TElXTree::ControlAt(const QPoint& pos, TElCellControl*& control, QRect& rect) const {
  const QModelIndex index = indexAt(pos);
  TElXTreeItem* item = Cast(itemFromIndex(index));
  if (!item)
    return false;
  // control and rect are filled for the cell under pos even when the result is false; the result
  // is true only when the cell has a control and pos lies inside the cell.
  control = item->CellControl(index.column());
  rect = CellRect(item, index.column());
  return control && rect.contains(pos);
}

void TElXTree::mousePressEvent(QMouseEvent* event) {
  TElCellControl* control = nullptr;
  QRect rect;
  if (event->button() == Qt::LeftButton && ControlAt(event->position().toPoint(), control, rect)) {
    // The guard notices when focus or current-item handlers delete the control. A control that
    // takes the press receives the release as well; otherwise Qt handles the press as usual.
    QPointer<TElCellControl> guard(control);
    if (focusPolicy() & Qt::ClickFocus)
      setFocus(Qt::MouseFocusReason);
    setCurrentItem(control->Item(), control->Section());
    if (guard && control->MousePress(event->position().toPoint(), rect)) {
      FPressedControl = control;
      event->accept();
      return;
    }
  }
  // Any other press cancels a pending quick edit.
  FEditTimer.stop();
  QTreeWidget::mousePressEvent(event);
}

void TElXTree::mouseReleaseEvent(QMouseEvent* event) {
  // The release goes to the control that took the press, even when the mouse has left its cell;
  // the pointer is cleared before the call.
  if (FPressedControl) {
    TElCellControl* control = FPressedControl;
    FPressedControl = nullptr;
    control->MouseRelease(event->position().toPoint(), CellRect(control->Item(), control->Section()));
    event->accept();
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
}

void TElXTree::mouseDoubleClickEvent(QMouseEvent* event) {
  TElCellControl* control = nullptr;
  QRect rect;
  if (event->button() == Qt::LeftButton && ControlAt(event->position().toPoint(), control, rect)) {
    mousePressEvent(event);  // a quick second click on a control is another click
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void TElXTree::updateGeometries() {
  QTreeWidget::updateGeometries();
  // Qt's layout runs first. The left viewport margin is then set to the gutter width, and the
  // header is placed over the viewport only, not over the gutter. With no gutter and no margin,
  // nothing more is done.
  if (FGutterWidth == 0 && viewportMargins().left() == 0)
    return;
  QMargins margins = viewportMargins();
  if (margins.left() != FGutterWidth) {
    margins.setLeft(FGutterWidth);
    setViewportMargins(margins);
  }
  if (!header()->isHidden()) {
    const QRect area = viewport()->geometry();
    // The header fills the top margin, directly above the viewport's area.
    header()->setGeometry(area.left(), area.top() - margins.top(), area.width(), margins.top());
  }
}

// ---------------------------------------------------------- TElTreeInplaceEdit

TElTreeInplaceEdit::TElTreeInplaceEdit(TElXTree* tree)
    : QObject(tree), FTree(tree), FEditor(new QLineEdit(tree->viewport())) {
  // Each tree has one editor: the previous editor's FTree is set to null, so it no longer reaches
  // the tree and its destructor leaves its line edit alone.
  if (tree->FInplaceEdit)
    tree->FInplaceEdit->FTree = nullptr;
  tree->FInplaceEdit = this;
  FEditor->hide();
  FEditor->installEventFilter(this);
  connect(FEditor, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also fires when the line edit loses focus, for example when Finish hides it;
    // FFinishing stops that from starting a second Finish.
    if (FItem && !FFinishing)
      Finish(true);
  });
  // Keeps the editor over its cell while the view scrolls or a column is resized.
  auto follow = [this] {
    if (FItem && FTree)
      FEditor->setGeometry(FTree->ItemTextRect(FItem, FSection));
  };
  connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
  connect(tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
  connect(tree->header(), &QHeaderView::sectionResized, this, follow);
  // A row that goes away while it is edited ends the edit without writing back.
  QAbstractItemModel* rows = tree->model();
  connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] {
    // FCell becomes invalid when its row is removed, and the edit then ends without writing back;
    // a model reset ends any edit the same way.
    if (FItem && !FCell.isValid())
      Abort();
  });
  connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (FItem)
      Abort();
  });
}

TElTreeInplaceEdit::~TElTreeInplaceEdit() {
  if (FTree) {
    // The line edit is deleted only while this editor is still the tree's editor.
    FTree->FInplaceEdit = nullptr;
    delete FEditor;
  }
}

void TElTreeInplaceEdit::Start(TElXTreeItem* item, int section) {
  FItem = item;
  FSection = section;
  FCell = FTree->indexFromItem(item, section);
  bool defaultConversion = true;
  // OnBeforeOperation may clear defaultConversion to fill the editor itself, or end the edit,
  // which shows here as FItem being null.
  if (OnBeforeOperation)
    OnBeforeOperation(defaultConversion);
  if (!FItem)  // the handler ended the edit itself
    return;
  if (defaultConversion)
    FEditor->setText(item->CellText(section));
  FEditor->setGeometry(FTree->ItemTextRect(item, section));
  FEditor->show();
  FEditor->setFocus();
}

void TElTreeInplaceEdit::Finish(bool accepted) {
  if (!FItem || FFinishing)
    return;
  // OnAfterOperation may clear defaultConversion to store the text itself. The edit state is
  // cleared before SetCellText, so handlers run by the write see no edit in progress. The text is
  // written only when the edit is accepted and the row still exists.
  FFinishing = true;
  bool defaultConversion = true;
  if (OnAfterOperation)
    OnAfterOperation(accepted, defaultConversion);
  TElXTreeItem* item = FItem;
  const int section = FSection;
  const bool rowAlive = FCell.isValid() && item;
  FItem = nullptr;
  FSection = -1;
  if (accepted && defaultConversion && rowAlive)
    item->SetCellText(section, FEditor->text());
  // Focus goes back to the tree only when the editor had it, so a click elsewhere keeps its
  // target.
  const bool hadFocus = FEditor->hasFocus();
  FEditor->hide();
  if (hadFocus && FTree)
    FTree->setFocus();
  FFinishing = false;
}

void TElTreeInplaceEdit::Abort() {
  // Ends the edit without calling handlers or writing back.
  FItem = nullptr;
  FSection = -1;
  FEditor->hide();
}

bool TElTreeInplaceEdit::eventFilter(QObject* watched, QEvent* event) {
  // Escape cancels the edit, and the key is consumed so the tree does not receive it as well;
  // Return ends the edit through editingFinished.
  if (watched == FEditor && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && FItem) {
    Finish(false);
    return true;
  }
  return QObject::eventFilter(watched, event);
}
