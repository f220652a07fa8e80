#pragma once
// A statement read once: the tokens every Spark rule of the server reads and rewrites in turn,
// from the request's text to the SQLite text. A rule changes the statement through TokenEdits, or
// builds its new stream with a TokenWriter; the texts either writes are the server's own short
// fragments, and the statement is never cut into tokens again.

#include "testserver/dialect/SparkTokens.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// Changes to a token stream, by token index: text written before or after a token, and
    /// ranges replaced or removed. Edits at one place apply in the order they were added; edited
    /// ranges must not overlap.
    class TokenEdits
    {
    public:
        void InsertBefore(std::size_t in_token, std::string in_text);
        void InsertAfter(std::size_t in_token, std::string in_text);
        /// Tokens [in_first, in_end) become in_text (nothing, for a removal).
        void Replace(std::size_t in_first, std::size_t in_end, std::string in_text);
        void Remove(std::size_t in_first, std::size_t in_end) { Replace(in_first, in_end, std::string()); }

        bool IsEmpty() const { return m_edits.empty(); }

        /// The edited stream: the tokens kept as they are, each fragment's own tokens between them.
        std::vector<SparkTokens::Token> Apply(const std::vector<SparkTokens::Token>& in_tokens) const;

    private:
        struct Edit
        {
            std::size_t m_first; // where the text goes: before this token
            std::size_t m_end;   // the tokens it replaces end here (m_first for an insertion)
            std::string m_text;
            std::size_t m_order;
        };
        std::vector<Edit> m_edits;
    };

    /// A token stream written piece by piece: tokens of the statement and the server's own
    /// fragments. Blanks beside blanks become one token; where a piece would read as one token
    /// with the one before it (a word against a word, "-" against "-", text after a line comment),
    /// Take reads the whole again from its text, so the stream is always what its text reads as.
    class TokenWriter
    {
    public:
        void Add(const SparkTokens::Token& in_token);
        void Add(const TokenWriter& in_other);

        /// A fragment of the server's own text, in its tokens.
        void Write(const std::string& in_fragment);

        /// Drops the blanks (space, tab, CR, LF) at the end.
        void TrimEnd();

        std::vector<SparkTokens::Token> Take();

    private:
        static bool JoinsWith(const SparkTokens::Token& in_last, const SparkTokens::Token& in_next);

        std::vector<SparkTokens::Token> m_tokens;
        bool m_isJoined = false;
    };

    class SparkStatement
    {
    public:
        /// Reads in_text into tokens: the one reading of the statement.
        explicit SparkStatement(const std::string& in_text);
        explicit SparkStatement(std::vector<SparkTokens::Token> in_tokens);

        const std::vector<SparkTokens::Token>& Tokens() const { return m_tokens; }

        /// The tokens' texts joined.
        std::string Text() const;

        /// Applies in_edits; a statement without edits stays as it is.
        void Rewrite(const TokenEdits& in_edits);

        /// Takes a rule's rewritten stream whole.
        void Assign(std::vector<SparkTokens::Token> in_tokens);

    private:
        std::vector<SparkTokens::Token> m_tokens;
    };

    /// The tokens [in_first, in_end) of in_tokens as a statement of their own (a subquery, a
    /// relation), read from the tokens already there.
    SparkStatement SubStatement(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_first,
                                std::size_t in_end);
}
}
