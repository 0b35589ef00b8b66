// Feeds arbitrary bytes to the editor's document readers: the .rvf reader, and the text
// readers (UTF-16LE and ANSI, and a text document in the format its bytes give). Whatever
// loads must walk cleanly through its items, a loaded .rvf document must save, load again
// and save to the same bytes, and a text document that shows all of its bytes must write
// a text that reads back the same in its format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QApplication>

#include "platform/richview/RVCodePage.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVFormat.h"
#include "platform/richview/RichView.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Walk(const TCustomRVData& d, int depth) {
  Check(depth < 64);
  for (int i = 0; i < d.ItemCount(); ++i) {
    const int style = d.GetItemStyle(i);
    Check(d.ItemToPosition(i, d.GetOffsBeforeItem(i)) <= d.ItemToPosition(i, d.GetOffsAfterItem(i)));
    if (style >= 0) {
      Check(d.GetItemText(i).size() == d.GetOffsAfterItem(i) - 1);
    } else if (style == rvsTable) {
      const TRVTableItemInfo t = d.GetTable(i);
      for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColCount(); ++c)
          if (t.Cells(r, c).IsValid()) Walk(t.Cells(r, c), depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "rvf_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TRichViewEdit first, second;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (RVLoadRVF(first, bytes)) {
    Walk(first.RVData(), 0);
    const QByteArray saved = RVSaveRVF(first);
    Check(RVLoadRVF(second, saved));
    Check(RVSaveRVF(second) == saved);
  }
  TRVOpenHint hint;
  hint.Utf16 = size > 0 && (data[0] & 1);
  const auto guess = [](const QByteArray& b) { return b.size() % 2 ? 1251u : 1252u; };
  Check(RVLoadDocumentBytes(first, QStringLiteral("doc.txt"), bytes, hint, guess));
  Walk(first.RVData(), 0);
  Check(first.DocumentBytes == bytes);
  if (first.DocumentLoss.isEmpty()) {
    const QString shown = RVDocumentFileText(first);
    QString missing;
    const QByteArray written = RVEncodeText(shown, first.DocumentTextFormat, &missing);
    Check(missing.isEmpty());
    Check(RVLoadDocumentBytes(second, QStringLiteral("doc.txt"), written, hint, guess));
    if (second.DocumentTextFormat.Encoding == first.DocumentTextFormat.Encoding &&
        second.DocumentTextFormat.CodePage == first.DocumentTextFormat.CodePage)
      Check(RVDocumentFileText(second) == shown);
  }
  first.Clear();
  first.AddTextNLW(RVDecodeUtf16LE(bytes), 0, 0, 0);
  first.AddTextNLW(RVAnsiToUnicode(bytes, 1251), 0, 0, 0, true);
  Walk(first.RVData(), 0);
  Check(!RVDocumentText(first).isNull() || size == 0);
  return 0;
}
