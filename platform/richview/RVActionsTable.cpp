// The "RVE Table" actions: insert a table, insert and delete rows and columns, merge and
// split cells, select parts, vertical alignment, properties, grid and cell borders.
#include <QTextCursor>
#include <QTextTable>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"
#include "platform/richview/RVBuild.h"

namespace {

// Enabled only when the editor is editable and the caret is inside a table.
void UpdateInTable(TrvAction& a, TRichViewEdit* rv) {
  a.setEnabled(rv && !rv->isReadOnly() && rv->CurrentTable());
}

void InsertTable(TrvAction& a, TRichViewEdit& rv) {
  // The dialog opens at 2 by 2. A cancelled dialog inserts nothing.
  int rows = 2, cols = 2;
  if (RVADialogs().AskTableSize(a.DialogParent(), rows, cols)) rv.InsertTable(rows, cols);
}

// Inserts as many rows as the cell range spans, above its first row or below its last. Example:
// Row=2, Rows=2, below gives at=4 and two new rows; RVPrepareNewCells then runs over every column
// of them.
void InsertRows(TRichViewEdit& rv, bool below) {
  TRVACellRange r;
  if (!RVACellRange(rv, r)) return;
  const int at = below ? r.Row + r.Rows : r.Row;
  r.Table->insertRows(at, r.Rows);
  RVPrepareNewCells(rv, r.Table, at, 0, r.Rows, r.Table->columns());
  rv.InvalidateItems();
}

// Inserts as many columns as the range spans, left of its first column or right of its last. The
// new columns are widened first, then their cells in every row are prepared.
void InsertCols(TRichViewEdit& rv, bool right) {
  TRVACellRange r;
  if (!RVACellRange(rv, r)) return;
  const int at = right ? r.Col + r.Cols : r.Col;
  r.Table->insertColumns(at, r.Cols);
  RVWidenNewColumns(r.Table, at, r.Cols);
  RVPrepareNewCells(rv, r.Table, 0, at, r.Table->rows(), r.Cols);
  rv.InvalidateItems();
}

void RowsAbove(TrvAction&, TRichViewEdit& rv) { InsertRows(rv, false); }
void RowsBelow(TrvAction&, TRichViewEdit& rv) { InsertRows(rv, true); }
void ColLeft(TrvAction&, TRichViewEdit& rv) { InsertCols(rv, false); }
void ColRight(TrvAction&, TRichViewEdit& rv) { InsertCols(rv, true); }

void DeleteRows(TrvAction&, TRichViewEdit& rv) {
  TRVACellRange r;
  // As many rows as the range spans are removed, starting at its first row.
  if (RVACellRange(rv, r)) r.Table->removeRows(r.Row, r.Rows);  // the last row takes the table
  // Items are invalidated even when no cell range was found.
  rv.InvalidateItems();
}

void DeleteCols(TrvAction&, TRichViewEdit& rv) {
  TRVACellRange r;
  if (RVACellRange(rv, r)) r.Table->removeColumns(r.Col, r.Cols);
  rv.InvalidateItems();
}

void DeleteTable(TrvAction&, TRichViewEdit& rv) {
  // Removing all rows removes the table itself from the document.
  if (QTextTable* t = rv.CurrentTable()) t->removeRows(0, t->rows());
  rv.InvalidateItems();
}

void Merge(TrvAction&, TRichViewEdit& rv) {
  // mergeCells takes the cursor's cell selection. The update handler enables this only when a
  // multi-cell selection exists.
  if (QTextTable* t = rv.CurrentTable()) t->mergeCells(rv.textCursor());
  rv.InvalidateItems();
}
void UpdateMerge(TrvAction& a, TRichViewEdit* rv) {
  a.setEnabled(rv && !rv->isReadOnly() && rv->CurrentTable() && rv->textCursor().hasComplexSelection());
}

void Split(TrvAction&, TRichViewEdit& rv) {
  TRVACellRange r;
  // Splits the cell at the range's top-left back into single cells.
  if (RVACellRange(rv, r)) r.Table->splitCell(r.Row, r.Col, 1, 1);
  rv.InvalidateItems();
}
void UpdateSplit(TrvAction& a, TRichViewEdit* rv) {
  TRVACellRange r;
  // Enabled without a multi-cell selection and only when the range spans more than one row or
  // column.
  a.setEnabled(rv && !rv->isReadOnly() && RVACellRange(*rv, r) && !rv->textCursor().hasComplexSelection() &&
               (r.Rows > 1 || r.Cols > 1));
}

// Selects the cells from (row, col) to (lastRow, lastCol).
void SelectCells(TRichViewEdit& rv, QTextTable* t, int row, int col, int lastRow, int lastCol) {
  QTextCursor c(rv.document());
  c.setPosition(t->cellAt(row, col).firstPosition());
  c.setPosition(t->cellAt(lastRow, lastCol).lastPosition(), QTextCursor::KeepAnchor);
  rv.setTextCursor(c);
}

void SelectTable(TrvAction&, TRichViewEdit& rv) {
  if (QTextTable* t = rv.CurrentTable()) SelectCells(rv, t, 0, 0, t->rows() - 1, t->columns() - 1);
}
void SelectRows(TrvAction&, TRichViewEdit& rv) {
  TRVACellRange r;
  // The range's rows across the full table width.
  if (RVACellRange(rv, r)) SelectCells(rv, r.Table, r.Row, 0, r.Row + r.Rows - 1, r.Table->columns() - 1);
}
void SelectCols(TrvAction&, TRichViewEdit& rv) {
  TRVACellRange r;
  // The range's columns across the full table height.
  if (RVACellRange(rv, r)) SelectCells(rv, r.Table, 0, r.Col, r.Table->rows() - 1, r.Col + r.Cols - 1);
}
void SelectCell(TrvAction&, TRichViewEdit& rv) {
  TRVACellRange r;
  if (!RVACellRange(rv, r)) return;
  QTextCursor c(rv.document());
  // Selects the contents of the cell holding the caret, not the whole range.
  const QTextTableCell cell = r.Table->cellAt(rv.textCursor());
  c.setPosition(cell.firstPosition());
  c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  rv.setTextCursor(c);
}

// Changes the format of every cell of the range.
void EachCell(TRichViewEdit& rv, const std::function<void(QTextTableCellFormat&)>& change) {
  TRVACellRange r;
  if (!RVACellRange(rv, r)) return;
  QTextCursor block(rv.document());
  // All cell changes form one undo step.
  block.beginEditBlock();
  for (int i = r.Row; i < r.Row + r.Rows; ++i)
    for (int j = r.Col; j < r.Col + r.Cols; ++j) {
      QTextTableCell cell = r.Table->cellAt(i, j);
      // A position covered by a merged cell whose top-left lies elsewhere is skipped, so each
      // merged cell changes once. Example: cellAt(1, 2) inside a cell starting at (1, 1) reports
      // column 1 and is skipped.
      if (cell.row() != i || cell.column() != j) continue;
      QTextTableCellFormat f = cell.format().toTableCellFormat();
      change(f);
      cell.setFormat(f);
    }
  block.endEditBlock();
}

// how: 0 clears the property back to the default, 1 is top, 2 is middle, and any other value is
// bottom.
void VAlign(TRichViewEdit& rv, int how) {
  EachCell(rv, [how](QTextTableCellFormat& f) {
    if (how == 0)
      f.clearProperty(QTextFormat::TextVerticalAlignment);
    else
      f.setVerticalAlignment(how == 1 ? QTextCharFormat::AlignTop
                             : how == 2 ? QTextCharFormat::AlignMiddle
                                        : QTextCharFormat::AlignBottom);
  });
}
void VAlignTop(TrvAction&, TRichViewEdit& rv) { VAlign(rv, 1); }
void VAlignMiddle(TrvAction&, TRichViewEdit& rv) { VAlign(rv, 2); }
void VAlignBottom(TrvAction&, TRichViewEdit& rv) { VAlign(rv, 3); }
void VAlignDefault(TrvAction&, TRichViewEdit& rv) { VAlign(rv, 0); }

void Properties(TrvAction& a, TRichViewEdit& rv) {
  QTextTable* t = rv.CurrentTable();
  if (!t) return;
  QTextTableFormat f = t->format();
  TRVTableProperties p;
  p.Border = f.border();
  p.Padding = f.cellPadding();
  p.Spacing = f.cellSpacing();
  // Only a percentage width reaches the dialog; fixed or variable widths show as 0.
  p.WidthPercent = f.width().type() == QTextLength::PercentageLength ? static_cast<int>(f.width().rawValue()) : 0;
  // An unset background is passed as an invalid QColor.
  p.Background = f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor();
  if (!RVADialogs().EditTable(a.DialogParent(), p)) return;
  f.setBorder(p.Border);
  f.setCellPadding(p.Padding);
  f.setCellSpacing(p.Spacing);
  // A width of 0 or less makes the table width variable again.
  f.setWidth(p.WidthPercent > 0 ? QTextLength(QTextLength::PercentageLength, p.WidthPercent) : QTextLength());
  // An invalid colour from the dialog removes the background.
  if (p.Background.isValid())
    f.setBackground(p.Background);
  else
    f.clearBackground();
  t->setFormat(f);
}

void Grid(TrvAction&, TRichViewEdit& rv) {
  QTextTable* t = rv.CurrentTable();
  if (!t) return;
  QTextTableFormat f = t->format();
  // Toggles between no border and a border of 1. Example: border 2 becomes 0, and border 0 becomes
  // 1.
  f.setBorder(f.border() > 0 ? 0 : 1);
  t->setFormat(f);
}
void UpdateGrid(TrvAction& a, TRichViewEdit* rv) {
  UpdateInTable(a, rv);
  // Checked when the current table's border is above 0.
  a.setChecked(rv && rv->CurrentTable() && rv->CurrentTable()->format().border() > 0);
}

// One bit per cell side; sAll is all four bits.
enum TSide : unsigned { sLeft = 1, sTop = 2, sRight = 4, sBottom = 8, sAll = 15 };

// Gives the sides a solid 1 pixel border (width 1) or none (width 0); a single side
// toggles.
void Borders(TRichViewEdit& rv, unsigned sides, double width) {
  EachCell(rv, [sides, width](QTextTableCellFormat& f) {
    const QBrush black(Qt::black);
    // Takes pointers to member setters so one lambda serves all four sides. Sides not in sides are
    // left untouched.
    auto apply = [&](unsigned side, double current, auto setWidth, auto setStyle, auto setBrush) {
      if (!(sides & side)) return;
      // Example: with width −1, a current width of 0 gives 1 and a current width of 2 gives 0.
      const double w = width >= 0 ? width : (current > 0 ? 0 : 1);
      (f.*setWidth)(w);
      (f.*setStyle)(QTextFrameFormat::BorderStyle_Solid);
      (f.*setBrush)(black);
    };
    apply(sLeft, f.leftBorder(), &QTextTableCellFormat::setLeftBorder,
          &QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setLeftBorderBrush);
    apply(sTop, f.topBorder(), &QTextTableCellFormat::setTopBorder,
          &QTextTableCellFormat::setTopBorderStyle, &QTextTableCellFormat::setTopBorderBrush);
    apply(sRight, f.rightBorder(), &QTextTableCellFormat::setRightBorder,
          &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setRightBorderBrush);
    apply(sBottom, f.bottomBorder(), &QTextTableCellFormat::setBottomBorder,
          &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush);
  });
}
void LeftBorder(TrvAction&, TRichViewEdit& rv) { Borders(rv, sLeft, -1); }
void RightBorder(TrvAction&, TRichViewEdit& rv) { Borders(rv, sRight, -1); }
void TopBorder(TrvAction&, TRichViewEdit& rv) { Borders(rv, sTop, -1); }
void BottomBorder(TrvAction&, TRichViewEdit& rv) { Borders(rv, sBottom, -1); }
// A fixed width of 1 sets every side, with no toggling.
void AllBorders(TrvAction&, TRichViewEdit& rv) { Borders(rv, sAll, 1); }
// A fixed width of 0 clears every side.
void NoBorders(TrvAction&, TRichViewEdit& rv) { Borders(rv, sAll, 0); }

}  // namespace

// Only Table Grid is checkable; every entry except Insert Table depends on the caret being in a
// table.
const std::vector<TRVActionInfo>& RVTableActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionInsertTable1", "RVE Table", "&Insert Table...", "", "insert-table", false, InsertTable, nullptr},
      {"rvActionTableInsertRowsAbove1", "RVE Table", "Insert Row &Above", "", "", false, RowsAbove, UpdateInTable},
      {"rvActionTableInsertRowsBelow1", "RVE Table", "Insert Row &Below", "", "", false, RowsBelow, UpdateInTable},
      {"rvActionTableInsertColLeft1", "RVE Table", "Insert Column &Left", "", "", false, ColLeft, UpdateInTable},
      {"rvActionTableInsertColRight1", "RVE Table", "Insert Column &Right", "", "", false, ColRight, UpdateInTable},
      {"rvActionTableDeleteRows1", "RVE Table", "Delete R&ows", "", "", false, DeleteRows, UpdateInTable},
      {"rvActionTableDeleteCols1", "RVE Table", "Delete Col&umns", "", "", false, DeleteCols, UpdateInTable},
      {"rvActionTableDeleteTable1", "RVE Table", "&Delete Table", "", "", false, DeleteTable, UpdateInTable},
      {"rvActionTableMergeCells1", "RVE Table", "&Merge Cells", "", "", false, Merge, UpdateMerge},
      {"rvActionTableSplitCells1", "RVE Table", "&Split Cells", "", "", false, Split, UpdateSplit},
      {"rvActionTableSelectTable1", "RVE Table", "Select &Table", "", "", false, SelectTable, UpdateInTable},
      {"rvActionTableSelectRows1", "RVE Table", "Select Ro&ws", "", "", false, SelectRows, UpdateInTable},
      {"rvActionTableSelectCols1", "RVE Table", "Select Colu&mns", "", "", false, SelectCols, UpdateInTable},
      {"rvActionTableSelectCell1", "RVE Table", "Select &Cell", "", "", false, SelectCell, UpdateInTable},
      {"rvActionTableCellVAlignTop1", "RVE Table", "Align &Top", "", "", false, VAlignTop, UpdateInTable},
      {"rvActionTableCellVAlignMiddle1", "RVE Table", "Align &Middle", "", "", false, VAlignMiddle, UpdateInTable},
      {"rvActionTableCellVAlignBottom1", "RVE Table", "Align &Bottom", "", "", false, VAlignBottom, UpdateInTable},
      {"rvActionTableCellVAlignDefault1", "RVE Table", "&Default Vertical Alignment", "", "", false, VAlignDefault, UpdateInTable},
      {"rvActionTableProperties1", "RVE Table", "Table &Properties...", "", "", false, Properties, UpdateInTable},
      {"rvActionTableGrid1", "RVE Table", "Table &Grid", "", "", true, Grid, UpdateGrid},
      {"rvActionTableCellLeftBorder1", "RVE Table", "&Left Border", "", "", false, LeftBorder, UpdateInTable},
      {"rvActionTableCellRightBorder1", "RVE Table", "&Right Border", "", "", false, RightBorder, UpdateInTable},
      {"rvActionTableCellTopBorder1", "RVE Table", "&Top Border", "", "", false, TopBorder, UpdateInTable},
      {"rvActionTableCellBottomBorder1", "RVE Table", "&Bottom Border", "", "", false, BottomBorder, UpdateInTable},
      {"rvActionTableCellAllBorders1", "RVE Table", "&All Borders", "", "", false, AllBorders, UpdateInTable},
      {"rvActionTableCellNoBorders1", "RVE Table", "&No Borders", "", "", false, NoBorders, UpdateInTable},
  };
  return actions;
}
