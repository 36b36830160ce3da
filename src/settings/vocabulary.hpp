#pragma once

#include <array>
#include <string>

#include "settings/settings.hpp"

namespace quilo {

/// The slots of the log vocabulary.
enum VocabularySlot : int {
  kIncoming = 1,
  kOutgoing = 2,
  kEstablishing = 3,
  kSysop = 4,
  kStation = 5,
  kProtocol = 6,
  kAborted = 7,
  kSend = 8,
  kRecv = 9,
  kCall = 10,
  kDialing = 11,
  kUsing = 12,
  kProtected = 13,
};

/// The 13 keywords of the log's language (CP866), by VocabularySlot.
struct Vocabulary {
  std::array<std::string, 14> word;
};

/// The vocabulary of the log's language.
Vocabulary ChooseVocabulary(Language language);

/// The column after which a sysop line's name begins: 24 in English, 27 in Russian.
int SysopColumnOf(Language language);

/// The log's language as one value: what LANGUAGE says, the log's words and
/// the column where a sysop line's name begins. The site's words are picked by
/// `language`, in the one place above that knows them (the page words' WordsOf).
struct LogLanguage {
  Language language = Language::kRussian;
  Vocabulary words;
  int sysopColumn = 0;
};

/// The log's language that LANGUAGE gives.
LogLanguage LogLanguageOf(Language language);

}  // namespace quilo
