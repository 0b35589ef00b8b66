#pragma once
// The diagnostic log. A debug level other than 0 ("debug.txt", ReadDebugLevel) starts it:
// its lines live in the memo DebugMemo of the window DebugForm, which is never shown, and
// Save writes them all to "log.txt" beside the program. At level 1 the program adds lines
// while it runs and, after its message loop, "End : 1" (Finish).
//
// The main window owns the log; the log owns its window (no Qt parent, so the window goes
// with the log whatever order the main window's children are destroyed in).

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

class TDebugLog {
public:
  TDebugLog() = default;
  ~TDebugLog();
  TDebugLog(const TDebugLog&) = delete;
  TDebugLog& operator=(const TDebugLog&) = delete;

  // Level 0: no log. Otherwise creates DebugForm ("Debug", stays on top, hidden) with
  // DebugMemo filling it, empties the memo, adds "0 : " + exeDir and saves.
  // REQUIRES: a QApplication exists. exeDir ends with "/".
  void Start(const QString& exeDir, uint16_t level);
  uint16_t Level() const { return FLevel; }

  // Adds a line at level 1; at any other level nothing happens.
  void Add(const QString& line);
  // Writes every line of the log, each ended by CR LF, in UTF-8 to exeDir + "log.txt",
  // replacing the file. Without a log nothing is written. False when the file cannot be
  // written: a log that cannot be written never stops the program.
  bool Save() const;
  // At level 1: adds "End : 1" and saves; otherwise nothing.
  void Finish();

  QStringList Lines() const;
  QWidget* DebugForm() const { return FForm.get(); }
  QPlainTextEdit* DebugMemo() const { return FMemo; }

private:
  QString FExeDir;
  uint16_t FLevel = 0;
  std::unique_ptr<QWidget> FForm;
  QPlainTextEdit* FMemo = nullptr;  // owned by FForm
};
