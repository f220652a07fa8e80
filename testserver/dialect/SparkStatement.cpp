#include "testserver/dialect/SparkStatement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Talvo
{
namespace TestServer
{
namespace
{
    using SparkTokens::Token;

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
        const std::vector<Token> read = SparkTokens::Lex(Joined(in_tokens));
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
        m_edits.push_back(Edit{in_token, in_token, std::move(in_text), m_edits.size()});
    }

    void TokenEdits::InsertAfter(std::size_t in_token, std::string in_text)
    {
        InsertBefore(in_token + 1, std::move(in_text));
    }

    void TokenEdits::Replace(std::size_t in_first, std::size_t in_end, std::string in_text)
    {
        m_edits.push_back(Edit{in_first, in_end, std::move(in_text), m_edits.size()});
    }

    std::vector<Token> TokenEdits::Apply(const std::vector<Token>& in_tokens) const
    {
        std::vector<Edit> edits = m_edits;
        std::stable_sort(edits.begin(), edits.end(), [](const Edit& in_a, const Edit& in_b) {
            return (in_a.m_first != in_b.m_first) ? (in_a.m_first < in_b.m_first) : (in_a.m_order < in_b.m_order);
        });
        std::vector<Token> out;
        out.reserve(in_tokens.size() + edits.size());
        std::size_t next = 0;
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
            next = std::max(next, std::min(edit.m_end, in_tokens.size()));
        }
        if (next < in_tokens.size())
        {
            out.insert(out.end(), in_tokens.begin() + static_cast<std::ptrdiff_t>(next), in_tokens.end());
        }
        return out;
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
        CheckReading(in_tokens);
        m_tokens = std::move(in_tokens);
    }

    SparkStatement SubStatement(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_end)
    {
        const std::size_t end = std::min(in_end, in_tokens.size());
        const std::size_t first = std::min(in_first, end);
        return SparkStatement(std::vector<Token>(in_tokens.begin() + static_cast<std::ptrdiff_t>(first),
                                                 in_tokens.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}
}
