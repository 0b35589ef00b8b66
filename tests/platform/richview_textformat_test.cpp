// Text documents keep the format their bytes gave: what loads, what the editor shows, and
// that the text written back in that format is the file again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include "platform/richview/RVActions.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVTextFormat.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/richview_test_util.h"

namespace {

using E = TRVTextEncoding;
using L = TRVLineEnd;

// Adds no byte order mark: the cases that want one put FF FE in front themselves, and the round
// trip below then checks the mark was reported and written again.
QByteArray Utf16(const QString& text) { return RVEncodeUtf16LE(text); }

// One load case: the bytes and open hint given, then the format, editor text and loss the load
// must report for them.
struct TFormatCase {
  const char* Name;
  QByteArray Bytes;
  // Passed as TRVOpenHint::Utf16. It is only a preference: the cases show valid UTF-8, plain ASCII
  // and code page bytes still load as those even when it is set.
  bool PreferUtf16;
  E Encoding;
  // Expected to be 0 unless Encoding is rvteCodePage.
  unsigned CodePage;
  bool Mark;
  // The single line end reported for the whole file; empty files and files without a break report
  // CR LF.
  L LineEnd;
  QString Shown;  // the editor's text, paragraphs joined by CR LF
  bool Lossy;     // the text cannot show all of the bytes
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct.
void PrintTo(const TFormatCase& c, std::ostream* os) { *os << c.Name; }

// Bytes of which a third or more lie at 0xC0 or above read as Cyrillic, other ones as Western.
unsigned CyrillicWhenHigh(const QByteArray& bytes) {
  // Counted as qsizetype so the ratio below works for any byte count without narrowing.
  qsizetype high = 0;
  for (const char b : bytes)
    if (static_cast<unsigned char>(b) >= 0xC0) ++high;
  // The "cp1251" bytes give 9 high bytes of 13, and 27 >= 13 picks 1251; "caf\xE9 au lait\r" gives
  // 1 of 13, and 3 < 13 picks 1252; "iso-8859-2" gives 1 of 4, so 1252, while all 6 bytes of
  // "koi8-r" are high, so 1251.
  return 3 * high >= bytes.size() ? 1251 : 1252;
}

// Shown always joins paragraphs with CR LF, whatever LineEnd the file had. Lossy cases show
// U+FFFD, or cut a trailing odd byte, where bytes have no character, and they are exempt from the
// byte-for-byte round trip below.
const TFormatCase kCases[] = {
    {"utf8", QStringLiteral("Café naïve über ж word.").toUtf8(), false, E::rvteUtf8, 0, false, L::rvleCRLF,
     QStringLiteral("Café naïve über ж word."), false},
    {"utf8, asked for UTF-16", QStringLiteral("Café").toUtf8(), true, E::rvteUtf8, 0, false, L::rvleCRLF,
     QStringLiteral("Café"), false},
    {"utf8 with a mark, LF", QByteArray("\xEF\xBB\xBF") + QStringLiteral("Привет\nмир\n").toUtf8(), false,
     E::rvteUtf8, 0, true, L::rvleLF, QStringLiteral("Привет\r\nмир\r\n"), false},
    {"utf8 with a mark, then U+FEFF as a character", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFword"), false,
     E::rvteUtf8, 0, true, L::rvleCRLF, QStringLiteral("\uFEFFword"), false},
    {"utf16 with a mark, CR LF", QByteArray("\xFF\xFE", 2) + Utf16(QStringLiteral("Дом\r\nмир")), false,
     E::rvteUtf16LE, 0, true, L::rvleCRLF, QStringLiteral("Дом\r\nмир"), false},
    {"utf16, LF, through the ANSI filter", Utf16(QStringLiteral("Hello\nworld\n")), false, E::rvteUtf16LE, 0,
     false, L::rvleLF, QStringLiteral("Hello\r\nworld\r\n"), false},
    {"cp1251", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n"), true, E::rvteCodePage, 1251, false,
     L::rvleCRLF, QStringLiteral("Привет, мир\r\n"), false},
    {"cp1252", QByteArray("caf\xE9 au lait\r"), false, E::rvteCodePage, 1252, false, L::rvleCR,
     QStringLiteral("café au lait\r\n"), false},
    {"ascii, asked for UTF-16", QByteArray("Plain text\r\n"), true, E::rvteUtf8, 0, false, L::rvleCRLF,
     QStringLiteral("Plain text\r\n"), false},
    {"empty", QByteArray(), false, E::rvteUtf8, 0, false, L::rvleCRLF, QString(), false},
    {"empty, asked for UTF-16", QByteArray(), true, E::rvteUtf8, 0, false, L::rvleCRLF, QString(), false},
    {"ideographs without a zero byte, asked for UTF-16", Utf16(QStringLiteral("日本語")), true, E::rvteUtf16LE, 0,
     false, L::rvleCRLF, QStringLiteral("日本語"), false},
    {"mixed line ends", QByteArray("a\r\nb\nc\r\n"), false, E::rvteUtf8, 0, false, L::rvleCRLF,
     QStringLiteral("a\r\nb\r\nc\r\n"), false},
    {"utf16 holding a zero unit", Utf16(QStringLiteral("ab")) + QByteArray(2, '\0') + Utf16(QStringLiteral("где")),
     false, E::rvteUtf16LE, 0, false, L::rvleCRLF, QStringLiteral("ab\uFFFDгде"), true},
    {"odd-length utf16", Utf16(QStringLiteral("abc")) + QByteArray("d"), false, E::rvteUtf16LE, 0, false,
     L::rvleCRLF, QStringLiteral("abc"), true},
    {"cp1252 holding 0x81", QByteArray("caf\xE9 \x81"), false, E::rvteCodePage, 1252, false, L::rvleCRLF,
     QStringLiteral("café \uFFFD"), true},
    {"utf8 with a mark holding a broken sequence", QByteArray("\xEF\xBB\xBFok \xC3("), false, E::rvteUtf8, 0, true,
     L::rvleCRLF, QStringLiteral("ok \uFFFD("), true},
    {"line and paragraph separators", QStringLiteral("one\u2028two\u2029three\r\n").toUtf8(), false, E::rvteUtf8, 0,
     false, L::rvleCRLF, QStringLiteral("one\r\ntwo\r\nthree\r\n"), false},
    {"utf16 separators", Utf16(QStringLiteral("one \u2028\u2028two\u2029")), true, E::rvteUtf16LE, 0, false,
     L::rvleCRLF, QStringLiteral("one \r\n\r\ntwo\r\n"), false},
    // Read as UTF-16, ") " and "( " would be U+2029 and U+2028.
    {"ascii with a stray zero byte", QByteArray("go) ( x) ( y); // one stray zero byte here:\0 the rest of this line is ASCII!..", 78),
     false, E::rvteUtf8, 0, false, L::rvleCRLF,
     QStringLiteral("go) ( x) ( y); // one stray zero byte here:\uFFFD the rest of this line is ASCII!.."), true},
    {"utf8 with a stray byte", QStringLiteral("Привет, мир").toUtf8() + "\xFF word", false, E::rvteUtf8, 0, false,
     L::rvleCRLF, QStringLiteral("Привет, мир\uFFFD word"), true},
    {"utf8 cut mid-character", QStringLiteral("Café naïve ü").toUtf8().chopped(1), false, E::rvteUtf8, 0, false,
     L::rvleCRLF, QStringLiteral("Café naïve \uFFFD"), true},
    // One pair of bytes that happens to be UTF-8 ("ß" and a quote) among others that are not.
    {"cp1252 holding one UTF-8 pair", QByteArray("Fu\xDF\x93 caf\xE9 na\xEFve"), false, E::rvteCodePage, 1252, false,
     L::rvleCRLF, QStringLiteral("Fuß“ café naïve"), false},
    // Code pages beyond 1251 and 1252 read as one of them, byte for byte.
    {"koi8-r", QByteArray("\xF0\xD2\xC9\xD7\xC5\xD4"), false, E::rvteCodePage, 1251, false, L::rvleCRLF,
     QStringLiteral("рТЙЧЕФ"), false},
    {"iso-8859-2", QByteArray("\xA3\xF3" "d\xBC"), false, E::rvteCodePage, 1252, false, L::rvleCRLF,
     QStringLiteral("£ód¼"), false},
    {"structure marks of the editor", QStringLiteral("a\uFFFCb").toUtf8(), false, E::rvteUtf8, 0, false,
     L::rvleCRLF, QStringLiteral("a\uFFFDb"), true},
};

// Runs one test per entry of kCases, each with a fresh editor.
class TextFormats : public ::testing::TestWithParam<TFormatCase> {
protected:
  // A member initializer runs before the test body, so the offscreen QApplication exists before
  // any widget is built.
  QApplication& FApp = RichViewTestApp();
};

TEST_P(TextFormats, LoadShowsTheTextAndItsFormatWritesTheBytesBack) {
  const TFormatCase& c = GetParam();
  TRichViewEdit rv;
  TRVOpenHint hint;
  hint.Utf16 = c.PreferUtf16;
  QString why;
  // Loads bytes held in memory; on failure why holds the reason, which is printed.
  ASSERT_TRUE(RVLoadDocumentBytes(rv, QStringLiteral("/texts/doc.txt"), c.Bytes, hint, CyrillicWhenHigh, &why))
      << why.toStdString();
  // Kept as the target format for writing the text back.
  const TRVTextFormat& f = rv.DocumentTextFormat;
  EXPECT_EQ(f.Encoding, c.Encoding);
  EXPECT_EQ(f.CodePage, c.CodePage);
  EXPECT_EQ(f.ByteOrderMark, c.Mark);
  EXPECT_EQ(f.LineEnd, c.LineEnd);
  // Only UTF-16LE counts as the Unicode text kind; UTF-8 and code pages both count as the ANSI
  // one.
  EXPECT_EQ(rv.DocumentFileFormat,
            c.Encoding == E::rvteUtf16LE ? TRVFileFormat::rvffTextUnicode : TRVFileFormat::rvffTextAnsi);
  EXPECT_EQ(rv.GetDocumentText(), c.Shown);
  // DocumentLoss is a description, non-empty exactly for lossy cases, and printed when the check
  // fails.
  EXPECT_EQ(!rv.DocumentLoss.isEmpty(), c.Lossy) << rv.DocumentLoss.toStdString();
  // The loaded bytes are kept unchanged even when the text cannot show them; the save tests rely
  // on this to write an unedited file back as it came.
  EXPECT_EQ(rv.DocumentBytes, c.Bytes);
  // Loading is not an edit, so a plain Save has nothing of the user's to keep.
  EXPECT_FALSE(rv.document()->isModified());
  QString missing;
  // Re-encodes the editor's file text in the loaded format; missing collects the characters that
  // format cannot hold.
  const QByteArray again = RVEncodeText(RVDocumentFileText(rv), f, &missing);
  // Only U+FFFD, shown for an undefined byte, is no character of a code page.
  EXPECT_EQ(missing, c.Encoding == E::rvteCodePage && c.Lossy ? QStringLiteral("\uFFFD") : QString());
  // The text written back is the file again, unless the file mixes line ends or holds
  // what the text cannot show.
  if (!c.Lossy && std::string_view(c.Name) != "mixed line ends") {
    EXPECT_EQ(again, c.Bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, TextFormats, ::testing::ValuesIn(kCases));

// RVEncodeText names each character a code page lacks, and UTF-16 encodes every character.
TEST(TextFormat, CharactersACodePageLacksAreNamed) {
  TRVTextFormat cp1252;
  cp1252.Encoding = E::rvteCodePage;
  cp1252.CodePage = 1252;
  QString missing;
  EXPECT_EQ(RVEncodeText(QStringLiteral("é ж 日本 ж"), cp1252, &missing), QByteArray("\xE9 ? ?? ?"));
  EXPECT_EQ(missing, QStringLiteral("ж 日 本"));
  TRVTextFormat utf16;
  utf16.Encoding = E::rvteUtf16LE;
  utf16.ByteOrderMark = true;
  utf16.LineEnd = L::rvleLF;
  // The mark comes first, the text's CR LF becomes the LF of the format, and U+1D11E is written as
  // its surrogate pair D834 DD1E, little-endian.
  EXPECT_EQ(RVEncodeText(QStringLiteral("ж\r\n𝄞"), utf16, &missing),
            QByteArray("\xFF\xFE\x36\x04\x0A\x00\x34\xD8\x1E\xDD", 10));
  EXPECT_TRUE(missing.isEmpty());
}

// Save through the actions: an unedited document writes its bytes as they came, an edited
// one its own format, and a character the format lacks is never written as "?" unasked.
class TextSave : public ::testing::Test {
protected:
  // Resetting both seams drops scripted answers and file names left by earlier tests; binding
  // FList makes its actions act on FRv.
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    TMessageBox::resetSeam();
    TFileDialog::resetSeam();
    FList.SetControl(&FRv);
  }
  void TearDown() override {
    TMessageBox::resetSeam();
    TFileDialog::resetSeam();
  }
  // The file is flushed and closed when f is destroyed as the method returns, before any action
  // reads it.
  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = FDir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QByteArray Read(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  // The open action takes its path and filter index from the dialog seam, so no dialog is shown.
  void Open(const QString& path, int filter) {
    TFileDialog::setNextFileName(path, filter);
    FList.FindAction(QStringLiteral("rvActionOpen1"))->trigger();
  }
  // Moves the caret to the end first, so typed text always appends; an empty string only moves the
  // caret.
  void Type(const QString& text) {
    QTextCursor c = FRv.textCursor();
    c.movePosition(QTextCursor::End);
    FRv.setTextCursor(c);
    FRv.InsertTextW(text);
  }
  void Save() { FList.FindAction(QStringLiteral("rvActionSave1"))->trigger(); }

  // Declared first so the application exists before FRv; FList comes after FRv and is therefore
  // destroyed before it.
  QApplication& FApp = RichViewTestApp();
  QTemporaryDir FDir;
  TRichViewEdit FRv;
  TRVActionList FList;
};

// Cancel leaves the file as it was; Yes writes UTF-8 instead of code page 1252.
TEST_F(TextSave, ACharacterTheCodePageLacksAsksForUtf8) {
  const QString path = Write("cafe.txt", QByteArray("caf\xE9\n"));
  Open(path, 2);
  EXPECT_EQ(FRv.GetDocumentText(), QStringLiteral("café\r\n"));
  Type(QStringLiteral("ж"));
  // The seam answers the next message box with this button and records its text in answered().
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  Save();
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Text,
            QStringLiteral("code page 1252 cannot hold these characters of the text: ж. Save it as UTF-8 instead?"));
  EXPECT_EQ(Read(path), QByteArray("caf\xE9\n"));
  TMessageBox::setNextAnswer(QMessageBox::Yes);
  Save();
  // The LF line end of the file survives the change to UTF-8, and no mark is added.
  EXPECT_EQ(Read(path), QStringLiteral("café\nж").toUtf8());
  EXPECT_EQ(FRv.DocumentTextFormat.Encoding, E::rvteUtf8);
  // A completed save clears the modified flag.
  EXPECT_FALSE(FRv.document()->isModified());
}

// Opening a file with a zero code unit shows a notice; an unedited Save then writes its bytes
// without asking, and after an edit Save asks first.
TEST_F(TextSave, BytesTheTextCannotShowAreToldKeptAndGivenUpOnlyWhenAllowed) {
  const QByteArray bytes = Utf16(QStringLiteral("ab")) + QByteArray(2, '\0') + Utf16(QStringLiteral("cd"));
  const QString path = Write("zero.txt", bytes);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Open(path, 2);
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Text,
            QStringLiteral("zero.txt (UTF-16) holds what its text cannot show: a zero code unit (shown as \uFFFD). "
                           "Saved without edits, the file keeps its bytes; after edits Save asks before it gives "
                           "them up."));
  Save();
  EXPECT_EQ(Read(path), bytes);
  Type(QStringLiteral("e"));
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  Save();
  EXPECT_EQ(Read(path), bytes);
  // The unedited Save at the start asked nothing, so only the opening notice and this question
  // were shown.
  EXPECT_EQ(TMessageBox::answered().size(), 2u);
  TMessageBox::setNextAnswer(QMessageBox::Yes);
  Save();
  // Once given up, the zero unit is written as U+FFFD, and the document no longer reports a loss.
  EXPECT_EQ(Read(path), Utf16(QStringLiteral("ab\uFFFDcde")));
  EXPECT_TRUE(FRv.DocumentLoss.isEmpty());
}

// Opened with filter 3, the bytes still load as UTF-8, and the stray byte 0x97 is reported on
// opening and again in the Save question.
TEST_F(TextSave, PlacesThatAreNotUtf8AreToldAndTheSaveQuestionSaysWhatBecomesOfThem) {
  const QByteArray bytes = QStringLiteral("Привет,").toUtf8() + "\x97" + QStringLiteral(" мир").toUtf8();
  const QString path = Write("stray.txt", bytes);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Open(path, 3);
  EXPECT_EQ(FRv.DocumentTextFormat.Encoding, E::rvteUtf8);
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Text,
            QStringLiteral("stray.txt (UTF-8) holds what its text cannot show: a place that is not UTF-8 (shown as "
                           "\uFFFD). Saved without edits, the file keeps its bytes; after edits Save asks before it "
                           "gives them up."));
  Type(QStringLiteral("!"));
  TMessageBox::setNextAnswer(QMessageBox::Yes);
  Save();
  ASSERT_EQ(TMessageBox::answered().size(), 2u);
  EXPECT_EQ(TMessageBox::answered()[1].Text,
            QStringLiteral("stray.txt holds what its text does not show: a place that is not UTF-8 (shown as \uFFFD). "
                           "Save writes the character \uFFFD (U+FFFD) in each place shown as \uFFFD, and the bytes "
                           "that were there are lost for good. Save anyway?"));
  // The stray byte is replaced by U+FFFD, encoded in UTF-8.
  EXPECT_EQ(Read(path), QStringLiteral("Привет,\uFFFD мир!").toUtf8());
}

// The Save question names what the target format writes: "?" for code page 1252, which lacks
// U+FFFD, and U+FFFD itself for UTF-16.
TEST_F(TextSave, TheSaveQuestionSaysWhatTheFormatSavedInWritesForAnUndefinedByte) {
  const QString path = Write("cafe81.txt", QByteArray("caf\xE9 \x81"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Open(path, 2);
  Type(QStringLiteral("!"));
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  Save();
  ASSERT_EQ(TMessageBox::answered().size(), 2u);
  EXPECT_EQ(TMessageBox::answered()[1].Text,
            QStringLiteral("cafe81.txt holds what its text does not show: a byte that code page 1252 does not define "
                           "(shown as \uFFFD). Save writes \"?\" in each place shown as \uFFFD, since code page 1252 "
                           "has no \uFFFD, and the bytes that were there are lost for good. Save anyway?"));
  const QString unicode = FDir.filePath(QStringLiteral("unicode.txt"));
  // Filter 3 on Save As picks UTF-16LE, as the bytes read back below show.
  TFileDialog::setNextFileName(unicode, 3);
  TMessageBox::setNextAnswer(QMessageBox::Yes);
  FList.FindAction(QStringLiteral("rvActionSaveAs1"))->trigger();
  ASSERT_EQ(TMessageBox::answered().size(), 3u);
  EXPECT_TRUE(TMessageBox::answered()[2].Text.contains(
      QStringLiteral("Save writes the character \uFFFD (U+FFFD) in each place shown as \uFFFD")));
  // The Save As writes no mark, and the undefined byte becomes U+FFFD.
  EXPECT_EQ(Read(unicode), Utf16(QStringLiteral("café \uFFFD!")));
}

// U+2028 and U+2029 read from the file are written back as they were, while a Shift+Return typed
// in the editor is written as the document's line end, CR LF.
TEST_F(TextSave, SeparatorsOfTheFileStayWhileALineBreakTypedIsALineEnd) {
  const QString path = Write("separators.txt", QStringLiteral("one\u2028two\u2029three").toUtf8());
  Open(path, 4);
  FRv.setReadOnly(false);
  // Only moves the caret to the end, so the key event below lands after "three".
  Type(QString());
  QKeyEvent shiftReturn(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
  QApplication::sendEvent(&FRv, &shiftReturn);
  Type(QStringLiteral("four"));
  Save();
  EXPECT_EQ(Read(path), QStringLiteral("one\u2028two\u2029three\r\nfour").toUtf8());
}

// A UTF-16 file with LF line ends, saved as ANSI with filter 2, keeps LF; all of its text is
// ASCII, so no question is asked.
TEST_F(TextSave, SaveAsAnotherKindKeepsTheLineEnds) {
  const QString path = Write("lf.txt", Utf16(QStringLiteral("one\ntwo\n")));
  Open(path, 3);
  const QString ansi = FDir.filePath(QStringLiteral("ansi.txt"));
  TFileDialog::setNextFileName(ansi, 2);
  FList.FindAction(QStringLiteral("rvActionSaveAs1"))->trigger();
  EXPECT_EQ(Read(ansi), QByteArray("one\ntwo\n"));
  EXPECT_EQ(FRv.DocumentFileFormat, TRVFileFormat::rvffTextAnsi);
  EXPECT_TRUE(TMessageBox::answered().empty());
}

}  // namespace
