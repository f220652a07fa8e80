#pragma once
// Spark 3.5's name of a select item's expression: a small recursive reader of the item's tokens
// that writes the expression the way Spark prints it (`SUM(n)` is sum(n), `a+1` is (a + 1),
// `x <> 1` is (NOT (x = 1)), `COUNT(*)` is count(1)).

#include "testserver/dialect/SparkTokens.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// Reads one select item's solid tokens; Name() is Spark's name of it, or empty for a form it
    /// does not know (the item then keeps the name it has).
    class SparkExpressionNamer
    {
    public:
        /// in_isQuoteDoubled: a quote doubled inside a literal is the quote (Spark 4), where
        /// Spark 3.5 reads two literals side by side. in_tokens point into one token stream.
        explicit SparkExpressionNamer(const std::vector<const SparkTokens::Token*>& in_tokens,
                                      bool in_isQuoteDoubled = false);

        /// Spark's name of the whole item, empty unless every token was read.
        std::optional<std::string> Name();

        /// True when the item is a bare column reference (perhaps in brackets or qualified).
        bool IsColumn() const { return m_isColumn; }

    private:
        /// What a named operand is, where Spark's name of an operation depends on it.
        enum class Form
        {
            OTHER,
            COLUMN, // a bare column reference
            NUMBER, // a numeric literal
            DATE    // a DATE literal, a cast to DATE, the current date
        };

        struct Named
        {
            explicit Named(std::string in_text, Form in_form = Form::OTHER, std::string in_castColumn = std::string())
                : m_text(std::move(in_text)), m_form(in_form), m_castColumn(std::move(in_castColumn))
            {
            }

            std::string m_text;
            Form m_form;
            // A cast of a bare column: Spark names the whole item by the column.
            std::string m_castColumn;
        };
        using Result = std::optional<Named>;

        const SparkTokens::Token* At(std::size_t in_offset = 0) const;
        bool IsPunctAt(char in_c, std::size_t in_offset = 0) const;
        bool IsWordAt(const char* in_lowerWord, std::size_t in_offset = 0) const;
        /// The ")" that closes the "(" at in_open, or the end of the tokens.
        std::size_t Closing(std::size_t in_open) const;
        bool Take(char in_c);
        bool TakeWord(const char* in_lowerWord);

        Result Or();
        Result And();
        Result Not();
        Result Predicate();
        Result Comparison();
        Result Bitwise(char in_op, Result (SparkExpressionNamer::*in_next)());
        Result BitOr();
        Result BitXor();
        Result BitAnd();
        Result Additive();
        static Named Sum(const Named& in_left, const std::string& in_op, const Named& in_right);
        Result Multiplicative();
        Result Unary();
        Result Primary();
        Result Bracketed();
        Result Literal();
        Result Cast();
        Result Case();
        Result Call(const std::string& in_name);
        Result SpecialCall(const std::string& in_name);
        Result Subquery(const char* in_function);
        std::optional<std::string> TypeName();
        std::optional<std::vector<std::string>> Arguments();

        const std::vector<const SparkTokens::Token*>& m_tokens;
        std::size_t m_at = 0;
        std::size_t m_depth = 0;
        bool m_isColumn = false;
        bool m_isQuoteDoubled;
    };
}
}
