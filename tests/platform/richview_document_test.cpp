// The editor's document model: items and offsets, word at a point, search, text files,
// the .rvf format.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include "platform/core/Classes.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVFormat.h"
#include "platform/richview/RichView.h"
#include "tests/platform/richview_test_util.h"

namespace {

class RichViewDocument : public ::testing::Test {
protected:
  void SetUp() override {
    RichViewTestApp();
    rv = std::make_unique<TRichViewEdit>();
    rv->resize(600, 400);
    rv->show();
  }
  QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir;
  std::unique_ptr<TRichViewEdit> rv;
};

// A paragraph in two styles, a second paragraph, a 2x2 table and a last paragraph.
void BuildSample(TCustomRichView& rv) {
  rv.AddNLW("Hello ", 0, 0);
  rv.AddNLW("world", 1, -1);
  rv.AddNLW("next", 0, 0);
  TRVTableItemInfo t = rv.AddTable(2, 2, 0);
  t.Cells(0, 0).AddNLW("two", 0, 0);
  t.Cells(0, 1).AddNLW("three", 0, 0);
  t.Cells(1, 0).AddNLW("four", 0, 0);
  t.Cells(1, 1).AddNLW("five", 1, 0);
  rv.AddNLW("six", 0, 0);
}

TEST_F(RichViewDocument, ItemsOfTwoStylesAndATable) {
  BuildSample(*rv);
  TCustomRVData data = rv->RVData();
  ASSERT_EQ(data.ItemCount(), 5);
  struct Row { int style; const char* text; bool paraStart; };
  const Row rows[] = {{0, "Hello ", true}, {1, "world", false}, {0, "next", true},
                      {rvsTable, "", true}, {0, "six", true}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(data.GetItemStyle(i), rows[i].style);
    EXPECT_EQ(data.GetItemText(i), QString::fromUtf8(rows[i].text));
    EXPECT_EQ(data.IsParaStart(i), rows[i].paraStart);
  }
  EXPECT_EQ(data.GetOffsBeforeItem(0), 1);
  EXPECT_EQ(data.GetOffsAfterItem(1), 6);
  EXPECT_EQ(data.GetOffsBeforeItem(3), 0);
  EXPECT_EQ(data.GetOffsAfterItem(3), 1);
  EXPECT_THROW(data.GetItemStyle(5), EStringListError);

  TRVTableItemInfo table = data.GetTable(3);
  ASSERT_TRUE(table.IsValid());
  EXPECT_EQ(table.RowCount(), 2);
  const char* cells[2][2] = {{"two", "three"}, {"four", "five"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      TCustomRVData cell = table.Cells(r, c);
      ASSERT_EQ(cell.ItemCount(), 1);
      EXPECT_EQ(cell.GetItemText(0), QString::fromLatin1(cells[r][c]));
      EXPECT_TRUE(cell.GetParentData() == data);
      EXPECT_EQ(cell.GetTableItemNo(), 3);
    }
  EXPECT_EQ(table.Cells(1, 1).GetItemStyle(0), 1);
  EXPECT_FALSE(table.Cells(2, 0).IsValid());

  // A merged cell covers its neighbour, whose position then has no data.
  ASSERT_TRUE(table.MergeCells(1, 0, 1, 2));
  EXPECT_FALSE(table.Cells(1, 1).IsValid());
  EXPECT_TRUE(table.Cells(1, 0).IsValid());
}

TEST_F(RichViewDocument, SelectionByItemAndOffset) {
  BuildSample(*rv);
  rv->SetSelectionBounds(1, 1, 1, 6);
  EXPECT_EQ(rv->GetSelTextW(), "world");
  int si, so, ei, eo;
  rv->GetSelectionBounds(si, so, ei, eo, true);
  EXPECT_EQ((std::array{si, so, ei, eo}), (std::array{1, 1, 1, 6}));

  // Selected from its end back to its start: the caret stands at the start.
  rv->SetSelectionBounds(0, 6, 0, 1);
  EXPECT_EQ(rv->GetSelTextW(), "Hello");
  EXPECT_EQ(rv->textCursor().position(), 0);
  rv->GetSelectionBounds(si, so, ei, eo, false);
  EXPECT_EQ((std::array{si, so, ei, eo}), (std::array{0, 6, 0, 1}));
  rv->GetSelectionBounds(si, so, ei, eo, true);
  EXPECT_EQ((std::array{si, so, ei, eo}), (std::array{0, 1, 0, 6}));

  // The border of two items of one paragraph belongs to the later one.
  rv->SetSelectionBounds(0, 7, 0, 7);
  EXPECT_EQ(rv->CurItemNo(), 1);
  EXPECT_EQ(rv->OffsetInCurItem(), 1);

  // A caret in a cell: the innermost data is the cell; the top level sees the table.
  TCustomRVData cell = rv->RVData().GetTable(3).Cells(0, 1);
  cell.SetSelectionBounds(0, 3, 0, 3);
  TCustomRVData inner = rv->GetSelectionRVData();
  EXPECT_TRUE(inner == cell);
  EXPECT_EQ(inner.GetCurrentItemNo(), 0);
  EXPECT_EQ(inner.GetOffsetInCurrentItem(), 3);
  EXPECT_EQ(rv->CurItemNo(), 3);
  EXPECT_EQ(rv->RVData().GetTable(3).Cells(0, 0).GetCurrentItemNo(), -1);
}

TEST_F(RichViewDocument, ItemsSplitAtStylesAndSoftBreaksButNotParagraphsOfPlainText) {
  rv->AddNLW("ab", 0, 0);
  rv->AddNLW("c", 1, -1);
  rv->AddNLW("de", 0, -1);
  rv->AddTextNLW("line1\r\nline2\n\nline4", 0, 0, 0);
  rv->AddTextNLW("soft1\nsoft2", 0, 0, 0, true);
  TCustomRVData d = rv->RVData();
  QStringList texts;
  for (int i = 0; i < d.ItemCount(); ++i)
    texts << d.GetItemText(i) + (d.IsParaStart(i) ? "|P" : d.IsFromNewLine(i) ? "|L" : "");
  EXPECT_EQ(texts, (QStringList{"ab|P", "c", "de", "line1|P", "line2|P", "|P", "line4|P",
                                "soft1|P", "soft2|L"}));
}

TEST_F(RichViewDocument, EmptyDocumentAndClear) {
  EXPECT_EQ(rv->ItemCount(), 1);  // one empty paragraph
  EXPECT_EQ(rv->GetItemText(0), "");
  BuildSample(*rv);
  rv->Clear();
  EXPECT_EQ(rv->ItemCount(), 1);
  rv->AddNLW("x", 0, 0);
  EXPECT_EQ(rv->ItemCount(), 1);
  EXPECT_EQ(rv->GetItemText(0), "x");
}

// The point in the middle of the character at a document position.
QPoint PointOf(TCustomRichView& rv, int pos) {
  QTextCursor a(rv.document()), b(rv.document());
  a.setPosition(pos);
  b.setPosition(pos + 1);
  const QRect ra = rv.cursorRect(a), rb = rv.cursorRect(b);
  return QPoint((ra.x() + rb.x()) / 2, ra.center().y());
}

TEST_F(RichViewDocument, HtmlExportCarriesTextTitleAndPictures) {
  rv->AddNLW(QStringLiteral("Grüße & <tags>"), 0, 0);
  QImage pic(3, 3, QImage::Format_RGB32);
  pic.fill(Qt::red);
  rv->AddPictureEx("dot", pic, -1, TRVVAlign::rvvaBaseline);
  ASSERT_TRUE(rv->SaveHTML(Path("page.htm"), "My page"));
  QFile f(Path("page.htm"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(html.contains("<title>My page</title>"));
  EXPECT_TRUE(html.contains(QStringLiteral("Grüße &amp; &lt;tags&gt;")));
  EXPECT_TRUE(html.contains("src=\"data:image/png;base64,"));
  // The document itself keeps its own picture resource.
  EXPECT_EQ(rv->RVData().GetPicture(1).pixel(1, 1), QColor(Qt::red).rgb());
}

TEST_F(RichViewDocument, WordAtAPoint) {
  EXPECT_EQ(TCustomRichView::DefaultDelimiters().size(), 27);
  rv->AddNLW("a well-known (don't) 2007 rule", 0, 0);
  rv->AddNLW("Sym", 0, 0);
  rv->Style()->TextStyles[1].Charset = SYMBOL_CHARSET;
  rv->AddNLW("bols", 1, -1);
  struct Case { int pos; bool found; const char* word; };
  const Case cases[] = {{3, true, "well"},  {8, true, "known"}, {15, true, "don't"},
                        {23, true, "2007"}, {1, false, ""},     {13, false, ""},
                        {32, true, "Sym"},  {35, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    const QPoint p = PointOf(*rv, c.pos);
    EXPECT_EQ(rv->SelectWordAt(p.x(), p.y()), c.found);
    EXPECT_EQ(rv->GetSelTextW(), QString::fromLatin1(c.word));
    EXPECT_EQ(rv->SelectionExists(), c.found);
  }
  // Far right of the line: nothing under the pointer.
  const QPoint end = PointOf(*rv, 29);
  EXPECT_FALSE(rv->SelectWordAt(end.x() + 300, end.y()));
}

TEST_F(RichViewDocument, ForwardSearchFromTheCaret) {
  rv->AddNLW("one two One", 0, 0);
  TRVTableItemInfo t = rv->AddTable(1, 1, 0);
  t.Cells(0, 0).AddNLW("one in a cell", 0, 0);
  rv->AddNLW("bone", 0, 0);
  const unsigned down = rvseoDown | rvseoMatchCase;
  ASSERT_TRUE(rv->SearchTextW("one", down));
  EXPECT_EQ(rv->textCursor().selectionStart(), 0);
  EXPECT_EQ(rv->textCursor().position(), 3);  // caret at the end of the hit
  ASSERT_TRUE(rv->SearchTextW("one", down));
  EXPECT_TRUE(rv->GetSelectionRVData().IsCell());
  ASSERT_TRUE(rv->SearchTextW("one", down));
  TCustomRVData hit = rv->GetSelectionRVData();
  EXPECT_EQ(hit.GetItemText(hit.GetCurrentItemNo()), "bone");
  const int before = rv->textCursor().position();
  EXPECT_FALSE(rv->SearchTextW("one", down));
  EXPECT_EQ(rv->textCursor().position(), before);

  // Case, whole words, and a selection made backwards is searched from its start.
  rv->SetSelectionBounds(0, 1, 0, 1);
  EXPECT_TRUE(rv->SearchTextW("ONE", rvseoDown));
  rv->SetSelectionBounds(0, 1, 0, 1);
  EXPECT_FALSE(rv->SearchTextW("ONE", down));
  rv->SetSelectionBounds(0, 4, 0, 1);
  EXPECT_TRUE(rv->SearchTextW("one", down));
  EXPECT_EQ(rv->textCursor().selectionStart(), 0);
  rv->SetSelectionBounds(2, 1, 2, 1);
  EXPECT_FALSE(rv->SearchTextW("one", down | rvseoWholeWord));
  // Upwards, a hit inside a longer word is passed over, not found again and again.
  rv->SetSelectionBounds(2, 5, 2, 5);
  ASSERT_TRUE(rv->SearchTextW("one", rvseoMatchCase | rvseoWholeWord));
  EXPECT_TRUE(rv->GetSelectionRVData().IsCell());
  rv->SetSelectionBounds(0, 8, 0, 8);
  ASSERT_TRUE(rv->SearchTextW("one", rvseoMatchCase | rvseoWholeWord));
  EXPECT_EQ(rv->textCursor().selectionStart(), 0);
  // ANSI text in a code page.
  rv->SetSelectionBounds(0, 1, 0, 1);
  EXPECT_TRUE(rv->SearchText(QByteArray("two"), down, 1251));
  EXPECT_EQ(rv->GetSelTextW(), "two");
}

TEST_F(RichViewDocument, LoadsUtf16LeTextAsParagraphs) {
  const QString text = QStringLiteral("\uFEFFfirst\r\nпривет\nthird");
  QByteArray bytes;
  for (QChar ch : text) bytes.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
  bytes.append('A');  // an odd last byte: a code unit of its own
  QFile f(Path("doc.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  rv->Clear();
  ASSERT_TRUE(rv->LoadTextW(Path("doc.txt"), 0, 0, false));
  ASSERT_EQ(rv->ItemCount(), 3);
  EXPECT_EQ(rv->GetItemText(0), "first");
  EXPECT_EQ(rv->GetItemText(1), QStringLiteral("привет"));
  EXPECT_EQ(rv->GetItemText(2), "thirdA");
  EXPECT_TRUE(rv->IsParaStart(2));
  EXPECT_FALSE(rv->LoadTextW(Path("missing.txt"), 0, 0, false));

  // A file that reports no size (procfs, devices) is still held to the limit.
  QByteArray data;
  EXPECT_TRUE(RVReadFile("/proc/self/maps", data, 1 << 20));
  EXPECT_GT(data.size(), 100);
  EXPECT_FALSE(RVReadFile("/proc/self/maps", data, 100));
  EXPECT_FALSE(RVReadFile("/dev/zero", data, 1 << 16));
}

TEST_F(RichViewDocument, SavesAnsiInTheStyleCodePageAndUnicode) {
  rv->Style()->TextStyles[0].Charset = RUSSIAN_CHARSET;
  rv->AddNLW(QStringLiteral("Привет"), 0, 0);
  rv->AddNLW(QStringLiteral("grüß €"), 0, 0);
  ASSERT_TRUE(rv->SaveText(Path("ansi.txt")));
  QFile a(Path("ansi.txt"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  // CP1251 has the euro sign but neither ü nor ß.
  EXPECT_EQ(a.readAll(), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\r\ngr?? \x88"));

  ASSERT_TRUE(rv->SaveTextW(Path("wide.txt")));
  TRichViewEdit back;
  ASSERT_TRUE(back.LoadTextW(Path("wide.txt"), 0, 0, false));
  EXPECT_EQ(back.GetDocumentText(), QStringLiteral("Привет\r\ngrüß €"));
  QFile w(Path("wide.txt"));
  ASSERT_TRUE(w.open(QIODevice::ReadOnly));
  EXPECT_EQ(w.read(4), QByteArray("\x1F\x04\x40\x04", 4));  // no byte-order mark

  // An ANSI file is read back in the style's code page.
  TRichViewEdit ansi;
  ansi.Style()->TextStyles[0].Charset = RUSSIAN_CHARSET;
  ASSERT_TRUE(ansi.LoadText(Path("ansi.txt"), 0, 0, false));
  EXPECT_EQ(ansi.GetItemText(0), QStringLiteral("Привет"));
}

// Everything the item model shows, recursively, plus lists and page breaks.
QString Dump(const TCustomRVData& d) {
  QString out;
  for (int i = 0; i < d.ItemCount(); ++i) {
    out += d.IsParaStart(i) ? QStringLiteral("\n[p%1] ").arg(d.GetItemPara(i))
                            : d.IsFromNewLine(i) ? QStringLiteral(" / ") : QStringLiteral(" ");
    const int style = d.GetItemStyle(i);
    if (style >= 0) {
      out += QStringLiteral("s%1'%2'").arg(style).arg(d.GetItemText(i));
      if (!d.GetItemHref(i).isEmpty()) out += "->" + d.GetItemHref(i);
    } else if (style == rvsPicture) {
      const QImage img = d.GetPicture(i);
      out += QStringLiteral("pic %1x%2 %3").arg(img.width()).arg(img.height()).arg(img.pixel(1, 1), 0, 16);
    } else if (style == rvsBreak) {
      out += "hr";
    } else {
      const TRVTableItemInfo t = d.GetTable(i);
      out += QStringLiteral("table %1x%2 {").arg(t.RowCount()).arg(t.ColCount());
      for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColCount(); ++c) {
          const TCustomRVData cell = t.Cells(r, c);
          if (!cell.IsValid()) {
            out += QStringLiteral("(%1,%2 covered)").arg(r).arg(c);
            continue;
          }
          const QTextTableCell tc = t.Table()->cellAt(r, c);
          const QTextTableCellFormat f = tc.format().toTableCellFormat();
          out += QStringLiteral("(%1,%2 %3x%4 v%5 %6:%7)")
                     .arg(r).arg(c).arg(tc.rowSpan()).arg(tc.columnSpan())
                     .arg(int(f.verticalAlignment()))
                     .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : "")
                     .arg(Dump(cell));
        }
      out += "}";
    }
  }
  return out;
}

QString DumpBlocks(TCustomRichView& rv) {
  QString out;
  for (QTextBlock b = rv.document()->begin(); b.isValid(); b = b.next()) {
    if (QTextList* l = b.textList()) out += QStringLiteral("list%1 ").arg(int(l->format().style()));
    if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) out += "pagebreak ";
  }
  return out;
}

// A document with every kind of content the format keeps.
void BuildRich(TRichViewEdit& rv) {
  TRVStyle& st = *rv.Style();
  TFontInfo red = st.TextStyles[0];
  red.Style = fsBold;
  red.Color = QColor(200, 0, 0);
  const int redNo = st.TextStyles.Add(red);
  TFontInfo cyr = st.TextStyles[0];  // differs only in charset and Unicode flag
  cyr.Charset = RUSSIAN_CHARSET;
  cyr.Unicode = false;
  const int cyrNo = st.TextStyles.Add(cyr);
  TParaInfo indented;
  indented.LeftIndent = 30;
  indented.Alignment = TRVAlignment::rvaRight;
  const int indNo = st.ParaStyles.Add(indented);

  rv.AddNLW("Plain ", 0, 0);
  rv.AddNLW("bold", redNo, -1);
  rv.AddNLW(QStringLiteral(" кириллица"), cyrNo, -1);
  rv.AddTextNLW("soft\nbreak", 0, indNo, indNo, true);
  rv.AddNLW("link here", 0, 0);
  QImage pic(5, 4, QImage::Format_RGB32);
  pic.fill(QColor(10, 20, 30));
  rv.AddPictureEx("logo", pic, -1, TRVVAlign::rvvaMiddle);
  rv.AddBreak();
  TRVTableItemInfo t = rv.AddTable(2, 3, 0);
  t.MergeCells(0, 1, 2, 2);
  QTextTableCell styled = t.Table()->cellAt(1, 0);
  QTextTableCellFormat cf = styled.format().toTableCellFormat();
  cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
  cf.setBackground(QColor(255, 255, 0));
  styled.setFormat(cf);
  t.Cells(0, 0).AddNLW("a", 0, 0);
  t.Cells(0, 0).AddNLW("b", redNo, 1);
  TRVTableItemInfo inner = t.Cells(0, 1).AddTable(1, 2, 0);
  inner.Cells(0, 1).AddNLW("deep", 0, 0);
  t.Cells(1, 0).AddNLW("c", 0, 0);
  rv.AddNLW("item one", 0, 0);
  rv.AddNLW("item two", 0, 0);
  rv.AddNLW("new page", 0, 0);

  // Hyperlink, list and page break through the editing commands.
  TCustomRVData d = rv.RVData();
  d.SetSelectionBounds(4, 1, 4, 5);
  rv.SetHyperlink("https://example.org/");
  QTextCursor c(rv.document());
  c.setPosition(d.ItemToPosition(d.ItemCount() - 3, 1));
  c.createList(QTextListFormat::ListDecimal);
  c.setPosition(d.ItemToPosition(d.ItemCount() - 2, 1));
  c.setPosition(d.ItemToPosition(d.ItemCount() - 2, 1));
  rv.document()->findBlock(c.position() - 1).textList()->add(c.block());
  d.SetSelectionBounds(d.ItemCount() - 1, 1, d.ItemCount() - 1, 1);
  rv.InsertPageBreak();
}

TEST_F(RichViewDocument, RvfRoundTripKeepsItemsStylesAndStructure) {
  BuildRich(*rv);
  const QString dump = Dump(rv->RVData());
  ASSERT_TRUE(dump.contains("->https://example.org/")) << dump.toStdString();
  ASSERT_TRUE(dump.contains("(0,2 covered)"));
  // Filling cells keeps their formats.
  ASSERT_TRUE(dump.contains("(0,1 2x2 v0 :")) << dump.toStdString();
  ASSERT_TRUE(dump.contains("(1,0 1x1 v5 #ffff00:")) << dump.toStdString();
  ASSERT_EQ(DumpBlocks(*rv), "list-4 list-4 pagebreak ");

  TMemoryStream stream;
  ASSERT_TRUE(rv->SaveRVFToStream(stream));
  stream.SetPosition(0);
  TRichViewEdit back;
  ASSERT_TRUE(back.LoadRVFFromStream(stream));
  EXPECT_EQ(Dump(back.RVData()), dump);
  EXPECT_EQ(DumpBlocks(back), DumpBlocks(*rv));
  const TRVStyle& a = *rv->Style();
  const TRVStyle& b = *back.Style();
  ASSERT_EQ(b.TextStyles.Count(), a.TextStyles.Count());
  for (int i = 0; i < a.TextStyles.Count(); ++i) {
    EXPECT_TRUE(b.TextStyles[i].IsEqual(a.TextStyles[i])) << i;
    EXPECT_EQ(b.TextStyles[i].StyleName, a.TextStyles[i].StyleName);
  }
  ASSERT_EQ(b.ParaStyles.Count(), a.ParaStyles.Count());
  for (int i = 0; i < a.ParaStyles.Count(); ++i) EXPECT_TRUE(b.ParaStyles[i].IsEqual(a.ParaStyles[i]));
  EXPECT_FALSE(back.document()->isModified());

  // And through a file, a second time: the format is stable.
  ASSERT_TRUE(back.SaveRVF(Path("doc.rvf")));
  TRichViewEdit third;
  ASSERT_TRUE(third.LoadRVF(Path("doc.rvf")));
  EXPECT_EQ(Dump(third.RVData()), dump);
}

// A document that ends in a table: the paragraph after the table takes a style of the
// document, so loading adds no style and saving again gives the same bytes. The only
// paragraph style is indented, unlike a bare paragraph.
TEST_F(RichViewDocument, RvfEndingInATableLoadsWithItsOwnStylesOnly) {
  const QByteArray doc =
      "{\"format\":\"Orvana RVF\",\"version\":1,\"paraStyles\":[{\"left\":20}],"
      "\"body\":[{\"table\":{\"rows\":1,\"cols\":2,\"cells\":[{\"row\":0,\"col\":0,"
      "\"body\":[{\"runs\":[{\"text\":\"a\"}]}]}]}}]}";
  ASSERT_TRUE(RVLoadRVF(*rv, doc));
  EXPECT_EQ(rv->Style()->ParaStyles.Count(), 1);
  const QByteArray saved = RVSaveRVF(*rv);
  TRichViewEdit back;
  ASSERT_TRUE(RVLoadRVF(back, saved));
  EXPECT_EQ(back.Style()->ParaStyles.Count(), 1);
  EXPECT_EQ(RVSaveRVF(back), saved);
}

TEST_F(RichViewDocument, RvfRefusesForeignDataAndBoundsHostileFiles) {
  rv->AddNLW("keep me", 0, 0);
  const QString before = Dump(rv->RVData());
  QString error;
  const QByteArray refused[] = {QByteArray("\x00\x01garbage"), QByteArray("{\"format\":\"other\"}"),
                                QByteArray("{\"format\":\"Orvana RVF\",\"version\":2}"),
                                QByteArray("[1,2,3]"), QByteArray()};
  for (const QByteArray& data : refused) {
    EXPECT_FALSE(RVLoadRVF(*rv, data, &error)) << data.constData();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Dump(rv->RVData()), before);
  }

  // Valid header, hostile content: loads what is sane and stays bounded.
  QByteArray nested = "{\"runs\":[{\"text\":\"core\"}]}";
  for (int i = 0; i < 40; ++i)
    nested = "{\"table\":{\"rows\":1,\"cols\":1,\"cells\":[{\"row\":0,\"col\":0,\"body\":[" + nested + "]}]}}";
  const QByteArray hostile =
      "{\"format\":\"Orvana RVF\",\"version\":1,\"textStyles\":\"x\",\"body\":["
      "{\"para\":77,\"runs\":[{\"style\":999,\"text\":\"odd\\u0000\\ufffc\\n\"},{\"picture\":\"!!\"}]},"
      "{\"table\":{\"rows\":100000,\"cols\":100000}},"
      "{\"table\":{\"rows\":2,\"cols\":2,\"cells\":[{\"row\":0,\"col\":0,\"rowSpan\":2,\"colSpan\":2},"
      "{\"row\":1,\"col\":1,\"rowSpan\":1,\"colSpan\":1,\"body\":[{\"runs\":[{\"text\":\"hidden\"}]}]},"
      "{\"row\":0,\"col\":0,\"rowSpan\":1,\"colSpan\":2}]}}," +
      nested + "]}";
  ASSERT_TRUE(RVLoadRVF(*rv, hostile, &error));
  const QString dump = Dump(rv->RVData());
  EXPECT_TRUE(dump.startsWith(QStringLiteral("\n[p0] s0'odd")));
  EXPECT_FALSE(dump.contains("hidden"));
  EXPECT_TRUE(dump.contains("(1,1 covered)"));
  EXPECT_EQ(dump.count("table 1x1"), 8);
  EXPECT_FALSE(dump.contains("core"));
}

// A few KB of PNG can decode to hundreds of MB: the pictures of a file share one bound.
TEST_F(RichViewDocument, RvfBoundsTheMemoryOfItsPictures) {
  QImage huge(5000, 5000, QImage::Format_Mono);  // 25 M pixels in about 3 KB of PNG
  huge.fill(0);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(huge.save(&buffer, "PNG"));
  QByteArray runs;
  for (int i = 0; i < 12; ++i) runs += QByteArray(i ? "," : "") + "{\"picture\":\"" + png.toBase64() + "\"}";
  TRichViewEdit hidden;  // not laid out for the screen, which would take long
  ASSERT_TRUE(RVLoadRVF(hidden, "{\"format\":\"Orvana RVF\",\"version\":1,\"body\":[{\"runs\":[" + runs + "]}]}"));
  qint64 pixels = 0;
  for (int i = 0; i < hidden.ItemCount(); ++i) {
    const QImage pic = hidden.RVData().GetPicture(i);
    pixels += qint64(pic.width()) * pic.height();
  }
  EXPECT_GE(pixels, 50'000'000);  // the first ones load
  EXPECT_LE(pixels, 64 * 1024 * 1024);
}

// Cells of the data and its nested tables, each counted 2^depth times (a nested cell
// costs the layout about twice as much as one a level up).
int NestedCellCost(const TCustomRVData& d, int depth) {
  int cost = 0;
  for (int i = 0; i < d.ItemCount(); ++i) {
    if (d.GetItemStyle(i) != rvsTable) continue;
    const TRVTableItemInfo t = d.GetTable(i);
    for (int r = 0; r < t.RowCount(); ++r)
      for (int c = 0; c < t.ColCount(); ++c)
        if (t.Cells(r, c).IsValid()) cost += (1 << depth) + NestedCellCost(t.Cells(r, c), depth + 1);
  }
  return cost;
}

// A file of a few hundred KB with deeply nested tables must not freeze the editor in
// the text layout.
TEST_F(RichViewDocument, RvfBoundsTheLayoutCostOfNestedTables) {
  QByteArray level = "{\"runs\":[{\"text\":\"x\"}]}";
  for (int depth = 0; depth < 6; ++depth) {
    QByteArray cells;
    for (int c = 0; c < 3; ++c)
      cells += QByteArray(c ? "," : "") + "{\"row\":0,\"col\":" + QByteArray::number(c) +
               ",\"body\":[" + level + "]}";
    level = "{\"table\":{\"rows\":1,\"cols\":3,\"cells\":[" + cells + "]}}";
  }
  ASSERT_TRUE(RVLoadRVF(*rv, "{\"format\":\"Orvana RVF\",\"version\":1,\"body\":[" + level + "]}"));
  const int cost = NestedCellCost(rv->RVData(), 0);
  EXPECT_GT(cost, 5000);  // the outer levels load
  EXPECT_LE(cost, 10000);
}

}  // namespace
