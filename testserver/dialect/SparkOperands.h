#pragma once
// The extent of an operand among a statement's tokens, as Spark's grammar groups it: what the
// rewrites of SparkForms take as the operands of an operator.

#include "testserver/dialect/SparkTokens.h"

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace SparkOperands
{
    using SparkTokens::Token;

    /// True for "-", "+" or "~" at in_index.
    bool IsUnarySign(const std::vector<Token>& in_tokens, std::size_t in_index);

    /// True when the token can end an operand: a value, a name, or a closing bracket.
    bool EndsOperand(const std::vector<Token>& in_tokens, std::size_t in_index);

    /// The first token of the operand that ends at in_last (a literal with its type word, a
    /// qualified name, a call, a bracketed group, CASE ... END, with a sign that cannot be a
    /// subtraction), or npos.
    std::size_t OperandStart(const std::vector<Token>& in_tokens, std::size_t in_last);

    /// The last token of the operand that starts at in_first, or npos.
    std::size_t OperandEnd(const std::vector<Token>& in_tokens, std::size_t in_first);

    /// True for an arithmetic operator (+ - * / % div, or a "|" of "||") after an operand.
    bool IsBinaryOperatorAt(const std::vector<Token>& in_tokens, std::size_t in_index);

    /// True for the word in_lowerName followed by "(".
    bool IsCallOf(const std::vector<Token>& in_tokens, std::size_t in_index, const char* in_lowerName);

    /// The whole number of days of "INTERVAL 'n' DAY" or "INTERVAL n DAY" (DAYS too) at in_index,
    /// as digits with an optional "-"; empty when no such interval stands there.
    std::string DayIntervalCount(const std::vector<Token>& in_tokens, std::size_t in_index);
    inline bool IsDayInterval(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        return !DayIntervalCount(in_tokens, in_index).empty();
    }

    /// The comment the typing writes before an operand of arithmetic whose type is text, which SQLite
    /// cannot tell from a date: Spark casts it to a number even when it holds a date.
    constexpr const char* TEXT_OPERAND = "/*hs2_text*/";

    /// The head of the comment the typing writes before the value of a cast to STRING whose type
    /// Spark writes otherwise than SQLite: "/*hs2_from:DECIMAL(10,2)*/".
    constexpr const char* CAST_SOURCE = "/*hs2_from:";

    /// The head of the comment the typing writes before the argument of typeof() whose type it
    /// knows, with Spark's name of that type: "/*hs2_type:decimal(18,4)*/".
    constexpr const char* TYPE_OF = "/*hs2_type:";

    /// The comment the typing writes before a DECIMAL operand of a comparison, whose value SQLite
    /// holds as text: it is compared by its column's collation, not cast as a text is.
    constexpr const char* DECIMAL_OPERAND = "/*hs2_decimal*/";

    /// The head of the comment the typing writes before an operand of IN that Spark compares in
    /// another type than SQLite would: "/*hs2_in:text*/" (a number beside texts, compared as
    /// text), "/*hs2_in:64*/" or "/*hs2_in:0*/" (a text beside numbers in ANSI mode, cast as
    /// hs2_compare_number casts it).
    constexpr const char* IN_OPERAND = "/*hs2_in:";

    /// The comment the typing writes before greatest or least of DECIMAL values, which SQLite
    /// holds as texts: they are compared by value (hs2_greatest_decimal, hs2_least_decimal).
    constexpr const char* DECIMAL_ORDER = "/*hs2_decimal_order*/";

    /// The head of the comment the typing writes before a string literal compared with a CHAR(n)
    /// column, whose value Spark pads to n first: "/*hs2_char:4*/".
    constexpr const char* CHAR_LITERAL = "/*hs2_char:";

    /// True when TEXT_OPERAND comes before the operand that starts at in_first, among the space
    /// before it.
    bool IsMarkedText(const std::vector<Token>& in_tokens, std::size_t in_first);

    /// True when in_marker comes before the operand that starts at in_first, among the space
    /// before it.
    bool IsMarked(const std::vector<Token>& in_tokens, std::size_t in_first, const char* in_marker);
}
}
}
