// Documents and their dictionaries: loading a text with its code-page guess, opening the
// dictionary of the text's language folder, the three ways of opening a document after
// start-up, the editor actions' New/Open/Save events and the editor routines.

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <bitset>
#include <memory>

#include "app/documents/Documents.h"

#include "app/core/CPUtils.h"
#include "app/core/WideStrCore.h"
#include "app/documents/dmActions.h"
#include "app/graphics/ImageList.h"
#include "app/graphics/uresource.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "app/start/UnitRecentList.h"
#include "app/text/WideStrUtils.h"
#include "dictionary/HelperRoutines.h"
#include "platform/richview/RVActionUtil.h"
#include "platform/richview/RVCodePage.h"
#include "platform/core/FileIO.h"
#include "platform/core/Registry.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVFormat.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElPageControl.h"

namespace {

// The text shown when no document was read last.
constexpr const char* kDefaultDocument = "Collection of clever thoughts.txt";

QString AsciiUpper(QString text) {
  for (QChar& ch : text)
    if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
      ch = QChar(ch.unicode() - 0x20);
  return text;
}

QString AsciiLower(QString text) {
  for (QChar& ch : text)
    if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
      ch = QChar(ch.unicode() + 0x20);
  return text;
}

QString FolderNameOf(const QString& path) {
  return QString::fromStdString(LastFolderName(path.toStdString()));
}

// The distinct lower-cased letters of a text in ascending code-unit order.
QString DocumentLetters(const QString& text) {
  auto seen = std::make_unique<std::bitset<0x10000>>();
  for (const QChar ch : text)
    if (!IsDocumentNonLetter(ch.unicode()))
      seen->set(ch.toLower().unicode());
  QString letters;
  for (size_t unit = 0; unit < seen->size(); ++unit)
    if (seen->test(unit))
      letters.append(QChar(static_cast<char16_t>(unit)));
  return letters;
}

// Reads a whole file for reading only; EInOutError with the system's reason when it cannot.
QByteArray ReadWholeFile(const QString& fileName) {
  QByteArray bytes;
  if (const int error = ::ReadWholeFile(fileName.toLocal8Bit().toStdString(), kRVMaxFileSize, bytes))
    throw EInOutError(error, QStringLiteral("Cannot open the file %1: %2.")
                                 .arg(fileName, QString::fromStdString(EInOutError(error).Message()))
                                 .toStdString());
  return bytes;
}

TRichViewEdit& EditorOf(TCustomRichView* editor) {
  auto* rv = dynamic_cast<TRichViewEdit*>(editor);
  if (!rv) throw EInOutError(EINVAL, "Documents load into an editor");
  return *rv;
}

// An icon stored as a raw-data resource, centred on a transparent picture of the list's size.
QImage ReadIconResource(const std::string& name, const TImageList& list) {
  const QImage icon = LoadRCDataPicture(name, "ICO");
  QImage fitted(list.Width(), list.Height(), QImage::Format_ARGB32);
  fitted.fill(Qt::transparent);
  QPainter painter(&fitted);
  const QImage scaled = icon.size().boundedTo(fitted.size()) == icon.size()
                            ? icon
                            : icon.scaled(fitted.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawImage((fitted.width() - scaled.width()) / 2, (fitted.height() - scaled.height()) / 2, scaled);
  return fitted;
}

}  // namespace

TDocuments::TDocuments(TAppState& State, TMainServices& Services, const TDocumentControls& Controls)
    : FState(State), FServices(Services), FControls(Controls) {
  // ANSI text in the default charset is the system's.
  FControls.Style->DefCodePage = kSystemCodePage;
  if (rvActionsResource && rvActionsResource->ActionList1)
    rvActionsResource->ActionList1->GuessCodePage = GuessTextCodePage;
}

uint16_t TDocuments::DocCodePage() const { return FState.DocCodePage; }

void TDocuments::GuessCodePage(TCustomRichView* Editor) {
  FState.DocCodePage = DetectCodePage(DocumentLetters(Editor->GetDocumentText()).toStdU16String()).CodePage;
  const bool ansi = FState.DocCodePage == 1251;
  SetDocumentUnicode(Editor, !ansi);
  FState.Charset = ansi ? 204 : 1;
}

void TDocuments::LoadBytes(TCustomRichView* Editor, const QString& FileName, const QByteArray& Bytes) {
  TRichViewEdit& rv = EditorOf(Editor);
  TRVOpenHint hint;
  hint.Utf16 = true;
  QString why;
  if (!RVLoadDocumentBytes(rv, FileName, Bytes, hint, GuessTextCodePage, &why))
    throw EInOutError(EINVAL, QStringLiteral("Cannot open the file %1: %2.").arg(FileName, why).toStdString());
  GuessCodePage(Editor);
  const QString notice = RVALossNotice(rv);
  if (!notice.isEmpty())
    FServices.ShowNotice(TMsgDlgType::mtInformation, QStringLiteral("Orvana"), notice);
}

void TDocuments::LoadTextDocument(TCustomRichView* Editor, const QString& FileName) {
  LoadBytes(Editor, FileName, ReadWholeFile(FileName));
}

bool TDocuments::OpenDictionaryFor(const QString& FileName) {
  if (!QFileInfo(FileName).isFile())
    return false;
  const QString folder = FolderNameOf(FileName);
  TImageList& images = FCardImages;
  // All three icons are read before the tabs change. A folder without a flag is no
  // language's: the document opens without a dictionary.
  std::vector<QImage> icons;
  bool language = true;
  for (const QString& name : {AsciiUpper(folder), QStringLiteral("TrWord"), QStringLiteral("SoundTab")}) {
    try {
      icons.push_back(ReadIconResource(name.toStdString(), images));
    } catch (const EResNotFound&) {
      if (!icons.empty())
        throw;
      language = false;
      QImage blank(images.Width(), images.Height(), QImage::Format_ARGB32);
      blank.fill(Qt::transparent);
      icons.push_back(blank);
    }
  }
  images.Clear();
  for (const QImage& icon : icons)
    images.Add(icon);
  if (OnCardTabPictures)
    OnCardTabPictures(images);

  FState.DocDir = ExtractFilePath(FileName);
  TDBQuarrin& dictionary = FState.Quarrin1;
  if (!language) {
    FState.DictionaryPath.clear();
    dictionary.Close();
    FServices.SetStatusHtml(QStringLiteral("No dictionary: the folder \"%1\" is not a language code.")
                                .arg(folder.toHtmlEscaped()));
    if (OnDictionaryClosed)
      OnDictionaryClosed();
    return true;
  }
  const QString databaseName = QStringLiteral("Common (") + AsciiUpper(folder) + QLatin1Char(')');
  FState.DictionaryPath = FState.DocDir + databaseName;
  // The dictionary of a language always lies under the program folder's store/.
  dictionary.SetInitialDir(FState.ExeDir.toStdU16String());
  dictionary.SetDatabaseName(databaseName.toStdU16String());
  dictionary.SetDefaultChildFolder((AsciiLower(folder) + QLatin1Char('/')).toStdU16String());
  dictionary.SetActive(true);
  try {
    dictionary.Open();
  } catch (...) {
    // A refused dictionary (damaged, busy, unreadable): the document stays open without
    // one, as in a folder of no language, and the error names the files and the reason.
    FState.DictionaryPath.clear();
    dictionary.Close();
    FServices.SetStatusHtml(QStringLiteral("No dictionary: %1 could not be opened.")
                                .arg(QString::fromStdU16String(dictionary.StorePath()).toHtmlEscaped()));
    if (OnDictionaryClosed)
      OnDictionaryClosed();
    throw;
  }
  if (OnDictionaryOpened)
    OnDictionaryOpened();
  return true;
}

void TDocuments::OpenLastDocument() {
  std::string stored;
  RunHandler([&stored] { ReadRegString("LastDoc", "DirPath", stored); });
  const QString path = QString::fromStdString(stored);
  TAppState& state = FState;
  TAttStudy& StudyState = state.StudyState;
  QString& DocDir = state.DocDir;
  QString& DictionaryPath = state.DictionaryPath;
  StudyState.DocFileName = ExtractFileName(path);
  DocDir = ExtractFilePath(path);
  DictionaryPath = DocDir + QStringLiteral("Common (") +
                   QString::fromStdString(LastFolderName(DocDir.toStdString())).toUpper() + QLatin1Char(')');
  if (StudyState.DocFileName.isEmpty()) {
    StudyState.DocFileName = QString::fromLatin1(kDefaultDocument);
    DocDir = state.ExeDir + QStringLiteral("store/en/");
    DictionaryPath = DocDir + QStringLiteral("Common (EN)");
  }
  const QString file = ExtractFilePath(DictionaryPath) + StudyState.DocFileName;
  // Also a document that has gone stays the last one.
  state.DocPath = file;
  if (!QFileInfo(file).isFile())
    return;
  // In its own format: an .rvf or 8-bit text read as UTF-16 would show, and save, garbage.
  RunHandler([this, &file] { LoadStartDocument(FState.TopEditor, file); });
  RunHandler([this, &file] { OpenDictionaryFor(file); });
}

void TDocuments::LoadStartDocument(TCustomRichView* Editor, const QString& FileName) {
  LoadTextDocument(Editor, FileName);
}

bool TDocuments::RefuseWhileBusy() {
  if (!FControls.DictionaryBusy || !FControls.DictionaryBusy())
    return false;
  FServices.SetStatusHtml(QStringLiteral("Please wait: the dictionary is busy until the running command ends."));
  return true;
}

void TDocuments::OpenRecentDocument(const QString& FileName) {
  if (RefuseWhileBusy() || !QFileInfo(FileName).isFile() || !ConfirmSaveChanges())
    return;
  // The text first, as File > Open does: a file that cannot be read or is a broken .rvf
  // changes nothing.
  LoadTextDocument(FState.TopEditor, FileName);
  OpenDictionaryFor(FileName);
  rvActionSave1DocumentFileChange(FState.TopEditor, FileName, false);
}

bool TDocuments::ConfirmSaveChanges() {
  auto* rv = dynamic_cast<TRichViewEdit*>(FState.TopEditor);
  if (!rv || !rvActionsResource)
    return true;
  return RVAConfirmSave(*rvActionsResource->rvActionSave1, *rv);
}

void TDocuments::rvActionNew1New() {
  FState.StudyState.DocFileName = QStringLiteral("Untitled.rvf (*)");
  FControls.Style->TextStyles[0].Charset = FState.Charset;
}

void TDocuments::rvActionOpen1OpenFile(TCustomRichView* Editor, const QString& FileName,
                                       TRVFileFormat FileFormat) {
  // The action loaded the file in the format its bytes gave; only the guess is left.
  GuessCodePage(Editor);
  if (!OpenDictionaryFor(FileName))
    return;
  FState.StudyState.DocFileName = ExtractFileName(FileName);
  FServices.SetCaptionText(QStringLiteral("Orvana - ") + FState.StudyState.DocFileName);
  if (FState.RecentList)
    FState.RecentList->AddFile(FileName.toStdString());
}

void TDocuments::rvActionSave1DocumentFileChange(TCustomRichView* Editor, const QString& FileName,
                                              bool IsNew) {
  FControls.Style->TextStyles[0].Charset = FState.Charset;
  QString name = ExtractFileName(FileName);
  if (rvActionsResource) {
    rvActionsResource->rvActionPrint1->Title = name;
    rvActionsResource->rvActionQuickPrint1->Title = name;
  }
  if (IsNew)
    name += QStringLiteral(" (*)");
  // The document on screen; a new one is kept nowhere yet.
  FState.DocPath = IsNew ? QString() : FileName;
  FState.StudyState.DocFileName = name;
  FServices.SetCaptionText(QStringLiteral("Orvana - ") + name);
}

void TDocuments::RVAPopupMenu1Popup(QObject* Sender) {
  if (!rvActionsResource)
    return;
  TRVAPopupMenu* popup = FControls.EditorPopup;
  popup->addAction(rvActionsResource->rvActionInsertHLine1);
  popup->addAction(rvActionsResource->rvActionInsertSymbol1);
  popup->addAction(rvActionsResource->rvActionInsertPicture1);
  popup->addSeparator();
  popup->addAction(rvActionsResource->rvActionSelectAll1);
}

unsigned GuessTextCodePage(const QByteArray& Bytes) {
  // Every letter counts, not each once: a Cyrillic text quoting a few Latin words is
  // still Cyrillic.
  return DetectCodePage(RVAnsiToUnicode(Bytes, 1251).toStdU16String()).CodePage == 1251 ? 1251 : 1252;
}

int ConvertItemsToUnicode(const TCustomRVData& RVData) {
  const TCustomRichView* owner = RVData.GetOwner();
  if (!owner || !owner->Style())
    return 0;
  int ansiItems = 0;
  for (int i = 0; i < RVData.ItemCount(); ++i) {
    const int style = RVData.GetItemStyle(i);
    if (style >= 0 && style < owner->Style()->TextStyles.Count()) {
      if (!owner->Style()->TextStyles[style].Unicode)
        ++ansiItems;
    } else if (style == rvsTable) {
      const TRVTableItemInfo table = RVData.GetTable(i);
      for (int row = 0; row < table.RowCount(); ++row)
        for (int col = 0; col < table.ColCount(); ++col) {
          const TCustomRVData cell = table.Cells(row, col);
          if (cell.IsValid())
            ansiItems += ConvertItemsToUnicode(cell);
        }
    }
  }
  return ansiItems;
}

void SetDocumentUnicode(TCustomRichView* Editor, bool Unicode) {
  ConvertItemsToUnicode(Editor->RVData());
  TRVStyle* style = Editor->Style();
  for (int i = 0; i < style->TextStyles.Count(); ++i)
    style->TextStyles[i].Unicode = Unicode;
}

