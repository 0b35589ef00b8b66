#pragma once
// The program's file and folder dialogs. Filters are written the class library's way,
// "Description|*.a;*.b|Other|*.c", and filter indexes count from 1.
//
// Test seam: names queued with setNextFileName() answer the next dialogs in order
// without showing a window (an empty name is a cancelled dialog), and every dialog
// answered that way is recorded.

#include <QString>
#include <vector>

class QWidget;

enum class TFileDialogKind { Open, Save, Folder };

struct TFileDialogRecord {
  TFileDialogKind Kind = TFileDialogKind::Open;
  QString Caption;
  QString Dir;
  QString Filter;  // as given, in the class library's form
};

class TFileDialog {
public:
  // Each returns the chosen path, or an empty string when the dialog was cancelled.
  // filterIndex (optional) gives the filter shown first and receives the one chosen.
  static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, int* filterIndex = nullptr);
  static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, int* filterIndex = nullptr);
  static QString GetExistingDirectory(QWidget* parent, const QString& caption,
                                      const QString& dir);

  // "A|*.a;*.b|B|*.c" -> "A (*.a *.b);;B (*.c)"; a description that already ends with
  // its patterns in brackets keeps them once. A dangling description gets "*".
  static QString QtFilter(const QString& filter);

  // Test seam. filterIndex 0 leaves the caller's filter index as it was.
  static void setNextFileName(const QString& name, int filterIndex = 0);
  static void resetSeam();
  static const std::vector<TFileDialogRecord>& answered();
  // Whether an answer is queued; the folder dialog asks before it builds its window.
  static bool hasNextFileName();
  // Takes the next queued answer and records the dialog; REQUIRES: hasNextFileName().
  static QString takeNextFileName(const TFileDialogRecord& record, int* filterIndex);
};
