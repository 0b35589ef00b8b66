// The help window on the real help file: topics, links, pictures, the contents tree, the
// HtmlHelp entry with its one window per file and closing all, and help files that are
// missing or damaged.
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTextBlock>
#include <QTreeWidget>

#include "platform/ui/ChmFile.h"
#include "platform/ui/HtmlHelp.h"
#include "tests/platform/ui_test_app.h"

namespace {

// ORVANA_HELP_DIR has to expand to a string literal, which is joined to the file name at compile
// time.
const QString kChm = QStringLiteral(ORVANA_HELP_DIR "/orvhelp.chm");

class Help : public UiTest {
protected:
  // Windows opened through HtmlHelp are not owned by a test, so every test closes them all and
  // delivers the deferred deletes. That leaves no help window behind for the next test.
  void TearDown() override {
    HtmlHelpCloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::TearDown();
  }
};

// The point in the browser's viewport of the middle of the first link to href.
std::optional<QPoint> LinkPoint(QTextBrowser& browser, const QString& href) {
  // Walks every fragment of every block and stops at the first whose anchor is href. It moves the
  // caret to the fragment's middle and scrolls it into view, so the centre of the cursor rectangle
  // is a visible point on the link. Returns nullopt when no fragment links to href.
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().anchorHref() == href) {
        QTextCursor cursor(browser.document());
        cursor.setPosition(f.position() + f.length() / 2);
        browser.setTextCursor(cursor);
        browser.ensureCursorVisible();
        return browser.cursorRect(cursor).center();
      }
    }
  return std::nullopt;
}

TEST_F(Help, EveryTopicOpensWithItsTitleAndNoMissingPicture) {
  THelpWindow window(kChm);
  ASSERT_TRUE(window.IsFileOpen()) << window.FileError().toStdString();
  int topics = 0;
  // Objects lists every path in the file, and only .htm entries are taken as topics. Each must
  // open, become current, and have a non-empty title that begins the window title.
  for (const QString& path : window.File().Objects()) {
    if (!path.endsWith(QLatin1String(".htm")))
      continue;
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(window.ShowTopic(path));
    EXPECT_EQ(window.CurrentTopic(), path);
    EXPECT_FALSE(window.Browser()->documentTitle().isEmpty());
    EXPECT_TRUE(window.windowTitle().startsWith(window.Browser()->documentTitle()));
    // The page must not contain the "not in the help file" text. At least 12 topics must pass
    // these checks.
    EXPECT_FALSE(window.Browser()->toPlainText().contains(QLatin1String("not in the help file")));
    ++topics;
  }
  EXPECT_GE(topics, 12);
}

TEST_F(Help, PicturesAndStyleSheetResolveInsideTheFile) {
  THelpWindow window(kChm);
  ASSERT_TRUE(window.ShowTopic(QStringLiteral("tovik.htm")));
  // loadResource resolves the relative URL inside the help file, and the returned bytes must
  // decode as a 32 by 32 image.
  const QVariant picture = window.Browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/logo.png")));
  QImage image;
  ASSERT_TRUE(image.loadFromData(picture.toByteArray()));
  EXPECT_EQ(image.size(), QSize(32, 32));
  EXPECT_TRUE(window.Browser()->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("style.css")))
                  .toString().contains(QLatin1String("h1")));
  // The laid-out page found the same picture: its image is in the document's cache.
  const QVariant cached = window.Browser()->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/logo.png")));
  EXPECT_TRUE(cached.isValid());
}

TEST_F(Help, FollowingALinkAndComingBack) {
  THelpWindow window(kChm);
  window.show();
  // The window must be exposed before the link's point is computed and clicked, so the geometry
  // matches what is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.ShowTopic(QStringLiteral("tovik.htm")));
  THelpBrowser& browser = *window.Browser();
  const std::optional<QPoint> at = LinkPoint(browser, QStringLiteral("edit.htm"));
  ASSERT_TRUE(at.has_value());
  // The click goes to the viewport, since that is where the browser receives mouse events.
  QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, *at);
  // Current topics are kept as absolute paths inside the file, so edit.htm reads as /edit.htm.
  EXPECT_EQ(window.CurrentTopic(), QStringLiteral("/edit.htm"));
  EXPECT_TRUE(browser.toPlainText().contains(QLatin1String("Editing documents")));

  // Toolbar buttons are found by object name. Back returns to the previous topic and Home to the
  // file's default topic.
  auto* back = window.findChild<QToolButton*>(QStringLiteral("HelpBack"));
  ASSERT_TRUE(back && back->isEnabled());
  back->click();
  EXPECT_EQ(window.CurrentTopic(), QStringLiteral("/tovik.htm"));
  window.findChild<QToolButton*>(QStringLiteral("HelpHome"))->click();
  EXPECT_EQ(window.CurrentTopic(), window.File().DefaultTopic());
}

TEST_F(Help, ExternalAndForeignLinksLeaveTheTopicShown) {
  THelpWindow window(kChm);
  ASSERT_TRUE(window.ShowTopic(QStringLiteral("settings.htm")));
  QList<QUrl> opened;
  // Only the http and mailto links reach OnExternalLink. The file URL is neither handed out nor
  // shown, and none of the three changes the current topic.
  window.Browser()->OnExternalLink = [&](const QUrl& url) { opened << url; };
  window.Browser()->setSource(QUrl(QStringLiteral("https://www.example.org/x")));
  window.Browser()->setSource(QUrl(QStringLiteral("mailto:someone@example.org")));
  window.Browser()->setSource(QUrl(QStringLiteral("file:///etc/passwd")));
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/x")),
                                 QUrl(QStringLiteral("mailto:someone@example.org"))}));
  EXPECT_EQ(window.CurrentTopic(), QStringLiteral("/settings.htm"));
  // A link in the ms-its form names a topic of the same file.
  window.Browser()->setSource(QUrl(QStringLiteral("ms-its:orvhelp.chm::/card.htm")));
  EXPECT_EQ(window.CurrentTopic(), QStringLiteral("/card.htm"));
}

TEST_F(Help, MissingTopicSaysSo) {
  THelpWindow window(kChm);
  // ShowTopic returns false for a missing topic, yet the browser shows a page naming both the
  // topic and the file.
  EXPECT_FALSE(window.ShowTopic(QStringLiteral("nosuch.htm")));
  const QString text = window.Browser()->toPlainText();
  EXPECT_TRUE(text.contains(QLatin1String("\"nosuch.htm\" is not in the help file \"orvhelp.chm\""))) << text.toStdString();
}

TEST_F(Help, ContentsTreeOpensItsTopics) {
  THelpWindow window(kChm);
  QTreeWidget& tree = *window.Contents();
  ASSERT_GE(tree.topLevelItemCount(), 6);
  QTreeWidgetItem* cards = nullptr;
  // The loop keeps the last top-level item that has children. Its child mentioning drill is then
  // clicked by emitting itemClicked directly, which must open drill.htm.
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->childCount() > 0)
      cards = tree.topLevelItem(i);
  ASSERT_NE(cards, nullptr);
  EXPECT_GE(cards->childCount(), 4);
  QTreeWidgetItem* drill = nullptr;
  for (int i = 0; i < cards->childCount(); ++i)
    if (cards->child(i)->text(0).contains(QLatin1String("drill")))
      drill = cards->child(i);
  ASSERT_NE(drill, nullptr);
  emit tree.itemClicked(drill, 0);
  EXPECT_EQ(window.CurrentTopic(), QStringLiteral("/drill.htm"));
}

TEST_F(Help, IndexSearchFindsAndOpensATopic) {
  THelpWindow window(kChm);
  QListWidget& index = *window.Index();
  ASSERT_GE(index.count(), 40);
  // Typing MISC narrows the index to the single entry misc.ini, matching regardless of case, and
  // selects it. Return then opens that entry's topic.
  QTest::keyClicks(window.IndexSearch(), QStringLiteral("MISC"));
  ASSERT_NE(index.currentItem(), nullptr);
  EXPECT_EQ(index.currentItem()->text(), QStringLiteral("misc.ini"));
  int shown = 0;
  for (int i = 0; i < index.count(); ++i)
    shown += index.item(i)->isHidden() ? 0 : 1;
  EXPECT_EQ(shown, 1);
  QTest::keyClick(window.IndexSearch(), Qt::Key_Return);
  EXPECT_EQ(window.CurrentTopic(), QStringLiteral("/settings.htm"));
  // A text found only inside entries selects the first of them; one found nowhere, none.
  window.IndexSearch()->setText(QStringLiteral("reading"));
  ASSERT_NE(index.currentItem(), nullptr);
  EXPECT_TRUE(index.currentItem()->text().contains(QLatin1String("reading")));
  // A text found nowhere clears the selection, so Return leaves the current topic unchanged.
  window.IndexSearch()->setText(QStringLiteral("zzzz"));
  EXPECT_EQ(index.currentItem(), nullptr);
  QTest::keyClick(window.IndexSearch(), Qt::Key_Return);
  EXPECT_EQ(window.CurrentTopic(), QStringLiteral("/settings.htm"));
}

TEST_F(Help, OneWindowPerFileAndCloseAllClosesThem) {
  // The path names the file and the topic, separated by ::. A second call for the same file reuses
  // its window and moves it to the new topic, and a call without a topic shows the default topic,
  // here tovik.htm.
  THelpWindow* first = HtmlHelp(nullptr, kChm + QStringLiteral("::/card.htm"), HH_DISPLAY_TOPIC, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->CurrentTopic(), QStringLiteral("/card.htm"));
  THelpWindow* again = HtmlHelp(nullptr, kChm + QStringLiteral("::/tovik.htm"), HH_DISPLAY_TOPIC, 0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->CurrentTopic(), QStringLiteral("/tovik.htm"));
  // Without a topic: the file's default topic.
  EXPECT_EQ(HtmlHelp(nullptr, kChm, HH_DISPLAY_TOPIC, 0)->CurrentTopic(), QStringLiteral("/tovik.htm"));
  EXPECT_EQ(HtmlHelpWindows().size(), 1);

  QTemporaryDir dir;
  // A copy under another path counts as another file and gets its own window.
  ASSERT_TRUE(QFile::copy(kChm, dir.filePath(QStringLiteral("copy.chm"))));
  THelpWindow* second = HtmlHelp(nullptr, dir.filePath(QStringLiteral("copy.chm::/edit.htm")), HH_DISPLAY_TOPIC, 0);
  ASSERT_NE(second, first);
  EXPECT_EQ(HtmlHelpWindows().size(), 2);

  // A window the user closed is not used again.
  QPointer<THelpWindow> closed(second);
  // Closing removes the window from the list at once, while the object is deleted only when
  // deferred deletes run. A new request for that file makes a new visible window, and the list
  // then holds first and the new one, in that order.
  second->close();
  EXPECT_EQ(HtmlHelpWindows().size(), 1);
  second = HtmlHelp(nullptr, dir.filePath(QStringLiteral("copy.chm::/edit.htm")), HH_DISPLAY_TOPIC, 0);
  EXPECT_TRUE(second->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(HtmlHelpWindows(), (QList<THelpWindow*>{first, second}));

  QPointer<THelpWindow> a(first), b(second);
  // HH_CLOSE_ALL returns null, empties the list and hides the windows. They are destroyed only
  // once the deferred deletes are delivered.
  EXPECT_EQ(HtmlHelp(nullptr, {}, HH_CLOSE_ALL, 0), nullptr);
  EXPECT_TRUE(HtmlHelpWindows().isEmpty());
  EXPECT_FALSE(first->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b.isNull());
}

// Help files that cannot be read: each gives a clear page in the window, and nothing crashes.
TEST_F(Help, MissingOrDamagedFileGivesAClearError) {
  QTemporaryDir dir;
  QFile source(kChm);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray good = source.readAll();
  // Writes the bytes to a file in the temporary directory and returns its path, so every case
  // below is a real file on disk.
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return dir.filePath(name);
  };
  QByteArray scrambled = good;
  // Flips bits in every seventh byte from offset 0x60 onwards, leaving the bytes before it intact.
  for (qsizetype i = 0x60; i < scrambled.size(); i += 7)
    scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
  // The directory's first listing chunk names itself as the next one: a loop chmlib
  // would follow forever.
  QByteArray looping = good;
  // The chunk's offset is computed from values read out of the file itself. Its signature is
  // checked before anything is written, so a different layout fails the test instead of corrupting
  // other bytes.
  auto le32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(looping.constData() + at); };
  const qsizetype directory = static_cast<qsizetype>(qFromLittleEndian<quint64>(looping.constData() + 0x48));
  const qsizetype head = le32(directory + 0x20);
  const qsizetype chunk = directory + le32(directory + 0x08) + head * le32(directory + 0x10);
  ASSERT_EQ(looping.mid(chunk, 4), "PMGL");
  qToLittleEndian<quint32>(static_cast<quint32>(head), looping.data() + chunk + 0x10);
  // The LZX window of the control data is zero: chmlib would divide by it.
  QByteArray noWindow = good;
  // The control data is found by its LZXC signature, and the zero is written at a fixed distance
  // from it.
  const qsizetype control = noWindow.indexOf("LZXC");
  ASSERT_GT(control, 0);
  qToLittleEndian<quint32>(0, noWindow.data() + control - 4 + 0x10);
  // Keeps only the first 0x58 bytes and follows them with 4096 bytes of 0xff.
  QByteArray garbage = good.left(0x58);
  garbage.append(QByteArray(4096, '\xff'));

  struct Case {
    const char* name;
    QString path;
  } cases[] = {
      {"missing", dir.filePath(QStringLiteral("none.chm"))},
      {"folder", dir.path()},
      {"empty", write(QStringLiteral("empty.chm"), {})},
      {"text", write(QStringLiteral("text.chm"), "<html>not a help file</html>")},
      {"header only", write(QStringLiteral("header.chm"), good.left(0x58))},
      {"truncated", write(QStringLiteral("cut.chm"), good.left(good.size() / 3))},
      {"directory overwritten", write(QStringLiteral("garbage.chm"), garbage)},
      {"scrambled", write(QStringLiteral("scrambled.chm"), scrambled)},
      {"looping directory", write(QStringLiteral("loop.chm"), looping)},
      {"no LZX window", write(QStringLiteral("nowindow.chm"), noWindow)},
  };
  // Every case must still produce a window, and ShowTopic must fail. The page must say that the
  // file cannot be opened or that the topic is missing, and must include the file's error text
  // when the file did not open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THelpWindow* window = HtmlHelp(nullptr, c.path + QStringLiteral("::/tovik.htm"), HH_DISPLAY_TOPIC, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->ShowTopic(QStringLiteral("tovik.htm")));
    const QString text = window->Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("cannot be opened")) || text.contains(QLatin1String("is not in the help file")))
        << text.toStdString();
    if (!window->IsFileOpen()) {
      EXPECT_TRUE(text.contains(window->FileError())) << text.toStdString();
    }
  }
}

// Damaged files the fuzzer found (each once made chmlib hang or crash): refused on opening,
// with the reason.
TEST_F(Help, DamagedFilesOfTheFuzzCorpusAreRefused) {
  // ORVANA_CHM_CORPUS has to expand to a string literal. The good help file is dropped from the
  // listing, and at least three damaged files must remain.
  const QDir corpus(QStringLiteral(ORVANA_CHM_CORPUS));
  QStringList damaged = corpus.entryList({QStringLiteral("*.chm")}, QDir::Files);
  damaged.removeAll(QStringLiteral("orvhelp.chm"));
  ASSERT_GE(damaged.size(), 3);
  for (const QString& name : damaged) {
    SCOPED_TRACE(name.toStdString());
    TChmFile chm;
    QString error;
    // Each damaged file must fail Open with an error message containing the word "damaged".
    EXPECT_FALSE(chm.Open(corpus.filePath(name), &error));
    EXPECT_TRUE(error.contains(QLatin1String("damaged"))) << error.toStdString();
  }
}

}  // namespace
