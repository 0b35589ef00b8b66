/*
 * Implements the standard editor dialogs with Qt: each method fills a modal dialog from its in-out
 * arguments, runs it with exec, and writes the controls back only when the user accepts.
 * Form-style dialogs are built through TFormDialog, whose Add helpers create a labelled control
 * parented to the dialog and return it, so the caller can read it after exec. The object in use
 * lives in one function-local static owned by a unique_ptr. RVADialogs reaches that object and
 * RVASetDialogs swaps it, so a reference taken before a swap points at the object handed back by
 * the swap.
 */
#include "platform/richview/RVADialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTextListFormat>
#include <QVBoxLayout>

namespace {

// Created on first use, so the standard object exists before any call reaches it; RVASetDialogs
// replaces what it points to, but the static itself stays.
std::unique_ptr<TRVADialogs>& Current() {
  static std::unique_ptr<TRVADialogs> dialogs = std::make_unique<TRVADialogs>();
  return dialogs;
}

// A dialog with a form and OK/Cancel.
class TFormDialog : public QDialog {
public:
  // Every child widget and layout is parented to the dialog, so a stack-allocated TFormDialog
  // deletes them when it goes out of scope. Form sits above the OK/Cancel row, so rows added later
  // appear above the buttons.
  TFormDialog(QWidget* parent, const QString& title) : QDialog(parent) {
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    Form = new QFormLayout;
    outer->addLayout(Form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
  }
  // QSpinBox clamps setValue to the range, so an out-of-range starting value is shown as the
  // nearest bound, and that bound is written back on OK.
  QSpinBox* AddSpin(const QString& label, int lo, int hi, int value) {
    auto* spin = new QSpinBox(this);
    spin->setRange(lo, hi);
    spin->setValue(value);
    Form->addRow(label, spin);
    return spin;
  }
  // The lower bound is always 0; only the upper one is chosen by the caller.
  QDoubleSpinBox* AddDouble(const QString& label, double hi, double value) {
    auto* spin = new QDoubleSpinBox(this);
    spin->setRange(0, hi);
    spin->setValue(value);
    Form->addRow(label, spin);
    return spin;
  }
  QComboBox* AddCombo(const QString& label, const QStringList& items, int current) {
    auto* combo = new QComboBox(this);
    combo->addItems(items);
    combo->setCurrentIndex(current);
    Form->addRow(label, combo);
    return combo;
  }
  // Added as a row of its own, with the label on the box rather than in the form's label column.
  QCheckBox* AddCheck(const QString& label, bool checked) {
    auto* box = new QCheckBox(label, this);
    box->setChecked(checked);
    Form->addRow(box);
    return box;
  }
  // Public so callers can add rows with their own widgets, as AskFind does with line edits.
  QFormLayout* Form;
};

// Symbols offered by the symbol dialog: Latin-1 signs and letters, IPA, Greek, arrows,
// mathematics and typography.
QStringList SymbolList() {
  QStringList list;
  // Each pair is an inclusive range of UTF-16 code units and the loop visits every value, so each
  // range needs from <= to and a to below 0xFFFF, or u would wrap.
  const std::pair<char16_t, char16_t> ranges[] = {{0x00A1, 0x00FF}, {0x0250, 0x02AF},
                                                  {0x02B0, 0x02FF}, {0x0391, 0x03C9},
                                                  {0x2010, 0x2044}, {0x20A0, 0x20BF},
                                                  {0x2190, 0x21FF}, {0x2200, 0x22FF}};
  // Only values that QChar reports as printable are offered, so unassigned or control values
  // inside a range are skipped; the list keeps range order.
  for (const auto& [from, to] : ranges)
    for (char16_t u = from; u <= to; ++u)
      if (QChar(u).isPrint()) list << QString(QChar(u));
  return list;
}

}  // namespace

// Never null, because RVASetDialogs always installs an object.
TRVADialogs& RVADialogs() { return *Current(); }

std::unique_ptr<TRVADialogs> RVASetDialogs(std::unique_ptr<TRVADialogs> dialogs) {
  // Moving out leaves Current() empty only until the next line refills it, with a new standard
  // object when dialogs is null. The returned pointer owns the replaced object, so dropping it
  // destroys that object, along with what earlier references from RVADialogs point to.
  std::unique_ptr<TRVADialogs> old = std::move(Current());
  Current() = dialogs ? std::move(dialogs) : std::make_unique<TRVADialogs>();
  return old;
}

bool TRVADialogs::ChooseFont(QWidget* parent, QFont& font) {
  bool ok = false;
  // On cancel getFont sets ok to false and the returned font is ignored, so font keeps its value.
  const QFont chosen = QFontDialog::getFont(&ok, font, parent);
  if (ok) font = chosen;
  return ok;
}

bool TRVADialogs::ChooseColor(QWidget* parent, const QString& title, QColor& color) {
  // An invalid colour, meaning none chosen yet, opens the dialog on black. On cancel getColor
  // returns an invalid colour, and that is how cancel is detected here.
  const QColor chosen = QColorDialog::getColor(color.isValid() ? color : Qt::black, parent, title);
  if (!chosen.isValid()) return false;
  color = chosen;
  return true;
}

bool TRVADialogs::EditParagraph(QWidget* parent, TParaInfo& para) {
  TFormDialog d(parent, QStringLiteral("Paragraph"));
  // The combo row is cast straight to TRVAlignment, so the order Left, Right, Center, Justify must
  // match the enumerator values, and para.Alignment must be a valid row when the dialog opens.
  QComboBox* align = d.AddCombo(QStringLiteral("Alignment:"),
                                {QStringLiteral("Left"), QStringLiteral("Right"),
                                 QStringLiteral("Center"), QStringLiteral("Justify")},
                                static_cast<int>(para.Alignment));
  QSpinBox* left = d.AddSpin(QStringLiteral("Left indent:"), -1000, 1000, para.LeftIndent);
  QSpinBox* right = d.AddSpin(QStringLiteral("Right indent:"), -1000, 1000, para.RightIndent);
  QSpinBox* first = d.AddSpin(QStringLiteral("First line:"), -1000, 1000, para.FirstIndent);
  QSpinBox* before = d.AddSpin(QStringLiteral("Space before:"), 0, 1000, para.SpaceBefore);
  QSpinBox* after = d.AddSpin(QStringLiteral("Space after:"), 0, 1000, para.SpaceAfter);
  // The ranges clamp both ways. A paragraph with LineSpacing 40 opens showing 50 and gets 50 on OK
  // even if untouched; a negative SpaceBefore becomes 0.
  QSpinBox* line = d.AddSpin(QStringLiteral("Line spacing (%):"), 50, 500, para.LineSpacing);
  if (d.exec() != QDialog::Accepted) return false;
  para.Alignment = static_cast<TRVAlignment>(align->currentIndex());
  para.LeftIndent = left->value();
  para.RightIndent = right->value();
  para.FirstIndent = first->value();
  para.SpaceBefore = before->value();
  para.SpaceAfter = after->value();
  para.LineSpacing = line->value();
  return true;
}

bool TRVADialogs::ChooseListStyle(QWidget* parent, int& style) {
  const std::pair<int, const char*> styles[] = {
      {0, "None"},
      {QTextListFormat::ListDisc, "Bullets: disc"},
      {QTextListFormat::ListCircle, "Bullets: circle"},
      {QTextListFormat::ListSquare, "Bullets: square"},
      {QTextListFormat::ListDecimal, "Numbers: 1, 2, 3"},
      {QTextListFormat::ListLowerAlpha, "Letters: a, b, c"},
      {QTextListFormat::ListUpperAlpha, "Letters: A, B, C"},
      {QTextListFormat::ListLowerRoman, "Roman: i, ii, iii"},
      {QTextListFormat::ListUpperRoman, "Roman: I, II, III"}};
  QStringList names;
  int current = 0;
  // Maps the incoming style to its row. A value not in the table leaves current at 0, so the
  // dialog starts on None.
  for (size_t i = 0; i < std::size(styles); ++i) {
    names << QString::fromLatin1(styles[i].second);
    if (styles[i].first == style) current = static_cast<int>(i);
  }
  bool ok = false;
  const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Bullets and Numbering"),
                                               QStringLiteral("List:"), names, current, false, &ok);
  if (!ok) return false;
  // With editable set to false, getItem returns one of names, so its position in names indexes
  // styles; the names are distinct, so each row maps to exactly one style.
  style = styles[names.indexOf(chosen)].first;
  return true;
}

bool TRVADialogs::AskTableSize(QWidget* parent, int& rows, int& cols) {
  TFormDialog d(parent, QStringLiteral("Insert Table"));
  // Rows are limited to 1..1000 and columns to 1..100, so on OK both are at least 1 even if the
  // call passed 0.
  QSpinBox* r = d.AddSpin(QStringLiteral("Rows:"), 1, 1000, rows);
  QSpinBox* c = d.AddSpin(QStringLiteral("Columns:"), 1, 100, cols);
  if (d.exec() != QDialog::Accepted) return false;
  rows = r->value();
  cols = c->value();
  return true;
}

bool TRVADialogs::EditTable(QWidget* parent, TRVTableProperties& props) {
  TFormDialog d(parent, QStringLiteral("Table Properties"));
  QDoubleSpinBox* border = d.AddDouble(QStringLiteral("Border width:"), 20, props.Border);
  QDoubleSpinBox* padding = d.AddDouble(QStringLiteral("Cell padding:"), 50, props.Padding);
  QDoubleSpinBox* spacing = d.AddDouble(QStringLiteral("Cell spacing:"), 50, props.Spacing);
  // 0 stands for automatic width and sits inside the 0..100 range.
  QSpinBox* width = d.AddSpin(QStringLiteral("Width (%, 0 automatic):"), 0, 100, props.WidthPercent);
  if (d.exec() != QDialog::Accepted) return false;
  props.Border = border->value();
  props.Padding = padding->value();
  props.Spacing = spacing->value();
  props.WidthPercent = width->value();
  return true;
}

bool TRVADialogs::ChooseSymbol(QWidget* parent, QString& symbol) {
  // Built by hand rather than with TFormDialog because it holds a list instead of a form.
  QDialog d(parent);
  d.setWindowTitle(QStringLiteral("Symbol"));
  auto* layout = new QVBoxLayout(&d);
  auto* list = new QListWidget(&d);
  list->setViewMode(QListView::IconMode);
  list->setGridSize(QSize(28, 28));
  list->setResizeMode(QListView::Adjust);
  list->addItems(SymbolList());
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  // A double-click accepts at once, with the clicked item current.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
  layout->addWidget(buttons);
  d.resize(480, 360);
  // OK with no current item counts as cancel and leaves symbol unchanged.
  if (d.exec() != QDialog::Accepted || !list->currentItem()) return false;
  symbol = list->currentItem()->text();
  return true;
}

bool TRVADialogs::AskText(QWidget* parent, const QString& title, const QString& label,
                          QString& text) {
  bool ok = false;
  // The field starts with the current text; on cancel ok is false and the answer is dropped.
  const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
  if (ok) text = answer;
  return ok;
}

bool TRVADialogs::AskFind(QWidget* parent, TRVFindRequest& request) {
  TFormDialog d(parent, request.Replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  auto* find = new QLineEdit(request.Text, &d);
  d.Form->addRow(QStringLiteral("Find what:"), find);
  // Stays null for a plain Find, which is why the write-back below tests it.
  QLineEdit* with = nullptr;
  if (request.Replace) {
    with = new QLineEdit(request.ReplaceWith, &d);
    d.Form->addRow(QStringLiteral("Replace with:"), with);
  }
  // Options bits: 1 is match case, 4 is whole words, 2 is searching downwards, so Search upwards
  // starts checked when bit 2 is clear. With the default value 2 the box starts unchecked;
  // checking Match case and accepting writes 1|2 = 3.
  QCheckBox* matchCase = d.AddCheck(QStringLiteral("Match case"), request.Options & 1);
  QCheckBox* whole = d.AddCheck(QStringLiteral("Whole words only"), request.Options & 4);
  QCheckBox* up = d.AddCheck(QStringLiteral("Search upwards"), !(request.Options & 2));
  QCheckBox* all = request.Replace ? d.AddCheck(QStringLiteral("Replace all"), request.ReplaceAll) : nullptr;
  if (d.exec() != QDialog::Accepted) return false;
  request.Text = find->text();
  if (with) request.ReplaceWith = with->text();
  // Options is rebuilt from the three boxes, so any bits other than 1, 2 and 4 are cleared on OK.
  request.Options = (matchCase->isChecked() ? 1u : 0u) | (whole->isChecked() ? 4u : 0u) |
                    (up->isChecked() ? 0u : 2u);
  // Always false for a plain Find, since all is null then.
  request.ReplaceAll = all && all->isChecked();
  return true;
}

bool TRVADialogs::ChooseCharCase(QWidget* parent, TRVCharCase& mode) {
  // The row order follows TRVCharCase (Lower, Upper, Title, Toggle), so the enum value serves as
  // the starting row and the chosen row casts back to it.
  const QStringList names{QStringLiteral("lower case"), QStringLiteral("UPPER CASE"),
                          QStringLiteral("Title Case"), QStringLiteral("tOGGLE cASE")};
  bool ok = false;
  const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Change Case"),
                                               QStringLiteral("Case:"), names,
                                               static_cast<int>(mode), false, &ok);
  if (!ok) return false;
  mode = static_cast<TRVCharCase>(names.indexOf(chosen));
  return true;
}

bool TRVADialogs::ChoosePasteFormat(QWidget* parent, const QStringList& formats, int& index) {
  bool ok = false;
  const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Paste Special"),
                                               QStringLiteral("Paste as:"), formats, index, false, &ok);
  if (!ok) return false;
  // index both selects the starting row and receives the chosen one; if two formats share a name,
  // indexOf gives the first.
  index = static_cast<int>(formats.indexOf(chosen));
  return true;
}

bool TRVADialogs::EditPictureSize(QWidget* parent, QSize& size) {
  TFormDialog d(parent, QStringLiteral("Picture"));
  // Both sides are kept within 1..10000, so an empty QSize comes back as 1x1 on OK.
  QSpinBox* w = d.AddSpin(QStringLiteral("Width:"), 1, 10000, size.width());
  QSpinBox* h = d.AddSpin(QStringLiteral("Height:"), 1, 10000, size.height());
  if (d.exec() != QDialog::Accepted) return false;
  size = QSize(w->value(), h->value());
  return true;
}

bool TRVADialogs::SetupPrinter(QWidget* parent, QPrinter& printer) {
  // QPrintDialog works on printer itself, so on OK the choices are already in it and nothing is
  // copied here.
  QPrintDialog d(&printer, parent);
  return d.exec() == QDialog::Accepted;
}

bool TRVADialogs::SetupPage(QWidget* parent, QPrinter& printer) {
  QPageSetupDialog d(&printer, parent);
  return d.exec() == QDialog::Accepted;
}

void TRVADialogs::Preview(QWidget* parent, QPrinter& printer,
                          const std::function<void(QPrinter*)>& paint) {
  QPrintPreviewDialog d(&printer, parent);
  // The dialog is the connection context, so paint is disconnected when d is destroyed at the end
  // of this call; the preview calls it whenever it needs its pages redrawn.
  QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d, paint);
  d.exec();
}
