/*
 * Tests a tokenized statement for what Spark would not accept and throws an SqlError that carries
 * Spark's wording, SQLSTATE and place for the chosen release; a statement that passes is left
 * untouched. RefuseWhatSparkRefuses turns the tokens into a list without blanks that still knows
 * each token's offset, and its helpers match patterns on that list by index. The first check that
 * throws decides which error the client sees, so the order of the checks is part of the behaviour.
 * RefuseUpdateValueTypes is a separate entry: it recasts an UPDATE as a SELECT and lets
 * SparkResultTypes judge the types. No state is kept between calls.
 */
#include "testserver/dialect/SparkRefusals.h"

#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
using namespace SparkTokens;

namespace
{
    /// A token that is not blank, with its offset in the statement.
    const std::size_t MAX_DECIMAL_PRECISION = 38;

    // A view of one token: it owns nothing, so the token vector it was built from must outlive it
    // and must not be changed while solids are in use.
    struct Solid
    {
        const Token* m_token;
        // Byte offset from the start of the statement's text, blanks included; LineAndPos turns it
        // into the place an error names.
        std::size_t m_at;
    };

    // Drops the blanks so that patterns can be matched with fixed steps such as i + 1, whatever
    // spacing the statement has. For `DROP  TRIGGER t` with two spaces, the solids are DROP at 0,
    // TRIGGER at 6 and t at 14.
    std::vector<Solid> SolidTokens(const std::vector<Token>& in_tokens)
    {
        std::vector<Solid> solids;
        std::size_t at = 0;
        for (const Token& token : in_tokens)
        {
            if (Kind::SPACE != token.m_kind)
            {
                solids.push_back({&token, at});
            }
            // Blank tokens must add their length too, though they give no solid. Without that,
            // every later offset would fall short and the errors would name the wrong place.
            at += token.m_text.size();
        }
        return solids;
    }

    // An index past the end gives false, so callers look ahead (i + 1, i + 2) without a bounds
    // check of their own. An index of 0 less 1 wraps to a huge value and is answered false in the
    // same way.
    bool IsWordAt(const std::vector<Solid>& in_solids, std::size_t in_index, const char* in_lowerWord)
    {
        return (in_index < in_solids.size()) && IsWord(*in_solids[in_index].m_token, in_lowerWord);
    }

    // The kind is tested as well as the text, so a quoted string or name that consists of the same
    // character is not mistaken for punctuation. It has the same tolerance of indexes out of range
    // as IsWordAt.
    bool IsPunctAt(const std::vector<Solid>& in_solids, std::size_t in_index, char in_c)
    {
        return (in_index < in_solids.size()) && (Kind::OTHER == in_solids[in_index].m_token->m_kind) &&
            (std::string(1, in_c) == in_solids[in_index].m_token->m_text);
    }

    /// The whole status text Spark's Thrift server sends for an error it raised as in_exception.
    std::string Thrown(const std::string& in_class, const std::string& in_exception, const std::string& in_text)
    {
        return "org.apache.hive.service.cli.HiveSQLException: Error running query: [" + in_class + "] " + in_exception +
            ": " + in_text;
    }

    /// The precision Spark gives a number literal of digits with at most one point (a DECIMAL's:
    /// its digits less the integer part's leading zeros, at least its scale), or 0 for any other
    /// token (an exponent or a suffix makes no DECIMAL of it).
    std::size_t DecimalLiteralPrecision(const std::string& in_text)
    {
        const std::size_t point = in_text.find('.');
        // With no point, find gives npos and substr(0, npos) takes the whole text, so an integer
        // is handled as a number with an empty fraction.
        const std::string whole = in_text.substr(0, point);
        const std::string fraction = (std::string::npos == point) ? "" : in_text.substr(point + 1);
        const auto isDigits = [](const std::string& in_part) {
            return std::all_of(in_part.begin(), in_part.end(),
                               [](char in_c) { return std::isdigit(static_cast<unsigned char>(in_c)); });
        };
        // An exponent, a suffix or a second point leaves a character that is no digit in one of
        // the halves, which gives 0. A literal that begins with its point, such as `.5`, gives 0
        // as well, because its whole part is empty.
        if (whole.empty() || !isDigits(whole) || !isDigits(fraction))
        {
            return 0;
        }
        // For a whole part of zeros only, find_first_not_of gives npos; the min brings it down to
        // the length, so that the count of digits below is 0 and does not wrap.
        const std::size_t leading = std::min(whole.find_first_not_of('0'), whole.size());
        const std::size_t wholeDigits = whole.size() - leading;
        // `007.50` has one whole digit left and two of fraction, so 3. `0.001` has no whole digit
        // left and counts its scale alone, 3. A plain `0` has neither, and the max makes it 1,
        // since 0 is the answer for a token that is no DECIMAL.
        return (0 == wholeDigits) ? std::max<std::size_t>(fraction.size(), 1) : wholeDigits + fraction.size();
    }

    /// Whether Spark reads the token as a number: digits with at most one point, an exponent,
    /// then at most one of the suffixes L, S, Y, D, F and BD. Any other word that starts with a
    /// digit (`0x00FF`, `1a`) is a name to Spark.
    bool IsSparkNumber(const std::string& in_text)
    {
        std::size_t at = 0;
        std::size_t digits = 0;
        // Moves the shared position past a run of digits and returns the run's length, so each
        // caller can tell an absent run (0) from a present one.
        const auto skipDigits = [&in_text, &at]() {
            const std::size_t from = at;
            while ((at < in_text.size()) && std::isdigit(static_cast<unsigned char>(in_text[at])))
            {
                ++at;
            }
            return at - from;
        };
        digits += skipDigits();
        if ((at < in_text.size()) && ('.' == in_text[at]))
        {
            ++at;
            digits += skipDigits();
        }
        // At least one digit is needed on either side of the point: `5.` and `.5` go on, a lone
        // `.` stops here.
        if (0 == digits)
        {
            return false;
        }
        if ((at < in_text.size()) && ('e' == std::tolower(static_cast<unsigned char>(in_text[at]))))
        {
            ++at;
            if ((at < in_text.size()) && (('+' == in_text[at]) || ('-' == in_text[at])))
            {
                ++at;
            }
            // An exponent must have digits: `1e5` and `1.5e-3` pass, while `1e` and `1e+` are no
            // numbers.
            if (0 == skipDigits())
            {
                return false;
            }
        }
        // Whatever follows the digits and the exponent must be exactly one known suffix. `12BD`
        // leaves `bd` and passes; `0x00FF` stops after its first 0 and leaves `x00ff`, which
        // fails.
        const std::string suffix = LowerCase(in_text.substr(at));
        return suffix.empty() || ("l" == suffix) || ("s" == suffix) || ("y" == suffix) || ("d" == suffix) ||
            ("f" == suffix) || ("bd" == suffix);
    }

    // in_detail goes directly between the quoted token and the final point, so a caller that
    // passes one brings its own leading colon and space, as in `: missing 'TABLE'`. The place is
    // that of in_near, which need not be the token that made the caller refuse.
    [[noreturn]] void ThrowSyntaxError(const SparkStatement& in_statement, const Solid& in_near, const std::string& in_detail)
    {
        throw SqlError("42601", 0,
                       "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + in_near.m_token->m_text + "'" + in_detail +
                           ".(" + LineAndPos(in_statement.Text(), in_near.m_at) + ")");
    }

    // The place is inside the message and points at the type's name, so callers pass the type's
    // own solid and not the column's or the AS before it.
    [[noreturn]] void ThrowUnsupportedType(const SparkStatement& in_statement, const Solid& in_type)
    {
        throw SqlError("0A000", 0,
                       Thrown("UNSUPPORTED_DATATYPE", "org.apache.spark.sql.catalyst.parser.ParseException",
                              "\n[UNSUPPORTED_DATATYPE] Unsupported data type \"" + in_type.m_token->m_text + "\".(" +
                                  LineAndPos(in_statement.Text(), in_type.m_at) + ")"));
    }

    /// The table name from in_index on ("a.b" or "b"), each part as written without back quotes.
    std::vector<std::string> TableName(const std::vector<Solid>& in_solids, std::size_t in_index)
    {
        std::vector<std::string> parts;
        // A step of 2 goes from one part over the dot to the next. The result is empty when no
        // name stands at in_index. Callers rely on a name of n parts taking 2n - 1 solids (`a.b`
        // takes 3) to find what comes after it.
        for (std::size_t i = in_index; i < in_solids.size(); i += 2)
        {
            const Token& token = *in_solids[i].m_token;
            if ((Kind::WORD != token.m_kind) && (Kind::NAME != token.m_kind))
            {
                break;
            }
            parts.push_back(NameText(token));
            if (!IsPunctAt(in_solids, i + 1, '.'))
            {
                break;
            }
        }
        return parts;
    }

    /// A table's name as Spark's refusals write it: catalog, schema and name, back-quoted.
    std::string QualifiedName(std::vector<std::string> in_parts, const std::string& in_schema)
    {
        // The schema has to be added before the catalog, as each test looks at the count the step
        // before has left. With the schema `default`, `t` grows to two parts and then three,
        // giving `spark_catalog`.`default`.`t`; a name of three parts passes through as it is.
        if (1 == in_parts.size())
        {
            in_parts.insert(in_parts.begin(), in_schema);
        }
        if (2 == in_parts.size())
        {
            in_parts.insert(in_parts.begin(), "spark_catalog");
        }
        std::string name;
        for (const std::string& part : in_parts)
        {
            name += (name.empty() ? "" : ".") + BackQuoted(part);
        }
        return name;
    }

    /// A name's parts as Spark's errors write a name as written: back-quoted, joined by dots.
    std::string WrittenName(const std::vector<std::string>& in_parts)
    {
        std::string name;
        for (const std::string& part : in_parts)
        {
            name += (name.empty() ? "" : ".") + BackQuoted(part);
        }
        return name;
    }

    // The name is shown with the parts the user wrote; neither the schema nor the catalog is
    // filled in, unlike in the refusals that use QualifiedName.
    [[noreturn]] void ThrowTableNotFound(const std::vector<std::string>& in_parts)
    {
        throw SqlError("42P01", 0,
                       Thrown("TABLE_OR_VIEW_NOT_FOUND", "org.apache.spark.sql.AnalysisException",
                              "[TABLE_OR_VIEW_NOT_FOUND] The table or view " + WrittenName(in_parts) +
                                  " cannot be found. Verify the spelling and correctness of the schema and catalog.\n"
                                  "If you did not qualify the name with a schema, verify the current_schema() output, or "
                                  "qualify the name with the correct schema and catalog.\n"
                                  "To tolerate the error on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS."));
    }

    /// The columns of the table in_parts names, as in_relations reads them; an unqualified name
    /// not found as written is looked for in in_schema.
    std::optional<std::vector<RelationColumn>> TableColumns(const std::vector<std::string>& in_parts,
                                                            const std::string& in_schema, const RelationProbe& in_relations)
    {
        // The name as written is tried first, so a relation found under its bare name wins over
        // one of the same name in in_schema. The probe is called without a test here; the callers
        // first check that it is set.
        std::optional<std::vector<RelationColumn>> columns = in_relations(WrittenName(in_parts));
        if (!columns && (1 == in_parts.size()))
        {
            columns = in_relations(WrittenName({in_schema, in_parts[0]}));
        }
        return columns;
    }

    /// The column list of CREATE INDEX ... ON name (...), which Spark's grammar reads as names
    /// (each with OPTIONS (...), if any); anything else, such as `c DESC`, is Hive's CREATE INDEX,
    /// which Spark's parser refuses as an operation it does not allow.
    void RefuseIndexColumns(const SparkStatement& in_statement, const std::vector<Solid>& in_solids, std::size_t in_name,
                            SparkRelease in_release)
    {
        // Goes to the list's opening parenthesis. If there is none, the loop over the columns
        // never runs and the method returns without a refusal, leaving the statement to the
        // caller's next checks.
        std::size_t i = in_name;
        while ((i < in_solids.size()) && !IsPunctAt(in_solids, i, '('))
        {
            ++i;
        }
        bool isNames = true;
        // Each round takes one column name and, if present, its OPTIONS and the comma after it.
        // `(a, b)` goes round twice and ends at the closing parenthesis with isNames still true.
        // In `(c DESC)` the name is followed by neither a comma nor a parenthesis, so isNames
        // turns false and the loop ends.
        for (++i; isNames && (i < in_solids.size()) && !IsPunctAt(in_solids, i, ')');)
        {
            const std::size_t parts = TableName(in_solids, i).size();
            isNames = (0 != parts);
            i += 2 * parts - 1;
            if (isNames && IsWordAt(in_solids, i, "options") && IsPunctAt(in_solids, i + 1, '('))
            {
                // OPTIONS is skipped up to the first closing parenthesis; its content is not
                // looked at.
                for (i += 2; (i < in_solids.size()) && !IsPunctAt(in_solids, i, ')'); ++i)
                {
                }
                ++i;
            }
            isNames = isNames && (IsPunctAt(in_solids, i, ',') || IsPunctAt(in_solids, i, ')'));
            i += IsPunctAt(in_solids, i, ',') ? 1 : 0;
        }
        if (isNames)
        {
            return;
        }
        const std::string& sql = in_statement.Text();
        if (SparkRelease::SPARK_3_5 == in_release)
        {
            // A legacy error: without a SQLSTATE.
            throw SqlError("", 0,
                           Thrown("_LEGACY_ERROR_TEMP_0035", "org.apache.spark.sql.catalyst.parser.ParseException",
                                  "\nOperation not allowed: CREATE INDEX.(line 1, pos 0)\n\n== SQL ==\n" + sql + "\n^^^\n"));
        }
        // The context runs from 0 over the statement's whole length, so where the release's text
        // marks a context, the entire statement is underlined.
        throw SqlError("42601", 0,
                       ParseExceptionText(in_release, "INVALID_STATEMENT_OR_CLAUSE", "42601",
                                          "The statement or clause: CREATE INDEX is not valid.", sql, 0, 0, sql.size()));
    }

    /// The columns of an UPDATE's condition from in_from, each given to in_check with its solid's
    /// index: the names that are no keyword, call, type or subquery's, bare or qualified by the
    /// table's name or in_alias. A form whose words are not all names (an interval, EXTRACT, TRIM)
    /// stops the reading.
    template <typename CHECK>
    void RefuseUnknownConditionColumn(const std::vector<Solid>& in_solids, std::size_t in_from, const std::string& in_table,
                                      const std::string& in_alias, const CHECK& in_check)
    {
        static const char* const KEYWORDS[] = {
            "and",  "or",       "not",  "is",   "null",   "true",   "false",  "in",           "like",
            "ilike", "rlike",   "regexp", "between", "escape", "case", "when", "then",    "else",
            "end",  "exists",   "distinct", "from", "div", "unknown", "any",  "some",         "all",
            "current_date", "current_timestamp", "current_user"};
        // Works by elimination: what is left after the subqueries, calls, keywords, literals and
        // cast types have been skipped is taken for a column and given to in_check, which throws
        // if it does not know the name. A name wrongly left in would therefore refuse a valid
        // UPDATE, so a new word of the grammar belongs in one of the lists below.
        for (std::size_t i = in_from; i < in_solids.size(); ++i)
        {
            const Token& token = *in_solids[i].m_token;
            const bool isOpen = IsPunctAt(in_solids, i, '(');
            if (isOpen && (IsWordAt(in_solids, i + 1, "select") || IsWordAt(in_solids, i + 1, "with")))
            {
                // A subquery reads its own tables.
                for (int depth = 0; i < in_solids.size(); ++i)
                {
                    // Counts from the subquery's own opening parenthesis, so depth is 0 again at
                    // the one that matches it. The outer loop then goes on behind the subquery,
                    // and later columns are still checked.
                    depth += IsPunctAt(in_solids, i, '(') ? 1 : (IsPunctAt(in_solids, i, ')') ? -1 : 0);
                    if (0 == depth)
                    {
                        break;
                    }
                }
                continue;
            }
            const bool isName = (Kind::WORD == token.m_kind) || (Kind::NAME == token.m_kind);
            // A name after a dot is the tail of something already read, and a name before a
            // parenthesis is a function. The look at i - 1 finds the WHERE on the first round, as
            // the caller starts one solid behind it.
            if (!isName || IsPunctAt(in_solids, i - 1, '.') || IsPunctAt(in_solids, i + 1, '('))
            {
                continue;
            }
            const std::string word = LowerCase(token.m_text);
            // Only bare words can be keywords. A quoted name goes straight on to the column check,
            // so a column that is really named `end` is still looked up.
            if (Kind::WORD == token.m_kind)
            {
                static const char* const UNREAD[] = {"interval", "select",   "extract", "trim",
                                                     "position", "substring", "overlay", "struct"};
                // Leaving here gives up the rest of the condition and not just this word. In `a >
                // INTERVAL 1 DAY AND b = 2`, a has been checked, but DAY is not mistaken for a
                // column and b is not looked up.
                if (std::any_of(std::begin(UNREAD), std::end(UNREAD), [&](const char* in_u) { return word == in_u; }))
                {
                    return;
                }
                // DATE, TIMESTAMP and X count as the head of a literal only when a string follows,
                // as in `DATE '2024-01-01'`. Without the string they may be columns of that name
                // and are checked.
                const bool isLiteralHead = (("date" == word) || ("timestamp" == word) || ("x" == word)) &&
                                           (i + 1 < in_solids.size()) && (Kind::STRING == in_solids[i + 1].m_token->m_kind);
                if ("as" == word)
                {
                    ++i; // a cast's type
                    continue;
                }
                if (isLiteralHead ||
                    std::any_of(std::begin(KEYWORDS), std::end(KEYWORDS), [&](const char* in_k) { return word == in_k; }))
                {
                    continue;
                }
            }
            const std::vector<std::string> parts = TableName(in_solids, i);
            // Moves to the last part of the name, so that the loop's own step leaves it. For `t.a`
            // with t at index 9, i becomes 11, and the call below takes the 2 off again to report
            // index 9, where the error is to be placed.
            i += 2 * (parts.size() - 1);
            const std::string qualifier = (2 == parts.size()) ? LowerCase(parts[0]) : std::string();
            // Only a bare name, or one qualified by this table or its alias, can be judged by the
            // table's columns; other names are passed over. in_alias is compared as it is, so the
            // caller must give it in lower case.
            if ((1 == parts.size()) || ((2 == parts.size()) && ((qualifier == LowerCase(in_table)) || (qualifier == in_alias))))
            {
                in_check(i - 2 * (parts.size() - 1), parts);
            }
        }
    }

    /// UPDATE name [[AS] alias] SET target = value, ... [WHERE condition]: Spark resolves the
    /// table, the SET's targets and the condition's columns before it looks at the table's kind. A
    /// column the table lacks is 42703, with the table's first five columns offered, qualified as
    /// the column is.
    void RefuseUnknownUpdateColumn(const SparkStatement& in_statement, const std::vector<Solid>& in_solids,
                                   const std::string& in_schema, bool in_isRowLevelDml, SparkRelease in_release,
                                   const RelationProbe& in_relations)
    {
        const std::vector<std::string> table = TableName(in_solids, 1);
        // Without a probe the columns cannot be known, so nothing is refused here and the caller's
        // later checks decide.
        if (table.empty() || !in_relations)
        {
            return;
        }
        const std::optional<std::vector<RelationColumn>> columns = TableColumns(table, in_schema, in_relations);
        if (!columns)
        {
            // A table that takes UPDATE goes to SQLite, which says the same.
            if (!in_isRowLevelDml)
            {
                ThrowTableNotFound(table);
            }
            return;
        }
        // The name's parts and dots, then an alias, if any.
        std::size_t set = 2 * table.size();
        // The search starts behind the name, so a table or schema called `set` is not taken for
        // the keyword. In `UPDATE s.t x SET`, the name has two parts and fills 1 to 3, the search
        // starts at 4 and finds SET at 5.
        while ((set < in_solids.size()) && !IsWordAt(in_solids, set, "set"))
        {
            ++set;
        }
        // The alias is the solid just before SET, which is right with and without AS. If SET
        // follows the name at once there is no alias, and the empty string matches no qualifier.
        const std::string alias = (set > 2 * table.size()) ? LowerCase(NameText(*in_solids[set - 1].m_token)) : std::string();
        // The column named at in_at (qualified or not), refused unless the table has it.
        const auto check = [&](std::size_t in_at, std::vector<std::string> in_target) {
            // The target is taken by value because its last part is split off below: what remains
            // is the qualifier, which is put before the column and before each suggestion. For
            // `x.nope` on a table with id and name, the text names `x`.`nope` and offers `x`.`id`,
            // `x`.`name`.
            const std::string written = in_target.back();
            const std::string column = LowerCase(written);
            const bool isKnown = std::any_of(columns->begin(), columns->end(), [&column](const RelationColumn& in_c) {
                return LowerCase(in_c.m_name) == column;
            });
            if (isKnown)
            {
                return;
            }
            in_target.pop_back();
            const std::string prefix = in_target.empty() ? std::string() : WrittenName(in_target) + ".";
            std::string suggestions;
            for (std::size_t c = 0; (c < columns->size()) && (c < 5); ++c)
            {
                suggestions += (c ? ", " : "") + prefix + BackQuoted((*columns)[c].m_name);
            }
            std::string place = LineAndPos(in_statement.Text(), in_solids[in_at].m_at);
            place.erase(place.find(','), 1);
            const bool isSpark35 = (SparkRelease::SPARK_3_5 == in_release);
            throw SqlError("42703", 0,
                           Thrown("UNRESOLVED_COLUMN.WITH_SUGGESTION", "org.apache.spark.sql.AnalysisException",
                                  std::string("[UNRESOLVED_COLUMN.WITH_SUGGESTION] A column") +
                                      (isSpark35 ? "" : ", variable,") + " or function parameter with name " + prefix +
                                      BackQuoted(written) +
                                      " cannot be resolved. Did you mean one of the following? [" + suggestions + "]." +
                                      (isSpark35 ? "" : " SQLSTATE: 42703") + "; " + place + ";"));
        };
        int depth = 0;
        bool isTargetStart = true;
        for (std::size_t i = set + 1; i < in_solids.size(); ++i)
        {
            // Depth keeps commas and WHEREs inside calls and subqueries apart from the statement's
            // own. In `SET a = f(b, c), d = 1` the comma between b and c is at depth 1, so c is
            // not read as a target, but d is.
            if (IsPunctAt(in_solids, i, '(') || IsPunctAt(in_solids, i, ')'))
            {
                depth += IsPunctAt(in_solids, i, '(') ? 1 : -1;
                continue;
            }
            if (0 != depth)
            {
                continue;
            }
            if (IsWordAt(in_solids, i, "where"))
            {
                // The condition is read after all targets, so an unknown target is reported before
                // an unknown column of the condition, whatever else is wrong. The same check
                // serves both.
                RefuseUnknownConditionColumn(in_solids, i + 1, table.back(), alias, check);
                return;
            }
            if (IsPunctAt(in_solids, i, ','))
            {
                isTargetStart = true;
                continue;
            }
            // Between a target and the next comma lie the equals sign and the value. They are
            // skipped, so columns used in a value are not looked up here.
            if (!isTargetStart)
            {
                continue;
            }
            isTargetStart = false;
            // target or qualifier.target
            const std::vector<std::string> target = TableName(in_solids, i);
            if (!target.empty())
            {
                check(i, target);
            }
        }
    }

    /// The whole status text Spark 4 sends for a constraint of a table of files (CONSTRAINT).
    std::string ConstraintRefusal(const std::string& in_table)
    {
        return "[UNSUPPORTED_FEATURE.TABLE_OPERATION] The feature is not supported: Table " + in_table +
            " does not support CONSTRAINT. Please check the current catalog and namespace to make sure the qualified "
            "table name is expected, and also check the catalog implementation which is configured by "
            "\"spark.sql.catalog\". SQLSTATE: 0A000";
    }

    /// The column list of CREATE TABLE name (...): constraints and the type TEXT. Spark 3.5's
    /// parser fails on a constraint before any type is checked; Spark 4's reads constraints, fails
    /// on TEXT first, then refuses a constraint of a table of files (in_table, back-quoted).
    void RefuseColumnList(const SparkStatement& in_statement, const std::vector<Solid>& in_solids, std::size_t in_open,
                          SparkRelease in_release, const std::string& in_table)
    {
        const bool isSpark35 = (SparkRelease::SPARK_3_5 == in_release);
        // in_open must be the index of the list's opening parenthesis: depth is 1 inside the list,
        // 2 and more inside something like `DECIMAL(10, 2)`, whose comma thus starts no new
        // column.
        int depth = 0;
        bool isColumnStart = true;
        // TEXT and the constraints are only noted while reading, and refused after the loop, so
        // that TEXT wins wherever it stands. For `(id INT PRIMARY KEY, name TEXT)`, 3.5 throws at
        // PRIMARY within the loop, while a later release gets to the end and reports TEXT.
        const Solid* text = nullptr;
        bool hasConstraint = false;
        for (std::size_t i = in_open; i < in_solids.size(); ++i)
        {
            const Solid& solid = in_solids[i];
            if (IsPunctAt(in_solids, i, '('))
            {
                ++depth;
                isColumnStart = (1 == depth);
                continue;
            }
            if (IsPunctAt(in_solids, i, ')'))
            {
                if (0 == --depth)
                {
                    break;
                }
                continue;
            }
            if (1 != depth)
            {
                continue;
            }
            if (IsPunctAt(in_solids, i, ','))
            {
                isColumnStart = true;
                continue;
            }
            if (isColumnStart)
            {
                // Spark 3.5 reads a leading PRIMARY or UNIQUE as a column's name, then fails on what follows.
                isColumnStart = false;
                // For `PRIMARY KEY (a)` the 3.5 error is placed at the solid behind the
                // parenthesis, here a, hence the test that index i + 3 exists.
                if (IsWord(*solid.m_token, "primary") && IsWordAt(in_solids, i + 1, "key") && IsPunctAt(in_solids, i + 2, '(') &&
                    (i + 3 < in_solids.size()))
                {
                    if (isSpark35)
                    {
                        ThrowSyntaxError(in_statement, in_solids[i + 3], "");
                    }
                    hasConstraint = true;
                    continue;
                }
                if (IsWord(*solid.m_token, "unique") && (i + 1 < in_solids.size()))
                {
                    if (isSpark35)
                    {
                        ThrowSyntaxError(in_statement, in_solids[i + 1], "");
                    }
                    hasConstraint = true;
                    continue;
                }
                // The type is the solid after the column's name, so a column that is itself called
                // text does not count. The first TEXT is kept, as that is the one the error names.
                if (IsWordAt(in_solids, i + 1, "text") && (nullptr == text))
                {
                    text = &in_solids[i + 1];
                }
                continue;
            }
            // A constraint behind a column's type, as in `id INT PRIMARY KEY`. Here the 3.5 error
            // is placed at the constraint's own word, not at what follows it as for a constraint
            // that starts an item.
            if (IsWord(*solid.m_token, "primary") || IsWord(*solid.m_token, "unique"))
            {
                if (isSpark35)
                {
                    ThrowSyntaxError(in_statement, solid, IsWord(*solid.m_token, "unique") ? ": extra input 'UNIQUE'" : "");
                }
                hasConstraint = true;
            }
        }
        if (nullptr != text)
        {
            ThrowUnsupportedType(in_statement, *text);
        }
        if (hasConstraint)
        {
            throw SqlError("0A000", 0,
                           Thrown("UNSUPPORTED_FEATURE.TABLE_OPERATION", "org.apache.spark.sql.AnalysisException",
                                  ConstraintRefusal(in_table)));
        }
    }
}

std::string LineAndPos(const std::string& in_sql, std::size_t in_at)
{
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; (i < in_at) && (i < in_sql.size()); ++i)
    {
        if ('\n' == in_sql[i])
        {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", pos " + std::to_string(in_at - lineStart);
}

// Builds one of two layouts. With a context on SPARK_4_3, the marked stretch is underlined below
// the statement; otherwise the text gives the line and position and puts a mark under the
// offending line. in_at serves only the second layout and the context only the first, so callers
// pass both.
std::string ParseExceptionText(SparkRelease in_release, const std::string& in_class, const std::string& in_state,
                               const std::string& in_text, const std::string& in_sql, std::size_t in_at,
                               std::size_t in_contextFrom, std::size_t in_contextLength)
{
    std::string text = Thrown(in_class, "org.apache.spark.sql.catalyst.parser.ParseException",
                              "\n[" + in_class + "] " + in_text);
    // A length of 0 means that there is no context and leads to the other layout, even on
    // SPARK_4_3. A context from 24 of length 20 gives `position 25`, then 24 spaces and 20 carets.
    if ((SparkRelease::SPARK_4_3 == in_release) && (0 < in_contextLength))
    {
        return text + " SQLSTATE: " + in_state + "\n== SQL (line 1, position " + std::to_string(in_contextFrom + 1) +
               ") ==\n" + in_sql + "\n" + std::string(in_contextFrom, ' ') + std::string(in_contextLength, '^') + "\n";
    }
    text += ((SparkRelease::SPARK_4_3 == in_release) ? " SQLSTATE: " + in_state + " (" : std::string("(")) +
            LineAndPos(in_sql, in_at) + ")\n\n== SQL ==\n";
    // The statement's lines, the mark under the place after its line.
    const std::size_t lineStart = (0 == in_at) ? 0 : in_sql.rfind('\n', in_at - 1) + 1;
    // A statement whose marked line is its last has no further line break, so the end of the text
    // takes its place.
    std::size_t lineEnd = in_sql.find('\n', in_at);
    lineEnd = (std::string::npos == lineEnd) ? in_sql.size() : lineEnd;
    // For `SELECT a` and `FROM t` on two lines, with in_at at the t (offset 14), the second line
    // starts at 9. Both lines are written, then five dashes and the carets, so that the mark
    // stands under the t.
    text += in_sql.substr(0, lineEnd) + "\n" + std::string(in_at - lineStart, '-') + "^^^\n";
    // Lines behind the marked one come after the mark; the + 1 leaves out the line break already
    // written. With nothing behind it, no empty line is added.
    if (lineEnd < in_sql.size())
    {
        text += in_sql.substr(lineEnd + 1) + "\n";
    }
    return text;
}

namespace
{
    /// "line L pos P", as an analysis error places its expression.
    std::string AnalysisPlace(const std::string& in_sql, std::size_t in_at)
    {
        std::string place = LineAndPos(in_sql, in_at);
        place.erase(place.find(','), 1);
        return place;
    }

    /// The characters of a quoted literal, a backslash escape one of them.
    std::size_t LiteralLength(const std::string& in_literal)
    {
        // A raw literal has its r before the quote, so the content starts at 2 instead of 1, and a
        // backslash in it is an ordinary character. The literal must not be empty, as its first
        // byte is read at once.
        const bool isRaw = ('r' == in_literal[0]) || ('R' == in_literal[0]);
        const std::size_t first = isRaw ? 2 : 1;
        std::size_t count = 0;
        // Stops one short of the end to leave out the closing quote, so `''` counts 0 and `'ab'`
        // counts 2.
        for (std::size_t i = first; i + 1 < in_literal.size(); ++i)
        {
            const unsigned char c = static_cast<unsigned char>(in_literal[i]);
            i += (!isRaw && ('\\' == c)) ? 1 : 0;
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
            // letter stored in two bytes counts once. An escape counts through its backslash, and
            // the line above has already moved past the character it escapes.
            count += (0x80 != (c & 0xC0)) ? 1 : 0;
        }
        return count;
    }

    // The place is that of the function's name, not of the argument that made the caller refuse.
    // The wording differs by release: `function` on 3.5, `routine` and a closing SQLSTATE
    // otherwise.
    [[noreturn]] void ThrowUnknownFunction(const SparkStatement& in_statement, const Solid& in_name, SparkRelease in_release)
    {
        const bool is35 = SparkRelease::SPARK_3_5 == in_release;
        throw SqlError("42883", 0,
                       Thrown("UNRESOLVED_ROUTINE", "org.apache.spark.sql.AnalysisException",
                              std::string("[UNRESOLVED_ROUTINE] Cannot resolve ") + (is35 ? "function " : "routine ") +
                                  BackQuoted(in_name.m_token->m_text) +
                                  " on search path [`system`.`builtin`, `system`.`session`, `spark_catalog`.`default`]." +
                                  (is35 ? "" : " SQLSTATE: 42883") + "; " +
                                  AnalysisPlace(in_statement.Text(), in_name.m_at)));
    }

    /// What Spark's parser and analyser refuse before they look at the statement's table, where
    /// SQLite would run it: LIKE's ESCAPE of other than one character (INVALID_ESC) or NULL,
    /// `LIMIT offset, count`, the types WCHAR and WVARCHAR, a column as RAND's seed, and calls
    /// Spark does not know that SQLite reads otherwise: INSERT(...) in an expression,
    /// TIMESTAMPADD and TIMESTAMPDIFF with an ODBC unit (SQL_TSI_...); first and last whose
    /// second argument is no boolean literal.
    void RefuseSparkReadings(const SparkStatement& in_statement, const std::vector<Solid>& in_solids, SparkRelease in_release)
    {
        const std::string& sql = in_statement.Text();
        const bool is35 = SparkRelease::SPARK_3_5 == in_release;
        // Spark's grammar has no braces: its parser stops at one first.
        if (std::any_of(in_solids.begin(), in_solids.end(),
                        [](const Solid& in_s) { return ("{" == in_s.m_token->m_text) || ("}" == in_s.m_token->m_text); }))
        {
            return;
        }
        // One pass tests every pattern at each solid, so of two offences the one further to the
        // left is normally reported.
        for (std::size_t i = 0; i < in_solids.size(); ++i)
        {
            const Token& token = *in_solids[i].m_token;
            const bool isEscape = IsWord(token, "escape") && (i + 1 < in_solids.size());
            if (isEscape && IsWordAt(in_solids, i + 1, "null"))
            {
                ThrowSyntaxError(in_statement, in_solids[i + 1], "");
            }
            // The string's length is counted in characters after unescaping, so `'\\'`, two
            // characters between the quotes, is a valid escape of one.
            if (isEscape && (Kind::STRING == in_solids[i + 1].m_token->m_kind) &&
                (1 != LiteralLength(in_solids[i + 1].m_token->m_text)))
            {
                // Placed at LIKE (NOT LIKE), marked to the escape's end.
                std::size_t like = i;
                // Walks back to the nearest LIKE and ends at index 0 if there is none, so `like`
                // stays a valid index.
                while ((0 < like) && !IsWordAt(in_solids, like, "like"))
                {
                    --like;
                }
                const std::size_t from = in_solids[like].m_at;
                // For `SELECT * FROM t WHERE a LIKE 'x' ESCAPE 'ab'`, LIKE is at 24 and the escape
                // string ends at 44, so the mark covers 20 bytes from 24 on.
                const std::size_t to = in_solids[i + 1].m_at + in_solids[i + 1].m_token->m_text.size();
                const std::string state = is35 ? "42000" : "42604";
                throw SqlError(state, 0,
                               ParseExceptionText(in_release, "INVALID_ESC", state,
                                                  "Found an invalid escape string: " + in_solids[i + 1].m_token->m_text +
                                                      ". The escape string must contain only one character.",
                                                  sql, from, from, to - from));
            }
            // Only the form with the comma is refused, and at the comma: `LIMIT 5, 10` throws,
            // `LIMIT 10 OFFSET 5` passes.
            if (IsWord(token, "limit") && (i + 2 < in_solids.size()) &&
                (Kind::OTHER == in_solids[i + 1].m_token->m_kind) &&
                std::isdigit(static_cast<unsigned char>(in_solids[i + 1].m_token->m_text[0])) && IsPunctAt(in_solids, i + 2, ','))
            {
                ThrowSyntaxError(in_statement, in_solids[i + 2], "");
            }
            // The word before must be AS, as in a cast, so a column named wchar is left alone when
            // it is merely used. The test for 0 < i comes first because of the look back.
            if ((IsWord(token, "wchar") || IsWord(token, "wvarchar")) && (0 < i) && IsWordAt(in_solids, i - 1, "as"))
            {
                std::string type = token.m_text;
                // The length belongs to the type's name in the message: `CAST(a AS WCHAR(10))`
                // reports `WCHAR(10)` and marks 9 characters.
                if (IsPunctAt(in_solids, i + 1, '(') && IsPunctAt(in_solids, i + 3, ')'))
                {
                    type += "(" + in_solids[i + 2].m_token->m_text + ")";
                }
                throw SqlError("0A000", 0,
                               ParseExceptionText(in_release, "UNSUPPORTED_DATATYPE", "0A000",
                                                  "Unsupported data type \"" + type + "\".", sql, in_solids[i].m_at,
                                                  in_solids[i].m_at, type.size()));
            }
            // All that follows concerns calls, so a name without a parenthesis behind it is done
            // here. Checks that need no parenthesis have to stand above this line.
            if (!IsPunctAt(in_solids, i + 1, '('))
            {
                continue;
            }
            const bool isNameSeed = (i + 3 < in_solids.size()) && ((Kind::WORD == in_solids[i + 2].m_token->m_kind) ||
                                                                   (Kind::NAME == in_solids[i + 2].m_token->m_kind));
            // The argument must be a single name with the closing parenthesis right behind it.
            // `rand(a)` is refused; `rand(5)` is not, as a number is neither a WORD nor a NAME,
            // and `rand(null)` is let through by name.
            if (IsWord(token, "rand") && isNameSeed && !IsWordAt(in_solids, i + 2, "null") && IsPunctAt(in_solids, i + 3, ')'))
            {
                // A column is no constant seed.
                const std::string seed = in_solids[i + 2].m_token->m_text;
                throw SqlError(is35 ? "42000" : "42K08", 0,
                               Thrown("SEED_EXPRESSION_IS_UNFOLDABLE", "org.apache.spark.sql.AnalysisException",
                                      "[SEED_EXPRESSION_IS_UNFOLDABLE] The seed expression \"" + seed +
                                          "\" of the expression \"rand(" + seed + ")\" must be foldable." +
                                          (is35 ? "" : " SQLSTATE: 42K08") + "; " +
                                          AnalysisPlace(sql, in_solids[i].m_at) + ";"));
            }
            // rfind with position 0 can match only at the start, so this tests for the prefix
            // without searching the rest of the word.
            const bool isOdbcUnit = (i + 2 < in_solids.size()) && (Kind::WORD == in_solids[i + 2].m_token->m_kind) &&
                                    (0 == LowerCase(in_solids[i + 2].m_token->m_text).rfind("sql_tsi_", 0));
            if ((IsWord(token, "timestampadd") || IsWord(token, "timestampdiff")) && isOdbcUnit)
            {
                ThrowUnknownFunction(in_statement, in_solids[i], in_release);
            }
            if (IsWord(token, "insert") && (0 < i))
            {
                ThrowUnknownFunction(in_statement, in_solids[i], in_release);
            }
            if (IsWord(token, "first") || IsWord(token, "last"))
            {
                // first(x, ignoreNulls): the second argument a boolean literal.
                std::size_t comma = 0;
                // Only commas at depth 1 separate the call's own arguments; those of a nested call
                // such as `first(f(a, b))` are at depth 2 and do not count. For comma and close, 0
                // means not found, which no real index can be, as the search begins behind the
                // function's name.
                std::size_t commas = 0;
                std::size_t close = 0;
                int depth = 0;
                for (std::size_t k = i + 1; (k < in_solids.size()) && (0 == close); ++k)
                {
                    depth += IsPunctAt(in_solids, k, '(') ? 1 : (IsPunctAt(in_solids, k, ')') ? -1 : 0);
                    const bool isComma = (1 == depth) && IsPunctAt(in_solids, k, ',');
                    comma = (isComma && (0 == comma)) ? k : comma;
                    commas += isComma ? 1 : 0;
                    close = (0 == depth) ? k : 0;
                }
                // A lone literal lies exactly between the comma and the parenthesis: in `first(a,
                // true)` they are 2 apart. `first(a, b = 1)` has more between them and `first(a,
                // 1)` has no boolean there, so both are refused.
                const bool isBoolean = (comma + 2 == close) &&
                                       (IsWordAt(in_solids, comma + 1, "true") || IsWordAt(in_solids, comma + 1, "false"));
                if ((1 == commas) && (0 != close) && !isBoolean)
                {
                    throw SqlError("42000", 0,
                                   Thrown("_LEGACY_ERROR_TEMP_1210", "org.apache.spark.sql.AnalysisException",
                                          "The second argument in " + LowerCase(token.m_text) +
                                              " should be a boolean literal.; " + AnalysisPlace(sql, in_solids[i].m_at)));
                }
            }
        }
    }
}

// Checks the types of an UPDATE by asking about a SELECT. `UPDATE t x SET a = b + 1 WHERE c = 2`
// is turned into a query of `b + 1` and `(c = 2)` from `t x`, which SparkResultTypes works
// through. It uses the raw tokens, blanks included, so that the pieces can be copied as written.
void RefuseUpdateValueTypes(const SparkStatement& in_statement, const ColumnTypeProbe& in_probe,
                            const RelationProbe& in_relations, SparkRelease in_release, bool in_isAnsi)
{
    const std::vector<Token>& tokens = in_statement.Tokens();
    const std::size_t update = NextSolid(tokens, 0, tokens.size());
    // The check applies in ANSI mode alone, and it needs the probe both to find the table and to
    // type the query. Anything that is no UPDATE returns here.
    if (!in_isAnsi || !in_relations || (update >= tokens.size()) || !IsWord(tokens[update], "update"))
    {
        return;
    }
    // UPDATE name [[AS] alias] SET target = value, ... [WHERE condition]
    std::size_t set = std::string::npos;
    std::size_t where = tokens.size();
    std::vector<std::size_t> values;
    int depth = 0;
    bool isTarget = false;
    for (std::size_t i = update + 1; i < tokens.size(); ++i)
    {
        // Counting parentheses first means that SET, WHERE, commas and equals signs inside a
        // subquery or a call are never taken for the statement's own.
        depth += IsPunct(tokens, i, '(') ? 1 : (IsPunct(tokens, i, ')') ? -1 : 0);
        if (0 != depth)
        {
            continue;
        }
        if ((std::string::npos == set) && IsWord(tokens[i], "set"))
        {
            set = i;
            isTarget = true;
        }
        else if ((std::string::npos != set) && IsWord(tokens[i], "where"))
        {
            where = i;
            break;
        }
        else if ((std::string::npos != set) && isTarget && IsPunct(tokens, i, '='))
        {
            // Stores where the value begins. Clearing isTarget makes only the first equals sign
            // after a target an assignment: in `SET a = b = c` the second belongs to the value,
            // which is the comparison `b = c`.
            values.push_back(i + 1);
            isTarget = false;
        }
        else if ((std::string::npos != set) && IsPunct(tokens, i, ','))
        {
            isTarget = true;
        }
    }
    if ((std::string::npos == set) || values.empty())
    {
        return;
    }
    // The table's name, its parts and dots; an alias may follow.
    std::string name;
    std::size_t at = NextSolid(tokens, update + 1, set);
    // Expects a part and a dot in turn and stops at the first token that does not fit, so in `s.t
    // AS x` the name ends as `s.t` because AS stands where a dot would have to. Quotes are kept,
    // as the name is passed on as written.
    for (bool isPart = true; at < set; isPart = !isPart, at = NextSolid(tokens, at + 1, set))
    {
        const bool isName = (Kind::WORD == tokens[at].m_kind) || (Kind::NAME == tokens[at].m_kind);
        if (isPart ? !isName : !IsPunct(tokens, at, '.'))
        {
            break;
        }
        name += tokens[at].m_text;
    }
    // A table that the probe does not know is no matter of types; returning leaves the error to
    // whatever handles the missing table.
    if (name.empty() || !in_relations(name))
    {
        return;
    }
    TokenWriter query;
    query.Write("SELECT ");
    for (std::size_t v = 0; v < values.size(); ++v)
    {
        query.Write((0 == v) ? "" : ", ");
        depth = 0;
        for (std::size_t i = values[v]; i < where; ++i)
        {
            depth += IsPunct(tokens, i, '(') ? 1 : (IsPunct(tokens, i, ')') ? -1 : 0);
            // A value ends at the next comma outside parentheses, or at the WHERE for the last
            // one, so `f(b, c)` stays whole.
            if ((0 == depth) && IsPunct(tokens, i, ','))
            {
                break;
            }
            query.Add(tokens[i]);
        }
    }
    if (where < tokens.size())
    {
        // The condition is one more column, in parentheses so that it stays a single expression.
        // The line break before the closing one keeps a `--` comment at the condition's end from
        // swallowing it.
        query.Write(", (");
        for (std::size_t i = where + 1; i < tokens.size(); ++i)
        {
            query.Add(tokens[i]);
        }
        query.Write("\n)");
    }
    query.Write(" FROM ");
    // Copies everything between UPDATE and SET, alias included, so that values and conditions
    // qualified by the alias still resolve in the SELECT.
    for (std::size_t i = update + 1; i < set; ++i)
    {
        query.Add(tokens[i]);
    }
    // The result is dropped: the call is made for the errors it may throw, and a statement whose
    // types pass simply returns.
    SparkResultTypes(SparkStatement(query.Take()), in_probe, in_relations, in_release, in_isAnsi);
}

// Runs the checks in a fixed order and returns normally if none throws: first what the statement's
// opening words decide, then Spark's different readings, an UPDATE's columns, the table's kind,
// and last the literals, empty IN lists, types and aliases. Moving a check changes the error for
// statements with more than one offence.
void RefuseWhatSparkRefuses(const SparkStatement& in_statement, const std::string& in_schema, bool in_isRowLevelDml,
                            SparkRelease in_release, const RelationProbe& in_relations)
{
    const std::vector<Solid> solids = SolidTokens(in_statement.Tokens());
    if (solids.empty())
    {
        return;
    }
    if (IsWordAt(solids, 0, "create"))
    {
        if (IsWordAt(solids, 1, "unique") || IsWordAt(solids, 1, "trigger"))
        {
            // The error is placed at UNIQUE or TRIGGER. `CREATE UNIQUE INDEX` thus never gets to
            // the index check below.
            ThrowSyntaxError(in_statement, solids[1], "");
        }
        if (IsWordAt(solids, 1, "index"))
        {
            std::size_t on = 2;
            while ((on < solids.size()) && !IsWordAt(solids, on, "on"))
            {
                ++on;
            }
            // ON [TABLE] name
            const std::size_t at = IsWordAt(solids, on + 1, "table") ? on + 2 : on + 1;
            // The order matters: a malformed column list is a parser error and comes before the
            // missing table, and an existing table comes before the refusal of the index itself.
            // No CREATE INDEX gets past this block, as its end throws unconditionally.
            RefuseIndexColumns(in_statement, solids, at, in_release);
            std::vector<std::string> table = TableName(solids, at);
            if (in_relations && !table.empty() && !TableColumns(table, in_schema, in_relations))
            {
                ThrowTableNotFound(table);
            }
            if (1 == table.size())
            {
                // This message names the table by schema and name without back quotes or catalog,
                // so QualifiedName does not fit: `t` in `default` is written `default.t`.
                table.insert(table.begin(), in_schema);
            }
            std::string name;
            for (const std::string& part : table)
            {
                name += (name.empty() ? "" : ".") + part;
            }
            throw SqlError("", 0,
                           Thrown("_LEGACY_ERROR_TEMP_1332", "org.apache.spark.sql.AnalysisException",
                                  "CreateIndex is not supported in this table " + name + "."));
        }
        // Whichever comes first decides: a parenthesis may open a column list, while an AS means
        // that a query follows and its parentheses are none of this check's business. Both end the
        // loop.
        for (std::size_t i = 1; i < solids.size(); ++i)
        {
            if (IsPunctAt(solids, i, '('))
            {
                // The column list of CREATE [TEMPORARY] TABLE name (...), not a query's.
                const std::size_t table = IsWordAt(solids, 1, "table")   ? 1
                                          : IsWordAt(solids, 2, "table") ? 2
                                          : IsWordAt(solids, 3, "table") ? 3
                                                                         : 0;
                // TABLE is found at 1 in `CREATE TABLE`, at 2 after one word such as TEMPORARY and
                // at 3 after two. 0 stands for none of these, as with a view's column list, which
                // is not checked.
                if (0 != table)
                {
                    std::size_t name = table + 1;
                    // CREATE TABLE IF NOT EXISTS name
                    while ((name < i) && (IsWordAt(solids, name, "if") || IsWordAt(solids, name, "not") ||
                                          IsWordAt(solids, name, "exists")))
                    {
                        ++name;
                    }
                    // The name is needed only for the text of a refused constraint. In `CREATE
                    // TABLE IF NOT EXISTS t (id INT)`, the loop above moves from 2 to 5, where t
                    // stands.
                    RefuseColumnList(in_statement, solids, i, in_release, QualifiedName(TableName(solids, name), in_schema));
                }
                break;
            }
            if (IsWordAt(solids, i, "as"))
            {
                break;
            }
        }
    }
    // SQLite's own statements.
    if (IsWordAt(solids, 0, "drop") && IsWordAt(solids, 1, "trigger"))
    {
        ThrowSyntaxError(in_statement, solids[1], "");
    }
    if (IsWordAt(solids, 0, "reindex"))
    {
        ThrowSyntaxError(in_statement, solids[0], "");
    }
    if (IsWordAt(solids, 0, "replace") && IsWordAt(solids, 1, "into"))
    {
        // REPLACE INTO is refused at INTO, the word that stands where the grammar wants TABLE; a
        // bare `replace(...)` elsewhere is not affected.
        ThrowSyntaxError(in_statement, solids[1], ": missing 'TABLE'");
    }
    if (IsWordAt(solids, 0, "insert") && IsWordAt(solids, 1, "or"))
    {
        ThrowSyntaxError(in_statement, solids[1], "");
    }
    RefuseSparkReadings(in_statement, solids, in_release);
    if (IsWordAt(solids, 0, "update"))
    {
        // Has to run before the two refusals of UPDATE below, so that a missing table or column is
        // reported rather than the table's kind.
        RefuseUnknownUpdateColumn(in_statement, solids, in_schema, in_isRowLevelDml, in_release, in_relations);
    }
    // On 3.5 an UPDATE ends here with a legacy error without SQLSTATE, so in the block below only
    // DELETE still needs the 3.5 wording.
    if (!in_isRowLevelDml && IsWordAt(solids, 0, "update") && (SparkRelease::SPARK_3_5 == in_release))
    {
        throw SqlError("", 0,
                       Thrown("_LEGACY_ERROR_TEMP_2096", "org.apache.spark.SparkUnsupportedOperationException",
                              "UPDATE TABLE is not supported temporarily."));
    }
    const bool isUpdate = IsWordAt(solids, 0, "update");
    if (!in_isRowLevelDml && (isUpdate || (IsWordAt(solids, 0, "delete") && IsWordAt(solids, 1, "from"))))
    {
        // The name begins at index 1 behind UPDATE but at 2 behind DELETE FROM.
        const std::string name = QualifiedName(TableName(solids, isUpdate ? 1 : 2), in_schema);
        const std::string text = "[UNSUPPORTED_FEATURE.TABLE_OPERATION] The feature is not supported: Table " + name +
            " does not support " + (isUpdate ? "UPDATE TABLE" : "DELETE") +
            ". Please check the current catalog and namespace to make sure the qualified table name is expected, and "
            "also check the catalog implementation which is configured by \"spark.sql.catalog\"." +
            ((SparkRelease::SPARK_3_5 == in_release) ? "" : " SQLSTATE: 0A000");
        // Spark 4 refuses UPDATE when it plans the statement, DELETE when it analyses it.
        throw SqlError("0A000", 0,
                       isUpdate ? Thrown("UNSUPPORTED_FEATURE.TABLE_OPERATION",
                                         "org.apache.spark.SparkUnsupportedOperationException", text)
                                : text);
    }
    for (const Solid& solid : solids)
    {
        const std::string& text = solid.m_token->m_text;
        // Such a token starts with a digit yet is no number to Spark, so it is reported as an
        // unknown column. `1a` and `0x00FF` are refused, `1L` and `2.5e3` go on to the precision
        // check.
        if ((Kind::OTHER == solid.m_token->m_kind) && std::isdigit(static_cast<unsigned char>(text[0])) &&
            !IsSparkNumber(text))
        {
            // SQLite would read `0x00FF` as the number 255.
            std::string place = LineAndPos(in_statement.Text(), solid.m_at);
            place.erase(place.find(','), 1);
            throw SqlError("42703", 0,
                           Thrown("UNRESOLVED_COLUMN.WITHOUT_SUGGESTION", "org.apache.spark.sql.AnalysisException",
                                  (SparkRelease::SPARK_3_5 == in_release)
                                      ? "[UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with "
                                        "name " + BackQuoted(text) + " cannot be resolved. ; " + place + ";"
                                      : "[UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column, variable, or function "
                                        "parameter with name " + BackQuoted(text) +
                                            " cannot be resolved.  SQLSTATE: 42703; " + place + ";"));
        }
        const std::size_t precision =
            (Kind::OTHER == solid.m_token->m_kind) ? DecimalLiteralPrecision(solid.m_token->m_text) : 0;
        // Counts significant digits and not the literal's length: 39 nines are refused, while 40
        // digits that begin with three zeros have a precision of 37 and pass. A zero with 39
        // digits behind the point is refused for its scale.
        if (MAX_DECIMAL_PRECISION < precision)
        {
            throw SqlError("22003", 0,
                           Thrown("DECIMAL_PRECISION_EXCEEDS_MAX_PRECISION", "org.apache.spark.SparkArithmeticException",
                                  "[DECIMAL_PRECISION_EXCEEDS_MAX_PRECISION] Decimal precision " +
                                      std::to_string(precision) + " exceeds max precision 38." +
                                      ((SparkRelease::SPARK_3_5 == in_release) ? "" : " SQLSTATE: 22003")));
        }
    }
    // The bound i + 2 leaves room for the three solids of `IN ( )`. Since blanks are gone, `IN (
    // )` matches as well.
    for (std::size_t i = 0; i + 2 < solids.size(); ++i)
    {
        if (IsWordAt(solids, i, "in") && IsPunctAt(solids, i + 1, '(') && IsPunctAt(solids, i + 2, ')'))
        {
            if (SparkRelease::SPARK_3_5 != in_release)
            {
                throw SqlError("42000", 0,
                               ParseExceptionText(in_release, "INVALID_SQL_SYNTAX.EMPTY_IN_PREDICATE", "42000",
                                                  "Invalid SQL syntax: IN predicate requires at least one value. Empty "
                                                  "IN clauses like 'IN ()' are not allowed. Consider using 'WHERE "
                                                  "FALSE' if you need an always-false condition, or provide at least "
                                                  "one value in the IN list.",
                                                  in_statement.Text(), solids[i].m_at));
            }
            // Spark 3.5's parser stops at IN itself, or after NOT IN at the ")".
            ThrowSyntaxError(in_statement, (0 < i) && IsWordAt(solids, i - 1, "not") ? solids[i + 2] : solids[i], "");
        }
        // The closing parenthesis is what makes this a cast: `CAST(a AS TEXT)` is refused, while
        // `SELECT a AS text FROM t` uses the word as an alias and passes.
        if (IsWordAt(solids, i, "as") && IsWordAt(solids, i + 1, "text") && IsPunctAt(solids, i + 2, ')'))
        {
            ThrowUnsupportedType(in_statement, solids[i + 1]);
        }
    }
    // CREATE FUNCTION names its class as a quoted text after AS, so the refusal of quoted aliases
    // below must not apply to it.
    const bool isFunction = IsWordAt(solids, 0, "create") && std::any_of(solids.begin(), solids.end(), [](const Solid& in_s) {
        return IsWord(*in_s.m_token, "function");
    });
    for (std::size_t i = 1; i < solids.size(); ++i)
    {
        // A quoted text is no alias: after AS (but for ROW FORMAT's NULL DEFINED AS 'x'), or in
        // double quotes after a value (SQLite's reading of "k" as a name).
        const Token& token = *solids[i].m_token;
        const Token& before = *solids[i - 1].m_token;
        const bool isNullDefinedAs = (2 <= i) && IsWordAt(solids, i - 2, "defined");
        // A value is a quoted name, a closing parenthesis or a number. A bare word does not count,
        // since it may be a keyword: in `a LIKE "x"` the text is an operand, whereas in `count(*)
        // "k"` it stands where an alias would.
        const bool isAfterValue = (Kind::NAME == before.m_kind) || IsPunctAt(solids, i - 1, ')') ||
                                  ((Kind::OTHER == before.m_kind) && std::isdigit(static_cast<unsigned char>(before.m_text[0])));
        if ((Kind::STRING == token.m_kind) && !isFunction &&
            ((IsWord(before, "as") && !isNullDefinedAs) || (isAfterValue && ('"' == token.m_text[0]))))
        {
            // `SELECT 1 AS 'x'` gets the detail about extra input, with the token in its own
            // quotes inside the message's; a text in double quotes gets no detail.
            ThrowSyntaxError(in_statement, solids[i],
                             ('\'' == token.m_text[0]) ? ": extra input '" + token.m_text + "'" : std::string());
        }
        // Spark's grammar has CHAR and VARCHAR, not CHARACTER VARYING, and DOUBLE, not DOUBLE PRECISION.
        if ((IsWord(before, "character") || IsWord(before, "char")) && IsWord(token, "varying"))
        {
            // The error is placed at VARYING, as CHARACTER alone is still accepted, and likewise
            // at PRECISION below, as DOUBLE alone is a complete type.
            ThrowSyntaxError(in_statement, solids[i], ": missing ')'");
        }
        if (IsWord(before, "double") && IsWord(token, "precision"))
        {
            ThrowSyntaxError(in_statement, solids[i], ": extra input '" + token.m_text + "'");
        }
    }
}
}
}
