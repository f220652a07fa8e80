/*
 * Gives the values of an INSERT the types of the columns they go into, as Spark's store assignment
 * does, and refuses pairs of types that do not fit. WithStoreAssignment reads the statement's head
 * with ReadInsert, finds the target columns with Targets, and hands the rest to ValuesAssigned or
 * QueryAssigned. Both ask Assign what a value needs: nothing, a wrapping expression, or a refusal,
 * which RefuseCast throws during the rewrite. The overflow of a single value shows up later, in
 * StoreNumber, while SQLite runs the rewritten text, so RegisterStoreAssignment must have put that
 * function on the connection by then.
 */
#include "testserver/dialect/StoreAssignment.h"

#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/StoredValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <strings.h>

using apache::hive::service::cli::thrift::TTypeId;

namespace Talvo
{
namespace TestServer
{
namespace StoreAssignmentRules
{
namespace
{
    using SparkTokens::IsPunct;
    using SparkTokens::IsWord;
    using SparkTokens::Kind;
    using SparkTokens::LowerCase;
    using SparkTokens::MatchingClose;
    using SparkTokens::NameText;
    using SparkTokens::NextSolid;
    using SparkTokens::Token;

    /// Tokens from m_begin up to m_end.
    struct Span
    {
        std::size_t m_begin;
        std::size_t m_end;
    };

    /// What an INSERT names: its table, its column list and the partition columns given a value.
    struct Insert
    {
        // The name as written, quotes included but blanks dropped, for the relation lookup;
        // m_nameParts holds the same parts through NameText for the error text.
        std::string m_table;
        std::vector<std::string> m_nameParts;
        // Kept in lower case, like m_staticPartitions, because Targets compares them with
        // lower-cased column names.
        std::vector<std::string> m_columns;
        std::vector<std::string> m_staticPartitions;
        std::size_t m_body = std::string::npos;
        /// Where the values end: before a closing ";" and the blanks around it.
        std::size_t m_end = 0;
    };

    std::string TextOf(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end)
    {
        std::string text;
        for (std::size_t i = in_begin; i < in_end; ++i)
        {
            text += in_tokens[i].m_text;
        }
        return text;
    }

    bool IsNamePart(const Token& in_token)
    {
        return (Kind::WORD == in_token.m_kind) || (Kind::NAME == in_token.m_kind);
    }

    // in_span without the blanks at its ends.
    Span Trimmed(const std::vector<Token>& in_tokens, Span in_span)
    {
        const std::size_t begin = NextSolid(in_tokens, in_span.m_begin, in_span.m_end);
        std::size_t end = in_span.m_end;
        while ((end > begin) && (Kind::SPACE == in_tokens[end - 1].m_kind))
        {
            --end;
        }
        return {begin, end};
    }

    // The spans between the commas at depth zero from in_begin to in_end, without their blanks.
    std::vector<Span> SplitAtCommas(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end)
    {
        std::vector<Span> parts;
        std::size_t start = in_begin;
        int depth = 0;
        for (std::size_t i = in_begin; i < in_end; ++i)
        {
            // Round and square brackets share one depth, so (1, f(2, 3)), (4, 5) splits into two
            // spans, at the comma between the rows.
            depth += (IsPunct(in_tokens, i, '(') || IsPunct(in_tokens, i, '[')) ? 1 : 0;
            depth -= (IsPunct(in_tokens, i, ')') || IsPunct(in_tokens, i, ']')) ? 1 : 0;
            if ((0 == depth) && IsPunct(in_tokens, i, ','))
            {
                parts.push_back(Trimmed(in_tokens, {start, i}));
                start = i + 1;
            }
        }
        // The last part has no comma after it and is added here, so an empty range gives one empty
        // span, not none.
        parts.push_back(Trimmed(in_tokens, {start, in_end}));
        return parts;
    }

    // INSERT INTO | OVERWRITE [TABLE] name [PARTITION (...)] [(columns)] and where its values start.
    bool ReadInsert(const std::vector<Token>& in_tokens, Insert& out_insert)
    {
        std::size_t end = in_tokens.size();
        // The closing ";" is left outside the body, so text inserted at m_end lands before it.
        while ((0 < end) && ((Kind::SPACE == in_tokens[end - 1].m_kind) || IsPunct(in_tokens, end - 1, ';')))
        {
            --end;
        }
        out_insert.m_end = end;
        std::size_t i = NextSolid(in_tokens, 0, end);
        if ((i >= end) || !IsWord(in_tokens[i], "insert"))
        {
            return false;
        }
        i = NextSolid(in_tokens, i + 1, end);
        if ((i >= end) || !(IsWord(in_tokens[i], "into") || IsWord(in_tokens[i], "overwrite")))
        {
            return false;
        }
        i = NextSolid(in_tokens, i + 1, end);
        if ((i < end) && IsWord(in_tokens[i], "table"))
        {
            i = NextSolid(in_tokens, i + 1, end);
        }
        while ((i < end) && IsNamePart(in_tokens[i]))
        {
            out_insert.m_table += in_tokens[i].m_text;
            out_insert.m_nameParts.push_back(NameText(in_tokens[i]));
            i = NextSolid(in_tokens, i + 1, end);
            if (!IsPunct(in_tokens, i, '.'))
            {
                break;
            }
            out_insert.m_table += ".";
            i = NextSolid(in_tokens, i + 1, end);
        }
        if (out_insert.m_nameParts.empty() || (3 < out_insert.m_nameParts.size()))
        {
            return false;
        }
        if ((i < end) && IsWord(in_tokens[i], "partition") && IsPunct(in_tokens, NextSolid(in_tokens, i + 1, end), '('))
        {
            const std::size_t open = NextSolid(in_tokens, i + 1, end);
            const std::size_t close = MatchingClose(in_tokens, open, end);
            if (std::string::npos == close)
            {
                return false;
            }
            // Counts p = 1 as a fixed partition. A bare p is not added: its value still comes with
            // the rows, so it stays a target column.
            for (const Span& part : SplitAtCommas(in_tokens, open + 1, close))
            {
                const std::size_t name = NextSolid(in_tokens, part.m_begin, part.m_end);
                const std::size_t next = NextSolid(in_tokens, name + 1, part.m_end);
                if ((name < part.m_end) && (next < part.m_end) && IsPunct(in_tokens, next, '='))
                {
                    out_insert.m_staticPartitions.push_back(LowerCase(NameText(in_tokens[name])));
                }
            }
            i = NextSolid(in_tokens, close + 1, end);
        }
        if (IsPunct(in_tokens, i, '('))
        {
            const std::size_t close = MatchingClose(in_tokens, i, end);
            const std::size_t first = NextSolid(in_tokens, i + 1, end);
            if (std::string::npos == close)
            {
                return false;
            }
            // A bracket here is either the column list or a query in brackets; the first token
            // inside decides. For a query i stays on the bracket, which then starts the body.
            const bool isQuery = (first < close) && (IsWord(in_tokens[first], "select") || IsWord(in_tokens[first], "with") ||
                                                     IsWord(in_tokens[first], "values") || IsPunct(in_tokens, first, '('));
            if (!isQuery)
            {
                for (const Span& part : SplitAtCommas(in_tokens, i + 1, close))
                {
                    const std::size_t name = NextSolid(in_tokens, part.m_begin, part.m_end);
                    if ((name >= part.m_end) || !IsNamePart(in_tokens[name]) ||
                        (NextSolid(in_tokens, name + 1, part.m_end) < part.m_end))
                    {
                        return false;
                    }
                    out_insert.m_columns.push_back(LowerCase(NameText(in_tokens[name])));
                }
                i = NextSolid(in_tokens, close + 1, end);
            }
        }
        // A head with nothing after it is no insert to rewrite, so a true result means that m_body
        // is a valid token index.
        out_insert.m_body = i;
        return i < end;
    }

    bool IsStringType(TTypeId::type in_typeId)
    {
        return (TTypeId::STRING_TYPE == in_typeId) || (TTypeId::VARCHAR_TYPE == in_typeId) ||
            (TTypeId::CHAR_TYPE == in_typeId);
    }

    bool IsNumeric(TTypeId::type in_typeId)
    {
        return (0 < IntegralRank(in_typeId)) || (TTypeId::FLOAT_TYPE == in_typeId) ||
            (TTypeId::DOUBLE_TYPE == in_typeId) || (TTypeId::DECIMAL_TYPE == in_typeId);
    }

    bool IsComplex(TTypeId::type in_typeId)
    {
        return (TTypeId::ARRAY_TYPE == in_typeId) || (TTypeId::MAP_TYPE == in_typeId) ||
            (TTypeId::STRUCT_TYPE == in_typeId) || (TTypeId::UNION_TYPE == in_typeId) ||
            (TTypeId::USER_DEFINED_TYPE == in_typeId);
    }

    // A type as Spark names it in these errors: "INT", "DECIMAL(10,2)"; any text type "STRING".
    std::string ErrorTypeText(const ColumnType& in_type)
    {
        // This text is read by code as well as by people: StoreNumber compares it with INT and
        // reads the digits of DECIMAL(10,2), so a change of spelling here must be made there too.
        if (IsStringType(in_type.m_typeId))
        {
            return "STRING";
        }
        std::string text = GetTypeText(in_type);
        for (char& c : text)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    }

    // A text as a Spark string literal: its backslashes and quotes escaped.
    std::string Quoted(const std::string& in_text)
    {
        // Spark reads a backslash as an escape in a literal, so it's becomes 'it\'s'.
        std::string quoted = "'";
        for (const char c : in_text)
        {
            quoted += (('\'' == c) || ('\\' == c)) ? std::string("\\") + c : std::string(1, c);
        }
        return quoted + "'";
    }

    /// What a value of one type becomes in a column of another: refused, as it is, or the
    /// expression written between m_open and m_close.
    struct Assignment
    {
        // While this is false, an empty m_open means that the value goes in as it is.
        bool m_isRefused = false;
        std::string m_open;
        std::string m_close;
    };

    // Goes by the target's type: text, number, date or timestamp, then the rest. in_column appears
    // only in the text given to hs2_store_number, so a caller that wants the refusal alone may
    // pass an empty one.
    Assignment Assign(const ColumnType& in_target, const ColumnType& in_source, const std::string& in_column)
    {
        const TTypeId::type target = in_target.m_typeId;
        const TTypeId::type source = in_source.m_typeId;
        Assignment assignment;
        // Equal types need nothing, with two exceptions that go on: decimals, whose precision and
        // scale may differ, and CHARs of different length. An untyped NULL fits every column.
        if ((TTypeId::NULL_TYPE == source) ||
            ((target == source) && (TTypeId::DECIMAL_TYPE != target) &&
             ((TTypeId::CHAR_TYPE != target) || (in_source.m_length == in_target.m_length))))
        {
            return assignment;
        }
        if (IsStringType(target))
        {
            assignment.m_isRefused = IsComplex(source);
            const bool isPadded = (TTypeId::CHAR_TYPE == target) && (0 < in_target.m_length) &&
                !((TTypeId::CHAR_TYPE == source) && (in_source.m_length == in_target.m_length));
            if ((TTypeId::DOUBLE_TYPE == source) || (TTypeId::FLOAT_TYPE == source) || (TTypeId::BOOLEAN_TYPE == source) ||
                (TTypeId::DECIMAL_TYPE == source))
            {
                // Written as Spark writes the value, where SQLite would write 1.0E10 as 10000000000.0.
                assignment.m_open = "hs2_cast_string(";
                assignment.m_close = ", " + Quoted(ErrorTypeText(in_source)) + ")";
            }
            else if (TTypeId::BINARY_TYPE == source)
            {
                assignment.m_open = "CAST(";
                assignment.m_close = " AS STRING)";
            }
            // Wraps around what is already there, so a DOUBLE for a CHAR(5) column becomes
            // hs2_char_pad(hs2_cast_string(x, 'DOUBLE'), 5): the number is written as text first,
            // then padded.
            if (isPadded && !assignment.m_isRefused)
            {
                // A CHAR(n) column holds its values padded to n with spaces.
                assignment.m_open = "hs2_char_pad(" + assignment.m_open;
                assignment.m_close += ", " + std::to_string(in_target.m_length) + ")";
            }
            return assignment;
        }
        if (IsNumeric(target))
        {
            // Text, dates and booleans are refused for a number column, even a text that looks
            // like a number.
            assignment.m_isRefused = !IsNumeric(source);
            // INT into BIGINT cannot overflow and is left alone, as is DECIMAL(8,2) into
            // DECIMAL(10,2), which has the same scale and no fewer digits. BIGINT into INT is
            // checked when it runs, through hs2_store_number(x, 'INT', 'BIGINT', 'c').
            const bool isWidening = (0 < IntegralRank(source)) && (IntegralRank(source) <= IntegralRank(target));
            const bool isExact = (TTypeId::DECIMAL_TYPE == source) && (TTypeId::DECIMAL_TYPE == target) &&
                (in_source.m_scale == in_target.m_scale) && (in_source.m_precision <= in_target.m_precision);
            const bool isFloating = (TTypeId::DOUBLE_TYPE == target) || (TTypeId::FLOAT_TYPE == target);
            if (!assignment.m_isRefused && !isWidening && !isExact && !isFloating)
            {
                assignment.m_open = "hs2_store_number(";
                assignment.m_close = ", " + Quoted(ErrorTypeText(in_target)) + ", " + Quoted(ErrorTypeText(in_source)) +
                    ", " + Quoted(in_column) + ")";
            }
            else if (!assignment.m_isRefused && (TTypeId::FLOAT_TYPE == target))
            {
                // A FLOAT column keeps 32 bits, where SQLite would keep the double.
                assignment.m_open = "hs2_float(";
                assignment.m_close = ")";
            }
            return assignment;
        }
        if ((TTypeId::DATE_TYPE == target) || (TTypeId::TIMESTAMP_TYPE == target))
        {
            // The two types convert into each other and nothing else is let in. Equal types
            // returned above, so the CAST changes the type: a TIMESTAMP for a DATE column loses
            // its time of day.
            const bool isMoment = (TTypeId::DATE_TYPE == source) || (TTypeId::TIMESTAMP_TYPE == source);
            assignment.m_isRefused = !isMoment;
            if (isMoment)
            {
                assignment.m_open = "CAST(";
                assignment.m_close = (TTypeId::DATE_TYPE == target) ? " AS DATE)" : " AS TIMESTAMP)";
            }
            return assignment;
        }
        // A boolean or binary column takes its own type alone; intervals and complex types are not checked.
        assignment.m_isRefused = (TTypeId::BOOLEAN_TYPE == target) || (TTypeId::BINARY_TYPE == target);
        return assignment;
    }

    [[noreturn]] void RefuseCast(const StoreTarget& in_target, const Insert& in_insert, const std::string& in_column,
                                 const ColumnType& in_source, const ColumnType& in_type)
    {
        std::vector<std::string> parts = in_insert.m_nameParts;
        // Missing parts are put in front, schema first and catalog second; swapped, t would come
        // out as schema.catalog.t. A name written with its schema gets the catalog alone.
        if (parts.size() < 2)
        {
            parts.insert(parts.begin(), in_target.m_schema);
        }
        if (parts.size() < 3)
        {
            parts.insert(parts.begin(), in_target.m_catalog);
        }
        std::string table;
        for (const std::string& part : parts)
        {
            table += (table.empty() ? "" : ".") + SparkTokens::BackQuoted(LowerCase(part));
        }
        throw SqlError("KD000", 0,
                       "[INCOMPATIBLE_DATA_FOR_TABLE.CANNOT_SAFELY_CAST] Cannot write incompatible data for the table " +
                           table + ": Cannot safely cast " + SparkTokens::BackQuoted(in_column) + " \"" +
                           ErrorTypeText(in_source) + "\" to \"" + ErrorTypeText(in_type) + "\"." +
                           ((SparkRelease::SPARK_4_3 == in_target.m_release) ? " SQLSTATE: KD000" : ""));
    }

    // The target columns, in the order the values come; empty when a listed column is not the table's.
    std::vector<RelationColumn> Targets(const Insert& in_insert, const std::vector<RelationColumn>& in_columns)
    {
        // Expects in_name in lower case, as ReadInsert leaves it; null when the table has no such
        // column.
        const auto find = [&](const std::string& in_name) -> const RelationColumn* {
            for (const RelationColumn& column : in_columns)
            {
                if (LowerCase(column.m_name) == in_name)
                {
                    return &column;
                }
            }
            return nullptr;
        };
        std::vector<RelationColumn> targets;
        if (!in_insert.m_columns.empty())
        {
            for (const std::string& name : in_insert.m_columns)
            {
                const RelationColumn* column = find(name);
                if (!column)
                {
                    return {};
                }
                targets.push_back(*column);
            }
            return targets;
        }
        for (const RelationColumn& column : in_columns)
        {
            // A partition column with a fixed value is not among the inserted values. With columns
            // a, b, p and PARTITION (p = 1) the targets are a and b, which keeps targets and
            // values aligned by position.
            const std::vector<std::string>& fixed = in_insert.m_staticPartitions;
            if (std::find(fixed.begin(), fixed.end(), LowerCase(column.m_name)) == fixed.end())
            {
                targets.push_back(column);
            }
        }
        return targets;
    }

    /// The rows of VALUES from in_at to in_end, each a bracketed list; empty when the text is not
    /// such rows alone.
    std::vector<std::vector<Span>> ValuesRows(const std::vector<Token>& in_tokens, std::size_t in_at, std::size_t in_end)
    {
        const std::size_t end = in_end;
        std::vector<std::vector<Span>> rows;
        // Splitting at depth zero separates the rows; the split of a row's inside, further down,
        // separates its values. One row that does not fit drops them all, so the caller gets the
        // whole VALUES or nothing.
        for (const Span& row : SplitAtCommas(in_tokens, in_at, end))
        {
            const std::size_t first = NextSolid(in_tokens, row.m_begin, row.m_end);
            const std::size_t close = IsPunct(in_tokens, first, '(') ? MatchingClose(in_tokens, first, row.m_end)
                                                                    : std::string::npos;
            if (first >= row.m_end)
            {
                return {};
            }
            // A row without brackets (VALUES 1, 2) is left to the refusal of its syntax.
            if ((std::string::npos == close) || (NextSolid(in_tokens, close + 1, row.m_end) < row.m_end))
            {
                return {};
            }
            rows.push_back(SplitAtCommas(in_tokens, first + 1, close));
        }
        return rows;
    }

    // The edits that cast each value of the VALUES rows to its column's type; none where the
    // rows do not match the columns.
    TokenEdits ValuesAssigned(const std::vector<Token>& in_tokens, const Insert& in_insert,
                              const std::vector<RelationColumn>& in_targets, const ColumnTypeProbe& in_probe,
                              const RelationProbe& in_relations, const StoreTarget& in_target)
    {
        const std::vector<std::vector<Span>> rows = ValuesRows(in_tokens, in_insert.m_body + 1, in_insert.m_end);
        const std::size_t count = in_targets.size();
        std::vector<std::vector<std::optional<ColumnType>>> types;
        for (const std::vector<Span>& row : rows)
        {
            // One row of the wrong length leaves the whole statement unedited. Past this check
            // each row can be indexed up to count.
            if (row.size() != count)
            {
                return TokenEdits();
            }
            // A row is typed as the select list of a query of its own: (1, 'a') is read as SELECT
            // 1, 'a'.
            std::string select = "SELECT ";
            for (std::size_t c = 0; c < count; ++c)
            {
                select += ((0 < c) ? ", " : "") + TextOf(in_tokens, row[c].m_begin, row[c].m_end);
            }
            types.push_back(SparkResultTypes(select, in_probe, in_relations, in_target.m_release));
            // Fills up with nullopt, an unknown type, when fewer types came back than there are
            // columns, so types[r][c] exists for each column.
            types.back().resize(count);
        }
        // Refused in the order of the columns, then of the rows; several rows are cast from their
        // common type, which names the source in an overflow.
        std::vector<std::optional<ColumnType>> common(count);
        // The column loop is the outer one, so the leftmost bad column is named even if an earlier
        // row has a bad value further right.
        for (std::size_t c = 0; c < count; ++c)
        {
            for (std::size_t r = 0; r < rows.size(); ++r)
            {
                if (types[r][c] && in_targets[c].m_type && Assign(*in_targets[c].m_type, *types[r][c], "").m_isRefused)
                {
                    RefuseCast(in_target, in_insert, in_targets[c].m_name, *types[r][c], *in_targets[c].m_type);
                }
            }
            common[c] = types.empty() ? std::nullopt : types[0][c];
        }
        // Rows of different types, such as (1) and (2.5), are typed together as the branches of a
        // UNION ALL. A single row keeps its own types from above.
        if (1 < rows.size())
        {
            std::string select;
            for (const std::vector<Span>& row : rows)
            {
                select += select.empty() ? "SELECT " : " UNION ALL SELECT ";
                select += TextOf(in_tokens, row.front().m_begin, row.back().m_end);
            }
            common = SparkResultTypes(select, in_probe, in_relations, in_target.m_release);
            common.resize(count);
        }
        TokenEdits edits;
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            for (std::size_t c = 0; c < count; ++c)
            {
                // Falls back to the row's own type when the union gave none. With neither, the
                // value goes in as written, apart from the two cases below.
                const std::optional<ColumnType>& source = common[c] ? common[c] : types[r][c];
                const Span& value = rows[r][c];
                Assignment assignment = (source && in_targets[c].m_type)
                                            ? Assign(*in_targets[c].m_type, *source, in_targets[c].m_name)
                                            : Assignment();
                const bool isMarker = (value.m_begin + 1 == value.m_end) && IsPunct(in_tokens, value.m_begin, '?');
                if (!source && in_targets[c].m_type && (TTypeId::CHAR_TYPE == in_targets[c].m_type->m_typeId))
                {
                    // A value of unknown type (a parameter) is still padded to the CHAR's length.
                    assignment = Assign(*in_targets[c].m_type, ColumnType(), in_targets[c].m_name);
                }
                if (isMarker && in_targets[c].m_type && (TTypeId::DECIMAL_TYPE == in_targets[c].m_type->m_typeId))
                {
                    // A parameter of unknown type is not refused; a decimal column still keeps its
                    // scale, as Spark rounds a number to it.
                    ColumnType decimal;
                    // For a DECIMAL(10,2) column c this gives hs2_store_number(?, 'DECIMAL(10,2)',
                    // 'DECIMAL(38,18)', 'c'), and this assumed source type is the one an overflow
                    // names.
                    decimal.m_typeId = TTypeId::DECIMAL_TYPE;
                    decimal.m_precision = 38;
                    decimal.m_scale = 18;
                    assignment = Assign(*in_targets[c].m_type, decimal, in_targets[c].m_name);
                }
                if (!assignment.m_open.empty())
                {
                    // m_end is the token after the value, so inserting before it closes the call
                    // right behind the value, ahead of the comma or bracket.
                    edits.InsertBefore(value.m_begin, assignment.m_open);
                    edits.InsertBefore(value.m_end, assignment.m_close);
                }
            }
        }
        return edits;
    }

    // The edits that cast the query's columns to the columns' types; none where no column is cast.
    TokenEdits QueryAssigned(const std::vector<Token>& in_tokens, const Insert& in_insert,
                             const std::vector<RelationColumn>& in_targets, const ColumnTypeProbe& in_probe,
                             const RelationProbe& in_relations, const StoreTarget& in_target)
    {
        const std::string query = TextOf(in_tokens, in_insert.m_body, in_insert.m_end);
        std::vector<std::optional<ColumnType>> types = SparkResultTypes(query, in_probe, in_relations, in_target.m_release);
        // A query with more columns than targets is not rewritten; the check also keeps
        // in_targets[c] in range below.
        if (types.size() > in_targets.size())
        {
            return TokenEdits();
        }
        std::vector<Assignment> assignments;
        bool isCast = false;
        for (std::size_t c = 0; c < types.size(); ++c)
        {
            const Assignment assignment = (types[c] && in_targets[c].m_type)
                                              ? Assign(*in_targets[c].m_type, *types[c], in_targets[c].m_name)
                                              : Assignment();
            if (assignment.m_isRefused)
            {
                RefuseCast(in_target, in_insert, in_targets[c].m_name, *types[c], *in_targets[c].m_type);
            }
            isCast = isCast || !assignment.m_open.empty();
            assignments.push_back(assignment);
        }
        // With no cast needed the query stays untouched. Fewer columns than targets, which
        // includes a query for which no types came back, ends here too.
        if (!isCast || (types.size() != in_targets.size()))
        {
            return TokenEdits();
        }
        // The query's columns by position, each cast in the select list over them.
        std::string names;
        // The columns get names by position, hs2_c1, hs2_c2, ..., so those of a query with unnamed
        // or repeated column names can still be told apart.
        std::string list;
        for (std::size_t c = 0; c < assignments.size(); ++c)
        {
            const std::string name = "hs2_c" + std::to_string(c + 1);
            names += ((0 < c) ? ", " : "") + name;
            list += ((0 < c) ? ", " : "") + assignments[c].m_open + name + assignments[c].m_close;
        }
        TokenEdits edits;
        // INSERT INTO t SELECT a, b FROM s with a cast for a alone becomes INSERT INTO t WITH
        // hs2_stored(hs2_c1, hs2_c2) AS (SELECT a, b FROM s) SELECT hs2_store_number(hs2_c1, ...),
        // hs2_c2 FROM hs2_stored.
        edits.InsertBefore(in_insert.m_body, "WITH hs2_stored(" + names + ") AS (");
        edits.InsertBefore(in_insert.m_end, ") SELECT " + list + " FROM hs2_stored");
        return edits;
    }

    // True when the first token past the blanks is the word in_lowerWord, no comment before it.
    bool StartsWithWord(const std::vector<Token>& in_tokens, const char* in_lowerWord)
    {
        const bool isBlank = !in_tokens.empty() && (Kind::SPACE == in_tokens[0].m_kind) &&
            (std::string::npos == in_tokens[0].m_text.find_first_not_of(" \t\r\n"));
        const std::size_t first = isBlank ? 1 : 0;
        return (first < in_tokens.size()) && IsWord(in_tokens[first], in_lowerWord);
    }
}
}

    // Each early return leaves the statement as it was: another kind of statement, the legacy
    // policy, a head ReadInsert cannot follow, or a table whose target columns are not found.
    void WithStoreAssignment(SparkStatement& io_statement, const ColumnTypeProbe& in_probe,
                             const RelationProbe& in_relations, const StoreTarget& in_target,
                             const std::string& in_policy)
    {
        using namespace StoreAssignmentRules;
        const std::vector<Token>& tokens = io_statement.Tokens();
        if (!StartsWithWord(tokens, "insert"))
        {
            return;
        }
        // Blanks before the policy are skipped and case is ignored; the comparison covers six
        // characters, so a text that goes on after legacy counts too. An empty or blank policy is
        // not legacy.
        const std::size_t policyStart = in_policy.find_first_not_of(" \t");
        if ((std::string::npos != policyStart) && (0 == strncasecmp(in_policy.c_str() + policyStart, "legacy", 6)))
        {
            return;
        }
        Insert insert;
        if (!ReadInsert(tokens, insert))
        {
            return;
        }
        const std::optional<std::vector<RelationColumn>> columns = in_relations(insert.m_table);
        const std::vector<RelationColumn> targets = columns ? Targets(insert, *columns) : std::vector<RelationColumn>();
        if (targets.empty())
        {
            return;
        }
        const Token& body = tokens[insert.m_body];
        TokenEdits edits;
        // A bracketed VALUES starts with "(" and is handled as a query. A body of another kind
        // leaves edits empty.
        if (IsWord(body, "values"))
        {
            edits = ValuesAssigned(tokens, insert, targets, in_probe, in_relations, in_target);
        }
        else if (IsWord(body, "select") || IsWord(body, "with") || IsPunct(tokens, insert.m_body, '('))
        {
            edits = QueryAssigned(tokens, insert, targets, in_probe, in_relations, in_target);
        }
        // The edits hold indices into tokens, which refers to the statement's own list, so the
        // rewrite comes last.
        io_statement.Rewrite(edits);
    }

namespace StoreAssignmentBodies
{
namespace
{
    // The byte count is asked for after sqlite3_value_text, so it is the length of the UTF-8 text,
    // and it keeps a text with a zero byte whole. NULL gives an empty text, so callers that must
    // tell the two apart check the type first.
    std::string TextOf(sqlite3_value* in_value)
    {
        const unsigned char* text = sqlite3_value_text(in_value);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(in_value)))
                    : std::string();
    }

    // The fewest digits that read back as the same double: Spark casts a double to a decimal
    // from that text, so 1.505D is 1.51 at scale 2.
    std::string ShortestText(double in_value)
    {
        char text[40];
        // Tries 1 to 17 significant digits and stops at the first text that strtod reads back
        // unchanged; 17 are enough for a finite double. 1.505 stops at four digits with 1.505e+00,
        // so the result is in exponent form. Infinity and NaN are handled by the caller.
        for (int digits = 1; digits <= 17; ++digits)
        {
            std::snprintf(text, sizeof(text), "%.*e", digits - 1, in_value);
            if (std::strtod(text, nullptr) == in_value)
            {
                break;
            }
        }
        return text;
    }

    // A decimal text's whole part toward zero, within BIGINT; false past it or for other text.
    bool WholePart(const std::string& in_text, int64_t& out_value)
    {
        // Takes blanks, a sign and digits up to a point; what follows the point is not read.
        // "-12.9" gives -12, ".5" gives 0 and "12a" returns false.
        std::size_t at = in_text.find_first_not_of(" \t");
        at = (std::string::npos == at) ? in_text.size() : at;
        const bool isNegative = (at < in_text.size()) && ('-' == in_text[at]);
        at += ((at < in_text.size()) && (('-' == in_text[at]) || ('+' == in_text[at]))) ? 1 : 0;
        std::size_t stop = in_text.find_first_not_of("0123456789", at);
        stop = (std::string::npos == stop) ? in_text.size() : stop;
        if ((stop < in_text.size()) && ('.' != in_text[stop]))
        {
            return false;
        }
        const std::string digits = (stop > at) ? in_text.substr(at, stop - at) : std::string("0");
        // strtoll sets errno on overflow but does not clear it on success, so it is reset first.
        // 99999999999999999999 is past BIGINT and gives false.
        errno = 0;
        const long long value = std::strtoll(((isNegative ? "-" : "") + digits).c_str(), nullptr, 10);
        out_value = value;
        return ERANGE != errno;
    }

    // hs2_char_pad(x, n): the text x padded with spaces to n characters, as a CHAR(n) column
    // holds it; a longer text and NULL stay as they are.
    void CharPad(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        if (SQLITE_NULL == sqlite3_value_type(in_values[0]))
        {
            sqlite3_result_null(io_context);
            return;
        }
        std::string text = TextOf(in_values[0]);
        const int64_t length = sqlite3_value_int64(in_values[1]);
        int64_t characters = 0;
        for (const char c : text)
        {
            // Counts characters, not bytes: UTF-8 continuation bytes, 10xxxxxx, are left out. é
            // has two bytes and counts once, so padding it to 3 adds two spaces.
            characters += (0x80 != (static_cast<unsigned char>(c) & 0xC0)) ? 1 : 0;
        }
        if (characters < length)
        {
            text.append(static_cast<std::size_t>(length - characters), ' ');
        }
        sqlite3_result_text(io_context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

    // hs2_store_number(x, target, source, column): x cast to the numeric column type target
    // ("INT", "DECIMAL(10,2)"): toward zero to an integral type, half away from zero to a
    // decimal's scale; a value the type does not hold fails with Spark's error of an INSERT.
    void StoreNumber(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int type = sqlite3_value_type(in_values[0]);
        if (SQLITE_NULL == type)
        {
            sqlite3_result_null(io_context);
            return;
        }
        const std::string target = TextOf(in_values[1]);
        // The mode is the pointer given at registration and may be null; the error text is then
        // the one for SPARK_3_5.
        const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(io_context));
        // Sets the error and nothing more, so each call must be followed by a return, or the code
        // would go on to set a result.
        const auto overflow = [&]() {
            const std::string text = CastOverflowInTableInsertText(mode ? mode->m_release : SparkRelease::SPARK_3_5, TextOf(in_values[2]),
                                                                   target, TextOf(in_values[3]));
            sqlite3_result_error(io_context, text.c_str(), static_cast<int>(text.size()));
        };
        // The target text comes from ErrorTypeText, so a decimal is known by its "DECIMAL("
        // prefix, whose 8 characters are skipped to reach the precision: DECIMAL(10,2) gives 10
        // and 2.
        if (0 == target.rfind("DECIMAL(", 0))
        {
            const int precision = std::atoi(target.c_str() + 8);
            const std::size_t comma = target.find(',');
            const int scale = (std::string::npos == comma) ? 0 : std::atoi(target.c_str() + comma + 1);
            std::string text;
            if (SQLITE_INTEGER == type)
            {
                // Written from the integer itself; a double in between would lose digits past
                // 2^53.
                text = std::to_string(sqlite3_value_int64(in_values[0]));
            }
            else if (SQLITE_FLOAT == type)
            {
                const double value = sqlite3_value_double(in_values[0]);
                if (std::isnan(value))
                {
                    sqlite3_result_null(io_context);
                    return;
                }
                if (std::isinf(value))
                {
                    overflow();
                    return;
                }
                text = ShortestText(value);
            }
            else
            {
                text = TextOf(in_values[0]);
            }
            std::string atScale;
            if (!DecimalAtScale(text, scale, atScale))
            {
                sqlite3_result_value(io_context, in_values[0]);
                return;
            }
            // Counts the digits before the point from the first that is not zero. DECIMAL(5,2) has
            // room for 3: 123.45 has 3 and passes, 0.05 has 0, and 999.995 is rounded to 1000.00
            // before the count, so it has 4 and overflows.
            const std::size_t digits = atScale.find_first_not_of("-0");
            const std::size_t point = std::min(atScale.find('.'), atScale.size());
            const std::size_t whole = ((std::string::npos == digits) || (digits >= point)) ? 0 : point - digits;
            if (static_cast<int>(whole) > precision - scale)
            {
                overflow();
                return;
            }
            // The decimal is returned as text, so the trailing zeros of its scale are not lost and
            // no digit passes through a double.
            sqlite3_result_text(io_context, atScale.c_str(), static_cast<int>(atScale.size()), SQLITE_TRANSIENT);
            return;
        }
        const int bits = ("TINYINT" == target) ? 8 : ("SMALLINT" == target) ? 16 : ("INT" == target) ? 32 : 64;
        // INT has 32 bits, so highest is 2147483647. 64 is handled apart because 1 shifted by 63
        // places does not fit int64_t. A target not listed, BIGINT among them, counts as 64 bits.
        const int64_t highest = (64 == bits) ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (bits - 1)) - 1;
        int64_t value = 0;
        if (SQLITE_INTEGER == type)
        {
            value = sqlite3_value_int64(in_values[0]);
        }
        else if (SQLITE_FLOAT == type)
        {
            // The range is checked on the double, before the cast, since casting one out of range
            // is undefined. For 64 bits highest rounds up to 2^63 as a double, and the strict
            // upper comparison keeps 2^63 itself out. For INT, 2147483647.9 becomes 2147483647 and
            // passes.
            const double whole = std::trunc(sqlite3_value_double(in_values[0]));
            // NaN fails every comparison: Spark finds it past every integral type.
            if (!((-static_cast<double>(highest) - 1 <= whole) && (whole < static_cast<double>(highest) + 1)))
            {
                overflow();
                return;
            }
            value = static_cast<int64_t>(whole);
        }
        else if (!WholePart(TextOf(in_values[0]), value))
        {
            overflow();
            return;
        }
        // Integers and texts meet their range check here. The lower bound is written -highest - 1,
        // which does not overflow even for 64 bits; for TINYINT the range is -128 to 127.
        if ((value > highest) || (value < -highest - 1))
        {
            overflow();
            return;
        }
        sqlite3_result_int64(io_context, value);
    }
}
}

    // SQLite keeps in_mode as a plain pointer, with no destructor given, and StoreNumber reads it
    // when a value overflows, so the object must live as long as the function is registered.
    void RegisterStoreAssignment(sqlite3* io_db, const EvaluationMode* in_mode)
    {
        sqlite3_create_function(io_db, "hs2_store_number", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                const_cast<EvaluationMode*>(in_mode), &StoreAssignmentBodies::StoreNumber, nullptr, nullptr);
        sqlite3_create_function(io_db, "hs2_char_pad", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                &StoreAssignmentBodies::CharPad, nullptr, nullptr);
    }
}
}
