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
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVFormat.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElPageControl.h"

namespace {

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

// Reads a whole file for reading only; EInOutError with errno when it cannot.
QByteArray ReadWholeFile(const QString& fileName) {
  QByteArray bytes;
  if (const int error = ::ReadWholeFile(fileName.toLocal8Bit().toStdString(), kRVMaxFileSize, bytes))
    throw EInOutError(error);
  return bytes;
}

bool StartsWithByteOrderMark(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArray("\xFF\xFE", 2);
}

// The file is now the editor's own: Save writes it in its format.
void MakeEditorsFile(TCustomRichView* editor, const QString& fileName, TRVFileFormat format) {
  if (auto* rv = dynamic_cast<TRichViewEdit*>(editor)) {
    rv->DocumentFileName = fileName;
    rv->DocumentFileFormat = format;
    rv->DocumentIsNew = false;
  }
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
  // ANSI text in the default charset is the system's, so a UTF-8 text opens readable and
  // saves unchanged.
  FControls.Style->DefCodePage = kSystemCodePage;
}

void TDocuments::LoadTextDocument(TCustomRichView* Editor, const QString& FileName) {
  // The bytes are UTF-16LE code units; an odd last byte is a unit of its own.
  const QString units = RVDecodeUtf16LE(ReadWholeFile(FileName));
  const QString letters = DocumentLetters(units);
  Editor->Clear();
  FDocCodePage = DetectCodePage(letters.toStdU16String()).CodePage;
  const bool ansi = FDocCodePage == 1251;
  SetDocumentUnicode(Editor, !ansi);
  FState.Charset = ansi ? 204 : 1;
  // The text ends at its first zero code unit; the letters after it still counted.
  const qsizetype zero = units.indexOf(QChar(u'\0'));
  Editor->AddTextNLW(zero < 0 ? units : units.left(zero), 0, 0, 0);
  Editor->Format();
  // A document just loaded has no changes to save.
  Editor->document()->setModified(false);
}

bool TDocuments::OpenDictionaryFor(const QString& FileName) {
  if (!QFileInfo(FileName).isFile())
    return false;
  const QString folder = FolderNameOf(FileName);
  TImageList& images = *FControls.CardImages;
  // All three icons are read before the tabs change: a folder without a flag leaves the
  // icons of the dictionary that stays open.
  std::vector<QImage> icons;
  for (const QString& name : {AsciiUpper(folder), QStringLiteral("TrWord"), QStringLiteral("SoundTab")})
    icons.push_back(ReadIconResource(name.toStdString(), images));
  images.Clear();
  for (const QImage& icon : icons)
    images.Add(icon);
  FControls.CardPages->SetImages(images.Pixmaps());
  for (int i = 0; i < 3; ++i)
    FControls.CardSheets[static_cast<size_t>(i)]->SetImageIndex(i);

  const QString databaseName = QStringLiteral("Common (") + AsciiUpper(folder) + QLatin1Char(')');
  FState.DocDir = ExtractFilePath(FileName);
  FState.DictionaryPath = FState.DocDir + databaseName;
  // The dictionary of a language always lies under the program folder's store/.
  TDBQuarrin& dictionary = FState.Quarrin1;
  dictionary.SetInitialDir(FState.ExeDir.toStdU16String());
  dictionary.SetDatabaseName(databaseName.toStdU16String());
  dictionary.SetDefaultChildFolder((AsciiLower(folder) + QLatin1Char('/')).toStdU16String());
  dictionary.SetActive(true);
  dictionary.Open();
  if (OnDictionaryOpened)
    OnDictionaryOpened();
  return true;
}

TRVFileFormat TDocuments::CheckedFormat(const QString& FileName, const QByteArray& Bytes) {
  if (QFileInfo(FileName).suffix().compare(QLatin1String("rvf"), Qt::CaseInsensitive) == 0) {
    // Tried on a scratch editor, so a broken file changes nothing.
    TRVStyle probeStyle;
    TRichViewEdit probe;
    probe.SetStyle(&probeStyle);
    QString why;
    if (!RVLoadRVF(probe, Bytes, &why))
      throw EInOutError(EINVAL, (FileName + QStringLiteral(": ") + why).toStdString());
    return TRVFileFormat::rvffRVF;
  }
  // Only UTF-16 text holds zero bytes.
  if (Bytes.contains('\0') || Bytes.startsWith("\xFF\xFE"))
    return TRVFileFormat::rvffTextUnicode;
  return TRVFileFormat::rvffTextAnsi;
}

void TDocuments::LoadInFormat(TCustomRichView* Editor, const QString& FileName, const QByteArray& Bytes,
                              TRVFileFormat Format) {
  Editor->Clear();
  if (Format == TRVFileFormat::rvffRVF) {
    RVLoadRVF(*Editor, Bytes);
    // The file's style sheet came with it; ANSI text stays the system's.
    FControls.Style->DefCodePage = kSystemCodePage;
  } else if (Format == TRVFileFormat::rvffTextUnicode) {
    // A byte-order mark is no character of the text.
    QString text = RVDecodeUtf16LE(Bytes);
    if (text.startsWith(QChar(0xFEFF)))
      text.remove(0, 1);
    Editor->AddTextNLW(text, 0, 0, 0);
  } else {
    Editor->AddTextNLW(RVAnsiToUnicode(Bytes, Editor->Style()->GetTextStyleCodePage(0)), 0, 0, 0);
  }
  Editor->Format();
  Editor->document()->setModified(false);
  MakeEditorsFile(Editor, FileName, Format);
}

void TDocuments::LoadStartDocument(TCustomRichView* Editor, const QString& FileName) {
  const QByteArray bytes = ReadWholeFile(FileName);
  const TRVFileFormat format = CheckedFormat(FileName, bytes);
  if (format == TRVFileFormat::rvffTextUnicode) {
    LoadTextDocument(Editor, FileName);
    MakeEditorsFile(Editor, FileName, format);
  } else {
    LoadInFormat(Editor, FileName, bytes, format);
  }
}

void TDocuments::OpenRecentDocument(const QString& FileName) {
  if (!QFileInfo(FileName).isFile() || !ConfirmSaveChanges())
    return;
  // Read and checked first: a file that cannot be read changes nothing.
  const QByteArray bytes = ReadWholeFile(FileName);
  const TRVFileFormat format = CheckedFormat(FileName, bytes);
  if (!OpenDictionaryFor(FileName))
    return;
  LoadInFormat(FState.TopEditor, FileName, bytes, format);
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
  FControls.Style->DefCodePage = kSystemCodePage;
  // Only UTF-16 text is read again for its code-page guess; anything else would turn
  // into garbage, and the next Save would write that garbage.
  if (FileFormat == TRVFileFormat::rvffTextUnicode || StartsWithByteOrderMark(FileName))
    LoadTextDocument(Editor, FileName);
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

void GoToParagraph(TCustomRichView* Editor, int N) {
  const TCustomRVData data = Editor->RVData();
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (data.IsParaStart(i))
      --N;
    if (N < 0) {
      const int offs = data.GetOffsBeforeItem(i);
      data.SetSelectionBounds(i, offs, i, offs);
      Editor->viewport()->update();
      return;
    }
  }
}
