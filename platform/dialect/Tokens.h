#pragma once
// The tokens of a SQL Server statement: quoted literals, [names], comments and N'...'
// kept whole, so that no rewriting ever looks into them.

#include <QString>
#include <limits>
#include <vector>

namespace kx::dialect {

enum class K { Word, Bracket, Quoted, String, Number, Op, LParen, RParen, Comma, Semi, Dot };

struct Tok {
    K kind;
    int pos;  // offsets of the original text in the source
    int end;
    QString pre;   // blanks and comments before the token
    QString text;  // the token as it will be written
    QString prefix;
    QString suffix;
    bool dropped = false;
    bool collated = false;
};

inline bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads the tokens of `s` one at a time. `wordsOnly` keeps the text of words alone, and of
// the blanks only whether they break the line: enough to cut a batch, without copying its
// literals.
class Lexer {
  public:
    explicit Lexer(const QString& s, bool wordsOnly = false)
        : s_(s), n_(static_cast<int>(s.size())), wordsOnly_(wordsOnly) {}

    // The next token into `t`; false at the end, `trailing` then holding what follows the last.
    bool next(Tok& t, QString* trailing = nullptr);

  private:
    const QString& s_;
    const int n_;
    int i_ = 0;
    const bool wordsOnly_;
};

// The tokens of `s`, at most `limit` of them (then `trailing` is not set).
std::vector<Tok> tokenize(const QString& s, QString* trailing,
                          size_t limit = std::numeric_limits<size_t>::max());

inline bool isWord(const Tok& t, QLatin1String name) {
    return t.kind == K::Word && t.text.compare(name, Qt::CaseInsensitive) == 0;
}

bool isComparison(const Tok& t);

// Words that end an operand when walking an expression.
bool isKeyword(const Tok& t);

// Functions whose result is text: SQL Server compares it with a number as a number.
bool isTextFunction(const Tok& t);

bool isCharType(const QString& typeText);

// Words that open a statement of a batch.
bool isStatementKeyword(const Tok& t);

}  // namespace kx::dialect
