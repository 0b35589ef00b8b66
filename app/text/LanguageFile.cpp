#include "app/text/LanguageFile.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <string>

TLanguageFile::TLanguageFile(const QString& FileName) : FIni(FileName.toStdString()) {}

QString TLanguageFile::Read(std::string_view Section, std::string_view Key) const {
  const std::string bytes = FIni.ReadString(Section, Key, "");
  // Stateless: a decoder that keeps state would hold a cut character back as the start of
  // more to come instead of reporting it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return decoder.hasError() ? QString() : text;
}
