/*
 * Routes every dialog through Ask, which serves a queued test answer when one exists and otherwise
 * shows the Qt dialog. Filters in the class library's form become Qt filter strings. The 1-based
 * filter index is mapped to the selected filter string before the dialog and back to an index
 * afterwards. The seam state is one function-local static shared by all calls, and resetSeam
 * clears both the queue and the record.
 */
#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <deque>
#include <utility>

namespace {

// Names is a first-in, first-out queue of answers with their filter indexes; Answered keeps every
// dialog served from that queue.
struct TSeam {
  std::deque<std::pair<QString, int>> Names;
  std::vector<TFileDialogRecord> Answered;
};

TSeam& Seam() {
  static TSeam seam;
  return seam;
}

// The Qt filter strings of a class-library filter, one per description.
QStringList QtFilters(const QString& filter) {
  QStringList result;
  if (filter.trimmed().isEmpty())
    return result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Parts come in description/patterns pairs, hence the step of 2.
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    // A dangling description gets "*": "A|*.a|B" yields "A (*.a)" and "B (*)".
    QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QStringLiteral("*");
    // Empty pairs, as in "A|*.a||", are skipped and take no filter index, which shifts the indexes
    // of the filters after them.
    if (description.isEmpty() && patterns.isEmpty())
      continue;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString bracketed = QLatin1Char('(') + patterns + QLatin1Char(')');
    // "Text (*.txt)|*.txt" stays "Text (*.txt)" rather than getting the brackets twice.
    result << (description.endsWith(bracketed) ? description
                                               : description + QLatin1Char(' ') + bracketed);
  }
  return result;
}

QString Ask(TFileDialogKind kind, QWidget* parent, const QString& caption, const QString& dir,
            const QString& filter, int* filterIndex) {
  const TFileDialogRecord record{kind, caption, dir, filter};
  // A queued answer wins before any window is built, for every dialog kind.
  if (TFileDialog::hasNextFileName())
    return TFileDialog::takeNextFileName(record, filterIndex);

  const QStringList filters = QtFilters(filter);
  QString selected;
  // A null or out-of-range index leaves the selection empty, so Qt shows its first filter.
  if (filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size())
    selected = filters[*filterIndex - 1];
  const QString joined = filters.join(QStringLiteral(";;"));
  QString name;
  switch (kind) {
    case TFileDialogKind::Open:
      name = QFileDialog::getOpenFileName(parent, caption, dir, joined, &selected);
      break;
    case TFileDialogKind::Save:
      name = QFileDialog::getSaveFileName(parent, caption, dir, joined, &selected);
      break;
    case TFileDialogKind::Folder:
      name = QFileDialog::getExistingDirectory(parent, caption, dir);
      break;
  }
  // The index is written back only for a chosen name whose selected filter is one of ours. A
  // cancelled dialog, or a folder dialog (which has no filters), leaves the index as it was.
  if (filterIndex && !name.isEmpty() && filters.contains(selected))
    *filterIndex = static_cast<int>(filters.indexOf(selected)) + 1;
  return name;
}

}  // namespace

QString TFileDialog::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, int* filterIndex) {
  return Ask(TFileDialogKind::Open, parent, caption, dir, filter, filterIndex);
}

QString TFileDialog::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, int* filterIndex) {
  return Ask(TFileDialogKind::Save, parent, caption, dir, filter, filterIndex);
}

QString TFileDialog::GetExistingDirectory(QWidget* parent, const QString& caption,
                                          const QString& dir) {
  return Ask(TFileDialogKind::Folder, parent, caption, dir, QString(), nullptr);
}

QString TFileDialog::QtFilter(const QString& filter) {
  return QtFilters(filter).join(QStringLiteral(";;"));
}

void TFileDialog::setNextFileName(const QString& name, int filterIndex) {
  Seam().Names.emplace_back(name, filterIndex);
}

void TFileDialog::resetSeam() { Seam() = TSeam{}; }

const std::vector<TFileDialogRecord>& TFileDialog::answered() { return Seam().Answered; }

bool TFileDialog::hasNextFileName() { return !Seam().Names.empty(); }

QString TFileDialog::takeNextFileName(const TFileDialogRecord& record, int* filterIndex) {
  TSeam& seam = Seam();
  // Callers must check hasNextFileName first, because front() on an empty deque is undefined.
  auto [name, index] = seam.Names.front();
  seam.Names.pop_front();
  seam.Answered.push_back(record);
  // Index 0 or a cancelled (empty) answer leaves the caller's index untouched.
  if (filterIndex && index > 0 && !name.isEmpty())
    *filterIndex = index;
  return name;
}
