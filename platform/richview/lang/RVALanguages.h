#pragma once
// The language tables of the editor actions: per language its registered name, the
// font charset it keeps and a caption for each action by the action's name (UTF-8).
// An action a table does not name keeps its English caption. Exit is the caption of the
// program's own File > Exit item, which stands among the file actions without being one.

#include <cstddef>
#include <iterator>

struct TRVACaption {
  const char* Name;
  const char* Caption;
};

struct TRVALanguage {
  const char* Name;
  int Charset;
  const TRVACaption* Captions;
  std::size_t Count;
  const char* Exit;
};

const TRVALanguage& RVALangGerman();
const TRVALanguage& RVALangFrancais();
const TRVALanguage& RVALangSpanish();
const TRVALanguage& RVALangItalian();
const TRVALanguage& RVALangPortuguese();
const TRVALanguage& RVALangRussian();
const TRVALanguage& RVALangBulgarian();
const TRVALanguage& RVALangChineseSimplified();
const TRVALanguage& RVALangChineseBig5();
const TRVALanguage& RVALangFarsi();
