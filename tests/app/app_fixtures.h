#pragma once
// Small fixtures of the application tests: UTF-16LE text files and dictionary cards.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include "platform/ui/ElPromptDialog.h"
#include "tests/app/store_fixtures.h"

// Writes text as UTF-16LE code units, without a byte-order mark, making the folder.
inline void WriteUtf16(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (const QChar ch : text) {
    const char bytes[2] = {static_cast<char>(ch.unicode() & 0xFF), static_cast<char>(ch.unicode() >> 8)};
    file.write(bytes, 2);
  }
}

// Writes bytes, making the folder.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file's bytes; none when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Damages a dictionary's first card where opening cannot see it: bytes 6 to 9 of the data
// file, inside the card's packed data.
inline void DamageFirstCardData(const QString& store) {
  QByteArray bytes = FileBytes(store);
  ASSERT_GE(bytes.size(), 10);
  for (int i = 6; i < 10; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  WriteBytes(store, bytes);
}

// Adds a card with a cp1251 translation, no sound and the given transcription.
inline void AddCard(TDBQuarrin& dictionary, const std::u16string& key, const std::string& translation,
                    const std::u16string& transcription) {
  AddCardRecord(dictionary, key, BuildCard(translation, 1251, "", transcription));
}

// The card pages' six prompt texts, in English.
inline void SetCardPromptTexts(TElPromptDialog& prompt) {
  const char* const texts[] = {"Record already exists!", "Attention!\r\nKey field is empty!",
                               "Remove current record ''%s''?", "Remove all records?", "Update record ''%s''?",
                               "Charset does not conform of codepage!"};
  for (int i = 0; i < 6; ++i)
    prompt.SetTexts(i, QString::fromLatin1(texts[i]));
}
