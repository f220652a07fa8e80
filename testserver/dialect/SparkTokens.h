#pragma once
// Statement text cut into the tokens a Spark server reads: blanks and comments, string literals,
// back-quoted names, words and single punctuation characters. The rewrites of SparkForms and the
// result typing of SparkTypes walk the same tokens, so nothing inside a literal, a name or a
// comment is taken for a keyword, an operator or a marker.

#include <cstddef>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace SparkTokens
{
    enum class Kind
    {
        SPACE,  // blanks and comments
        STRING, // a literal in single or double quotes, backslash escapes inside
        NAME,   // a back-quoted name, doubled back quotes inside
        WORD,   // a keyword or a bare name
        OTHER   // a number, or one punctuation character
    };

    struct Token
    {
        Kind m_kind;
        std::string m_text;
    };

    std::vector<Token> Lex(const std::string& in_sql);

    /// The text with its ASCII letters in lower case.
    std::string LowerCase(std::string in_text);

    /// True for a WORD token equal to in_lowerWord in any letter case.
    bool IsWord(const Token& in_token, const char* in_lowerWord);

    /// True when the token at in_index is the punctuation character in_c.
    bool IsPunct(const std::vector<Token>& in_tokens, std::size_t in_index, char in_c);

    /// The first token from in_index on that is not blank, or in_end.
    std::size_t NextSolid(const std::vector<Token>& in_tokens, std::size_t in_index, std::size_t in_end);

    /// The last token at or before in_index that is not blank, or npos.
    std::size_t PreviousSolid(const std::vector<Token>& in_tokens, std::size_t in_index);

    /// The ")" that closes the "(" at in_open (or the "]" of a "["), or npos.
    std::size_t MatchingClose(const std::vector<Token>& in_tokens, std::size_t in_open, std::size_t in_end);

    /// The "(" that the ")" at in_close closes (or the "[" of a "]"), or npos.
    std::size_t MatchingOpen(const std::vector<Token>& in_tokens, std::size_t in_close);

    /// A name's text: a back-quoted name without its quotes, doubled back quotes single.
    std::string NameText(const Token& in_token);

    /// A name in back quotes, its back quotes doubled: NameText's inverse.
    std::string BackQuoted(const std::string& in_name);

    /// False when in_sql plainly starts with another word than in_lowerWord (its first character
    /// past blanks a letter), so a caller need not cut a long statement into tokens; true where
    /// only tokens tell (a comment or a bracket first).
    bool MayStartWithWord(const std::string& in_sql, const char* in_lowerWord);

    /// Words that start or end a clause or join expressions, never a name or a value: an
    /// operator's operand does not reach past them.
    bool IsClauseWord(const Token& in_token);

    /// How deep brackets may nest, and how many prefix operators (-, +, ~, !, NOT) may follow one
    /// another, in a statement the server reads; SQLite itself stops at about a hundred.
    constexpr std::size_t MAX_NESTING = 200;

    /// Throws SqlError 54001, as Spark refuses a statement too complex to parse, when the tokens
    /// nest deeper than MAX_NESTING: the rewrites and the result typing follow nesting by
    /// recursion.
    void RefuseDeepNesting(const std::vector<Token>& in_tokens);
}
}
}
