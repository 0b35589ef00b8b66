#pragma once
// Where the recorded pronunciation of a starter-dictionary head word lives: one MP3 file
// per head word in the language's sounds folder, named from the head word so that any
// word gives a safe, unique file name: lower-case ASCII letters, digits and "-" stand as
// they are, every other UTF-16 code unit as "_" and four hex digits ("I'm" -> _0049_0027m).

#include <cstdio>
#include <string>

inline std::string PronunciationFileName(const std::u16string& headWord) {
  std::string name;
  for (const char16_t u : headWord) {
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-') {
      name += static_cast<char>(u);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "_%04x", static_cast<unsigned>(u));
      name += escaped;
    }
  }
  return name + ".mp3";
}
