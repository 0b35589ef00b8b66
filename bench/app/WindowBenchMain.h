#pragma once
// The entry of a benchmark that shows the main window: headless, without sound hardware,
// and with every modal window of our own and every box closed at once as cancelled (the
// tip of the day at the window's showing would otherwise hold the run for ever).

#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

inline int RunWindowBenchmarks(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("SDL_AUDIODRIVER").isEmpty())
    qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  TModalSeam::setHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  TMessageBox::setDefaultAnswer(QMessageBox::Cancel);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
