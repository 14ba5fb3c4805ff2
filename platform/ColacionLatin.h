#pragma once
// The LATIN_CI collation: SQL Server's default comparison of texts. Letter case (Spanish
// letters included) and trailing blanks are ignored; accents count only when the texts are
// otherwise equal; Ñ is a letter of its own, right after N. Shared by the dialect and by
// the loadable SQLite extension that lets the standard tools read the database.

namespace kx::dialect {

// Compares two UTF-8 texts as the collation does (<0, 0, >0).
int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb);

// Whether two characters are the same letter for the collation (case ignored).
bool sameLetter(char32_t a, char32_t b);

// Whether `a` sorts before `b`.
bool weightLess(char32_t a, char32_t b);

}  // namespace kx::dialect
