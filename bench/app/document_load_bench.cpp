// Opening a large text in the shown main window as File > Open does (the file read, its
// format found, the text put into the editor, the code page guessed, the dictionary of
// its folder opened, and the layout of the whole text done), against Qt's own editor
// given the same text: QTextEdit::setPlainText and its layout, in a window of the same
// size. Texts of 100,000 to 1,000,000 lines of one word each, and 30 MB of prose (the
// shipped English text, repeated, as UTF-8).
//
// Each opening runs in a process of its own (this program started again), so that its
// peak memory is its own: the growth of the peak resident size from just before the text
// is read. The counters give both times, their ratio (goal: at most 1.5), both peak
// growths and their ratio (goal: at most 2), and for our opening the progress reports
// and the paintings of the window (the editor's text area left out) while it ran.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdlib>
#include <map>
#include <memory>

#include "bench/BenchSize.h"
#include "app/documents/dmActions.h"
#include "app/shell/uorv.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

namespace {

constexpr const char* kChildFlag = "--open-one";
constexpr int kAllFilesFilter = 4;

// ---- the texts ------------------------------------------------------------------------

// A folder named after a language, so that the opening finds its dictionary.
QString TextFolder() {
  static QTemporaryDir dir;
  static const QString folder = [] {
    QDir().mkpath(dir.filePath(QStringLiteral("en")));
    return dir.filePath(QStringLiteral("en")) + QLatin1Char('/');
  }();
  return folder;
}

QString LinesFile(int lines) {
  const QString path = TextFolder() + QStringLiteral("lines_%1.txt").arg(lines);
  if (!QFile::exists(path)) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("word\n").repeated(lines));
  }
  return path;
}

QString ProseFile(double megabytes) {
  const QString path = TextFolder() + QStringLiteral("prose_%1MB.txt").arg(megabytes);
  if (!QFile::exists(path)) {
    QFile shipped(QStringLiteral(ORVANA_SOURCE_DIR "/resources/data/store/en/Collection of clever thoughts.txt"));
    shipped.open(QIODevice::ReadOnly);
    const QByteArray utf16 = shipped.readAll();
    QString text(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    if (!text.endsWith(QLatin1Char('\n'))) text += QStringLiteral("\r\n");
    const QByteArray once = text.toUtf8();
    const auto total = static_cast<qsizetype>(megabytes * 1024 * 1024);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(once.repeated(total / once.size() + 1).left(total));
  }
  return path;
}

// ---- one opening, in a process of its own ---------------------------------------------

qint64 StatusKilobytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The resident size now, with the recorded peak brought down to it.
double ResetPeakMegabytes() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
  return StatusKilobytes("VmRSS:") / 1024.0;
}

double PeakMegabytes() { return StatusKilobytes("VmHWM:") / 1024.0; }

// Counts the paintings of the window's widgets but one.
class TPaintCounter : public QObject {
public:
  TPaintCounter(QWidget* window, QWidget* leftOut) : FWindow(window), FLeftOut(leftOut) {
    qApp->installEventFilter(this);
  }
  ~TPaintCounter() override { qApp->removeEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && widget != FLeftOut && FWindow->isAncestorOf(widget))
      ++Count;
    return false;
  }

private:
  QWidget* FWindow;
  QWidget* FLeftOut;
};

// Opens path in our window (side "ours") or in a QTextEdit of the editor's size (side
// "qt") and prints "seconds peak_growth_MB progress_reports paintings paragraphs".
int OpenOne(int argc, char** argv) {
  const QString side = QString::fromLocal8Bit(argv[2]);
  const QString path = QString::fromLocal8Bit(argv[3]);
  QTemporaryDir program, config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("SDL_AUDIODRIVER").isEmpty()) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  TModalSeam::setHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  TMessageBox::setDefaultAnswer(QMessageBox::Ok);
  TrvActionsResource actions;
  auto form = Tfrmorv::Create({program.path() + QLatin1Char('/'), {}});
  if (!form) return 1;
  form->resize(900, 700);
  form->show();
  QApplication::processEvents();
  auto* editor = form->findChild<TRichViewEdit*>(QStringLiteral("RichViewEdit1"));

  QElapsedTimer timer;
  double before = 0, seconds = 0;
  int reports = 0, paintings = 0, paragraphs = 0;
  if (side == QLatin1String("qt")) {
    QTextEdit reference;
    reference.resize(editor->size());
    form->hide();
    reference.show();
    QApplication::processEvents();
    before = ResetPeakMegabytes();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    timer.start();
    reference.setPlainText(text);
    reference.document()->documentLayout()->documentSize();  // the rest of its layout
    seconds = timer.nsecsElapsed() / 1e9;
    paragraphs = reference.document()->blockCount();
  } else {
    const auto progress = editor->OnProgress;
    editor->OnProgress = [&](int percent) {
      ++reports;
      if (progress) progress(percent);
    };
    before = ResetPeakMegabytes();
    timer.start();
    {
      TPaintCounter counter(form.get(), editor->viewport());
      TFileDialog::setNextFileName(path, kAllFilesFilter);
      form->MenuItem(QStringLiteral("smiOpen"))->Click();
      paintings = counter.Count;
    }
    editor->document()->documentLayout()->documentSize();  // what the layout does meanwhile
    seconds = timer.nsecsElapsed() / 1e9;
    if (form->State().DocPath != path) return 2;
    paragraphs = editor->document()->blockCount();
  }
  std::printf("%f %f %d %d %d\n", seconds, PeakMegabytes() - before, reports, paintings, paragraphs);
  return 0;
}

struct TOpening {
  double Seconds = 0, PeakGrowthMB = 0;
  int Reports = 0, Paintings = 0, Paragraphs = 0;
};

bool RunOne(const char* side, const QString& path, TOpening& out, QString& error) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), QString::fromLatin1(side), path});
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    error = QStringLiteral("the %1 opening failed (exit code %2): %3")
                .arg(QLatin1String(side))
                .arg(child.exitCode())
                .arg(QString::fromLocal8Bit(child.readAllStandardError()).right(2000));
    return false;
  }
  const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
  if (f.size() != 5) {
    error = QStringLiteral("the %1 opening reported nothing").arg(QLatin1String(side));
    return false;
  }
  out = {f[0].toDouble(), f[1].toDouble(), f[2].toInt(), f[3].toInt(), f[4].toInt()};
  return true;
}

void Compare(benchmark::State& state, const QString& path) {
  TOpening ours, qt;
  for (auto _ : state) {
    QString error;
    if (!RunOne("ours", path, ours, error) || !RunOne("qt", path, qt, error)) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
    if (ours.Paragraphs != qt.Paragraphs) {
      state.SkipWithError("the two editors hold different paragraphs");
      return;
    }
    state.SetIterationTime(ours.Seconds);
  }
  state.counters["paragraphs"] = ours.Paragraphs;
  state.counters["qt_s"] = qt.Seconds;
  state.counters["ratio"] = ours.Seconds / qt.Seconds;
  state.counters["ours_peak_MB"] = ours.PeakGrowthMB;
  state.counters["qt_peak_MB"] = qt.PeakGrowthMB;
  state.counters["memory_ratio"] = ours.PeakGrowthMB / std::max(qt.PeakGrowthMB, 1.0);
  state.counters["progress_reports"] = ours.Reports;
  state.counters["paintings"] = ours.Paintings;
}

void BM_OpenLines(benchmark::State& state) { Compare(state, LinesFile(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_OpenLines)
    ->Arg(BenchSize(100000, 2000))
    ->Arg(BenchSize(250000, 3000))
    ->Arg(BenchSize(500000, 4000))
    ->Arg(BenchSize(550000, 5000))
    ->Arg(BenchSize(750000, 6000))
    ->Arg(BenchSize(1000000, 8000))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_OpenProse(benchmark::State& state) { Compare(state, ProseFile(static_cast<double>(state.range(0)) / 10)); }
// The argument is tenths of a megabyte.
BENCHMARK(BM_OpenProse)->Arg(BenchSize(300, 2))->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && qstrcmp(argv[1], kChildFlag) == 0) return OpenOne(argc, argv);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
