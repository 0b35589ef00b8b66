#pragma once
// The dialogs of the editor actions, behind one replaceable object so that tests answer
// them without a window (RVASetDialogs). File dialogs and message boxes are not here:
// they go through platform/ui's TFileDialog and TMessageBox, which have seams of their
// own.
//
// Every Choose/Edit/Ask returns false when the user cancels, leaving its in-out
// arguments as they were.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/richview/RVStyle.h"

class QPrinter;
class QWidget;

struct TRVTableProperties {
  double Border = 1;
  double Padding = 2;
  double Spacing = 0;
  int WidthPercent = 0;  // 0: as wide as its content
  QColor Background;     // invalid: none
};

struct TRVFindRequest {
  QString Text;
  QString ReplaceWith;
  unsigned Options = 2;  // TRVESearchOption bits; rvseoDown
  bool Replace = false;  // the dialog asks for a replacement too
  bool ReplaceAll = false;
};

enum class TRVCharCase { Lower, Upper, Title, Toggle };

class TRVADialogs {
public:
  virtual ~TRVADialogs() = default;

  virtual bool ChooseFont(QWidget* parent, QFont& font);
  virtual bool ChooseColor(QWidget* parent, const QString& title, QColor& color);
  virtual bool EditParagraph(QWidget* parent, TParaInfo& para);
  // style: a QTextListFormat::Style, or 0 for no list.
  virtual bool ChooseListStyle(QWidget* parent, int& style);
  virtual bool AskTableSize(QWidget* parent, int& rows, int& cols);
  virtual bool EditTable(QWidget* parent, TRVTableProperties& props);
  virtual bool ChooseSymbol(QWidget* parent, QString& symbol);
  virtual bool AskText(QWidget* parent, const QString& title, const QString& label,
                       QString& text);
  virtual bool AskFind(QWidget* parent, TRVFindRequest& request);
  virtual bool ChooseCharCase(QWidget* parent, TRVCharCase& mode);
  virtual bool ChoosePasteFormat(QWidget* parent, const QStringList& formats, int& index);
  virtual bool EditPictureSize(QWidget* parent, QSize& size);
  virtual bool SetupPrinter(QWidget* parent, QPrinter& printer);
  virtual bool SetupPage(QWidget* parent, QPrinter& printer);
  // Shows a preview that draws the pages with paint.
  virtual void Preview(QWidget* parent, QPrinter& printer,
                       const std::function<void(QPrinter*)>& paint);
};

// The dialogs in use: the standard ones until replaced.
TRVADialogs& RVADialogs();
// Replaces them (null: back to the standard ones); returns the ones replaced.
std::unique_ptr<TRVADialogs> RVASetDialogs(std::unique_ptr<TRVADialogs> dialogs);
