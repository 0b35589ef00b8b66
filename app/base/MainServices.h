#pragma once
// TMainServices: what the main window offers its feature units, so a unit never needs the
// window itself. The window implements it; a test gives a unit a recording fake.
//
// Texts by index are those of the current language file (0 to 99); an index out of range
// reads empty. Everything runs on the window thread.

#include <QString>

#include "platform/core/MessageHook.h"

class TMainServices {
public:
  virtual ~TMainServices() = default;

  // The window's caption ("Orvana - " + document name and the like).
  virtual void SetCaptionText(const QString& Text) = 0;
  // Plain text of a status bar panel (0: the card number).
  virtual void SetStatusText(int Panel, const QString& Text) = 0;
  // The status bar's HTML panel 1.
  virtual void SetStatusHtml(const QString& Html) = 0;
  // The progress bar ElBiProgressBar1, 0 to 100; kept in ProgressPercent.
  virtual void SetProgress(int Percent) = 0;
  // The prompt dialog with OK only.
  virtual void ShowNotice(TMsgDlgType Type, const QString& Caption, const QString& Text) = 0;
  // The prompt dialog with OK and Cancel; true when OK was chosen.
  virtual bool AskOkCancel(TMsgDlgType Type, const QString& Caption, const QString& Text) = 0;
  virtual QString UIText(int Index) const = 0;
  virtual QString MessageText(int Index) const = 0;
  // One line of the debug log; nothing while DebugLevel is 0.
  virtual void LogLine(const QString& Line) = 0;
  // The program folder, ending in "/".
  virtual QString ExeDir() const = 0;
};
