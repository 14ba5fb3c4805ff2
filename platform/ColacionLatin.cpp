// The LATIN_CI collation's weights and comparison.

#include "ColacionLatin.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

namespace kx::dialect {

namespace {

// Primary weight: the letter without case or accent (Ñ is a letter of its own,
// right after N); secondary weight: the accent, compared only when the primaries
// of the whole texts are equal.
struct Weight {
    uint32_t primary;
    uint32_t secondary;
};

constexpr char32_t kTableSize = 0x250;  // Latin-1 and Latin Extended A/B

Weight computeWeight(char32_t c) {
    const char32_t folded = QChar::toCaseFolded(c);
    if (folded == U'ñ') return {U'n' * 2u + 1u, 0};
    if (folded < 0x10000) {
        const QChar qc(static_cast<char16_t>(folded));
        if (qc.decompositionTag() == QChar::Canonical) {
            char32_t base = folded;
            QString d = qc.decomposition();
            while (!d.isEmpty()) {
                base = d.at(0).unicode();
                const QChar b(static_cast<char16_t>(base));
                d = b.decompositionTag() == QChar::Canonical ? b.decomposition() : QString();
            }
            if (base != folded) return {QChar::toCaseFolded(base) * 2u, folded};
        }
    }
    return {folded * 2u, 0};
}

const std::array<Weight, kTableSize>& weightTable() {
    static const std::array<Weight, kTableSize> table = [] {
        std::array<Weight, kTableSize> t{};
        for (char32_t c = 0; c < kTableSize; ++c) t[c] = computeWeight(c);
        return t;
    }();
    return table;
}

inline Weight weightOf(char32_t c) {
    if (c < 0x80) {
        const char32_t l = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        return {l * 2u, 0};
    }
    if (c < kTableSize) return weightTable()[c];
    return {QChar::toCaseFolded(c) * 2u, 0};
}

// Decodes one UTF-8 code point; a malformed byte reads as itself.
inline char32_t nextCodePoint(const unsigned char* s, int n, int& i) {
    const unsigned char c = s[i++];
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra > n) return c;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const unsigned char cc = s[i];
        if ((cc & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (cc & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

bool sameLetter(char32_t a, char32_t b) {
    if (a == b) return true;
    const Weight wa = weightOf(a), wb = weightOf(b);
    return wa.primary == wb.primary && wa.secondary == wb.secondary;
}

bool weightLess(char32_t a, char32_t b) {
    const Weight wa = weightOf(a), wb = weightOf(b);
    return wa.primary != wb.primary ? wa.primary < wb.primary : wa.secondary < wb.secondary;
}

int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    while (na > 0 && a[na - 1] == ' ') --na;
    while (nb > 0 && b[nb - 1] == ' ') --nb;
    int ia = 0, ib = 0, secondary = 0;
    while (ia < na && ib < nb) {
        // Equal ASCII bytes are equal characters: codes share long prefixes.
        if (a[ia] == b[ib] && a[ia] < 0x80) {
            ++ia;
            ++ib;
            continue;
        }
        const char32_t ca = nextCodePoint(a, na, ia);
        const char32_t cb = nextCodePoint(b, nb, ib);
        if (ca == cb) continue;
        const Weight wa = weightOf(ca), wb = weightOf(cb);
        if (wa.primary != wb.primary) return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.secondary != wb.secondary)
            secondary = wa.secondary < wb.secondary ? -1 : 1;
    }
    if (ia < na) return 1;
    if (ib < nb) return -1;
    return secondary;
}

}  // namespace kx::dialect
