#pragma once
// A recording stand-in for the main window's services, so a feature unit can be driven
// without the window.

#include <QStringList>

#include <map>

#include "app/base/MainServices.h"

class TFakeServices : public TMainServices {
public:
  void SetCaptionText(const QString& Text) override { Caption = Text; }
  void SetStatusText(int Panel, const QString& Text) override { Status[Panel] = Text; }
  void SetStatusHtml(const QString& Html) override { Status[1] = Html; }
  void SetProgress(int Percent) override { Progress = Percent; }
  void ShowNotice(TMsgDlgType, const QString&, const QString& Text) override { Prompts.append(Text); }
  bool AskOkCancel(TMsgDlgType, const QString&, const QString& Text) override {
    Prompts.append(Text);
    return AnswerOk;
  }
  QString UIText(int Index) const override {
    const auto text = UITexts.find(Index);
    return text == UITexts.end() ? QString() : text->second;
  }
  QString MessageText(int) const override { return {}; }
  void LogLine(const QString& Line) override { Log.append(Line); }
  QString ExeDir() const override { return Folder; }

  QString Folder;
  std::map<int, QString> UITexts;  // the language's UI texts by index; none by default
  QString Caption;
  std::map<int, QString> Status;
  int Progress = 0;
  QStringList Prompts;
  bool AnswerOk = true;
  QStringList Log;
};
