// The dictionary import from another store folder and the extension of the dictionary
// from the document's words.

#include "app/dictimport/DictImport.h"

#include <QAbstractButton>
#include <QThread>

#include <algorithm>

#include "app/core/FileUtils.h"
#include "app/dictimport/FileIcons.h"
#include "app/reading/WordWalk.h"
#include "app/core/ScopedFlag.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "dictionary/HelperRoutines.h"
#include "platform/core/MessageHook.h"
#include "platform/core/WideConv.h"
#include "platform/ui/ElFolderDialog.h"

namespace {

constexpr int kOffsetCount = 100;

void LetMessagesRun() {
  if (ProcessMessagesHook != nullptr) ProcessMessagesHook();
}

// The source blob's bytes from From for Length bytes, when they lie inside it.
void CopySegment(const std::string& blob, int64_t from, int64_t length, TMemoryStream& dest) {
  if (length <= 0 || from < 0 || from + length > static_cast<int64_t>(blob.size()))
    return;
  dest.WriteBuffer(blob.data() + from, length);
}

}  // namespace

TDictImport::TDictImport(TAppState& State, TMainServices& Services, const TDictImportControls& Controls)
    : FState(State), FServices(Services), FControls(Controls) {
  const TWindowLife& life = FState.Life;
  // The import works in the editing mode only.
  SetEditing(false);
  if (FControls.ConvBtn)
    QObject::connect(FControls.ConvBtn, &QAbstractButton::clicked, this, life.Handler([this] { ConvBtnClick(); }));
}

TDictImport::~TDictImport() = default;

void TDictImport::SetEditing(bool Editing) {
  if (FControls.ConvBtn)
    FControls.ConvBtn->setEnabled(Editing);
}

void TDictImport::ConvBtnClick() {
  if (FRunning || !FControls.FolderDialog)
    return;
  TScopedFlag busy(FRunning);
  if (!FControls.FolderDialog->Execute())
    return;
  QThread::msleep(25);
  QString path = FControls.FolderDialog->Folder();
  if (!path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  const QString name = QString::fromStdString(LastFolderName(path.toStdString()));
  const QString docFolder = QString::fromStdString(LastFolderName(FState.DocDir.toStdString()));
  // The root is the chosen path less "store/" + the folder's name + "/". A folder that
  // does not lie in its store folder that way gives no root: nothing is opened there.
  const TDBQuarrin& working = FState.Quarrin1;
  const QString tail = QString::fromStdU16String(working.RootDirStore()) + name + QLatin1Char('/');
  // Why nothing can be imported, in English: the language files have no texts for it.
  const auto refuse = [this, &path](const QString& why) {
    FServices.SetStatusHtml(QStringLiteral("Nothing imported from \"%1\": ").arg(path) + why);
  };
  if (name.isEmpty() || name.compare(docFolder, Qt::CaseInsensitive) != 0) {
    refuse(QStringLiteral("it is not the document's language folder \"%1\".").arg(docFolder));
    return;
  }
  if (!FileExistsIn(path.toStdString(), "*.dbf")) {
    refuse(QStringLiteral("it holds no dictionary."));
    return;
  }
  const bool inStore = path.size() > tail.size() && path.endsWith(tail);
  QStringList names;
  for (const TFileIconEntry& entry : ListFilesWithIcons(path, QStringLiteral("*.dbf"), 3))
    names.append(entry.Text);
  TCardGroups groups(FState.Quarrin1);
  int skipped = 0;
  try {
    if (!names.isEmpty() && inStore) {
      FQuarrin2.SetRootDirStore(working.RootDirStore());
      FQuarrin2.SetDefaultStoreExt(working.DefaultStoreExt());
      FQuarrin2.SetDefaultIndexExt(working.DefaultIndexExt());
      FQuarrin2.SetPassword(working.Password());
      FQuarrin2.SetActive(true);
      FQuarrin2.SetInitialDir(path.left(path.size() - tail.size()).toStdU16String());
      // The folder as it is named on disk, which names differing in case do not reach here.
      FQuarrin2.SetDefaultChildFolder((name + QLatin1Char('/')).toStdU16String());
      for (const QString& database : names) {
        if (database.isEmpty())
          continue;
        FQuarrin2.SetDatabaseName(database.toStdU16String());
        FQuarrin2.Open();
        if (!CopyDictionary(groups, skipped) || FState.Life.Closed())
          break;
      }
    }
    groups.Finish();
  } catch (...) {
    FinishAfterError(groups);
    ShowFirstCard();
    throw;
  }
  ShowFirstCard();
  if (inStore)
    ShowSummary(groups, skipped);
  else
    refuse(QStringLiteral("the dictionaries of a language lie in a folder \".../%1\".").arg(tail));
}

void TDictImport::FinishAfterError(TCardGroups& Groups) {
  try {
    Groups.Finish();
  } catch (...) {
    // The first error is the one the user sees; the pair stays whole either way.
  }
}

void TDictImport::ShowSummary(const TCardGroups& Groups, int Skipped) {
  if (FState.Life.Closed())
    return;
  FServices.SetStatusHtml(
      QStringLiteral("%1 cards added, %2 keys skipped.").arg(Groups.Added()).arg(Skipped + Groups.Refused()));
}

bool TDictImport::CopyDictionary(TCardGroups& Groups, int& Skipped) {
  const int count = FQuarrin2.RecordCount();
  if (count == 0)
    return false;
  TMemoryStream key, data, blob;
  for (int j = 0; j < count && !FState.Life.Closed(); ++j) {
    key.Clear();
    data.Clear();
    TDataArray offsets(kOffsetCount, 0), codePages(kOffsetCount, 0);
    FQuarrin2.MoveTo(j);
    try {
      FQuarrin2.ReadRecord(key, data, &offsets, &codePages);
    } catch (const Exception& e) {
      // The engine's texts of a damaged card name no file: this one is the source's.
      if (e.Message().find('/') != std::string::npos)
        throw;
      throw EDBQuarrinError("The dictionary " + WideToAnsi(FQuarrin2.StorePath()) + ": " + e.Message());
    }
    std::u16string text = Utf16LEToWide(key.Bytes());
    if (const size_t zero = text.find(u'\0'); zero != std::u16string::npos)
      text.resize(zero);
    if (text.find_first_of(u" /@") != std::u16string::npos) {
      ++Skipped;
      continue;
    }
    FServices.SetStatusText(0, QString::fromStdU16String(text));

    // Translation, sound and transcription, each where the card pages expect it.
    const std::string source = data.Bytes();
    TDataArray newOffsets(kOffsetCount, 0), newCodePages(kOffsetCount, 0);
    blob.Clear();
    CopySegment(source, 0, int64_t{offsets[1]} - offsets[0], blob);
    std::fill(newOffsets.begin() + 1, newOffsets.begin() + 12, static_cast<int32_t>(blob.Size()));
    newCodePages[0] = codePages[0];
    CopySegment(source, offsets[11], int64_t{offsets[12]} - offsets[11], blob);
    newOffsets[12] = newOffsets[13] = static_cast<int32_t>(blob.Size());
    CopySegment(source, offsets[13], int64_t{offsets[14]} - offsets[13], blob);
    newOffsets[14] = newOffsets[15] = static_cast<int32_t>(blob.Size());
    Groups.Add({text, blob.Bytes(), newOffsets, newCodePages});
    LetMessagesRun();
    ShowProgress(j, count - 1);
  }
  return true;
}

void TDictImport::tbExtendDBClick() {
  if (FRunning || !FState.TopEditor)
    return;
  TScopedFlag busy(FRunning);
  const TDataArray offsets(kOffsetCount, 0);
  TDataArray codePages(kOffsetCount, 0);
  codePages[0] = FState.DocCodePage;
  TDBQuarrin& working = FState.Quarrin1;
  // One walk over the text gives every word in its order.
  const QStringList words = DocumentWords(*FState.TopEditor);
  const int count = static_cast<int>(words.size());
  TCardGroups groups(working);
  try {
    for (int i = 1; i <= count && !FState.Life.Closed(); ++i) {
      groups.Add({words[i - 1].toLower().toStdU16String(), std::string(), offsets, codePages});
      LetMessagesRun();
      ShowProgress(i - 1, count - 1);
    }
    groups.Finish();
  } catch (...) {
    // A word the dictionary refuses ends the extension; the cards added before it are
    // known to the lists and the pages as after the import.
    FinishAfterError(groups);
    if (working.RecordCount() > 0)
      ShowFirstCard();
    throw;
  }
  if (working.RecordCount() > 0)
    ShowFirstCard();
  if (count > 0)
    ShowSummary(groups, 0);
}

void TDictImport::ShowProgress(long long Done, long long Steps) {
  // One card or one word makes no steps: nothing to show.
  int percent = Steps > 0 ? TruncFloat(static_cast<long double>(Done) * 100 / Steps) : 0;
  if (percent == 100)
    percent = 0;
  FServices.SetProgress(percent);
}

void TDictImport::ShowFirstCard() {
  // After the exit nothing shows any more.
  if (FState.Life.Closed())
    return;
  // Many cards are new: the lists made from the dictionary read it again.
  FState.CurrentCard.Reload();
}
