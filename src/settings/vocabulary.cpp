/*
 * Picks the words and the name column that belong to a log language; LogLanguageOf bundles both
 * with the language itself, so that the three agree.
 */
#include "settings/vocabulary.hpp"

#include "text/cp866.hpp"

namespace quilo {

Vocabulary ChooseVocabulary(Language language) {
  // Slot 0 is a filler: both tables follow the order of VocabularySlot, which starts at 1.
  static const char* const kEnglish[14] = {
      "",        "Incoming", "Outgoing", "Establishing", "Sysop:",  "Station:", "Protocol:",
      "aborted", "SEND:",    "RECV:",    "call:",        "Dialing", "using",    "protected"};
  static const char* const kRussian[14] = {
      "",        "Входящий", "Исходящий", "Производим", "Оператор:", "Станция:",   "Протокол:",
      "прерван", "SEND:",    "RECV:",     "звонок:",    "Вызываем",  "использует", "паролём"};
  Vocabulary vocabulary;
  // Only the Russian literals need turning into CP866 bytes.
  for (int i = 1; i <= 13; ++i) vocabulary.word[i] = language == Language::kEnglish ? kEnglish[i] : Cp866(kRussian[i]);
  return vocabulary;
}

LogLanguage LogLanguageOf(Language language) {
  return LogLanguage{language, ChooseVocabulary(language), SysopColumnOf(language)};
}

int SysopColumnOf(Language language) { return language == Language::kEnglish ? 24 : 27; }

}  // namespace quilo
