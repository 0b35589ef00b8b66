/*
 * Builds the editor actions module. Each declared action pointer is bound to the action of the
 * same name in ActionList1. Each action gets a 16 x 16 picture in ImageList1, with Export's and
 * Insert File's moved to the end. The New, Open and Save events are routed through the module's
 * handlers to the On... hooks that the main window fills. The first module constructed becomes
 * rvActionsResource and clears it again when it is destroyed.
 */
#include "app/documents/dmActions.h"

#include <QIcon>
#include <QPainter>

#include "platform/core/SysUtils.h"
#include "platform/richview/RVAIcons.h"
#include "platform/richview/RVALocalization.h"

// Points at the first module constructed, and goes back to null when that module is destroyed.
TrvActionsResource* rvActionsResource = nullptr;

namespace {

// Export and Insert File keep the last two pictures, as the main window expects them
// there; every other action has the picture at its own place in the list.
const char* const kLastPictures[] = {"rvActionExport1", "rvActionInsertFile1"};

// The theme icon is used only when the action names one and the current theme has it; it is
// painted onto a transparent 16 x 16 image. In every other case the picture comes from
// RVAIconImage, looked up by the action's object name.
QImage Picture(TrvAction& action) {
  const QString themeName = QString::fromLatin1(action.Info().ThemeIcon);
  const QIcon theme = themeName.isEmpty() ? QIcon() : QIcon::fromTheme(themeName);
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  if (!theme.isNull()) {
    QPainter p(&image);
    theme.paint(&p, QRect(0, 0, 16, 16));
    return image;
  }
  return RVAIconImage(action.objectName(), 16);
}

}  // namespace

TrvActionsResource::TrvActionsResource(QObject* parent)
    : QObject(parent), ActionList1(new TRVActionList(this)), ImageList1(16, 16) {
  setObjectName(QStringLiteral("rvActionsResource"));
  ActionList1->setObjectName(QStringLiteral("ActionList1"));
// qobject_cast leaves the member null when FindAction returns no action of that name, or an action
// of another class.
#define RVA_BIND_ACTION(type, name) \
  name = qobject_cast<type*>(ActionList1->FindAction(QStringLiteral(#name)));
  RVA_MODULE_ACTIONS(RVA_BIND_ACTION)
#undef RVA_BIND_ACTION

  std::vector<TrvAction*> order;
  // The order is the list's own order without the two names in kLastPictures, which are then
  // appended. A picture's index in ImageList1 is therefore the action's place in this order.
  for (int i = 0; i < ActionList1->Count(); ++i) {
    TrvAction* a = ActionList1->Actions(i);
    if (a->objectName() != QLatin1String(kLastPictures[0]) &&
        a->objectName() != QLatin1String(kLastPictures[1]))
      order.push_back(a);
  }
  for (const char* name : kLastPictures) order.push_back(ActionList1->FindAction(QString::fromLatin1(name)));
  for (TrvAction* a : order) ImageList1.Add(Picture(*a));
  // An index with no picture gives an empty icon, not a broken pixmap.
  ActionList1->ImageSource = [this](int index) {
    const QImage image = ImageList1.Image(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
  };
  for (size_t i = 0; i < order.size(); ++i) order[i]->SetImageIndex(static_cast<int>(i));

  // These hooks forward to the member handlers. Those handlers pass the event on only when the
  // matching On... hook is set, so an event that fires before the main window fills the hooks does
  // nothing.
  rvActionNew1->OnNew = [this](QObject* sender) { rvActionNew1New(sender); };
  rvActionOpen1->OnOpenFile = [this](QObject* sender, TCustomRichView* editor, const QString& file,
                                     TRVFileFormat format, int filter) {
    rvActionOpen1OpenFile(sender, editor, file, format, filter);
  };
  rvActionSave1->OnDocumentFileChange = [this](QObject* sender, TCustomRichView* editor,
                                               const QString& file, TRVFileFormat format, bool isNew) {
    rvActionSave1DocumentFileChange(sender, editor, file, format, isNew);
  };
  // A second module built while the first lives does not replace the global.
  if (!rvActionsResource) rvActionsResource = this;
}

TrvActionsResource::~TrvActionsResource() {
  if (rvActionsResource == this) rvActionsResource = nullptr;
}

void TrvActionsResource::rvActionNew1New(QObject* Sender) {
  if (OnNew) OnNew(Sender);
}

void TrvActionsResource::rvActionOpen1OpenFile(QObject* Sender, TCustomRichView* Editor,
                                               const QString& FileName, TRVFileFormat FileFormat,
                                               int CustomFilterIndex) {
  if (OnOpenFile) OnOpenFile(Sender, Editor, FileName, FileFormat, CustomFilterIndex);
}

void TrvActionsResource::rvActionSave1DocumentFileChange(QObject* Sender, TCustomRichView* Editor,
                                                         const QString& FileName,
                                                         TRVFileFormat FileFormat, bool IsNew) {
  if (OnDocumentFileChange) OnDocumentFileChange(Sender, Editor, FileName, FileFormat, IsNew);
}

void TrvActionsResource::Localize() { RVA_LocalizeActions(*ActionList1); }
