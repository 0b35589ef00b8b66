// The reading modes: switching between reading and editing, the hover look-up, the two
// stepping modes with replay, stop and clicks, the reading frames, the slider and the
// menus of the reading tool buttons.

#include "app/reading/ReadingModes.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QTextCursor>
#include <QToolTip>

#include <algorithm>
#include <string>

#include "app/reading/ReadingEditor.h"
#include "app/reading/WordWalk.h"
#include "sound/DecodeSampleData.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "app/core/ScopedFlag.h"
#include "app/text/WideStrUtils.h"
#include "dictionary/HelperRoutines.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPanel.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElTrackBar.h"
#include "platform/ui/Timer.h"
#include "platform/richview/RVRuler.h"
#include "ui_uorv_reading.h"

namespace {

const QString kHead = QStringLiteral(
    "<html><img src=\"Image0\"> <b><font color=\"#AE0800\" face=\"Microsoft Sans Serif\" size=\"14\">");

// The cards of the working dictionary; 0 while none is open.
int CardCount(TDBQuarrin& Dictionary) {
  try {
    return Dictionary.RecordCount();
  } catch (const EInOutError&) {
    return 0;
  }
}

// The number (from 0) of the paragraph that holds an item of the document.
int ParagraphOfItem(TCustomRichView& Editor, int ItemNo) {
  const TCustomRVData data = Editor.RVData();
  const int last = std::min(ItemNo, data.ItemCount() - 1);
  int paragraph = -1;
  for (int i = 0; i <= last; ++i)
    if (data.IsParaStart(i))
      ++paragraph;
  return std::max(paragraph, 0);
}

// The menus of the editing mode.
constexpr const char* kDocumentMenus[] = {"miFile", "miEdit", "miFont", "miParagraph", "miFormat", "miInsert", "miTable"};

// Card texts go into HTML as text: a "<", ">" or "&" of theirs is no markup.
QString AsHtml(const QString& Text) { return Text.toHtmlEscaped(); }

QString BubbleText(const QString& Word, const QString& Transcription, const QString& Translation) {
  return kHead + AsHtml(Word) + QStringLiteral("</b><br><font color=\"#3F3F3F\" >") + AsHtml(Transcription) +
         QStringLiteral("<br><font color=\"#006078\">") + AsHtml(CollapseSpaces(Translation)) +
         QStringLiteral("</font>");
}

}  // namespace

TReadingModes::TReadingModes(TAppState& State, TMainServices& Services, const TReadingControls& Controls)
    : FState(State), FServices(Services), FControls(Controls), FPage(std::make_unique<Ui::ReadingPage>()) {
  FPage->setupUi(FControls.ReadingSheet);
  FPage->RichViewEdit1->SetStyle(FControls.Style);
  FPage->RVRuler1->SetRichViewEdit(FPage->RichViewEdit1);
  // Its editor holds the document on screen, which the other units read and load.
  FState.TopEditor = FPage->RichViewEdit1->TopLevelEditor();
  FHoverHint = std::make_unique<TElHTMLHintWindow>(FControls.HintOwner);
  FHoverHint->SetImageNeeded(FControls.HintImages);
  connect(&FState.Life, &TWindowLife::Closing, this, &TReadingModes::WindowClosing);
  // The bubble tells of the card on screen: another unit's card takes it away.
  connect(&FState.CurrentCard, &TCurrentCard::Changed, this, [this] {
    if (!FShowingCard)
      HideHint();
  });
  ConnectControls();
  // Idle reading with the stepping cursor at the document's start, the normal tempo, the
  // full page and hover hints.
  ResetReadingSelection();
  Editor()->SetSelectionBounds(0, FStep.ReadingSelection.StartOffs, 0, FStep.ReadingSelection.StartOffs);
  SetTicks("smiNormal", "smiQuick");
  for (const char* name : {"smiSlow", "smiVSlow"})
    Item(name)->SetChecked(false);
  ResetPause();
  SetReadingFrame(rfFullPage);
  SetMode(rmIdle);
  SetTicks("miShowHints", "miHideHints");
  // Idle reading: the text read-only without the editing mode's popup, ruler, card panel
  // and document menus.
  Editor()->setReadOnly(true);
  Editor()->setContextMenuPolicy(Qt::NoContextMenu);
  FPage->RVRuler1->hide();
  FPage->ElPanel6->hide();
  for (const char* name : kDocumentMenus)
    Item(name)->SetEnabled(false);
  // The application's tool tips are switched off while a look-up runs.
  qApp->installEventFilter(this);
}

TRichViewEdit* TReadingModes::Editor() const { return FPage->RichViewEdit1; }
TElPanel* TReadingModes::CardPanel() const { return FPage->ElPanel6; }
TElTrackBar* TReadingModes::Slider() const { return FPage->ElTrackBar1; }
QWidget* TReadingModes::Ruler() const { return FPage->RVRuler1; }

TReadingModes::~TReadingModes() {
  if (FState.TopEditor == Editor()->TopLevelEditor())
    FState.TopEditor = nullptr;
  if (qApp)
    qApp->removeEventFilter(this);
}

bool TReadingModes::eventFilter(QObject* watched, QEvent* event) {
  if (!FApplicationHints && event->type() == QEvent::ToolTip)
    return true;
  return QObject::eventFilter(watched, event);
}

void TReadingModes::ConnectControls() {
  const TWindowLife& life = FState.Life;
  TRichViewEdit* editor = Editor();
  editor->OnMouseMove = life.Handler([this](QObject*, Qt::KeyboardModifiers, int x, int y) {
    RichViewEdit1MouseMove(x, y);
  });
  editor->OnRVMouseDown = life.Handler([this] { RichViewEdit1RVMouseDown(); });
  editor->OnRVMouseUp = life.Handler([this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int x, int y) {
    RichViewEdit1RVMouseUp(x, y);
  });
  if (auto* reading = qobject_cast<uorv::TRichViewEdit*>(editor))
    reading->OnMouseLeave = life.Handler([this] { EditorMouseLeave(); });
  connect(FControls.Redirect, &QAbstractButton::clicked, this, life.Handler([this] { tbRedirectClick(); }));
  connect(FControls.ReadStep, &QAbstractButton::clicked, this, life.Handler([this] { tbReadStepClick(); }));
  connect(FControls.ReadReplay, &QAbstractButton::clicked, this, life.Handler([this] { tbReadReplayClick(); }));
  connect(FControls.ReadStop, &QAbstractButton::clicked, this, life.Handler([this] { tbReadStopClick(); }));
  connect(&FTimerStep, &TTimer::Timer, this, life.Handler([this] { TimerStepTimer(); }));
  connect(&FTimerReplay, &TTimer::Timer, this, life.Handler([this] { TimerReplayTimer(); }));
  connect(FPage->ElTrackBar1, &TElTrackBar::Track, this,
          life.Handler([this](int position) { ElTrackBar1Track(position); }));
  FPage->ElTrackBar1->OnTrackHintNeeded =
      life.Handler([this](int position, QString& hint) { ElTrackBar1TrackHintNeeded(position, hint); });
  const auto onClick = [this, &life](const char* name, void (TReadingModes::*handler)(TElMenuItem*)) {
    TElMenuItem* item = Item(name);
    connect(item, &TElMenuItem::Clicked, this, life.Handler([this, item, handler] { (this->*handler)(item); }));
  };
  for (const char* name : {"miSkimmoRead", "miUsualRead"}) onClick(name, &TReadingModes::miSkimmoReadClick);
  for (const char* name : {"miCurPara", "miFullPage"}) onClick(name, &TReadingModes::miCurParaClick);
  for (const char* name : {"miShowHints", "miHideHints"}) onClick(name, &TReadingModes::miShowHintsClick);
  for (const char* name : {"smiQuick", "smiNormal", "smiSlow", "smiVSlow"})
    onClick(name, &TReadingModes::smiQuickClick);
}

TElMenuItem* TReadingModes::Item(const char* name) const { return FControls.MenuItem(QString::fromLatin1(name)); }

void TReadingModes::SetApplicationHints(bool On) {
  FApplicationHints = On;
  if (!On)
    QToolTip::hideText();
}

uint8_t TReadingModes::Mode() const { return FState.StudyState.ReadingMode; }
void TReadingModes::SetMode(uint8_t Mode) { FState.StudyState.ReadingMode = Mode; }

void TReadingModes::HideHint() { FHoverHint->ReleaseHint(); }

void TReadingModes::ShowCard(int Index, TCardPart Part) {
  TScopedFlag own(FShowingCard);
  if (Index < 0)
    FState.CurrentCard.ShowAgain(Part);
  else
    FState.CurrentCard.Show(Index, Part);
}

void TReadingModes::WindowClosing() {
  HideHint();
  if (FTimerStep.Enabled()) {
    // The stored mode is idle again, and the cursor back at the document's start.
    FStep.WordIndex = 0;
    SetMode(rmIdle);
    FStep.ReadingSelection.StartItemNo = 0;
    FStep.ReadingSelection.EndItemNo = 0;
    FTimerStep.SetEnabled(false);
    TCustomRichView* editor = Editor();
    const int offs = editor->ItemCount() > 0 ? editor->RVData().GetOffsBeforeItem(0) : 0;
    editor->SetSelectionBounds(0, offs, 0, offs);
    editor->Format();
  }
  if (FTimerReplay.Enabled())
    FTimerReplay.SetEnabled(false);
  if (FControls.ReadStep->ImageIndex() == 3)
    FControls.ReadStep->SetImageIndex(2);
}

void TReadingModes::EditorMouseLeave() {
  const QWidget* viewport = Editor()->viewport();
  const QPoint at = viewport->mapFromGlobal(QCursor::pos());
  if (FHoverHint->isVisible() && FHoverHint->geometry().contains(QCursor::pos()) && viewport->rect().contains(at))
    return;
  HideHint();
}

void TReadingModes::SetTicks(const char* On, const char* Off) {
  Item(On)->SetChecked(true);
  Item(Off)->SetChecked(false);
}

void TReadingModes::SetReadingFrame(uint8_t Frame) {
  FReadingFrame = Frame;
  if (Frame == rfCurrentParagraph)
    SetTicks("miCurPara", "miFullPage");
  else
    SetTicks("miFullPage", "miCurPara");
}

void TReadingModes::ResetReadingSelection() {
  TCustomRichView& editor = *Editor();
  const int offs = editor.ItemCount() > 0 ? editor.RVData().GetOffsBeforeItem(0) : 0;
  FStep.ReadingSelection = {0, offs, 0, offs};
}

void TReadingModes::ResetPause() {
  FPage->ElTrackBar1->SetPosition(500);
  FStep.ExtraPause = 500;
}

void TReadingModes::ShowProgress(int Percent) {
  FState.ProgressPercent = Percent;
  FControls.Progress->SetValues(Percent, Percent, 100, false);
}

void TReadingModes::SelectBackwards() {
  const TReadingSelection& s = FStep.ReadingSelection;
  if (s.StartItemNo >= 0)
    Editor()->SetSelectionBounds(s.EndItemNo, s.EndOffs, s.StartItemNo, s.StartOffs);
}

// --- Reading and editing ---

void TReadingModes::tbRedirectClick() {
  TRichViewEdit& editor = *Editor();
  if (FControls.Redirect->ImageIndex() == 1) {
    // Editing to reading.
    SetMode(rmIdle);
    SetTicks("miUsualRead", "miSkimmoRead");
    SetReadingFrame(rfFullPage);
    emit EditingSwitched(false);
    FPage->ElPanel6->hide();
    editor.setReadOnly(true);
    FControls.ReadingSheet->SetImageIndex(0);
    FControls.ReadingSheet->SetCaption(FServices.UIText(0));
    for (const char* name : kDocumentMenus)
      Item(name)->SetEnabled(false);
    editor.SetShowHint(true);
    editor.SetPopupMenu(nullptr);
    editor.setContextMenuPolicy(Qt::NoContextMenu);
    editor.moveCursor(QTextCursor::Start);
    FPage->RVRuler1->hide();
    FControls.Redirect->SetImageIndex(0);
    for (QWidget* button : {static_cast<QWidget*>(FControls.ReadReplay), static_cast<QWidget*>(FControls.ReadStep),
                            static_cast<QWidget*>(FControls.ReadStop)})
      button->setEnabled(true);
    return;
  }
  // Reading to editing.
  FStep.WordIndex = 0;
  ResetReadingSelection();
  SetMode(rmEditing);
  FHoverWord.clear();
  emit ReleaseCardSound();
  // The card on screen shows as stored, whatever a play or a search did meanwhile; a new
  // card left unfinished is given up.
  if (CardCount(FState.Quarrin1) > 0 || FState.CurrentCard.IsNew())
    ShowCard(-1, cpAll);
  FPage->ElPanel6->show();
  FControls.ReadingSheet->SetImageIndex(1);
  FControls.ReadingSheet->SetCaption(FServices.UIText(1));
  ResetPause();
  emit EditingSwitched(true);
  QToolTip::hideText();
  HideHint();
  editor.SetPopupMenu(FControls.EditorPopup);
  editor.setContextMenuPolicy(Qt::DefaultContextMenu);
  editor.setToolTip(QString());
  editor.setReadOnly(false);
  editor.SetShowHint(false);
  FPage->RVRuler1->show();
  ShowProgress(0);
  for (const char* name : kDocumentMenus)
    Item(name)->SetEnabled(true);
  if (editor.SelectionExists()) {
    // A hovered word leaves the caret at its start.
    const int letters = static_cast<int>(StripNonLetters(editor.GetSelTextW()).size());
    QTextCursor cursor = editor.textCursor();
    const int position = std::max(0, cursor.position() - letters);
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
  }
  FTimerStep.SetEnabled(false);
  FTimerReplay.SetEnabled(false);
  FControls.Redirect->SetImageIndex(1);
  FControls.ReadReplay->setEnabled(false);
  FControls.ReadReplay->SetImageIndex(4);
  FControls.ReadStep->setEnabled(false);
  FControls.ReadStep->SetImageIndex(2);
  FControls.ReadStop->setEnabled(false);
}

// --- Look-ups ---

QString TReadingModes::TranscriptionText() const {
  // As the card pages show it: a card not stored shows "[]".
  const TCurrentCard& current = FState.CurrentCard;
  QString shown = current.IsStored() ? current.Card().Transcription : QStringLiteral("[]");
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QString text;
  if (!shown.isEmpty())
    for (const QString& line : shown.split(QLatin1Char('\n')))
      text += line + QStringLiteral("\r\n");
  return text.replace(QStringLiteral("||"), QStringLiteral(";"));
}

void TReadingModes::ShowBubble(const QString& HintText) {
  const QRect size = FHoverHint->CalcHintRect(FHintMaxWidth, HintText);
  TRichViewEdit& editor = *Editor();
  const QRect caret(editor.viewport()->mapToGlobal(editor.cursorRect().topLeft()), editor.cursorRect().size());
  const QScreen* screen = editor.screen();
  // Below the line, or above it when it does not fit below; kept on the screen.
  const auto placed = [&](bool below) {
    QRect rect = size;
    rect.moveTopLeft(caret.bottomLeft());
    if (screen) {
      const QRect area = screen->availableGeometry();
      if (!below || rect.bottom() > area.bottom())
        rect.moveBottom(caret.top() - 1);
      if (rect.right() > area.right())
        rect.moveRight(area.right());
      if (rect.left() < area.left())
        rect.moveLeft(area.left());
      if (rect.top() < area.top())
        rect.moveTop(area.top());
    } else if (!below) {
      rect.moveBottom(caret.top() - 1);
    }
    return rect;
  };
  // An open menu (the Tempo submenu of the reading button, say) stays uncovered: the bubble
  // goes to the other side of the line, or waits for the next word while the menu is open.
  const auto coversMenu = [](const QRect& rect) {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(window) && window->isVisible() && window->geometry().intersects(rect))
        return true;
    return false;
  };
  for (const bool below : {true, false}) {
    const QRect rect = placed(below);
    if (!coversMenu(rect)) {
      FHoverHint->ActivateHint(rect, HintText);
      return;
    }
  }
  HideHint();
}

void TReadingModes::RichViewEdit1MouseMove(int X, int Y) {
  TRichViewEdit& editor = *Editor();
  if (!QApplication::focusWidget() && editor.window()->isActiveWindow())
    editor.setFocus();
  if (Mode() != rmIdle)
    return;
  editor.SelectWordAt(X, Y);
  // Without a selection the number is 0, which names no word. The word's number and its
  // text come from one walk.
  int n = 0;
  QString word;
  if (!editor.SelectionExists() || !WordAtSelection(editor, n, word))
    return;
  if (word.isEmpty()) {
    editor.setToolTip(QString());
    HideHint();
    FHoverWord.clear();
    return;
  }
  if (word == FHoverWord)
    return;
  HideHint();
  SetApplicationHints(false);
  TDBQuarrin& dictionary = FState.Quarrin1;
  const int count = CardCount(dictionary);
  if (count == 0)
    return;
  // One search, and one reading of the card: the card pages take it as the card on screen,
  // and the bubble's texts come from there.
  const QString lower = word.toLower();
  const int index = dictionary.FindSimilar(lower.toStdU16String(), count);
  if (index < 0)
    return;
  SetCurrentStyleCharset(FState.Charset);
  FLastCardPart = cpTranscriptionSound;
  ShowCard(index, cpTranscriptionSound);
  const QString translation = FState.CurrentCard.Card().Translation;
  const QString transcription = TranscriptionText();
  const QString hint = BubbleText(lower, transcription, translation);
  QString status = kHead + AsHtml(lower) + QStringLiteral("<font color=\"#006078\"> ") + AsHtml(transcription) +
                   QStringLiteral("<font color=\"#000000\"> ") + AsHtml(CollapseSpaces(translation)) +
                   QStringLiteral("</font></b>");
  FServices.SetStatusHtml(status.replace(QLatin1Char('@'), QLatin1Char(' ')));
  SetApplicationHints(true);
  if (FState.StudyState.ShowHoverHints)
    ShowBubble(hint);
  FHoverWord = word;
}

// --- Stepping ---

void TReadingModes::tbReadStepClick() {
  TRichViewEdit& editor = *Editor();
  if (FControls.ReadStep->ImageIndex() == 3) {
    // Pause: the selection keeps the reading position.
    ++FStartRun;
    HideHint();
    FTimerStep.SetEnabled(false);
    TReadingSelection& s = FStep.ReadingSelection;
    editor.GetSelectionBounds(s.StartItemNo, s.StartOffs, s.EndItemNo, s.EndOffs, false);
    FTimerReplay.SetEnabled(false);
    FControls.ReadReplay->SetImageIndex(4);
    FControls.ReadStep->SetImageIndex(2);
    return;
  }
  FControls.ReadStep->SetImageIndex(3);
  FControls.ReadReplay->setEnabled(false);
  if (Mode() == rmIdle) {
    SetMode(rmUsual);
    ResetReadingSelection();
  }
  if (!editor.hasFocus())
    editor.setFocus();
  editor.SetShowHint(false);
  const int run = ++FStartRun;
  TWordCounter counter;
  const int count = counter.CountWords(editor);
  // The count lets messages run: a Pause or Stop pressed meanwhile has the last word.
  if (run != FStartRun)
    return;
  FStep.WordCountPlusOne = count + 1;
  if (count == 0) {
    editor.moveCursor(QTextCursor::Start);
  } else {
    const TReadingSelection& s = FStep.ReadingSelection;
    editor.SetSelectionBounds(s.StartItemNo, s.StartOffs, s.EndItemNo, s.EndOffs);
    SelectBackwards();
    if (editor.SelectionExists())
      FStep.WordIndex = static_cast<uint16_t>(WordIndexAtSelection(editor) - 1);
  }
  FStep.ReadingParagraph = editor.CurItemNo();
  if (count > 0)
    FTimerStep.SetEnabled(true);
}

void TReadingModes::tbReadReplayClick() {
  if (FTimerStep.Enabled() || FStep.WordCountPlusOne <= 0 || (Mode() != rmIdle && Mode() != rmSkimmo))
    return;
  TRichViewEdit& editor = *Editor();
  FStep.WordIndex = 0;
  ResetReadingSelection();
  if (!editor.hasFocus())
    editor.setFocus();
  editor.moveCursor(QTextCursor::Start);
  editor.Format();
  SetMode(rmUsual);
  FTimerReplay.SetEnabled(true);
  FControls.ReadReplay->setEnabled(false);
  FControls.ReadStep->SetImageIndex(3);
}

void TReadingModes::TimerReplayTimer() { FTimerStep.SetEnabled(true); }

void TReadingModes::tbReadStopClick() {
  ++FStartRun;
  FStep.WordIndex = 0;
  HideHint();
  SetTicks("miUsualRead", "miSkimmoRead");
  // The frame stays, and so does its tick.
  SetReadingFrame(FReadingFrame);
  Editor()->SetShowHint(true);
  if (Mode() == rmSkimmo || Mode() == rmUsual)
    SetMode(rmIdle);
  FTimerReplay.SetEnabled(false);
  FTimerStep.SetEnabled(false);
  ResetReadingSelection();
  GoToParagraph(Editor(), 0);
  ResetPause();
  ShowProgress(0);
  FControls.ReadReplay->setEnabled(true);
  FControls.ReadReplay->SetImageIndex(4);
  FControls.ReadStep->SetImageIndex(2);
}

void TReadingModes::TimerStepTimer() {
  try {
    Step();
  } catch (...) {
    // An error of the dictionary or the sound library is shown once: the stepping pauses
    // instead of raising it again at every tick.
    FTimerStep.SetEnabled(false);
    FTimerReplay.SetEnabled(false);
    FControls.ReadStep->SetImageIndex(2);
    throw;
  }
}

void TReadingModes::Step() {
  if (FStep.WordCountPlusOne == 0) {
    FTimerStep.SetEnabled(false);
    return;
  }
  TRichViewEdit& editor = *Editor();
  TDBQuarrin& dictionary = FState.Quarrin1;
  FStep.WordIndex = static_cast<uint16_t>((static_cast<int32_t>(FStep.WordIndex) + 1) % FStep.WordCountPlusOne);
  if (FStep.WordIndex == 0) {
    // The end of the text.
    ResetReadingSelection();
    HideHint();
    GoToParagraph(Editor(), 0);
    if (!FTimerReplay.Enabled()) {
      SetMode(rmIdle);
      editor.SetShowHint(true);
      FState.ProgressPercent = 0;
      ResetPause();
      FTimerStep.SetEnabled(false);
      if (!FControls.ReadReplay->isEnabled())
        FControls.ReadReplay->setEnabled(true);
      FControls.ReadStep->SetImageIndex(2);
    }
  } else {
    QString word;
    if (WordAtIndex(editor, FStep.WordIndex, word))
      editor.SearchTextW(word, rvseoMatchCase | rvseoDown);
    // The frame keeps the paragraph that holds the remembered item; a paragraph may hold
    // several items (a word in another style), so the two are told apart.
    const int paragraph = ParagraphOfItem(editor, FStep.ReadingParagraph);
    if (FReadingFrame == rfCurrentParagraph && ParagraphOfItem(editor, editor.CurItemNo()) != paragraph) {
      // Back to the first word of the remembered paragraph, which need not stand at its
      // very start (a quote, a blank).
      HideHint();
      GoToParagraph(Editor(), paragraph);
      int n = 0;
      QString first;
      const bool found = WordAtSelection(editor, n, first) && editor.SearchTextW(first, rvseoMatchCase | rvseoDown);
      TReadingSelection& s = FStep.ReadingSelection;
      editor.GetSelectionBounds(s.StartItemNo, s.StartOffs, s.EndItemNo, s.EndOffs, true);
      SelectBackwards();
      if (found) {
        FStep.WordIndex = static_cast<uint16_t>(n);
        word = first;
      }
    }
    const int count = word.isEmpty() ? 0 : CardCount(dictionary);
    if (count > 0) {
      const std::u16string lower = word.toLower().toStdU16String();
      const int index = dictionary.FindSimilar(lower, count);
      if (index >= 0) {
        SetCurrentStyleCharset(FState.Charset);
        if (Mode() == rmSkimmo) {
          // The bubble's transcription is the one the card pages show, so it is shown too.
          FLastCardPart = cpTranscriptionSound;
          ShowCard(index, cpTranscriptionSound);
          QString translation = FState.CurrentCard.Card().Translation;
          translation.replace(QLatin1Char('@'), QLatin1Char(' '));
          ShowBubble(BubbleText(word.toLower(), TranscriptionText(), translation));
        } else {
          FLastCardPart = cpSound;
          ShowCard(index, cpSound);
        }
        // The card shown is the card on screen: its sound gives the time to the next step.
        const int interval = StepInterval();
        FTimerStep.SetInterval(interval == 0 ? 1000 : interval);
      }
    }
    const int words = FStep.WordCountPlusOne - 1;
    FState.ProgressPercent = words > 0 ? TruncFloat(static_cast<long double>(FStep.WordIndex) * 100 / words) : 0;
  }
  FControls.Progress->SetValues(FState.ProgressPercent, FState.ProgressPercent, 100, false);
  const QString label = FServices.UIText(4);
  FServices.SetStatusHtml(
      QStringLiteral("<html><img src=\"Image0\"> <font face=\"Microsofr Sans Serif\" size=\"14\" color=\"#AE0800\"><b>") +
      label + QStringLiteral(" %1 : <font color=\"clBlue\">").arg(editor.CurItemNo()) + label +
      QStringLiteral(" %1</b></font>").arg(editor.OffsetInCurItem()));
}

int TReadingModes::StepInterval() {
  // A card without a sound, or with one that does not decode, gives 0, which the caller
  // turns into the plain second.
  const double seconds = SoundSeconds(FState.CurrentCard.Sound());
  if (seconds < 0)
    FServices.LogLine(QStringLiteral("Card %1 has a sound that does not play (error %2)")
                          .arg(FState.CurrentCard.LastRecNo())
                          .arg(BASS_ErrorGetCode()));
  const int sound = seconds > 0 ? RoundFloat(static_cast<long double>(seconds) * 1000) : 0;
  return sound > 0 ? sound + FStep.ExtraPause : 0;
}

// --- Clicks while stepping ---

void TReadingModes::RichViewEdit1RVMouseDown() {
  if (Mode() != rmSkimmo && Mode() != rmUsual)
    return;
  FTimerStep.SetEnabled(false);
  HideHint();
}

void TReadingModes::RichViewEdit1RVMouseUp(int X, int Y) {
  if (Mode() != rmSkimmo && Mode() != rmUsual)
    return;
  if (FStep.WordCountPlusOne == 0) {
    FTimerStep.SetEnabled(false);
    return;
  }
  TRichViewEdit& editor = *Editor();
  editor.SelectWordAt(X, Y);
  TReadingSelection s;
  editor.GetSelectionBounds(s.StartItemNo, s.StartOffs, s.EndItemNo, s.EndOffs, true);
  if (s.StartItemNo >= 0)
    editor.SetSelectionBounds(s.EndItemNo, s.EndOffs, s.StartItemNo, s.StartOffs);
  int n = 0;
  QString word;
  // A click beside a word leaves the caret where it was clicked; the reading goes on from
  // the first word after it, which the next step finds searching forward from there.
  const bool found = WordAtSelection(editor, n, word);
  if (found) {
    FStep.WordIndex = static_cast<uint16_t>(n - 1);
    FStep.ReadingParagraph = editor.CurItemNo();
  }
  TDBQuarrin& dictionary = FState.Quarrin1;
  const int count = CardCount(dictionary);
  const int index = count > 0 && found ? dictionary.FindSimilar(word.toStdU16String(), count) : -1;
  if (index >= 0) {
    // The card shows without its sound.
    bool& sounds = FState.Sound.AutoPlay;
    const bool wereOn = sounds;
    sounds = false;
    try {
      ShowCard(index, cpAll);
    } catch (...) {
      sounds = wereOn;
      throw;
    }
    sounds = wereOn;
  }
  FTimerStep.SetEnabled(true);
  FControls.ReadStep->SetImageIndex(3);
}

// --- Slider, tempo and menus ---

void TReadingModes::ElTrackBar1Track(int Position) {
  FStep.ExtraPause = Position;
  Editor()->setFocus();
}

void TReadingModes::ElTrackBar1TrackHintNeeded(int Position, QString& Hint) {
  Hint = FServices.UIText(3);
  Hint.replace(QStringLiteral("%d"), QString::number(Position));
}

void TReadingModes::smiQuickClick(TElMenuItem* Sender) {
  TElMenuItem* tempo = Item("miTempo");
  for (int i = 0; i < tempo->Count(); ++i) {
    TElMenuItem* item = tempo->Items(i);
    item->SetChecked(item == Sender);
    if (item == Sender && i < 4)
      FPage->ElTrackBar1->SetPosition(ExtraPausePresets[i]);
  }
  ElTrackBar1Track(FPage->ElTrackBar1->Position());
}

void TReadingModes::miSkimmoReadClick(TElMenuItem* Sender) {
  const bool skimmo = Sender == Item("miSkimmoRead");
  if (skimmo)
    SetTicks("miSkimmoRead", "miUsualRead");
  else
    SetTicks("miUsualRead", "miSkimmoRead");
  SetMode(skimmo ? rmSkimmo : rmUsual);
  if (!skimmo)
    HideHint();
}

void TReadingModes::miCurParaClick(TElMenuItem* Sender) {
  const bool current = Sender == Item("miCurPara");
  SetReadingFrame(current ? rfCurrentParagraph : rfFullPage);
  if (current)
    FStep.ReadingParagraph = Editor()->CurItemNo();
}

void TReadingModes::miShowHintsClick(TElMenuItem* Sender) {
  const bool show = Sender == Item("miShowHints");
  if (show)
    SetTicks("miShowHints", "miHideHints");
  else
    SetTicks("miHideHints", "miShowHints");
  FState.StudyState.ShowHoverHints = show;
}

// --- The current text style ---

// Before a card is shown the editor's current text style (the style of typed text) gets
// the font charset of the look-ups: the base style itself when it has that charset and is
// not Unicode, else an equal style with that charset that is not Unicode, else one with
// that charset equal to the base in all else (a copy made before), else a new copy of the
// base with that charset. So the style sheet grows once, not with every look-up.
void TReadingModes::SetCurrentStyleCharset(uint8_t Charset) {
  TRichViewEdit& editor = *Editor();
  auto& styles = FControls.Style->TextStyles;
  const int base = editor.CurTextStyleNo();
  const TFontInfo info = styles[base];
  int taken = -1;
  if (info.Charset == Charset && !info.Unicode)
    taken = base;
  for (int i = 0; taken < 0 && i < styles.Count(); ++i)
    if (i != base && styles[i].Charset == Charset && !styles[i].Unicode &&
        styles[i].IsEqual(info, rvfiCharset | rvfiUnicode))
      taken = i;
  for (int i = 0; taken < 0 && i < styles.Count(); ++i)
    if (styles[i].Charset == Charset && styles[i].IsEqual(info, rvfiCharset))
      taken = i;
  if (taken < 0) {
    TFontInfo copy = info;
    copy.Charset = Charset;
    copy.Standard = false;
    taken = styles.Add(copy);
  }
  editor.SetCurTextStyleNo(taken);
}
