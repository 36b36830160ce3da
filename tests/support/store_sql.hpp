#pragma once

// SQL on a history store as another program would run it, for tests that
// damage a store or make one of an older schema.

#include <sqlite3.h>
#include <zstd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace quilo {

/// A text packed as the store packs a day's call list, as SQL's blob literal x'…'.
inline std::string PackedSqlLiteral(std::string_view text) {
  std::string packed(ZSTD_compressBound(text.size()), '\0');
  packed.resize(ZSTD_compress(packed.data(), packed.size(), text.data(), text.size(), 3));
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string literal = "x'";
  for (char c : packed) {
    literal += kDigits[static_cast<unsigned char>(c) >> 4];
    literal += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return literal + "'";
}

/// Runs SQL on the store's file, bypassing the store: the rows it gives, "|"
/// between columns and each ended by LF, or SQLite's message when it fails.
inline std::string StoreSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  auto each = [](void* out, int columns, char** values, char**) {
    std::string& text = *static_cast<std::string*>(out);
    for (int i = 0; i < columns; ++i) text += std::string(i == 0 ? "" : "|") + (values[i] ? values[i] : "NULL");
    text += '\n';
    return 0;
  };
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), each, &rows, &error) != SQLITE_OK) rows = error != nullptr ? error : "failed";
  sqlite3_free(error);
  sqlite3_close(db);
  return rows;
}

}  // namespace quilo
