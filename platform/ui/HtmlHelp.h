#pragma once
// The help viewer: a window of our own that shows the topics of a compiled help file
// (.chm, read with chmlib) in a QTextBrowser, with a contents tree, an index with a search
// box, Back, Forward and Home.
//
// Links and pictures are resolved inside the help file: a topic "tovik.htm" is the object
// "/tovik.htm", relative links and pictures are taken relative to the topic that names
// them, and "ms-its:file.chm::/topic.htm" links name a topic of the same file. Links to
// http, https and mailto addresses open in the desktop's browser or mail program; other
// schemes are ignored. A missing topic, and a help file that is missing or damaged, show
// a page telling so, in the window.
//
// HtmlHelp is the entry the program uses, after the Windows call of the same name:
//   HtmlHelp(caller, ExeDir + "orvhelp.chm::/tovik.htm", HH_DISPLAY_TOPIC, 0)
// opens (or brings to the front) the one help window of that file at the topic, and
//   HtmlHelp(nullptr, {}, HH_CLOSE_ALL, 0)   (or HtmlHelpCloseAll())
// closes every help window, as the main window does at exit.

#include <QList>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "platform/ui/ChmFile.h"

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

inline constexpr unsigned HH_DISPLAY_TOPIC = 0x0000;
inline constexpr unsigned HH_CLOSE_ALL = 0x0012;

// The browser of a help window: reads every resource out of the help file.
class THelpBrowser : public QTextBrowser {
  Q_OBJECT
public:
  THelpBrowser(const TChmFile& File, QWidget* parent = nullptr);

  // The URL of a topic path ("tovik.htm", "/images/a.png", "x.htm#part").
  static QUrl TopicUrl(const QString& Topic);
  QVariant loadResource(int type, const QUrl& name) override;

  // Where http, https and mailto links go; by default the desktop's browser or mail
  // program (QDesktopServices::openUrl).
  std::function<void(const QUrl&)> OnExternalLink;

protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
  QUrl Resolve(const QUrl& name) const;
  QString MessagePage(const QString& title, const QString& text) const;

  const TChmFile& FFile;
};

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  // Opens the help file; a file that cannot be opened leaves the window with a page that
  // tells why (FileError()).
  explicit THelpWindow(const QString& ChmFileName, QWidget* parent = nullptr);
  ~THelpWindow() override;

  const QString& FileName() const { return FFileName; }
  bool IsFileOpen() const { return FFile.IsOpen(); }
  const QString& FileError() const { return FError; }
  const TChmFile& File() const { return FFile; }

  // Shows a topic of the file (empty: its default topic). False, with a page telling
  // so, when the file is not open or has no such topic.
  bool ShowTopic(const QString& Topic);
  // The path of the topic shown, with its leading "/" ("/tovik.htm"); empty for none.
  QString CurrentTopic() const;
  THelpBrowser* Browser() const { return FBrowser; }
  QTreeWidget* Contents() const { return FContents; }
  // The index: typing in the box shows the entries that contain the text and selects the
  // first that begins with it; Enter or a click opens the selected entry's topic.
  QListWidget* Index() const { return FIndex; }
  QLineEdit* IndexSearch() const { return FIndexSearch; }

protected:
  // A window the user closes leaves the list at once (it is deleted later).
  void closeEvent(QCloseEvent* event) override;

private:
  void LoadContents();
  void LoadIndex();
  void FilterIndex(const QString& text);
  void UpdateTitle();

  QString FFileName;
  TChmFile FFile;
  QString FError;
  THelpBrowser* FBrowser = nullptr;
  QTreeWidget* FContents = nullptr;
  QListWidget* FIndex = nullptr;
  QLineEdit* FIndexSearch = nullptr;
};

// Command HH_DISPLAY_TOPIC: Path is "<file>.chm" or "<file>.chm::/<topic>"; the window of
// that file (one per file) shows the topic or, without one, the default topic, and comes
// to the front; it is returned. HH_CLOSE_ALL closes every help window and returns null;
// other commands do nothing and return null. Caller and Data are not used.
THelpWindow* HtmlHelp(QWidget* Caller, const QString& Path, unsigned Command, quintptr Data);
void HtmlHelpCloseAll();
// The help windows open now.
QList<THelpWindow*> HtmlHelpWindows();
