#pragma once
// The caption component of a form: a list of caption texts of which text 0 is the
// window's title. It starts with one text, the form's title.

#include <QObject>
#include <QStringList>

class QWidget;

class TElFormCaption : public QObject {
  Q_OBJECT
public:
  explicit TElFormCaption(QWidget* form);

  int Count() const { return static_cast<int>(FTexts.size()); }
  // Raises EStringListError for an index outside 0..Count-1.
  QString Texts(int index) const;
  // index may be Count, which appends; text 0 becomes the window title.
  // Raises EStringListError for an index outside 0..Count.
  void SetTexts(int index, const QString& text);

private:
  QWidget* FForm;
  QStringList FTexts;
};
