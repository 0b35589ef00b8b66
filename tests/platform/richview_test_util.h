#pragma once
// Shared set-up of the rich-text editor tests: one QApplication for the process
// (offscreen) and a temporary folder per test.

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QApplication& RichViewTestApp() {
  static int argc = 1;
  static char name[] = "richview_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}
