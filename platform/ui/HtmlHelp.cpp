/*
 * Shows compiled help files in a window with a contents tree, a searchable index and a browser.
 * Every link and resource of that browser resolves to a chm: URL inside the help file. Open
 * windows are kept in a registry, so HtmlHelp reuses the window already showing the same file
 * (compared by absolute path). Windows delete themselves on close and leave the registry both at
 * close and at destruction. THelpBrowser maps archive links and relative names to chm: URLs, reads
 * objects from the TChmFile, and passes external schemes to OnExternalLink. Contents and index
 * come from sitemap files parsed into flat entries that carry a nesting depth.
 */
#include "platform/ui/HtmlHelp.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

#include "platform/ui/WebCollection.h"

namespace {

// Scheme of internal URLs; the path is the object's path inside the help file.
const QString kScheme = QStringLiteral("chm");
// Data role under which contents and index items keep their topic path.
constexpr int kTopicRole = Qt::UserRole + 1;

// Windows in creation order; HtmlHelp takes the last one that matches.
QList<THelpWindow*>& Registry() {
  static QList<THelpWindow*> windows;
  return windows;
}

// Takes the encoding the HTML declares, or UTF-8 when it declares none usable.
QString DecodeHtml(const QByteArray& bytes) {
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid())
    decoder = QStringDecoder(QStringDecoder::Utf8);
  return decoder.decode(bytes);
}

// "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
QString UnescapeEntities(QString s) {
  s.replace(QLatin1String("&lt;"), QLatin1String("<"));
  s.replace(QLatin1String("&gt;"), QLatin1String(">"));
  s.replace(QLatin1String("&quot;"), QLatin1String("\""));
  s.replace(QLatin1String("&#39;"), QLatin1String("'"));
  s.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return s;
}

// One entry of a contents file (the HTML Help sitemap format: nested <UL> lists of
// <OBJECT type="text/sitemap"> with "Name" and "Local" params).
struct TSitemapEntry {
  QString Name;
  QString Local;
  int Depth = 0;
};

// Looks only at ul, object and param tags and ignores all other markup; depth counts the open ul
// lists.
std::vector<TSitemapEntry> ParseSitemap(const QString& html) {
  static const QRegularExpression tag(
      QStringLiteral(R"(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression attribute(QStringLiteral(R"re((\w+)\s*=\s*"([^"]*)")re"));
  std::vector<TSitemapEntry> entries;
  int depth = 0;
  bool inObject = false;
  TSitemapEntry current;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const bool closing = !m.captured(1).isEmpty();
    const QString name = m.captured(2).toLower();
    if (name == QLatin1String("ul")) {
      // Clamped to 0..64, so unbalanced or very deep lists can neither go negative nor grow
      // without bound.
      depth = closing ? qMax(0, depth - 1) : qMin(depth + 1, 64);
    } else if (name == QLatin1String("object")) {
      if (!closing) {
        // Only text/sitemap objects collect params; the params of any other object are ignored
        // until it closes.
        inObject = m.captured(3).contains(QLatin1String("text/sitemap"), Qt::CaseInsensitive);
        // An entry takes the depth that is current at its object's start tag.
        current = TSitemapEntry{{}, {}, depth};
      } else if (inObject) {
        inObject = false;
        // Entries without a Name are dropped; entries without a Local are kept.
        if (!current.Name.isEmpty())
          entries.push_back(current);
      }
    } else if (inObject && !closing) {
      QString key, value;
      // Only double-quoted attribute values are read; single-quoted or unquoted values are
      // ignored.
      for (auto a = attribute.globalMatch(m.captured(3)); a.hasNext();) {
        const QRegularExpressionMatch am = a.next();
        if (am.captured(1).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
          key = am.captured(2);
        else if (am.captured(1).compare(QLatin1String("value"), Qt::CaseInsensitive) == 0)
          value = UnescapeEntities(am.captured(2));
      }
      // The first Name param wins, while a later Local replaces an earlier one.
      if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && current.Name.isEmpty())
        current.Name = value;
      else if (key.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
        current.Local = value;
    }
  }
  return entries;
}

// The entries of a contents or index file of the help file; none when it is missing.
std::vector<TSitemapEntry> ReadSitemap(const TChmFile& chm, const QString& file) {
  // An empty file name reads nothing and gives no entries.
  const std::optional<QByteArray> bytes = file.isEmpty() ? std::nullopt : chm.ReadObject(file);
  return bytes ? ParseSitemap(DecodeHtml(*bytes)) : std::vector<TSitemapEntry>();
}

// The topic part of "ms-its:file.chm::/topic.htm" and "mk:@MSITStore:file.chm::/topic.htm".
QString ItsTopic(const QString& link) {
  // "ms-its:help.chm::/a.htm" gives "/a.htm"; a link without "::" gives an empty string.
  const qsizetype sep = link.indexOf(QLatin1String("::"));
  return sep < 0 ? QString() : link.mid(sep + 2);
}

}  // namespace

// ---------------------------------------------------------------------------------------

THelpBrowser::THelpBrowser(const TChmFile& File, QWidget* parent) : QTextBrowser(parent), FFile(File) {
  setObjectName(QStringLiteral("HelpBrowser"));
  // With external opening off, every link passes through doSetSource.
  setOpenExternalLinks(false);
  setOpenLinks(true);
  // The default sends external links to the desktop's handler; owners may replace OnExternalLink.
  OnExternalLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

// The fragment is split off before normalising, so "a.htm#s2" gives path NormalPath("a.htm") and
// fragment "s2".
QUrl THelpBrowser::TopicUrl(const QString& Topic) {
  QString path = Topic;
  QString fragment;
  const qsizetype hash = path.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    fragment = path.mid(hash + 1);
    path.truncate(hash);
  }
  QUrl url;
  url.setScheme(kScheme);
  url.setPath(TChmFile::NormalPath(path));
  // The fragment is set only when a '#' was present, so "a.htm#" keeps an empty fragment and
  // "a.htm" keeps none.
  if (hash >= 0)
    url.setFragment(fragment);
  return url;
}

// Archive links become topic URLs, absolute URLs pass unchanged, and relative names resolve
// against a chm base.
QUrl THelpBrowser::Resolve(const QUrl& name) const {
  const QString text = name.toString();
  if (text.startsWith(QLatin1String("ms-its:"), Qt::CaseInsensitive) ||
      text.startsWith(QLatin1String("mk:@MSITStore:"), Qt::CaseInsensitive))
    return TopicUrl(ItsTopic(text));
  if (!name.isRelative())
    return name;
  // The base is the first chm: URL among the document's own URL, the browser's source and the root
  // of the file.
  QUrl base(document()->metaInformation(QTextDocument::DocumentUrl));
  if (base.scheme() != kScheme)
    base = source();
  if (base.scheme() != kScheme)
    base = TopicUrl(QStringLiteral("/"));
  return base.resolved(name);
}

QString THelpBrowser::MessagePage(const QString& title, const QString& text) const {
  return QStringLiteral("<html><head><title>%1</title></head><body><h2>%1</h2><p>%2</p></body></html>")
      .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
  const QUrl url = Resolve(name);
  // Resources outside the help file, such as web images, are never fetched.
  if (url.scheme() != kScheme)
    return {};
  QString error;
  const std::optional<QByteArray> bytes = FFile.ReadObject(url.path(), &error);
  switch (type) {
    case QTextDocument::HtmlResource:
      // A missing topic shows a message page instead of a blank view; mid(1) drops the path's
      // leading slash.
      if (!bytes)
        return MessagePage(QStringLiteral("Topic not found"),
                           QStringLiteral("The topic \"%1\" is not in the help file \"%2\".")
                               .arg(url.path().mid(1), QFileInfo(FFile.FileName()).fileName()));
      return DecodeHtml(*bytes);
    case QTextDocument::StyleSheetResource:
      // Style sheets are read as UTF-8, and other resources such as images are returned as raw
      // bytes.
      return bytes ? QVariant(QString::fromUtf8(*bytes)) : QVariant();
    default:
      return bytes ? QVariant(*bytes) : QVariant();
  }
}

void THelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  const QUrl url = Resolve(name);
  const QString scheme = url.scheme().toLower();
  // External schemes go to OnExternalLink, and the current page stays shown.
  if (IsExternalLinkScheme(scheme.toStdString())) {
    if (OnExternalLink)
      OnExternalLink(url);
    return;
  }
  // Any other scheme is ignored, so navigation stays inside the help file.
  if (scheme != kScheme)
    return;
  QTextBrowser::doSetSource(url, type);
}

// ---------------------------------------------------------------------------------------

THelpWindow::THelpWindow(const QString& ChmFileName, QWidget* parent)
    : QWidget(parent, Qt::Window), FFileName(ChmFileName) {
  setObjectName(QStringLiteral("HelpWindow"));
  // Close deletes the window; the destructor then takes it out of the registry.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(860, 600);
  // Registered before the file is opened, so a window whose file failed to open is still reused.
  Registry().append(this);

  // The browser reads through FFile, a member of this window that it keeps by reference. The file
  // is opened further down.
  FBrowser = new THelpBrowser(FFile, this);
  FContents = new QTreeWidget(this);
  FContents->setObjectName(QStringLiteral("HelpContents"));
  FContents->setHeaderHidden(true);

  auto* back = new QToolButton(this);
  back->setObjectName(QStringLiteral("HelpBack"));
  back->setText(tr("Back"));
  // Back and Forward stay disabled until the browser reports history.
  back->setEnabled(false);
  auto* forward = new QToolButton(this);
  forward->setObjectName(QStringLiteral("HelpForward"));
  forward->setText(tr("Forward"));
  forward->setEnabled(false);
  auto* home = new QToolButton(this);
  home->setObjectName(QStringLiteral("HelpHome"));
  home->setText(tr("Home"));
  connect(back, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
  // An empty topic shows the file's default topic.
  connect(home, &QToolButton::clicked, this, [this] { ShowTopic({}); });
  connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
  // Items without a topic, such as section headings, open nothing.
  const auto openTopic = [this](const QVariant& topic) {
    if (!topic.toString().isEmpty())
      ShowTopic(topic.toString());
  };
  const auto openTreeItem = [openTopic](QTreeWidgetItem* item) { openTopic(item->data(0, kTopicRole)); };
  connect(FContents, &QTreeWidget::itemActivated, this, openTreeItem);
  // Both a click and an activation (double-click or Enter) open the item.
  connect(FContents, &QTreeWidget::itemClicked, this, openTreeItem);

  auto* indexPage = new QWidget(this);
  FIndexSearch = new QLineEdit(indexPage);
  FIndexSearch->setObjectName(QStringLiteral("HelpIndexSearch"));
  FIndexSearch->setClearButtonEnabled(true);
  FIndex = new QListWidget(indexPage);
  FIndex->setObjectName(QStringLiteral("HelpIndex"));
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->setContentsMargins(0, 0, 0, 0);
  indexLayout->addWidget(FIndexSearch);
  indexLayout->addWidget(FIndex);
  const auto openListItem = [openTopic](QListWidgetItem* item) { openTopic(item->data(kTopicRole)); };
  connect(FIndex, &QListWidget::itemActivated, this, openListItem);
  connect(FIndex, &QListWidget::itemClicked, this, openListItem);
  connect(FIndexSearch, &QLineEdit::textChanged, this, &THelpWindow::FilterIndex);
  // Enter in the search box opens the item that FilterIndex made current, provided it is still
  // visible.
  connect(FIndexSearch, &QLineEdit::returnPressed, this, [this, openListItem] {
    if (QListWidgetItem* item = FIndex->currentItem(); item && !item->isHidden())
      openListItem(item);
  });
  auto* side = new QTabWidget(this);
  side->setObjectName(QStringLiteral("HelpNavigation"));
  side->addTab(FContents, tr("Contents"));
  side->addTab(indexPage, tr("Index"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addWidget(home);
  bar->addStretch();
  auto* splitter = new QSplitter(this);
  splitter->addWidget(side);
  splitter->addWidget(FBrowser);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({220, 640});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(splitter);

  // On failure, FError keeps the reason for ShowTopic, and the contents and index stay empty.
  if (FFile.Open(ChmFileName, &FError)) {
    LoadContents();
    LoadIndex();
  }
  UpdateTitle();
}

THelpWindow::~THelpWindow() { Registry().removeAll(this); }

void THelpWindow::closeEvent(QCloseEvent* event) {
  // Leaving the registry at close means HtmlHelp never picks a window that is waiting to be
  // deleted.
  Registry().removeAll(this);
  QWidget::closeEvent(event);
}

void THelpWindow::LoadContents() {
  FContents->clear();
  // Entries may be null after a resize; the parent search skips null entries.
  std::vector<QTreeWidgetItem*> parents;  // parents[d]: the last item at depth d + 1
  for (const TSitemapEntry& e : ReadSitemap(FFile, FFile.ContentsFile())) {
    // Depths below 1 count as top level.
    const auto depth = static_cast<size_t>(qMax(1, e.Depth));
    QTreeWidgetItem* parent = nullptr;
    // Walks up from depth - 1 to the nearest recorded ancestor. An entry at depth 3 that follows
    // one at depth 1 attaches to that depth-1 item.
    for (size_t d = qMin(depth - 1, parents.size()); d > 0 && !parent; --d)
      parent = parents[d - 1];
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FContents);
    item->setText(0, e.Name);
    item->setData(0, kTopicRole, e.Local);
    // Shrinking drops deeper items, so a later sibling never attaches under an earlier item's
    // children.
    parents.resize(depth);
    parents[depth - 1] = item;
  }
  FContents->expandAll();
}

void THelpWindow::LoadIndex() {
  FIndex->clear();
  for (const TSitemapEntry& e : ReadSitemap(FFile, FFile.IndexFile())) {
    auto* item = new QListWidgetItem(e.Name, FIndex);
    item->setData(kTopicRole, e.Local);
  }
}

void THelpWindow::FilterIndex(const QString& text) {
  const QString wanted = text.trimmed();
  QListWidgetItem* best = nullptr;
  for (int i = 0; i < FIndex->count(); ++i) {
    QListWidgetItem* item = FIndex->item(i);
    // Hides items that do not contain the text; an empty search text matches every item.
    item->setHidden(!item->text().contains(wanted, Qt::CaseInsensitive));
    // The first visible item that starts with the text is preferred; otherwise the first visible
    // item is chosen.
    if (!best && !item->isHidden() && item->text().startsWith(wanted, Qt::CaseInsensitive))
      best = item;
  }
  for (int i = 0; i < FIndex->count() && !best; ++i)
    if (!FIndex->item(i)->isHidden())
      best = FIndex->item(i);
  // A null item clears the current item when nothing matches.
  FIndex->setCurrentItem(best);
  if (best)
    FIndex->scrollToItem(best);
}

bool THelpWindow::ShowTopic(const QString& Topic) {
  // An unopened file shows an error page and clears the history.
  if (!FFile.IsOpen()) {
    FBrowser->clearHistory();
    FBrowser->setHtml(QStringLiteral("<html><body><h2>%1</h2><p>%2</p></body></html>")
                          .arg(tr("The help cannot be shown").toHtmlEscaped(),
                               tr("The help file \"%1\" cannot be opened. %2")
                                   .arg(FFileName, FError)
                                   .toHtmlEscaped()));
    UpdateTitle();
    return false;
  }
  QString topic = Topic;
  if (topic.isEmpty())
    topic = FFile.DefaultTopic();
  // When the file names no default topic, the first .htm or .html object in the listing is shown.
  if (topic.isEmpty()) {
    const QStringList objects = FFile.Objects();
    for (const QString& path : objects)
      if (path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
          path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
        topic = path;
        break;
      }
  }
  const QUrl url = THelpBrowser::TopicUrl(topic);
  // Reloads when the URL is already shown, so Home or a repeated topic refreshes the page.
  if (url == FBrowser->source())
    FBrowser->reload();
  else
    FBrowser->setSource(url);
  // The page is always shown; the result tells whether the topic really exists in the file.
  return FFile.Contains(url.path());
}

QString THelpWindow::CurrentTopic() const {
  const QUrl url = FBrowser->source();
  // Empty while a non-chm page is shown, such as the error page.
  return url.scheme() == kScheme ? url.path() : QString();
}

void THelpWindow::UpdateTitle() {
  QString title = FFile.IsOpen() ? FFile.Title() : QString();
  if (title.isEmpty())
    title = tr("Help");
  const QString topic = FBrowser->documentTitle();
  // For example, "Setup - My Help"; falls back to "Help" when the file has no title.
  setWindowTitle(topic.isEmpty() ? title : topic + QStringLiteral(" - ") + title);
}

// ---------------------------------------------------------------------------------------

THelpWindow* HtmlHelp(QWidget* Caller, const QString& Path, unsigned Command, quintptr Data) {
  if (Command == HH_CLOSE_ALL) {
    HtmlHelpCloseAll();
    return nullptr;
  }
  // Any other command, or an empty path, does nothing and returns null.
  if (Command != HH_DISPLAY_TOPIC || Path.isEmpty())
    return nullptr;
  // "file.chm::/topic.htm" splits into the file and the topic; without "::" the default topic is
  // used.
  const qsizetype sep = Path.indexOf(QLatin1String("::"));
  const QString file = sep < 0 ? Path : Path.left(sep);
  const QString topic = sep < 0 ? QString() : Path.mid(sep + 2);
  const QString absolute = QFileInfo(file).absoluteFilePath();
  THelpWindow* window = nullptr;
  for (THelpWindow* w : Registry())
    if (QFileInfo(w->FileName()).absoluteFilePath() == absolute)
      window = w;
  if (!window)
    window = new THelpWindow(file);
  window->ShowTopic(topic);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void HtmlHelpCloseAll() {
  // Works on a copy because the registry is cleared first; deleteLater defers each deletion, and
  // each destructor's removeAll then finds nothing.
  const QList<THelpWindow*> windows = Registry();
  Registry().clear();
  for (THelpWindow* w : windows) {
    w->hide();
    w->deleteLater();
  }
}

// Returns a copy, so closing windows does not change a list the caller holds.
QList<THelpWindow*> HtmlHelpWindows() { return Registry(); }
