#pragma once
// The mouse over the document editor as a user moves and clicks it: a point inside a word
// of the text, and mouse events sent to the editor's viewport.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTextCursor>

#include "platform/richview/RichView.h"

// A point inside the n-th occurrence of word, in the editor's viewport.
inline QPoint PointOfWord(const TRichViewEdit& editor, const QString& word, int n = 0) {
  const QString text = editor.document()->toPlainText();
  int at = -1;
  for (int i = 0; i <= n; ++i)
    at = text.indexOf(word, at + 1);
  EXPECT_GE(at, 0) << word.toStdString();
  QTextCursor cursor(editor.document());
  cursor.setPosition(at + 1);
  return editor.cursorRect(cursor).center();
}

// A move (no button), or a press or release of the left button, at p of the viewport.
inline void SendMouse(TRichViewEdit& editor, QEvent::Type type, const QPoint& p) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, p, editor.viewport()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(editor.viewport(), &event);
}
