/*
 * Keeps the log's lines in a hidden text memo and mirrors them to a file. Start builds or reuses
 * the window and writes the first line, Add appends only at level 1, and Save rewrites the whole
 * file from the memo's text blocks each time it runs.
 */
#include "app/text/AppLog.h"

#include <QSaveFile>
#include <QTextBlock>
#include <QVBoxLayout>

TDebugLog::~TDebugLog() = default;

void TDebugLog::Start(const QString& exeDir, uint16_t level) {
  FExeDir = exeDir;
  FLevel = level;
  if (level == 0) {
    // Cleared together with the form because the form owns the memo, so the pointer would
    // otherwise dangle.
    FMemo = nullptr;
    FForm.reset();
    return;
  }
  if (!FForm) {
    FForm = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    FForm->setObjectName(QStringLiteral("DebugForm"));
    FForm->setWindowTitle(QStringLiteral("Debug"));
    auto* layout = new QVBoxLayout(FForm.get());
    layout->setContentsMargins(0, 0, 0, 0);
    FMemo = new QPlainTextEdit(FForm.get());
    FMemo->setObjectName(QStringLiteral("DebugMemo"));
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(FMemo);
  }
  // A second Start reuses the window but begins a fresh log.
  FMemo->clear();
  FMemo->appendPlainText(QStringLiteral("0 : %1").arg(exeDir));
  Save();
}

void TDebugLog::Add(const QString& line) {
  if (FLevel == 1 && FMemo) FMemo->appendPlainText(line);
}

QStringList TDebugLog::Lines() const {
  QStringList lines;
  if (!FMemo) return lines;
  for (QTextBlock b = FMemo->document()->begin(); b.isValid(); b = b.next()) lines.append(b.text());
  return lines;
}

bool TDebugLog::Save() const {
  if (!FMemo) return true;
  QByteArray bytes;
  for (const QString& line : Lines()) bytes += line.toUtf8() + "\r\n";
  QSaveFile file(FExeDir + QStringLiteral("log.txt"));
  // QSaveFile writes to a temporary file and replaces log.txt only on commit, so a failed write
  // leaves the old file as it was.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void TDebugLog::Finish() {
  if (FLevel != 1) return;
  Add(QStringLiteral("End : %1").arg(1));
  Save();
}
