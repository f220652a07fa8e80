/*
 * Rewrites the PIVOT and UNPIVOT clauses of a Spark statement into plain bracketed SELECTs.
 * WithSparkPivots finds the clauses, picks one that holds no other, copies the tokens before and
 * after it and has WritePivot or WriteUnpivot write the relation between; it then assigns the
 * result and scans again. The helpers address the statement by token index, so a Span or Clause is
 * good for one round, until the statement is assigned. Column names and types come through the
 * callbacks of PivotContext, and an unknown one makes the rewrite less strict instead of stopping
 * it. PIVOT turns into aggregates over CASE, UNPIVOT into a cross join with a numbered list of
 * items. What Spark would refuse is thrown as SqlError.
 */
#include "testserver/dialect/SparkPivot.h"

#include "testserver/dialect/SparkExpressionNamer.h"
#include "testserver/dialect/SparkNames.h"
#include "testserver/dialect/SparkRefusals.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SparkValueForms.h"
#include "testserver/dialect/SqlError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace Talvo
{
namespace TestServer
{
using namespace SparkTokens;
using apache::hive::service::cli::thrift::TTypeId;

namespace
{
    // Stands for "no such token", and is also compared with the results of string searches. It is
    // handed to IsPunct as an index in places, which counts on IsPunct answering false for an
    // index past the tokens.
    constexpr std::size_t NONE = std::string::npos;

    /// Tokens [m_first, m_end) of the statement, without blanks at either end.
    struct Span
    {
        // Half-open, so m_end - 1 is the last token, and a default Span is empty.
        std::size_t m_first = 0;
        std::size_t m_end = 0;

        bool IsEmpty() const { return m_first >= m_end; }
    };

    // Ends are moved inward over blanks alone, so callers can take m_first and m_end - 1 as real
    // tokens once the span is known not to be empty.
    Span Trimmed(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_end)
    {
        const std::size_t first = NextSolid(in_tokens, in_first, in_end);
        std::size_t end = in_end;
        // Stopping at first keeps the end from running below the start when the range holds
        // nothing but blanks.
        while ((end > first) && (Kind::SPACE == in_tokens[end - 1].m_kind))
        {
            --end;
        }
        return Span{first, end};
    }

    /// The items of [in_first, in_end), split at the commas outside brackets.
    std::vector<Span> Items(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_end)
    {
        std::vector<Span> items;
        std::size_t start = in_first;
        // Bracket depth relative to in_first: "a, f(b, c)" gives the two items "a" and "f(b, c)",
        // since the second comma stands at depth 1.
        std::size_t depth = 0;
        for (std::size_t i = in_first; i < in_end; ++i)
        {
            if (IsPunct(in_tokens, i, '('))
            {
                ++depth;
            }
            else if (IsPunct(in_tokens, i, ')') && (0 < depth))
            {
                // Reached only above depth 0, because the count is unsigned and a stray closing
                // bracket would wrap it.
                --depth;
            }
            else if ((0 == depth) && IsPunct(in_tokens, i, ','))
            {
                items.push_back(Trimmed(in_tokens, start, i));
                start = i + 1;
            }
        }
        // The last item has no comma after it. This push also means that an empty range gives one
        // empty span and that "a," gives a second, empty item, so callers have at least one item
        // to look at.
        items.push_back(Trimmed(in_tokens, start, in_end));
        return items;
    }

    /// The first word in_lowerWord of [in_first, in_end) outside brackets, or NONE.
    std::size_t FindWord(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_end,
                         const char* in_lowerWord)
    {
        // Depth is counted as in Items, so a FOR or IN inside the brackets of a call or a subquery
        // is passed over and the clause's own keyword is found.
        for (std::size_t i = in_first, depth = 0; i < in_end; ++i)
        {
            if (IsPunct(in_tokens, i, '('))
            {
                ++depth;
            }
            else if (IsPunct(in_tokens, i, ')') && (0 < depth))
            {
                --depth;
            }
            else if ((0 == depth) && IsWord(in_tokens[i], in_lowerWord))
            {
                return i;
            }
        }
        return NONE;
    }

    // Keywords are words too, so callers that need a real name also ask IsClauseWord.
    bool IsName(const Token& in_token)
    {
        return (Kind::WORD == in_token.m_kind) || (Kind::NAME == in_token.m_kind);
    }

    /// An item and its alias: `value AS name`, or a name right after the value.
    struct Aliased
    {
        // The whole item when there is no alias; otherwise the tokens before AS or before the bare
        // name.
        Span m_value;
        std::string m_alias;
        bool m_hasAlias = false;
    };

    // Works from the end of the item: the last token is the candidate alias and the solid token
    // before it decides. "sum(x) AS s" and "sum(x) s" both give the value "sum(x)" and the alias
    // "s", while in "a + b" the "+" before "b" means that no alias is there.
    Aliased ReadAliased(const std::vector<Token>& in_tokens, const Span& in_item)
    {
        Aliased read{in_item, std::string(), false};
        // One token cannot be both a value and an alias. Returning here also keeps last - 1 below
        // from wrapping, as last is then at least 1.
        if (in_item.m_end <= in_item.m_first + 1)
        {
            return read;
        }
        const std::size_t last = in_item.m_end - 1;
        const Token& name = in_tokens[last];
        const std::size_t before = PreviousSolid(in_tokens, last - 1);
        // PreviousSolid knows nothing of the item's start, so a token found before m_first belongs
        // to something else and does not count.
        if (!IsName(name) || IsClauseWord(name) || (NONE == before) || (before < in_item.m_first))
        {
            return read;
        }
        const Token& previous = in_tokens[before];
        const bool isAs = IsWord(previous, "as");
        // Without AS, a name is an alias only right after something that ends a value: a closing
        // bracket, a string, a number or another name. After the dot of "t.c" the name is part of
        // the value.
        const bool isAfterValue = IsPunct(in_tokens, before, ')') || (Kind::STRING == previous.m_kind) ||
            ((Kind::OTHER == previous.m_kind) && std::isdigit(static_cast<unsigned char>(previous.m_text[0]))) ||
            (IsName(previous) && !IsClauseWord(previous));
        if (!isAs && !isAfterValue)
        {
            return read;
        }
        read.m_value = Trimmed(in_tokens, in_item.m_first, isAs ? before : last);
        read.m_alias = NameText(name);
        // An item such as "AS x" has nothing before AS. It then counts as having no alias, and the
        // next line gives the item back whole.
        read.m_hasAlias = !read.m_value.IsEmpty();
        return read.m_hasAlias ? read : Aliased{in_item, std::string(), false};
    }

    void AddSpan(TokenWriter& io_writer, const std::vector<Token>& in_tokens, const Span& in_span)
    {
        for (std::size_t i = in_span.m_first; i < in_span.m_end; ++i)
        {
            io_writer.Add(in_tokens[i]);
        }
    }

    // Blanks inside the span are kept, so the text is as the statement wrote it, which the error
    // messages and fallback names rely on.
    std::string TextOf(const std::vector<Token>& in_tokens, const Span& in_span)
    {
        std::string text;
        for (std::size_t i = in_span.m_first; i < in_span.m_end; ++i)
        {
            text += in_tokens[i].m_text;
        }
        return text;
    }

    /// `SELECT <in_select> FROM <source>`, as a statement of its own.
    SparkStatement QueryOver(const std::vector<Token>& in_tokens, const Span* in_select, const Span& in_source)
    {
        TokenWriter writer;
        writer.Write("SELECT ");
        // A null in_select asks for the source's columns, as "SELECT *".
        if (in_select)
        {
            AddSpan(writer, in_tokens, *in_select);
        }
        else
        {
            writer.Write("*");
        }
        writer.Write(" FROM ");
        AddSpan(writer, in_tokens, in_source);
        return SparkStatement(writer.Take());
    }

    /// Spark's type of the expression in_value over the source, where it is known.
    std::optional<ColumnType> TypeOver(const std::vector<Token>& in_tokens, const Span& in_value, const Span& in_source,
                                       const PivotContext& in_context)
    {
        // The value is put as the single column of a query over the clause's source, so that its
        // names resolve there and the first type is the one wanted.
        const SparkStatement query = QueryOver(in_tokens, &in_value, in_source);
        try
        {
            const std::vector<std::optional<ColumnType>> types =
                SparkResultTypes(query, in_context.m_probe, in_context.m_relations, in_context.m_release);
            if (!types.empty() && types[0])
            {
                return types[0];
            }
            // The probe is asked about the whole query only when the typing gave no answer for its
            // column.
            return in_context.m_probe ? in_context.m_probe(query) : std::nullopt;
        }
        catch (const SqlError&)
        {
            // A query that cannot be typed is no error here: the type stays unknown. WritePivot
            // then keeps its grouped form, and WriteUnpivot lets the column pass its type check.
            return std::nullopt;
        }
    }

    // Gives an empty list when there is no callback or it has no answer. PIVOT then finds no
    // columns to group by, and UNPIVOT keeps none beside its own.
    std::vector<std::string> SourceColumns(const std::vector<Token>& in_tokens, const Span& in_source,
                                           const PivotContext& in_context)
    {
        std::optional<std::vector<std::string>> names;
        if (in_context.m_queryColumns)
        {
            names = in_context.m_queryColumns(QueryOver(in_tokens, nullptr, in_source));
        }
        return names ? *names : std::vector<std::string>();
    }

    // Compared in lower case on both sides, as Spark by default matches column names without
    // regard to case.
    bool IsAmong(const std::vector<std::string>& in_names, const std::string& in_name)
    {
        return std::any_of(in_names.begin(), in_names.end(),
                           [&](const std::string& in_other) { return LowerCase(in_other) == LowerCase(in_name); });
    }

    /// The names of columns in_span refers to (the words and names that call nothing).
    void AddReferences(const std::vector<Token>& in_tokens, const Span& in_span, std::vector<std::string>& io_names)
    {
        for (std::size_t i = in_span.m_first; i < in_span.m_end; ++i)
        {
            // A qualified "t.c" adds both "t" and "c", and a word such as CASE is added as well.
            // The list serves to leave source columns out of PIVOT's grouping, so entries that
            // match no source column have no effect.
            if (IsName(in_tokens[i]) && !IsPunct(in_tokens, NextSolid(in_tokens, i + 1, in_tokens.size()), '('))
            {
                io_names.push_back(NameText(in_tokens[i]));
            }
        }
    }

    // Escapes with a backslash, as the rewritten statement is still Spark's SQL: it's becomes
    // 'it\'s'.
    std::string Quoted(const std::string& in_value)
    {
        std::string literal = "'";
        for (const char c : in_value)
        {
            literal += (('\'' == c) || ('\\' == c)) ? std::string("\\") + c : std::string(1, c);
        }
        return literal + "'";
    }

    /// How Spark names a PIVOT value's column: a text by its value, a number as written, NULL
    /// as null.
    std::string ValueName(const std::vector<Token>& in_tokens, const Span& in_value, SparkRelease in_release)
    {
        // Strings are tried first. The loop joins literals that stand side by side, so 'a' 'b'
        // gives ab, and gives up at the first token that is neither a string nor a blank.
        std::string text;
        bool isText = true;
        std::size_t last = NONE;
        for (std::size_t i = in_value.m_first; i < in_value.m_end; ++i)
        {
            const Token& token = in_tokens[i];
            if (Kind::SPACE == token.m_kind)
            {
                continue;
            }
            // The size test comes before the quotes are cut off, since the lengths below subtract
            // up to 3 from it.
            if ((Kind::STRING != token.m_kind) || (token.m_text.size() < 2))
            {
                isText = false;
                break;
            }
            const bool isRaw = ('r' == token.m_text[0]) || ('R' == token.m_text[0]);
            // Drops the quotes, and the r of a raw literal: 'ab' has 4 characters and keeps 2 from
            // position 1, r'ab' has 5 and keeps 2 from position 2.
            const std::string body = token.m_text.substr(isRaw ? 2 : 1, token.m_text.size() - (isRaw ? 3 : 2));
            // 4.3 reads a doubled quote as the quote; 3.5 two literals side by side.
            if ((SparkRelease::SPARK_3_5 != in_release) && (NONE != last) && (last + 1 == i) &&
                (in_tokens[last].m_text.back() == token.m_text[0]))
            {
                // When 'it''s' comes as the tokens 'it' and 's' with no blank between, the name is
                // it's here, and its in 3.5. A blank between the two gives its in both.
                text += token.m_text[0];
            }
            // A raw literal's backslashes are part of its value, so its body is not unescaped.
            text += isRaw ? body : UnescapeSparkString(body);
            last = i;
        }
        // An empty value also ends here, with an empty name, so the code below can read the token
        // at m_first.
        if (isText)
        {
            return text;
        }
        const std::string written = TextOf(in_tokens, in_value);
        const Token& first = in_tokens[in_value.m_first];
        if (IsWord(first, "null") || IsWord(first, "true") || IsWord(first, "false"))
        {
            return LowerCase(written);
        }
        // A date or timestamp by its text.
        const std::size_t literal = NextSolid(in_tokens, in_value.m_first + 1, in_value.m_end);
        // The literal has to be the value's last token. DATE '2024-01-01' is then named 2024-01-01
        // by a second call that sees the string alone and so goes no deeper.
        if ((IsWord(first, "date") || IsWord(first, "timestamp")) && (literal + 1 == in_value.m_end) &&
            (Kind::STRING == in_tokens[literal].m_kind))
        {
            return ValueName(in_tokens, Span{literal, in_value.m_end}, in_release);
        }
        // A double as Java writes a whole one below 10^7.
        const double number = std::strtod(written.c_str(), nullptr);
        // All four tests must hold: an exponent, nothing but number characters, a size below 10^7
        // and no fraction. So 1e3 is named 1000.0, while 1000 has no exponent and goes on to the
        // suffix step.
        if ((NONE != written.find_first_of("eE")) && (std::string::npos == written.find_first_not_of("0123456789.eE+-")) &&
            (std::fabs(number) < 1e7) && (number == std::trunc(number)))
        {
            return std::to_string(static_cast<long long>(number)) + ".0";
        }
        // A number's suffix (1L, 2BD) is no part of its value.
        const std::size_t digit = written.find_first_not_of("-+");
        // Signs are skipped to find the first digit. Text that does not start with a number, such
        // as a name or a call, is returned as written.
        if ((NONE == digit) || !std::isdigit(static_cast<unsigned char>(written[digit])))
        {
            return written;
        }
        std::size_t end = written.size();
        // Cuts letters from the end down to the first digit: -3L gives -3 and 2BD gives 2. The
        // sign stays, as the text is cut from its very start.
        while ((end > digit) && std::isalpha(static_cast<unsigned char>(written[end - 1])))
        {
            --end;
        }
        return written.substr(0, end);
    }

    // BOOLEAN is not a number here, so WritePivot names it beside this test and TypeFamily gives
    // it a family of its own.
    bool IsNumberType(const ColumnType& in_type)
    {
        switch (in_type.m_typeId)
        {
            case TTypeId::TINYINT_TYPE:
            case TTypeId::SMALLINT_TYPE:
            case TTypeId::INT_TYPE:
            case TTypeId::BIGINT_TYPE:
            case TTypeId::FLOAT_TYPE:
            case TTypeId::DOUBLE_TYPE:
            case TTypeId::DECIMAL_TYPE:
                return true;
            default:
                return false;
        }
    }

    /// Types that share a least common type without a text among numbers have one family.
    int TypeFamily(const ColumnType& in_type)
    {
        // The numbers are compared by WriteUnpivot and have no order or meaning beyond being equal
        // or not. INT and DECIMAL both give 1 and can share a column; INT and STRING give 1 and 2
        // and cannot.
        if (IsNumberType(in_type))
        {
            return 1;
        }
        switch (in_type.m_typeId)
        {
            case TTypeId::NULL_TYPE:
                // Zero goes with any family, since a NULL takes the type of the values beside it.
                // WriteUnpivot gives an unknown type the same 0.
                return 0;
            case TTypeId::STRING_TYPE:
            case TTypeId::VARCHAR_TYPE:
            case TTypeId::CHAR_TYPE:
                return 2;
            case TTypeId::DATE_TYPE:
            case TTypeId::TIMESTAMP_TYPE:
                return 3;
            default:
                // The offset of 10 keeps a type id from colliding with the families 0 to 3, so
                // such a type agrees only with its own kind.
                return 10 + static_cast<int>(in_type.m_typeId);
        }
    }

    /// Spark's name of a type in its errors: "INT", "DECIMAL(5,1)", "STRING" for CHAR and VARCHAR too.
    std::string ErrorTypeName(const ColumnType& in_type)
    {
        // Uses the family, so that the length of a CHAR(4) or VARCHAR(10) is left out of the
        // message.
        if (2 == TypeFamily(in_type))
        {
            return "STRING";
        }
        std::string name = GetTypeText(in_type);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char in_c) { return static_cast<char>(std::toupper(in_c)); });
        return name;
    }

    // in_at has to be the index of a real token, because its text goes into the message. in_detail
    // comes between that text and the full stop: with ": missing '('" it reads "... near 'x':
    // missing '('."
    [[noreturn]] void ThrowSyntaxError(const SparkStatement& in_statement, std::size_t in_at, const std::string& in_detail,
                                       SparkRelease in_release)
    {
        const std::vector<Token>& tokens = in_statement.Tokens();
        // The character offset is the summed length of the texts before the token, which holds
        // because the tokens include the blanks.
        std::size_t offset = 0;
        for (std::size_t i = 0; i < in_at; ++i)
        {
            offset += tokens[i].m_text.size();
        }
        throw SqlError("42601", 0,
                       ParseExceptionText(in_release, "PARSE_SYNTAX_ERROR", "42601",
                                          "Syntax error at or near '" + tokens[in_at].m_text + "'" + in_detail + ".",
                                          in_statement.Text(), offset));
    }

    /// A PIVOT or UNPIVOT clause of a FROM clause: its keyword, the source before it and its brackets.
    struct Clause
    {
        // This and the bracket positions are token indexes in the statement the clause was found
        // in.
        std::size_t m_keyword = 0;
        // Runs from the token after FROM to the keyword, so it takes in an earlier PIVOT or
        // UNPIVOT of the same FROM clause.
        Span m_source;
        std::size_t m_open = 0;
        std::size_t m_close = 0;
        bool m_isUnpivot = false;
        // False without a NULLS option too, as UNPIVOT leaves NULLs out by default.
        bool m_isIncludeNulls = false;
    };

    // One pass over the tokens with a stack that has an entry for each open bracket. Clauses
    // inside brackets and clauses in a row are all listed, in the order of their keywords;
    // choosing which to rewrite first is left to WithSparkPivots.
    std::vector<Clause> FindClauses(const std::vector<Token>& in_tokens)
    {
        std::vector<Clause> clauses;
        // Where each bracket's FROM clause starts.
        std::vector<std::size_t> from{NONE};
        const std::size_t size = in_tokens.size();
        for (std::size_t i = 0; i < size; ++i)
        {
            const Token& token = in_tokens[i];
            if (IsPunct(in_tokens, i, '('))
            {
                // A new bracket starts without a FROM clause. The FROM of "extract(year FROM d)"
                // is thus noted in the call's own entry and forgotten at its closing bracket.
                from.push_back(NONE);
            }
            else if (IsPunct(in_tokens, i, ')') && (1 < from.size()))
            {
                // The guard on the size keeps the bottom entry, that of the statement itself, when
                // a closing bracket has no partner.
                from.pop_back();
            }
            else if (IsWord(token, "from"))
            {
                from.back() = i + 1;
            }
            else if ((NONE != from.back()) && (IsWord(token, "pivot") || IsWord(token, "unpivot")))
            {
                // Only after a FROM at the same bracket level do the words count, so a column
                // named pivot in the select list is left alone.
                Clause clause;
                clause.m_keyword = i;
                // The start stays the same after a clause. In "FROM t PIVOT (...) UNPIVOT (...)"
                // the second source is "t PIVOT (...)", which is how WithSparkPivots sees that
                // PIVOT comes first.
                clause.m_source = Trimmed(in_tokens, from.back(), i);
                clause.m_isUnpivot = IsWord(token, "unpivot");
                clause.m_open = NextSolid(in_tokens, i + 1, size);
                if (clause.m_isUnpivot && (clause.m_open < size) &&
                    (IsWord(in_tokens[clause.m_open], "include") || IsWord(in_tokens[clause.m_open], "exclude")))
                {
                    const std::size_t nulls = NextSolid(in_tokens, clause.m_open + 1, size);
                    clause.m_isIncludeNulls = IsWord(in_tokens[clause.m_open], "include");
                    // INCLUDE or EXCLUDE without NULLS sets the opening bracket to the end of the
                    // tokens, where none can be found, so the words are not taken as a clause.
                    clause.m_open = ((nulls < size) && IsWord(in_tokens[nulls], "nulls")) ? NextSolid(in_tokens, nulls + 1, size)
                                                                                           : size;
                }
                clause.m_close = IsPunct(in_tokens, clause.m_open, '(') ? MatchingClose(in_tokens, clause.m_open, size) : NONE;
                // Without a bracketed body or a source before it, the word is left in the
                // statement as it stands.
                if ((NONE != clause.m_close) && !clause.m_source.IsEmpty())
                {
                    clauses.push_back(clause);
                }
            }
        }
        return clauses;
    }

    /// The tokens that end the relation a clause writes, and the alias after it (empty without).
    std::size_t ReadClauseAlias(const std::vector<Token>& in_tokens, const Clause& in_clause, std::string& out_alias,
                                std::size_t& out_aliasAt)
    {
        // Returns the index from which the caller copies the rest of the statement: right after
        // the closing bracket, or after the alias when there is one, since the rewrite writes the
        // alias itself.
        const std::size_t next = NextSolid(in_tokens, in_clause.m_close + 1, in_tokens.size());
        const AliasColumnList list = ReadAliasColumnList(in_tokens, next);
        out_aliasAt = NONE;
        // PIVOT, UNPIVOT or LATERAL here opens the next clause and must stay in the statement, so
        // it is not read as this one's alias.
        if ((NONE == list.m_alias) || IsWord(in_tokens[list.m_alias], "pivot") ||
            IsWord(in_tokens[list.m_alias], "unpivot") || IsWord(in_tokens[list.m_alias], "lateral"))
        {
            return in_clause.m_close + 1;
        }
        out_alias = NameText(in_tokens[list.m_alias]);
        // The first token after the clause, which is AS where it is written; the 3.5 syntax error
        // points at it.
        out_aliasAt = next;
        return list.m_alias + 1;
    }

    /// Whether the token at in_at lies in the arguments of an aggregate call within in_span.
    bool IsInAggregate(const std::vector<Token>& in_tokens, const Span& in_span, std::size_t in_at)
    {
        // Walks back from the token before in_at. Closed groups are stepped over by depth, and an
        // opening bracket at depth 0 is one that encloses the token.
        for (std::size_t i = in_at, depth = 0; i-- > in_span.m_first;)
        {
            if (IsPunct(in_tokens, i, ')'))
            {
                ++depth;
            }
            else if (IsPunct(in_tokens, i, '(') && (0 < depth))
            {
                --depth;
            }
            else if (IsPunct(in_tokens, i, '('))
            {
                // A bracket that is not an aggregate's does not end the search. For x in
                // "sum(abs(x))" abs is seen first, then sum further out answers true.
                const std::size_t call = PreviousSolid(in_tokens, i - 1);
                if ((NONE != call) && (call >= in_span.m_first) && IsAggregateCall(in_tokens, call))
                {
                    return true;
                }
            }
        }
        return false;
    }

    /// The catalog, schema and name of the source where it is one table (`t` or `s.t`, perhaps
    /// with an alias), as Spark's errors name it; empty for any other source.
    std::vector<std::string> TableOf(const std::vector<Token>& in_tokens, const Span& in_source,
                                     const PivotContext& in_context)
    {
        std::vector<std::string> parts;
        std::size_t i = in_source.m_first;
        // The body steps from the name to the token after it, and the loop's own step goes past
        // the dot. "s.t" gives s and t; a source that opens with a bracket gives no part.
        for (; (i < in_source.m_end) && IsName(in_tokens[i]); i = NextSolid(in_tokens, i + 1, in_source.m_end))
        {
            parts.push_back(NameText(in_tokens[i]));
            i = NextSolid(in_tokens, i + 1, in_source.m_end);
            if (!IsPunct(in_tokens, i, '.'))
            {
                break;
            }
        }
        // Past the name an alias alone may follow.
        i = ((i < in_source.m_end) && IsWord(in_tokens[i], "as")) ? NextSolid(in_tokens, i + 1, in_source.m_end) : i;
        // The alias has to be the source's last token. In "t JOIN u" or "t, u" something else
        // follows the name, so the source is not one table and the result is empty.
        const bool isAlias = (i < in_source.m_end) && IsName(in_tokens[i]) && !IsClauseWord(in_tokens[i]) &&
            (NextSolid(in_tokens, i + 1, in_source.m_end) >= in_source.m_end);
        if (((i < in_source.m_end) && !isAlias) || parts.empty() || (2 < parts.size()))
        {
            return std::vector<std::string>();
        }
        if (1 == parts.size())
        {
            // A bare name is filled up with the session's schema, then the catalog goes in front:
            // t gives catalog, schema, t, and "s.t" gives catalog, s, t.
            parts.insert(parts.begin(), in_context.m_schema);
        }
        parts.insert(parts.begin(), in_context.m_catalog);
        return parts;
    }

    /// Refuses a PIVOT item that uses a column of in_columns outside an aggregate, or aggregates
    /// nothing; the column is named after in_table (TableOf) in the error.
    void RefuseUnaggregated(const std::vector<Token>& in_tokens, const Aliased& in_item,
                            const std::vector<std::string>& in_columns, const std::vector<std::string>& in_table)
    {
        // Stops at the first column outside an aggregate. When in_columns is empty, no column can
        // be found, and only an item without any aggregate is refused.
        const Span& value = in_item.m_value;
        std::string column;
        bool hasAggregate = false;
        for (std::size_t i = value.m_first; (i < value.m_end) && column.empty(); ++i)
        {
            hasAggregate = hasAggregate || IsAggregateCall(in_tokens, i);
            // A name before a bracket is a call and one before a dot is a qualifier. Of "t.c" only
            // c is tested.
            const std::size_t next = NextSolid(in_tokens, i + 1, in_tokens.size());
            if (IsName(in_tokens[i]) && !IsPunct(in_tokens, next, '(') && !IsPunct(in_tokens, next, '.') &&
                IsAmong(in_columns, NameText(in_tokens[i])) && !IsInAggregate(in_tokens, value, i))
            {
                column = NameText(in_tokens[i]);
            }
        }
        if (column.empty() && hasAggregate)
        {
            return;
        }
        // Without an offending column the whole expression is named, since the fault is then that
        // it aggregates nothing.
        std::string named = column.empty() ? TextOf(in_tokens, value) : column;
        // Puts the parts in front from last to first: c becomes t.c, then s.t.c, then the
        // catalog's. A whole expression starts the count at 0 and gets no prefix.
        for (std::size_t i = column.empty() ? 0 : in_table.size(); i-- > 0;)
        {
            named = in_table[i] + "." + named;
        }
        throw SqlError("42000", 0,
                       "org.apache.hive.service.cli.HiveSQLException: Error running query: [_LEGACY_ERROR_TEMP_1006] "
                       "org.apache.spark.sql.AnalysisException: Aggregate expression required for pivot, but '" +
                           named + "' did not appear in any aggregate function.");
    }

    /// in_expression with each aggregate call's arguments taken only where in_condition holds
    /// (`*` as 1), as Spark pivots aggregates of a type it cannot pivot after grouping.
    void AddConditioned(TokenWriter& io_writer, const std::vector<Token>& in_tokens, const Span& in_expression,
                        const SparkStatement& in_condition)
    {
        // For a condition c, "sum(x) / 2" becomes "sum(CASE WHEN c THEN x END) / 2". Rows outside
        // the condition yield NULL, which such aggregates pass over, so one scan of the source
        // serves every pivot value.
        for (std::size_t i = in_expression.m_first; i < in_expression.m_end; ++i)
        {
            const std::size_t open = NextSolid(in_tokens, i + 1, in_expression.m_end);
            // NONE for a token that is no aggregate call, which is then copied unchanged.
            const std::size_t close = IsAggregateCall(in_tokens, i) ? MatchingClose(in_tokens, open, in_expression.m_end) : NONE;
            if (NONE == close)
            {
                io_writer.Add(in_tokens[i]);
                continue;
            }
            io_writer.Add(in_tokens[i]);
            io_writer.Write("(");
            bool isFirst = true;
            for (Span argument : Items(in_tokens, open + 1, close))
            {
                io_writer.Write(isFirst ? "" : ", ");
                isFirst = false;
                // DISTINCT belongs to the call and not to its argument, so it is moved ahead of
                // CASE: "count(DISTINCT x)" gives "count(DISTINCT CASE WHEN ... THEN x END)".
                if (!argument.IsEmpty() && IsWord(in_tokens[argument.m_first], "distinct"))
                {
                    io_writer.Write("DISTINCT ");
                    argument = Trimmed(in_tokens, argument.m_first + 1, argument.m_end);
                }
                io_writer.Write("CASE WHEN ");
                for (const Token& token : in_condition.Tokens())
                {
                    io_writer.Add(token);
                }
                io_writer.Write(" THEN ");
                if ((argument.m_first + 1 == argument.m_end) && IsPunct(in_tokens, argument.m_first, '*'))
                {
                    // A star cannot be the result of a CASE. Counting a 1 for the rows that match
                    // gives what "count(*)" would over them.
                    io_writer.Write("1");
                }
                else
                {
                    AddSpan(io_writer, in_tokens, argument);
                }
                io_writer.Write(" END");
            }
            io_writer.Write(")");
            // Jumps to the closing bracket, as the arguments have been written already; the loop
            // goes on with whatever follows the call.
            i = close;
        }
    }

    /// The relation a PIVOT clause stands for, written into io_writer.
    void WritePivot(const SparkStatement& in_statement, const Clause& in_clause, const std::string& in_alias,
                    const PivotContext& in_context, TokenWriter& io_writer)
    {
        const std::vector<Token>& tokens = in_statement.Tokens();
        // Finds the parts of "aggregates FOR columns IN (values)" in order, each search starting
        // after the last. A missing part gives NONE, which carries through to valuesClose, so that
        // one test covers them all.
        const std::size_t forAt = FindWord(tokens, in_clause.m_open + 1, in_clause.m_close, "for");
        const std::size_t inAt = (NONE == forAt) ? NONE : FindWord(tokens, forAt + 1, in_clause.m_close, "in");
        const std::size_t valuesOpen = (NONE == inAt) ? NONE : NextSolid(tokens, inAt + 1, in_clause.m_close);
        const std::size_t valuesClose =
            IsPunct(tokens, valuesOpen, '(') ? MatchingClose(tokens, valuesOpen, in_clause.m_close) : NONE;
        if (NONE == valuesClose)
        {
            // Does not return, so forAt, inAt and both value brackets are real indexes from here
            // on.
            ThrowSyntaxError(in_statement, in_clause.m_close, "", in_context.m_release);
        }
        std::vector<Aliased> aggregates;
        for (const Span& item : Items(tokens, in_clause.m_open + 1, forAt))
        {
            aggregates.push_back(ReadAliased(tokens, item));
        }
        const Span forSpan = Trimmed(tokens, forAt + 1, inAt);
        // "FOR (a, b)" pivots by several columns at once. The brackets are cut off, and values may
        // then be bracketed as well, matched to the columns by position.
        const bool isTuple = IsPunct(tokens, forSpan.m_first, '(');
        const std::vector<Span> forColumns =
            isTuple ? Items(tokens, forSpan.m_first + 1, forSpan.m_end - 1) : std::vector<Span>{forSpan};
        std::vector<Aliased> values;
        for (const Span& item : Items(tokens, valuesOpen + 1, valuesClose))
        {
            values.push_back(ReadAliased(tokens, item));
        }
        const Span& source = in_clause.m_source;
        const std::vector<std::string> columns = SourceColumns(tokens, source, in_context);
        std::vector<std::string> used;
        // One decision for all the aggregates: the grouped form is used only if each of them
        // allows it.
        bool isGrouped = true;
        for (const Aliased& aggregate : aggregates)
        {
            RefuseUnaggregated(tokens, aggregate, columns, TableOf(tokens, source, in_context));
            AddReferences(tokens, aggregate.m_value, used);
            // Spark pivots the grouped values of numbers and booleans; others it aggregates per value.
            const std::optional<ColumnType> type = TypeOver(tokens, aggregate.m_value, source, in_context);
            // An unknown type leaves the grouped form in place. A known text, date or other type,
            // as from max(name), switches all the aggregates to conditioned arguments.
            isGrouped = isGrouped && (!type || IsNumberType(*type) || (TTypeId::BOOLEAN_TYPE == type->m_typeId));
        }
        // Source columns named neither in an aggregate nor after FOR become the grouping. With the
        // columns year, course and earnings, "sum(earnings) FOR course" groups by year.
        AddReferences(tokens, forSpan, used);
        std::vector<std::string> groups;
        for (const std::string& column : columns)
        {
            if (!IsAmong(used, column))
            {
                groups.push_back(column);
            }
        }
        std::vector<std::optional<ColumnType>> forTypes;
        for (const Span& column : forColumns)
        {
            // Kept in step with forColumns, so that index c names the same column in both when a
            // value is cast.
            forTypes.push_back(TypeOver(tokens, column, source, in_context));
        }
        std::string groupList;
        for (const std::string& group : groups)
        {
            groupList += (groupList.empty() ? "" : ", ") + BackQuoted(group);
        }
        // The condition a value holds of its row: the FOR columns (in_isInner: as the grouped
        // query names them) equal to its values, cast to their types.
        const auto writeCondition = [&](TokenWriter& io_out, const Aliased& in_value, bool in_isInner) {
            const Span& value = in_value.m_value;
            // A bracketed value is taken apart only when the FOR list is bracketed too; beside a
            // single column the brackets just enclose an expression.
            const bool isValueTuple = isTuple && IsPunct(tokens, value.m_first, '(');
            const std::vector<Span> parts =
                isValueTuple ? Items(tokens, value.m_first + 1, value.m_end - 1) : std::vector<Span>{value};
            // For "FOR (a, b)" and the value (1, 2), the grouped form gets "hs2_pivot_for0 = 1 AND
            // hs2_pivot_for1 = 2".
            for (std::size_t c = 0; c < forColumns.size(); ++c)
            {
                io_out.Write(c ? " AND " : "");
                if (in_isInner)
                {
                    io_out.Write("hs2_pivot_for" + std::to_string(c));
                }
                else
                {
                    AddSpan(io_out, tokens, forColumns[c]);
                }
                // The two forms differ on NULL: "=" does not hold when either side is NULL, while
                // "<=>" matches a NULL with a NULL.
                io_out.Write(in_isInner ? " = " : " <=> ");
                if (c >= parts.size())
                {
                    // A value with fewer parts than there are FOR columns is compared with NULL
                    // for the rest, which also avoids reading past parts.
                    io_out.Write("NULL");
                    continue;
                }
                // A single token that starts with a digit. A signed number is more than one token
                // and, like an expression, is written without a cast.
                const bool isNumber = (parts[c].m_first + 1 == parts[c].m_end) &&
                    (Kind::OTHER == tokens[parts[c].m_first].m_kind) &&
                    std::isdigit(static_cast<unsigned char>(tokens[parts[c].m_first].m_text[0]));
                // The cast also needs the column's type to be known and a number, so a number
                // beside a text column stays as written.
                const bool isCast = isNumber && forTypes[c] && IsNumberType(*forTypes[c]);
                io_out.Write(isCast ? "CAST(" : "");
                AddSpan(io_out, tokens, parts[c]);
                io_out.Write(isCast ? " AS " + GetTypeText(*forTypes[c]) + ")" : "");
            }
        };
        // The alias wins over the value's own name, and a tuple such as (1, 'a') is named {1, a}.
        // A single aggregate adds nothing; with several, the value 2012 and the aggregate alias s
        // give 2012_s.
        const auto columnName = [&](const Aliased& in_value, std::size_t in_aggregate) {
            std::string name;
            if (in_value.m_hasAlias)
            {
                name = in_value.m_alias;
            }
            else if (isTuple && IsPunct(tokens, in_value.m_value.m_first, '('))
            {
                for (const Span& part : Items(tokens, in_value.m_value.m_first + 1, in_value.m_value.m_end - 1))
                {
                    name += (name.empty() ? "{" : ", ") + ValueName(tokens, part, in_context.m_release);
                }
                name += "}";
            }
            else
            {
                name = ValueName(tokens, in_value.m_value, in_context.m_release);
            }
            if (1 == aggregates.size())
            {
                return name;
            }
            const Aliased& aggregate = aggregates[in_aggregate];
            if (aggregate.m_hasAlias)
            {
                return name + "_" + aggregate.m_alias;
            }
            // The namer is given the tokens without blanks, as pointers into the statement, which
            // stays unchanged while the clause is written.
            std::vector<const Token*> solid;
            for (std::size_t i = aggregate.m_value.m_first; i < aggregate.m_value.m_end; ++i)
            {
                if (Kind::SPACE != tokens[i].m_kind)
                {
                    solid.push_back(&tokens[i]);
                }
            }
            const std::optional<std::string> named = SparkExpressionNamer(solid).Name();
            // An expression the namer cannot name goes by its text in the statement.
            return name + "_" + (named ? *named : TextOf(tokens, aggregate.m_value));
        };
        // Opens the relation that replaces source and clause. The grouping columns come first,
        // then for each value the results of all the aggregates, so two values and two aggregates
        // give v1_a1, v1_a2, v2_a1, v2_a2.
        io_writer.Write("(SELECT " + groupList);
        // With grouping columns already written, the first pivot column needs a comma as well.
        bool isFirst = groups.empty();
        for (const Aliased& value : values)
        {
            for (std::size_t a = 0; a < aggregates.size(); ++a)
            {
                io_writer.Write(isFirst ? "" : ", ");
                isFirst = false;
                if (isGrouped)
                {
                    // The inner query has one row for each group and combination of FOR values, so
                    // at most one row passes the CASE. MAX only picks it out, and gives NULL when
                    // there is none.
                    io_writer.Write("MAX(CASE WHEN ");
                    writeCondition(io_writer, value, true);
                    io_writer.Write(" THEN hs2_pivot_value" + std::to_string(a) + " END)");
                }
                else
                {
                    // Written apart from the output because AddConditioned repeats the condition
                    // inside the aggregate's arguments.
                    TokenWriter condition;
                    writeCondition(condition, value, false);
                    AddConditioned(io_writer, tokens, aggregates[a].m_value, SparkStatement(condition.Take()));
                }
                io_writer.Write(" AS " + BackQuoted(columnName(value, a)));
            }
        }
        io_writer.Write(" FROM ");
        if (isGrouped)
        {
            // Grouped by the source's other columns and the FOR columns first, as Spark does.
            io_writer.Write("(SELECT " + groupList);
            for (std::size_t c = 0; c < forColumns.size(); ++c)
            {
                // The comma is left out only before the first FOR column when there are no
                // grouping columns. The GROUP BY list below is built by the same rule.
                io_writer.Write((groups.empty() && (0 == c)) ? "" : ", ");
                AddSpan(io_writer, tokens, forColumns[c]);
                io_writer.Write(" AS hs2_pivot_for" + std::to_string(c));
            }
            for (std::size_t a = 0; a < aggregates.size(); ++a)
            {
                io_writer.Write(", ");
                AddSpan(io_writer, tokens, aggregates[a].m_value);
                // The number ties this column to the outer MAX over the same aggregate, as
                // hs2_pivot_for does for the FOR columns.
                io_writer.Write(" AS hs2_pivot_value" + std::to_string(a));
            }
            io_writer.Write(" FROM ");
            AddSpan(io_writer, tokens, source);
            io_writer.Write(" GROUP BY " + groupList);
            for (std::size_t c = 0; c < forColumns.size(); ++c)
            {
                io_writer.Write((groups.empty() && (0 == c)) ? "" : ", ");
                AddSpan(io_writer, tokens, forColumns[c]);
            }
            io_writer.Write(") AS hs2_pivot");
        }
        else
        {
            // The aggregates run on the source's own rows here, so the conditions name its columns
            // and not the hs2_pivot ones.
            AddSpan(io_writer, tokens, source);
        }
        // Without grouping columns the GROUP BY is left out, and the aggregates give one row for
        // the whole source.
        io_writer.Write(groups.empty() ? ")" : " GROUP BY " + groupList + ")");
        io_writer.Write(in_alias.empty() ? "" : " AS " + BackQuoted(in_alias));
    }

    /// The column names an UNPIVOT value or item lists: one name, or several in brackets.
    std::vector<Span> ListedColumns(const SparkStatement& in_statement, const Span& in_span, bool in_isTuple,
                                    SparkRelease in_release)
    {
        const std::vector<Token>& tokens = in_statement.Tokens();
        const bool isBracketed = IsPunct(tokens, in_span.m_first, '(');
        // The value columns set the form and each item has to follow it: "(a, b) FOR n IN ((c,
        // d))" has brackets on both sides, "a FOR n IN (c)" on neither.
        if (isBracketed != in_isTuple)
        {
            ThrowSyntaxError(in_statement, in_span.m_first, in_isTuple ? ": missing '('" : "", in_release);
        }
        const std::vector<Span> columns =
            isBracketed ? Items(tokens, in_span.m_first + 1, in_span.m_end - 1) : std::vector<Span>{in_span};
        for (const Span& column : columns)
        {
            // A column is a name, perhaps qualified.
            for (std::size_t i = column.m_first; i < column.m_end; ++i)
            {
                // Names stand at even offsets from the start and dots at odd ones: in "s.t.c" the
                // names are at 0, 2 and 4. An expression breaks the pattern and is refused at the
                // token that does so.
                const bool isNamePlace = ((i - column.m_first) % 2) == 0;
                if ((isNamePlace && !IsName(tokens[i])) || (!isNamePlace && !IsPunct(tokens, i, '.')))
                {
                    ThrowSyntaxError(in_statement, i, "", in_release);
                }
            }
            // An empty item, as a trailing comma leaves, goes through the loop above without a
            // check and needs this one.
            if (column.IsEmpty())
            {
                ThrowSyntaxError(in_statement, column.m_first, "", in_release);
            }
        }
        return columns;
    }

    /// The relation an UNPIVOT clause stands for, written into io_writer.
    void WriteUnpivot(const SparkStatement& in_statement, const Clause& in_clause, const std::string& in_alias,
                      const PivotContext& in_context, TokenWriter& io_writer)
    {
        const std::vector<Token>& tokens = in_statement.Tokens();
        const SparkRelease release = in_context.m_release;
        const std::size_t forAt = FindWord(tokens, in_clause.m_open + 1, in_clause.m_close, "for");
        const std::size_t inAt = (NONE == forAt) ? NONE : FindWord(tokens, forAt + 1, in_clause.m_close, "in");
        const std::size_t itemsOpen = (NONE == inAt) ? NONE : NextSolid(tokens, inAt + 1, in_clause.m_close);
        const std::size_t itemsClose =
            IsPunct(tokens, itemsOpen, '(') ? MatchingClose(tokens, itemsOpen, in_clause.m_close) : NONE;
        // An empty span when IN or FOR is missing, so that NONE is not used as the start of a
        // range.
        const Span nameSpan = (NONE == inAt) ? Span() : Trimmed(tokens, forAt + 1, inAt);
        // The bracket test stands first, because only then do the positions before it hold. The
        // name column has to be exactly one token, so a qualified name is refused.
        if ((NONE == itemsClose) || (nameSpan.m_first + 1 != nameSpan.m_end) || !IsName(tokens[nameSpan.m_first]))
        {
            ThrowSyntaxError(in_statement, (NONE == itemsClose) ? in_clause.m_close : nameSpan.m_first, "", release);
        }
        const Span valueSpan = Trimmed(tokens, in_clause.m_open + 1, forAt);
        const bool isTuple = IsPunct(tokens, valueSpan.m_first, '(');
        std::vector<std::string> valueNames;
        for (const Span& value : ListedColumns(in_statement, valueSpan, isTuple, release))
        {
            // The last token of a qualified name is the column itself.
            valueNames.push_back(NameText(tokens[value.m_end - 1]));
        }
        const std::string nameColumn = NameText(tokens[nameSpan.m_first]);
        const Span& source = in_clause.m_source;
        struct Item
        {
            // One column for each value column, in the same order; the size check below guarantees
            // it before anything is read by index.
            std::vector<Span> m_columns;
            // What the name column shows for rows made from this item.
            std::string m_name;
        };
        std::vector<Item> items;
        std::vector<std::string> listed;
        for (const Span& span : Items(tokens, itemsOpen + 1, itemsClose))
        {
            const Aliased aliased = ReadAliased(tokens, span);
            Item item{ListedColumns(in_statement, aliased.m_value, isTuple, release), aliased.m_alias};
            // With two value columns each item has to list two: "(a, b)" passes, "(a)" is refused.
            if (item.m_columns.size() != valueNames.size())
            {
                throw SqlError("428C4", 0,
                               "[UNPIVOT_VALUE_SIZE_MISMATCH] All unpivot value columns must have the same size as "
                               "there are value column names (" +
                                   std::to_string(valueNames.size()) + ")." +
                                   ((SparkRelease::SPARK_3_5 == release) ? "" : " SQLSTATE: 428C4"));
            }
            for (const Span& column : item.m_columns)
            {
                const std::string name = NameText(tokens[column.m_end - 1]);
                listed.push_back(name);
                // Without an alias the item is named after its columns joined by "_": "(a, b)"
                // gives a_b. With one, nothing is added to the alias set above.
                item.m_name += aliased.m_hasAlias ? "" : (item.m_name.empty() ? "" : "_") + name;
            }
            items.push_back(item);
        }
        // The values of each value column share a least common type, a text none with a number.
        for (std::size_t v = 0; v < valueNames.size(); ++v)
        {
            // Compared down a value column, not across an item: for the items (a, b) and (c, d), a
            // is held against c and b against d.
            std::string found;
            int family = 0;
            bool isMixed = false;
            for (const Item& item : items)
            {
                const std::optional<ColumnType> type = TypeOver(tokens, item.m_columns[v], source, in_context);
                const int own = type ? TypeFamily(*type) : 0;
                // Family 0 takes no part, and the first other family found is the one the rest are
                // held to. INT, NULL, BIGINT passes; INT, NULL, STRING is mixed.
                isMixed = isMixed || ((0 != own) && (0 != family) && (own != family));
                family = (0 == family) ? own : family;
                // The list is built before a mismatch is known because the message shows all the
                // columns, as in "INT" (`a`), "STRING" (`b`). An unknown type appears as VOID.
                found += std::string(found.empty() ? "" : ", ") + "\"" + (type ? ErrorTypeName(*type) : "VOID") + "\" (" +
                         BackQuoted(NameText(tokens[item.m_columns[v].m_end - 1])) + ")";
            }
            if (isMixed)
            {
                throw SqlError("42K09", 0,
                               "[UNPIVOT_VALUE_DATA_TYPE_MISMATCH] Unpivot value columns must share a least common "
                               "type, some types do not: [" +
                                   found + "]." + ((SparkRelease::SPARK_3_5 == release) ? "" : " SQLSTATE: 42K09"));
            }
        }
        // Source columns that no item lists are repeated on each row an item makes; the listed
        // ones give way to the value columns.
        std::vector<std::string> kept;
        for (const std::string& column : SourceColumns(tokens, source, in_context))
        {
            if (!IsAmong(listed, column))
            {
                kept.push_back(column);
            }
        }
        // A value column may not take the name of a column the rows keep.
        for (const std::string& value : valueNames)
        {
            if (!IsAmong(kept, value))
            {
                continue;
            }
            // Stays empty when the source is not a single table, and the second candidate is then
            // the bare column name.
            std::string candidate;
            for (const std::string& part : TableOf(tokens, source, in_context))
            {
                candidate += BackQuoted(part) + ".";
            }
            const std::string text = in_statement.Text();
            std::size_t offset = 0;
            for (std::size_t i = 0; i < in_clause.m_keyword; ++i)
            {
                offset += tokens[i].m_text.size();
            }
            // Without a line break before the keyword rfind gives npos, and adding 1 wraps it to
            // 0, the start of the text. Lines are counted from 1 and positions within a line from
            // 0.
            const std::size_t lineStart = (0 == offset) ? 0 : text.rfind('\n', offset - 1) + 1;
            const std::string place = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + offset, '\n')) +
                                      " pos " + std::to_string(offset - lineStart);
            throw SqlError("42704", 0,
                           "[AMBIGUOUS_REFERENCE] Reference " + BackQuoted(value) + " is ambiguous, could be: [" +
                               BackQuoted(value) + ", " + candidate + BackQuoted(value) + "]." +
                               ((SparkRelease::SPARK_3_5 == release) ? "" : " SQLSTATE: 42704") + "; " + place);
        }
        // Each source row joined with the listed items in their order, the item choosing the values.
        io_writer.Write("(SELECT ");
        for (const std::string& column : kept)
        {
            io_writer.Write(BackQuoted(column) + ", ");
        }
        io_writer.Write("hs2_unpivot.hs2_unpivot_name AS " + BackQuoted(nameColumn));
        // For the items a and b this writes "CASE hs2_unpivot.hs2_unpivot_item WHEN 0 THEN a WHEN
        // 1 THEN b END". The numbers are the items' indexes, the same ones the joined list below
        // gives out.
        const auto writeValue = [&](TokenWriter& io_out, std::size_t in_value) {
            io_out.Write("CASE hs2_unpivot.hs2_unpivot_item");
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                io_out.Write(" WHEN " + std::to_string(i) + " THEN ");
                AddSpan(io_out, tokens, items[i].m_columns[in_value]);
            }
            io_out.Write(" END");
        };
        for (std::size_t v = 0; v < valueNames.size(); ++v)
        {
            io_writer.Write(", ");
            writeValue(io_writer, v);
            io_writer.Write(" AS " + BackQuoted(valueNames[v]));
        }
        io_writer.Write(" FROM ");
        AddSpan(io_writer, tokens, source);
        io_writer.Write(" CROSS JOIN (");
        // One row for each item: "SELECT 0 AS hs2_unpivot_item, 'a' AS hs2_unpivot_name UNION ALL
        // SELECT 1 ...". The cross join then repeats each source row once for each item.
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            io_writer.Write((i ? " UNION ALL SELECT " : "SELECT ") + std::to_string(i) + " AS hs2_unpivot_item, " +
                            Quoted(items[i].m_name) + " AS hs2_unpivot_name");
        }
        io_writer.Write(") AS hs2_unpivot");
        // A row stays if at least one of its value columns holds something, hence OR: (NULL, 1) is
        // kept and (NULL, NULL) dropped. The CASE is written out again because WHERE cannot use an
        // alias of the select list.
        for (std::size_t v = 0; !in_clause.m_isIncludeNulls && (v < valueNames.size()); ++v)
        {
            io_writer.Write(v ? " OR " : " WHERE ");
            writeValue(io_writer, v);
            io_writer.Write(" IS NOT NULL");
        }
        io_writer.Write(")");
        io_writer.Write(in_alias.empty() ? "" : " AS " + BackQuoted(in_alias));
    }
}

    // Changes the statement in place and leaves it alone when it has no clause. An error thrown
    // while a clause is being written leaves the statement as the last finished round made it.
    void WithSparkPivots(SparkStatement& io_statement, const PivotContext& in_context)
    {
        // The innermost clause first: one whose source and brackets hold no other.
        for (std::size_t round = 0; round < MAX_NESTING; ++round)
        {
            // Read anew in each round, since replacing a clause shifts the tokens behind it. One
            // clause is replaced per round, and MAX_NESTING bounds the rounds.
            const std::vector<Token>& tokens = io_statement.Tokens();
            const std::vector<Clause> clauses = FindClauses(tokens);
            // In "FROM t PIVOT (...) UNPIVOT (...)" the PIVOT keyword lies in the source of
            // UNPIVOT, so PIVOT is taken first. In the next round its bracketed SELECT is the
            // source of UNPIVOT, whose columns can then be asked for.
            const auto innermost = std::find_if(clauses.begin(), clauses.end(), [&](const Clause& in_clause) {
                return std::none_of(clauses.begin(), clauses.end(), [&](const Clause& in_other) {
                    return (in_other.m_keyword != in_clause.m_keyword) && (in_other.m_keyword >= in_clause.m_source.m_first) &&
                        (in_other.m_keyword < in_clause.m_close);
                });
            });
            if (clauses.end() == innermost)
            {
                return;
            }
            const Clause& clause = *innermost;
            std::string alias;
            std::size_t aliasAt = NONE;
            // Read before anything is written, because the alias belongs to the new relation and
            // the copy of the remaining tokens has to start behind it.
            const std::size_t end = ReadClauseAlias(tokens, clause, alias, aliasAt);
            // UNPIVOT is exempt, so its alias is accepted in every release.
            if (!clause.m_isUnpivot && (NONE != aliasAt) && (SparkRelease::SPARK_3_5 == in_context.m_release))
            {
                // 3.5's grammar has no alias after PIVOT.
                ThrowSyntaxError(io_statement, aliasAt, IsWord(tokens[aliasAt], "as") ? "" : ": extra input '" + tokens[aliasAt].m_text + "'",
                                 in_context.m_release);
            }
            TokenWriter writer;
            // Copies up to and including FROM. The source is left out, as WritePivot and
            // WriteUnpivot place it inside the relation they write.
            for (std::size_t i = 0; i < clause.m_source.m_first; ++i)
            {
                writer.Add(tokens[i]);
            }
            if (clause.m_isUnpivot)
            {
                WriteUnpivot(io_statement, clause, alias, in_context, writer);
            }
            else
            {
                WritePivot(io_statement, clause, alias, in_context, writer);
            }
            for (std::size_t i = end; i < tokens.size(); ++i)
            {
                writer.Add(tokens[i]);
            }
            // Comes last, as the clause and the tokens it points into belong to the old statement
            // and must not be used after this.
            io_statement.Assign(writer.Take());
        }
    }
}
}
