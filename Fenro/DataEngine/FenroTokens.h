#pragma once
// A statement text split into words, quoted names, string literals and parentheses
// (FenroTokenTypes), and the helpers that write such tokens back as a statement for the server.

#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Talvo
{
namespace Fenro
{
    /// One token of a text that outlives it.
    struct FenroToken
    {
        const char* m_text;
        size_t m_length;
        FenroTokenTypes m_type;
        FenroToken* m_previous;
        FenroToken* m_next;

        /// Whether the token is in_keyword (ASCII letters) in any mixture of letter case.
        bool Is(const char* in_keyword) const;
    };

    typedef Support::AutoVector<FenroToken> FenroTokenList;

    /// Appends the tokens of the bytes in_first to in_last, both included.
    void Tokenize(const char* in_first, const char* in_last, FenroTokenList& io_tokens);

    /// Appends a token linked to the last one of io_tokens.
    void AddToken(const char* in_text, size_t in_length, FenroTokenTypes in_type, FenroTokenList& io_tokens);

    /// Appends *io_token to io_output (a quoted name back-quoted, with one blank when white space
    /// follows it in the text ending before in_endOfText) and advances io_token; whether it has
    /// not reached in_end.
    bool AddTokenToQuery(FenroTokenList::iterator& io_token, const char* in_endOfText, std::string& io_output,
                         FenroTokenList::iterator in_end);

    /// *io_token is "(": appends the group up to its ")" with the groups inside it, each without
    /// its parentheses where they only wrap a join or another group, and advances past it. Groups
    /// are kept on io_stack while open, not on the call stack, so any nesting fits.
    void GenerateToClosingParen(FenroTokenList::iterator& io_token, FenroTokenList::iterator in_end,
                                const char* in_endOfText, std::string& io_output,
                                std::vector<FenroToken*>& io_stack);

    /// The position of the first character from in_from on that is neither white space nor part
    /// of a comment ("--" to the end of the line, "/* */"); an unclosed "/*" runs to the end.
    size_t SkipBlanksAndComments(const std::string& in_text, size_t in_from = 0);

    /// The end of the quoted run at in_from (a name, or with an apostrophe a string literal):
    /// past its closing quote, a doubled one going on; with in_isBackslashEscape a backslash also
    /// keeps the character after it inside. An unterminated run ends with the text.
    size_t QuotedEnd(const std::string& in_text, size_t in_from, bool in_isBackslashEscape);

    /// in_text, the application's SQL, written in out_text as the server reads the same: string
    /// literals as FenroUtils::WriteStringLiteral writes their values (in_isEscapedStringLiterals:
    /// the session reads literals as written, but for those after COMMENT or LOCATION and in the
    /// list after TBLPROPERTIES, DBPROPERTIES or SERDEPROPERTIES, which the server
    /// unescapes whatever the session says), names in double quotes or brackets back-quoted (a
    /// subscript's brackets kept, IsSubscriptAfter), comments the server would end elsewhere left
    /// out. False where a part has no such form (an unclosed literal, name or comment, a bracketed
    /// name holding "[", a name holding "${", an ODBC escape in braces, a vendor-string marker, a
    /// literal after the server's raw-string prefix r, a literal ending in a backslash read as
    /// written). Where that part is a name holding "${", out_nameWithReference (when given)
    /// receives the name as the application meant it.
    bool RequoteForServer(const std::string& in_text, std::string& out_text, bool in_isEscapedStringLiterals = false,
                          std::string* out_nameWithReference = nullptr);

    /// Whether the token follows FROM.
    bool IsBeginningOfFromClause(const FenroToken& in_token);

    /// Whether the token is the last one or WHERE, GROUP, HAVING, ORDER or LIMIT follows it.
    bool IsEndOfFromClause(const FenroToken& in_token);
}
}
