/*
 * Changes a statement while it stays a list of tokens, so that only new fragments are cut up, not
 * the whole text each time. Edits gather in TokenEdits by index into the old stream, and Rewrite
 * has Apply merge them in one pass and hands the result to Assign. A TokenWriter builds a new
 * stream instead, watching each seam between neighbours, and Take cuts the whole again only if a
 * seam was found to merge. Token indices taken before a Rewrite or Assign no longer hold after it.
 */
#include "testserver/dialect/SparkStatement.h"

#include "testserver/dialect/SparkSqlText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace Talvo
{
namespace TestServer
{
namespace
{
    using SparkTokens::Token;

    // Lex drops no character, so for tokens straight from Lex this gives back the source text
    // exactly, comments and blanks included.
    std::string Joined(const std::vector<Token>& in_tokens)
    {
        std::size_t size = 0;
        for (const Token& token : in_tokens)
        {
            size += token.m_text.size();
        }
        std::string text;
        text.reserve(size);
        for (const Token& token : in_tokens)
        {
            text += token.m_text;
        }
        return text;
    }

    // In a checked build, a rewritten stream must be what a reading of its own text gives: a
    // fragment written against a token must not have joined it into another token.
    void CheckReading(const std::vector<Token>& in_tokens)
    {
#ifndef NDEBUG
        // Cutting the joined text again finds seams an edit closed by mistake: "a" with "b"
        // inserted after it reads back as the single word "ab".
        const std::vector<Token> read = SparkTokens::Lex(Joined(in_tokens));
        // The form of std::equal with both ends also fails when the two streams differ in length.
        const bool isSame = std::equal(read.begin(), read.end(), in_tokens.begin(), in_tokens.end(),
                                       [](const Token& in_a, const Token& in_b) {
                                           return (in_a.m_kind == in_b.m_kind) && (in_a.m_text == in_b.m_text);
                                       });
        if (!isSame)
        {
            std::fprintf(stderr, "gravlin-testserver: a rewritten statement reads otherwise than its tokens: %s\n",
                         Joined(in_tokens).c_str());
            std::abort();
        }
#else
        (void)in_tokens;
#endif
    }
}

    void TokenEdits::InsertBefore(std::size_t in_token, std::string in_text)
    {
        // The number of edits so far becomes m_order, which keeps edits at one place in the order
        // they were added.
        m_edits.push_back(Edit{in_token, in_token, std::move(in_text), m_edits.size()});
    }

    void TokenEdits::InsertAfter(std::size_t in_token, std::string in_text)
    {
        // The same place as InsertBefore of the next token, so the two kinds of insertion share
        // one order there. After the last token the index equals the token count, which Apply
        // turns into an append.
        InsertBefore(in_token + 1, std::move(in_text));
    }

    void TokenEdits::Replace(std::size_t in_first, std::size_t in_end, std::string in_text)
    {
        m_edits.push_back(Edit{in_first, in_end, std::move(in_text), m_edits.size()});
    }

    std::vector<Token> TokenEdits::Apply(const std::vector<Token>& in_tokens) const
    {
        // Sorted as a copy, so the edits stay as added and Apply can run again.
        std::vector<Edit> edits = m_edits;
        std::stable_sort(edits.begin(), edits.end(), [](const Edit& in_a, const Edit& in_b) {
            return (in_a.m_first != in_b.m_first) ? (in_a.m_first < in_b.m_first) : (in_a.m_order < in_b.m_order);
        });
        std::vector<Token> out;
        out.reserve(in_tokens.size() + edits.size());
        std::size_t next = 0;
        // next is the first old token not yet copied or replaced. With the tokens SELECT, blank, x
        // and the edits InsertBefore(2, "(") and Replace(2, 3, "y"), the first copies tokens 0 and
        // 1 and writes "(", leaving next at 2; the second writes "y" and moves next to 3, so x is
        // dropped.
        for (const Edit& edit : edits)
        {
            const std::size_t first = std::min(edit.m_first, in_tokens.size());
            if (first > next)
            {
                out.insert(out.end(), in_tokens.begin() + static_cast<std::ptrdiff_t>(next),
                           in_tokens.begin() + static_cast<std::ptrdiff_t>(first));
                next = first;
            }
            if (!edit.m_text.empty())
            {
                for (Token& token : SparkTokens::Lex(edit.m_text))
                {
                    out.push_back(std::move(token));
                }
            }
            // An insertion ends where it starts, so next stays and the token there is still copied
            // later. The maximum keeps next from moving back, which would copy tokens twice.
            next = std::max(next, std::min(edit.m_end, in_tokens.size()));
        }
        if (next < in_tokens.size())
        {
            out.insert(out.end(), in_tokens.begin() + static_cast<std::ptrdiff_t>(next), in_tokens.end());
        }
        return out;
    }

    void TokenWriter::Add(const SparkTokens::Token& in_token)
    {
        const std::string& text = in_token.m_text;
        const auto isWordChar = [](char in_c) { return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c); };
        // Lex makes an OTHER token longer than one character only for a number, and its words
        // begin and end in word characters. A token that breaks this was made by hand, so Write
        // cuts it up: " IS " comes back here as blank, word, blank. Lex's own tokens pass this
        // test, so the recursion ends.
        if (((SparkTokens::Kind::OTHER == in_token.m_kind) && (1 < text.size()) &&
             !std::isdigit(static_cast<unsigned char>(text[0]))) ||
            ((SparkTokens::Kind::WORD == in_token.m_kind) && !(isWordChar(text[0]) && isWordChar(text.back()))))
        {
            // A rewrite's token of several ("-1", " IS ").
            Write(text);
            return;
        }
        if (!m_tokens.empty())
        {
            SparkTokens::Token& last = m_tokens.back();
            const auto isBlank = [](const SparkTokens::Token& in_t) {
                return (SparkTokens::Kind::SPACE == in_t.m_kind) && std::isspace(static_cast<unsigned char>(in_t.m_text[0]));
            };
            // Lex reads a run of blanks as one token, so two in a row must merge here. Comments
            // are SPACE too but stay separate, since their first character is not a blank.
            if (isBlank(last) && isBlank(in_token))
            {
                last.m_text += in_token.m_text;
                return;
            }
            // Once set, the flag stays set: one merged seam is enough to have Take read everything
            // again.
            m_isJoined = m_isJoined || JoinsWith(last, in_token);
        }
        m_tokens.push_back(in_token);
    }

    void TokenWriter::Add(const TokenWriter& in_other)
    {
        // Goes through Add token by token so that the seam between the two writers is checked too.
        // in_other must be a different writer, since this loop walks its tokens while m_tokens
        // grows.
        for (const SparkTokens::Token& token : in_other.m_tokens)
        {
            Add(token);
        }
        m_isJoined = m_isJoined || in_other.m_isJoined;
    }

    void TokenWriter::Write(const std::string& in_fragment)
    {
        for (const SparkTokens::Token& token : SparkTokens::Lex(in_fragment))
        {
            Add(token);
        }
    }

    void TokenWriter::TrimEnd()
    {
        while (!m_tokens.empty())
        {
            std::string& text = m_tokens.back().m_text;
            // A token of blanks alone is dropped and the search goes on; otherwise only the tail
            // of the last token is cut. A closed literal ends in its quote, so blanks inside it
            // stay.
            const std::size_t last = text.find_last_not_of(" \t\r\n");
            if (std::string::npos != last)
            {
                text.erase(last + 1);
                return;
            }
            m_tokens.pop_back();
        }
    }

    std::vector<SparkTokens::Token> TokenWriter::Take()
    {
        // Moving the tokens out leaves the writer empty, so Take should be the last call on it.
        if (!m_isJoined)
        {
            return std::move(m_tokens);
        }
        std::string text;
        for (const SparkTokens::Token& token : m_tokens)
        {
            text += token.m_text;
        }
        return SparkTokens::Lex(text);
    }

    // Whether Lex would read in_next's first characters into in_last. A needless true only costs
    // another reading in Take, while a wrong false would leave tokens that differ from their text.
    bool TokenWriter::JoinsWith(const SparkTokens::Token& in_last, const SparkTokens::Token& in_next)
    {
        using SparkTokens::Kind;
        const std::string& last = in_last.m_text;
        const char next = in_next.m_text[0];
        const auto isWordChar = [](char in_c) { return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c); };
        if (std::isspace(static_cast<unsigned char>(next)) && (Kind::SPACE != in_next.m_kind))
        {
            return true;
        }
        switch (in_last.m_kind)
        {
            case Kind::SPACE:
                // A line comment runs up to the newline, so anything but a newline after it would
                // become part of the comment.
                if (0 == last.rfind("--", 0))
                {
                    return '\n' != next;
                }
                if (0 == last.rfind("/*", 0))
                {
                    return !IsClosed(in_last);
                }
                return std::isspace(static_cast<unsigned char>(next));
            case Kind::STRING:
            case Kind::NAME:
                return !IsClosed(in_last);
            case Kind::WORD:
                // A lone r before a quote would turn the literal into a raw one, in which
                // backslashes no longer escape.
                return isWordChar(next) || ((1 == last.size()) && (('r' == last[0]) || ('R' == last[0])) &&
                                            (('\'' == next) || ('"' == next)));
            case Kind::OTHER:
                if (std::isdigit(static_cast<unsigned char>(last[0])))
                {
                    // A number takes in letters, digits and a point, and a sign after its exponent
                    // letter: "1e" before "-" may become "1e-3".
                    return isWordChar(next) || ('.' == next) ||
                           ((('e' == last.back()) || ('E' == last.back())) && (('+' == next) || ('-' == next)));
                }
                // These pairs would open a comment. Other punctuation stays apart, as Lex gives
                // "<" and "=" a token each.
                return (("-" == last) && ('-' == next)) || (("/" == last) && ('*' == next));
        }
        return true;
    }

    SparkStatement::SparkStatement(const std::string& in_text)
        : m_tokens(SparkTokens::Lex(in_text))
    {
    }

    SparkStatement::SparkStatement(std::vector<Token> in_tokens)
        : m_tokens(std::move(in_tokens))
    {
    }

    std::string SparkStatement::Text() const
    {
        return Joined(m_tokens);
    }

    void SparkStatement::Rewrite(const TokenEdits& in_edits)
    {
        if (!in_edits.IsEmpty())
        {
            Assign(in_edits.Apply(m_tokens));
        }
    }

    void SparkStatement::Assign(std::vector<Token> in_tokens)
    {
        // Must come before the move, which empties in_tokens.
        CheckReading(in_tokens);
        m_tokens = std::move(in_tokens);
    }

    SparkStatement SubStatement(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_end)
    {
        // Both ends are clamped, so a range past the end or turned round gives an empty statement:
        // of 5 tokens, [7, 9) becomes [5, 5).
        const std::size_t end = std::min(in_end, in_tokens.size());
        const std::size_t first = std::min(in_first, end);
        return SparkStatement(std::vector<Token>(in_tokens.begin() + static_cast<std::ptrdiff_t>(first),
                                                 in_tokens.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}
}
