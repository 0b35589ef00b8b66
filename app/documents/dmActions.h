#pragma once
// The editor actions module (the data module TrvActionsResource, one instance
// rvActionsResource): it owns the rich-text editor's actions, ActionList1, in nine
// categories, and their pictures, ImageList1. The program creates it before the main
// window and keeps it to the end; menus and tool buttons of the main window are bound to
// its actions.
//
// Its three handlers sit on the New, Open and Save actions' events. What they do for the
// main window is the main window's: it fills the On... hooks below.
//
// REQUIRES: a QApplication exists while the module lives.

#include <QObject>

#include <functional>

#include "app/graphics/ImageList.h"
#include "platform/richview/RVActions.h"

// Every action of the module, category by category: its class and its name.
#define RVA_MODULE_ACTIONS(X) \
  /* RVE File */ \
  X(TrvActionNew, rvActionNew1) \
  X(TrvActionOpen, rvActionOpen1) \
  X(TrvActionSave, rvActionSave1) \
  X(TrvAction, rvActionSaveAs1) \
  X(TrvAction, rvActionExport1) \
  X(TrvAction, rvActionPageSetup1) \
  X(TrvActionPrint, rvActionPrintPreview1) \
  X(TrvActionPrint, rvActionPrint1) \
  X(TrvActionPrint, rvActionQuickPrint1) \
  /* RVE Edit */ \
  X(TrvAction, rvActionUndo1) \
  X(TrvAction, rvActionRedo1) \
  X(TrvAction, rvActionCut1) \
  X(TrvAction, rvActionCopy1) \
  X(TrvAction, rvActionPaste1) \
  X(TrvAction, rvActionPasteAsText1) \
  X(TrvAction, rvActionPasteSpecial1) \
  X(TrvAction, rvActionSelectAll1) \
  X(TrvAction, rvActionFind1) \
  X(TrvAction, rvActionFindNext1) \
  X(TrvAction, rvActionReplace1) \
  /* RVE Text */ \
  X(TrvAction, rvActionFontEx1) \
  X(TrvAction, rvActionFontBold1) \
  X(TrvAction, rvActionFontItalic1) \
  X(TrvAction, rvActionFontUnderline1) \
  X(TrvAction, rvActionFontStrikeout1) \
  X(TrvAction, rvActionFontGrow1) \
  X(TrvAction, rvActionFontShrink1) \
  X(TrvAction, rvActionFontGrowOnePoint1) \
  X(TrvAction, rvActionFontShrinkOnePoint1) \
  X(TrvAction, rvActionFontAllCaps1) \
  X(TrvAction, rvActionFontColor1) \
  X(TrvAction, rvActionFontBackColor1) \
  X(TrvAction, rvActionSubscript1) \
  X(TrvAction, rvActionSuperscript1) \
  /* RVE Paragraph */ \
  X(TrvAction, rvActionAlignLeft1) \
  X(TrvAction, rvActionAlignCenter1) \
  X(TrvAction, rvActionAlignRight1) \
  X(TrvAction, rvActionAlignJustify1) \
  X(TrvAction, rvActionIndentInc1) \
  X(TrvAction, rvActionIndentDec1) \
  X(TrvAction, rvActionLineSpacing1001) \
  X(TrvAction, rvActionLineSpacing1501) \
  X(TrvAction, rvActionLineSpacing2001) \
  X(TrvAction, rvActionParagraph1) \
  X(TrvAction, rvActionParaColor1) \
  X(TrvAction, rvActionWordWrap1) \
  X(TrvAction, rvActionRemovePageBreak1) \
  /* RVE List */ \
  X(TrvAction, rvActionParaBullets1) \
  X(TrvAction, rvActionParaNumbering1) \
  X(TrvAction, rvActionParaList1) \
  /* RVE Insert */ \
  X(TrvAction, rvActionInsertPicture1) \
  X(TrvAction, rvActionInsertHLine1) \
  X(TrvAction, rvActionInsertSymbol1) \
  X(TrvAction, rvActionInsertFile1) \
  X(TrvAction, rvActionInsertPageBreak1) \
  /* RVE Table */ \
  X(TrvAction, rvActionInsertTable1) \
  X(TrvAction, rvActionTableInsertRowsAbove1) \
  X(TrvAction, rvActionTableInsertRowsBelow1) \
  X(TrvAction, rvActionTableInsertColLeft1) \
  X(TrvAction, rvActionTableInsertColRight1) \
  X(TrvAction, rvActionTableDeleteRows1) \
  X(TrvAction, rvActionTableDeleteCols1) \
  X(TrvAction, rvActionTableDeleteTable1) \
  X(TrvAction, rvActionTableMergeCells1) \
  X(TrvAction, rvActionTableSplitCells1) \
  X(TrvAction, rvActionTableSelectTable1) \
  X(TrvAction, rvActionTableSelectRows1) \
  X(TrvAction, rvActionTableSelectCols1) \
  X(TrvAction, rvActionTableSelectCell1) \
  X(TrvAction, rvActionTableCellVAlignTop1) \
  X(TrvAction, rvActionTableCellVAlignMiddle1) \
  X(TrvAction, rvActionTableCellVAlignBottom1) \
  X(TrvAction, rvActionTableCellVAlignDefault1) \
  X(TrvAction, rvActionTableProperties1) \
  X(TrvAction, rvActionTableGrid1) \
  X(TrvAction, rvActionTableCellLeftBorder1) \
  X(TrvAction, rvActionTableCellRightBorder1) \
  X(TrvAction, rvActionTableCellTopBorder1) \
  X(TrvAction, rvActionTableCellBottomBorder1) \
  X(TrvAction, rvActionTableCellAllBorders1) \
  X(TrvAction, rvActionTableCellNoBorders1) \
  /* RVE Miscellaneous */ \
  X(TrvAction, rvActionShowSpecialCharacters1) \
  X(TrvAction, rvActionColor1) \
  X(TrvAction, rvActionInsertHyperlink1) \
  X(TrvAction, rvActionRemoveHyperlinks1) \
  X(TrvAction, rvActionClearTextFormat1) \
  X(TrvAction, rvActionCharCase1) \
  X(TrvAction, rvActionItemProperties1) \
  /* RVE BiDi */ \
  X(TrvAction, rvActionParaLTR1) \
  X(TrvAction, rvActionParaRTL1) \
  X(TrvAction, rvActionDocLTR1) \
  X(TrvAction, rvActionDocRTL1) \

class TrvActionsResource : public QObject {
  Q_OBJECT

public:
  explicit TrvActionsResource(QObject* parent = nullptr);
  ~TrvActionsResource() override;

  TRVActionList* ActionList1;
  // 16 x 16 pictures, one per action: 1 is Open's, 90 Export's, 91 Insert File's.
  TImageList ImageList1;

#define RVA_DECLARE_ACTION(type, name) type* name = nullptr;
  RVA_MODULE_ACTIONS(RVA_DECLARE_ACTION)
#undef RVA_DECLARE_ACTION

  // The new-document event of rvActionNew1.
  void rvActionNew1New(QObject* Sender);
  // The file-opened event of rvActionOpen1, after the file was loaded into Editor.
  void rvActionOpen1OpenFile(QObject* Sender, TCustomRichView* Editor, const QString& FileName,
                             TRVFileFormat FileFormat, int CustomFilterIndex);
  // The document-file-changed event of rvActionSave1 (after opening, saving under a new
  // name, and for a new document with IsNew set).
  void rvActionSave1DocumentFileChange(QObject* Sender, TCustomRichView* Editor,
                                       const QString& FileName, TRVFileFormat FileFormat,
                                       bool IsNew);

  // What the handlers hand on to the main window.
  std::function<void(QObject* Sender)> OnNew;
  std::function<void(QObject* Sender, TCustomRichView* Editor, const QString& FileName,
                     TRVFileFormat FileFormat, int CustomFilterIndex)>
      OnOpenFile;
  std::function<void(QObject* Sender, TCustomRichView* Editor, const QString& FileName,
                     TRVFileFormat FileFormat, bool IsNew)>
      OnDocumentFileChange;

  // Gives every action its caption and hint in the editor actions' current language
  // (RVA_SwitchLanguage).
  void Localize();
};

extern TrvActionsResource* rvActionsResource;
