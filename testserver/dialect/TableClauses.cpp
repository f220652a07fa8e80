/*
 * Turns a Spark CREATE TABLE into text SQLite can take, and keeps what SQLite has no place for
 * (partition columns, the table's comment, column comments) as a record in a block comment inside
 * the CREATE text. ReadTableClauses reads the clauses after the name and column list, checks them
 * as Spark would, then writes the statement again from its tokens. FindTableAsQuery gives the
 * token positions from which SplitTableAsQuery makes a separate CREATE and INSERT.
 * ReadAddedColumns does the reading for ALTER TABLE. The record is written by Record and
 * WithTableDetails, and read back from sqlite_schema by ReadTableDetails through
 * RecordedTableDetails, so both sides must agree on its layout.
 */
#include "testserver/dialect/TableClauses.h"

#include "testserver/dialect/SparkRefusals.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

namespace Talvo
{
namespace TestServer
{
namespace TableTokens
{
    using SparkTokens::Kind;
    using SparkTokens::Token;

    // An index past the last token answers false, so callers can look several tokens ahead without
    // testing for the end at each step.
    bool IsWordAt(const std::vector<Token>& in_tokens, std::size_t in_index, const char* in_word)
    {
        return (in_index < in_tokens.size()) && SparkTokens::IsWord(in_tokens[in_index], in_word);
    }

    // Plain words count as names here, keywords included, so a caller that must tell a keyword
    // from a name has to test for the keyword first.
    bool IsNameAt(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        return (in_index < in_tokens.size()) &&
               ((Kind::WORD == in_tokens[in_index].m_kind) || (Kind::NAME == in_tokens[in_index].m_kind));
    }

    // Adds up the bytes of the tokens before in_index. For CREATE, a blank and TABLE, index 2
    // gives 6 + 1 = 7. An index past the end gives the length of the whole text.
    std::size_t OffsetOf(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        std::size_t offset = 0;
        for (std::size_t i = 0; (i < in_index) && (i < in_tokens.size()); ++i)
        {
            offset += in_tokens[i].m_text.size();
        }
        return offset;
    }

    // Tells whether two tokens would read as one word when written side by side: INT and NOT
    // would, a closing bracket and NOT would not. A back-quoted name does not join either, as its
    // quote is no word character. The empty tests come first because back() and front() need at
    // least one character.
    bool WouldJoin(const Token& in_before, const Token& in_after)
    {
        // The cast matters: std::isalnum is undefined for a negative char, which a byte of UTF-8
        // text can be.
        const auto isWordChar = [](char in_c) { return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c); };
        return !in_before.m_text.empty() && !in_after.m_text.empty() && isWordChar(in_before.m_text.back()) &&
               isWordChar(in_after.m_text.front());
    }

    void RemoveApart(TokenEdits& io_edits, const std::vector<Token>& in_tokens, std::size_t in_from, std::size_t in_to)
    {
        const bool isJoining = (0 < in_from) && (in_to < in_tokens.size()) && (in_from < in_to) &&
                               WouldJoin(in_tokens[in_from - 1], in_tokens[in_to]);
        io_edits.Replace(in_from, in_to, isJoining ? " " : "");
    }
}

namespace TableClausesImpl
{
    using SparkTokens::Kind;
    using SparkTokens::Token;
    using namespace TableTokens;

    // Marks the start of a record for the writer and the readers alike. It is stored in the SQL of
    // existing tables, so with another value their records would no longer be found.
    const std::string RECORD_HEAD = "/*hs2_table:";
    // Hex writes with these digits and Unhex looks them up in the same string, so upper-case
    // digits are not read back.
    const char* const HEX_DIGITS = "0123456789abcdef";

    bool IsStringAt(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        return (in_index < in_tokens.size()) && (Kind::STRING == in_tokens[in_index].m_kind);
    }

    Token Punct(char in_c)
    {
        return Token{Kind::OTHER, std::string(1, in_c)};
    }

    Token Blank()
    {
        return Token{Kind::SPACE, " "};
    }

    // Comments are SPACE tokens too, so the first character has to tell real whitespace from a
    // comment.
    bool IsBlank(const Token& in_token)
    {
        return (Kind::SPACE == in_token.m_kind) && std::isspace(static_cast<unsigned char>(in_token.m_text[0]));
    }

    // A token shorter than two characters compares unequal, so a single blank is handled as well.
    bool IsLineComment(const Token& in_token)
    {
        return (Kind::SPACE == in_token.m_kind) && (0 == in_token.m_text.compare(0, 2, "--"));
    }

    // Appends tokens [in_from, in_to) of in_tokens; where a cut brings two words together, a
    // blank keeps them two.
    void Append(std::vector<Token>& io_out, const std::vector<Token>& in_tokens, std::size_t in_from, std::size_t in_to)
    {
        // Clamped to the token count, so a caller may pass a larger end.
        const std::size_t to = std::min(in_to, in_tokens.size());
        // Only the first token appended needs the test, since those inside the range were
        // neighbours already. With COMMENT 'x' cut from INT COMMENT 'x'NOT NULL, INT would meet
        // NOT, and the blank gives INT NOT NULL.
        if ((in_from < to) && !io_out.empty() && WouldJoin(io_out.back(), in_tokens[in_from]))
        {
            io_out.push_back(Blank());
        }
        for (std::size_t i = in_from; i < to; ++i)
        {
            io_out.push_back(in_tokens[i]);
        }
    }

    // Tokens [in_from, in_to) of in_tokens.
    std::vector<Token> Range(const std::vector<Token>& in_tokens, std::size_t in_from, std::size_t in_to)
    {
        std::vector<Token> range;
        Append(range, in_tokens, in_from, in_to);
        return range;
    }

    // The first token of the blanks right before in_index (in_index when there are none).
    std::size_t BlanksBefore(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        // Comments have the SPACE kind as well, so a comment standing right before in_index counts
        // among the blanks.
        while ((in_index > 0) && (Kind::SPACE == in_tokens[in_index - 1].m_kind))
        {
            --in_index;
        }
        return in_index;
    }

    // Names and comments go into the record as hex so that nothing in them can end the block
    // comment or pass for one of the separators ; , and : in it. The text "a;" becomes 613b.
    std::string Hex(const std::string& in_text)
    {
        std::string hex;
        // Taken as unsigned char so that c >> 4 stays within 0 to 15 and indexes the digits; a
        // negative char would give a negative index.
        for (unsigned char c : in_text)
        {
            hex += HEX_DIGITS[c >> 4];
            hex += HEX_DIGITS[c & 0xf];
        }
        return hex;
    }

    // The reverse of Hex: 61 gives (6 << 4) | 1 = 97, the letter a. It stops at the first
    // character that is no digit and returns what it has so far; an odd digit at the end is
    // ignored.
    std::string Unhex(const std::string& in_hex)
    {
        std::string text;
        for (std::size_t i = 0; i + 1 < in_hex.size(); i += 2)
        {
            const char* high = std::strchr(HEX_DIGITS, in_hex[i]);
            const char* low = std::strchr(HEX_DIGITS, in_hex[i + 1]);
            // strchr also finds the terminating zero when it is asked for a zero character, so a
            // zero byte in the input must be ruled out apart from the null results.
            if ((nullptr == high) || (nullptr == low) || ('\0' == *high) || ('\0' == *low))
            {
                return text;
            }
            text += static_cast<char>(((high - HEX_DIGITS) << 4) | (low - HEX_DIGITS));
        }
        return text;
    }

    // A string literal's value.
    std::string LiteralValue(const Token& in_token)
    {
        // The first and last characters are taken to be the quotes and dropped before the escapes
        // are resolved. A token too short to hold both gives an empty text.
        return (in_token.m_text.size() < 2) ? std::string()
                                            : UnescapeSparkString(in_token.m_text.substr(1, in_token.m_text.size() - 2));
    }

    // Builds the message text for an analysis error. The SQLSTATE goes into the text for SPARK_4_3
    // only; for other releases in_state is not used here.
    std::string AnalysisText(SparkRelease in_release, const std::string& in_class, const std::string& in_state,
                             const std::string& in_text)
    {
        return "org.apache.hive.service.cli.HiveSQLException: Error running query: [" + in_class +
               "] org.apache.spark.sql.AnalysisException: [" + in_class + "] " + in_text +
               ((SparkRelease::SPARK_4_3 == in_release) ? " SQLSTATE: " + in_state : std::string());
    }

    // The parts [in_from, in_to) split at the commas outside brackets, each without its blanks.
    std::vector<std::pair<std::size_t, std::size_t>> SplitAtCommas(const std::vector<Token>& in_tokens,
                                                                   std::size_t in_from, std::size_t in_to)
    {
        // Each part is a half-open index range. In "a, f(1,2), b" the comma within the brackets is
        // passed over because depth is 1 there, which leaves three parts.
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        int depth = 0;
        std::size_t start = in_from;
        // Runs one step past the last token, to i == in_to, so that the last part is closed as if
        // a comma followed it.
        for (std::size_t i = in_from; i <= in_to; ++i)
        {
            const bool isComma = (i < in_to) && (0 == depth) && SparkTokens::IsPunct(in_tokens, i, ',');
            if ((i == in_to) || isComma)
            {
                const std::size_t first = SparkTokens::NextSolid(in_tokens, start, i);
                std::size_t last = i;
                while ((last > first) && (Kind::SPACE == in_tokens[last - 1].m_kind))
                {
                    --last;
                }
                // A part with nothing solid in it is dropped, so callers can read the token at a
                // part's first index without a test. An empty range therefore gives no parts at
                // all.
                if (first < last)
                {
                    parts.emplace_back(first, last);
                }
                start = i + 1;
                continue;
            }
            if (SparkTokens::IsPunct(in_tokens, i, '('))
            {
                ++depth;
            }
            else if (SparkTokens::IsPunct(in_tokens, i, ')'))
            {
                --depth;
            }
        }
        return parts;
    }

    // One clause found after the table's name, as the half-open token range [m_from, m_to). m_name
    // points at one of the string literals in ReadClause, so nothing here owns or frees it.
    struct Clause
    {
        const char* m_name; // as DUPLICATE_CLAUSES names it
        std::size_t m_from;
        std::size_t m_to; // past its last token
    };

    // The end of the bracketed group opening at in_open, or npos when there is none.
    std::size_t PastGroup(const std::vector<Token>& in_tokens, std::size_t in_open)
    {
        if (!SparkTokens::IsPunct(in_tokens, in_open, '('))
        {
            return std::string::npos;
        }
        // The result is one past the closing bracket: a group opening at 4 and closing at 8 gives
        // 9. An unclosed group gives npos, which ReadClause takes as a clause that is not whole.
        const std::size_t close = SparkTokens::MatchingClose(in_tokens, in_open, in_tokens.size());
        return (std::string::npos == close) ? close : close + 1;
    }

    // The clause starting at in_at, its end in out_to; nullptr when no clause starts there or it is
    // not whole.
    const char* ReadClause(const std::vector<Token>& in_tokens, std::size_t in_at, std::size_t& out_to)
    {
        const std::size_t end = in_tokens.size();
        // next steps past in_index before it looks, so next(to - 1) below means the first solid
        // token at or after to.
        const auto next = [&](std::size_t in_index) { return SparkTokens::NextSolid(in_tokens, in_index + 1, end); };
        // Stays npos until a clause has been read whole. Each branch may set name first, but the
        // test at the end goes by to alone.
        std::size_t to = std::string::npos;
        const char* name = nullptr;
        if (IsWordAt(in_tokens, in_at, "options") || IsWordAt(in_tokens, in_at, "tblproperties"))
        {
            name = IsWordAt(in_tokens, in_at, "options") ? "OPTIONS" : "TBLPROPERTIES";
            to = PastGroup(in_tokens, next(in_at));
        }
        else if (IsWordAt(in_tokens, in_at, "partitioned") && IsWordAt(in_tokens, next(in_at), "by"))
        {
            name = "PARTITIONED BY";
            to = PastGroup(in_tokens, next(next(in_at)));
        }
        else if (IsWordAt(in_tokens, in_at, "clustered") && IsWordAt(in_tokens, next(in_at), "by"))
        {
            name = "CLUSTERED BY";
            to = PastGroup(in_tokens, next(next(in_at)));
            // The SORTED BY group is optional and moves the end on when it is there. The clause is
            // whole only with INTO and BUCKETS after it, as in CLUSTERED BY (a) SORTED BY (b) INTO
            // 4 BUCKETS.
            if ((std::string::npos != to) && IsWordAt(in_tokens, next(to - 1), "sorted") &&
                IsWordAt(in_tokens, next(next(to - 1)), "by"))
            {
                to = PastGroup(in_tokens, next(next(next(to - 1))));
            }
            // With a bracket group missing, into is set to end, where no word can match, so the
            // result below becomes npos.
            const std::size_t into = (std::string::npos == to) ? end : next(to - 1);
            const std::size_t buckets = next(next(into));
            to = (IsWordAt(in_tokens, into, "into") && IsWordAt(in_tokens, buckets, "buckets")) ? buckets + 1
                                                                                                 : std::string::npos;
        }
        else if (IsWordAt(in_tokens, in_at, "row") && IsWordAt(in_tokens, next(in_at), "format"))
        {
            // Up to the next clause: NULL DEFINED AS 'x' is the clause's own AS.
            name = "ROW FORMAT";
            to = next(in_at) + 1;
            // ROW FORMAT has no closing word, so tokens are taken one by one until something else
            // begins. In ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' STORED AS ORC it takes
            // everything up to the ',' and stops at STORED.
            for (std::size_t i = next(to - 1); i < end; i = next(to - 1))
            {
                std::size_t ignored = 0;
                const bool isOwnAs = IsWordAt(in_tokens, i, "as") &&
                                     IsWordAt(in_tokens, SparkTokens::PreviousSolid(in_tokens, i - 1), "defined");
                // The call to itself asks only whether another clause starts at i; the end it
                // reports is dropped. i lies past in_at, so each nested call starts further on and
                // the recursion ends.
                if ((IsWordAt(in_tokens, i, "as") && !isOwnAs) || IsWordAt(in_tokens, i, "select") ||
                    IsWordAt(in_tokens, i, "with") || IsWordAt(in_tokens, i, "using") ||
                    (nullptr != ReadClause(in_tokens, i, ignored)))
                {
                    break;
                }
                // A bracketed group is taken whole, so words inside it are not mistaken for the
                // start of a clause or of the query.
                const std::size_t group = PastGroup(in_tokens, i);
                if (std::string::npos != group)
                {
                    to = group;
                }
                else if (IsNameAt(in_tokens, i) || IsStringAt(in_tokens, i))
                {
                    to = i + 1;
                }
                else
                {
                    break;
                }
            }
        }
        else if (IsWordAt(in_tokens, in_at, "stored") &&
                 (IsWordAt(in_tokens, next(in_at), "as") || IsWordAt(in_tokens, next(in_at), "by")))
        {
            name = "STORED AS/BY";
            const std::size_t format = next(next(in_at));
            // The format's name is one token, a plain word or a quoted name; without it there is
            // no clause.
            to = IsNameAt(in_tokens, format) ? format + 1 : std::string::npos;
        }
        else if (IsWordAt(in_tokens, in_at, "location") || IsWordAt(in_tokens, in_at, "comment"))
        {
            name = IsWordAt(in_tokens, in_at, "location") ? "LOCATION" : "COMMENT";
            to = IsStringAt(in_tokens, next(in_at)) ? next(in_at) + 1 : std::string::npos;
        }
        // A clause begun but not finished is reported as none, and out_to keeps its old value.
        // ReadTableClauses then stops looking for clauses at that token.
        if (std::string::npos == to)
        {
            return nullptr;
        }
        out_to = to;
        return name;
    }

    // A column definition's COMMENT 'text' outside brackets: the range it takes with the blanks
    // before it, and its text.
    bool FindColumnComment(const std::vector<Token>& in_tokens, std::size_t in_from, std::size_t in_to,
                           std::pair<std::size_t, std::size_t>& out_range, std::string& out_comment)
    {
        // Only a COMMENT at depth 0 directly followed by a string counts, and the first one wins.
        // The outputs are left alone when none is found, so callers set them up beforehand.
        int depth = 0;
        for (std::size_t i = in_from; i < in_to; ++i)
        {
            depth += SparkTokens::IsPunct(in_tokens, i, '(') ? 1 : SparkTokens::IsPunct(in_tokens, i, ')') ? -1 : 0;
            const std::size_t text = SparkTokens::NextSolid(in_tokens, i + 1, in_to);
            if ((0 == depth) && IsWordAt(in_tokens, i, "comment") && IsStringAt(in_tokens, text))
            {
                // The blanks before COMMENT belong to the range, so cutting it from b INT COMMENT
                // 'x' leaves b INT with no blank at its end.
                out_range = {BlanksBefore(in_tokens, i), text + 1};
                out_comment = LiteralValue(in_tokens[text]);
                return true;
            }
        }
        return false;
    }

    std::string Record(const TableDetails& in_details)
    {
        std::string partitions;
        for (const std::string& name : in_details.m_partitions)
        {
            partitions += (partitions.empty() ? "" : ",") + Hex(name);
        }
        std::string comments;
        for (const auto& entry : in_details.m_columnComments)
        {
            comments += (comments.empty() ? "" : ",") + Hex(entry.first) + ":" + Hex(entry.second);
        }
        return RECORD_HEAD + "p=" + partitions + ";c=" + Hex(in_details.m_comment) + ";k=" + comments + "*/";
    }

    // Back quotes serve both uses here: Spark's messages show names in them, and SQLite accepts
    // them around identifiers.
    std::string Quoted(const std::string& in_name)
    {
        return SparkTokens::BackQuoted(in_name);
    }
}

// Works in stages: the head of the statement, its clauses, the columns, the partition columns,
// then the new token list. A statement that is no CREATE TABLE, or that has no clause and no
// column comment, is left as it is. Refusals are thrown before Assign, the one place that changes
// io_statement, so a refused statement keeps its text.
void ReadTableClauses(SparkStatement& io_statement, const TableClauseContext& in_context)
{
    using namespace TableClausesImpl;
    const std::vector<Token>& tokens = io_statement.Tokens();
    const std::size_t end = tokens.size();
    const auto next = [&](std::size_t in_index) { return SparkTokens::NextSolid(tokens, in_index + 1, end); };
    std::size_t at = SparkTokens::NextSolid(tokens, 0, end);
    if (!IsWordAt(tokens, at, "create"))
    {
        return;
    }
    at = next(at);
    if (IsWordAt(tokens, at, "or") && IsWordAt(tokens, next(at), "replace"))
    {
        at = next(next(at));
    }
    if (IsWordAt(tokens, at, "temporary") || IsWordAt(tokens, at, "temp") || IsWordAt(tokens, at, "external"))
    {
        at = next(at);
    }
    if (!IsWordAt(tokens, at, "table"))
    {
        return;
    }
    at = next(at);
    if (IsWordAt(tokens, at, "if"))
    {
        // Steps over three tokens, IF, NOT and EXISTS, to reach the name.
        at = next(next(next(at)));
    }
    if (!IsNameAt(tokens, at))
    {
        return;
    }
    // The name's parts in order, one to three in the usual case: catalog, schema, table. The last
    // is the table itself.
    std::vector<std::string> parts = {SparkTokens::NameText(tokens[at])};
    while (SparkTokens::IsPunct(tokens, at + 1, '.') && IsNameAt(tokens, at + 2))
    {
        at += 2;
        parts.push_back(SparkTokens::NameText(tokens[at]));
    }
    std::size_t i = next(at);
    // Both stay npos when there is no column list, and no token index equals npos, so the rebuild
    // below then finds no list to replace.
    std::size_t open = std::string::npos;
    std::size_t close = std::string::npos;
    if (SparkTokens::IsPunct(tokens, i, '('))
    {
        close = SparkTokens::MatchingClose(tokens, i, end);
        if (std::string::npos == close)
        {
            return;
        }
        open = i;
        i = next(close);
    }
    // Only the first part of a dotted provider is kept, in lower case, since it is compared with
    // "hive" alone; the loop just steps over the rest. USING is not stored as a Clause, so it
    // stays in the rebuilt statement.
    std::string provider;
    if (IsWordAt(tokens, i, "using") && IsNameAt(tokens, next(i)))
    {
        i = next(i);
        provider = SparkTokens::LowerCase(SparkTokens::NameText(tokens[i]));
        while (SparkTokens::IsPunct(tokens, i + 1, '.') && IsNameAt(tokens, i + 2))
        {
            i += 2;
        }
        i = next(i);
    }
    // Kept for the duplicate-clause error, which points at where the clauses begin, not at the
    // second of the two.
    const std::size_t clausesFrom = i;
    std::vector<Clause> clauses;
    // query == end means that there is no query; the tests below rely on this.
    std::size_t query = end;
    while (i < end)
    {
        std::size_t to = 0;
        const char* name = ReadClause(tokens, i, to);
        if (nullptr == name)
        {
            // USING is accepted right after the name or column list, in the step above. One that
            // turns up here comes after another clause, or has no name behind it, and is a syntax
            // error.
            if (IsWordAt(tokens, i, "using"))
            {
                throw SqlError("42601", 0,
                               ParseExceptionText(in_context.m_release, "PARSE_SYNTAX_ERROR", "42601",
                                                  "Syntax error at or near '" + tokens[i].m_text + "'.",
                                                  io_statement.Text(), OffsetOf(tokens, i)));
            }
            // With AS the query starts after the word, which itself stays in the statement. A
            // query may also follow without AS, and then starts at the token found. Any other
            // token ends the clauses and leaves query at end.
            if (IsWordAt(tokens, i, "as"))
            {
                query = next(i);
            }
            else if (IsWordAt(tokens, i, "select") || IsWordAt(tokens, i, "with") || IsWordAt(tokens, i, "values") ||
                     IsWordAt(tokens, i, "from") || SparkTokens::IsPunct(tokens, i, '('))
            {
                query = i;
            }
            break;
        }
        for (const Clause& clause : clauses)
        {
            // Compared by text, not by pointer. STORED AS and STORED BY share one name, so one of
            // each counts as a duplicate too.
            if (std::string(name) == clause.m_name)
            {
                const bool is4 = SparkRelease::SPARK_4_3 == in_context.m_release;
                const std::string text = io_statement.Text();
                throw SqlError(is4 ? "42614" : "42000", 0,
                               ParseExceptionText(in_context.m_release, "DUPLICATE_CLAUSES", "42614",
                                                  "Found duplicate clauses: " + std::string(name) +
                                                      ". Please, remove one of them.",
                                                  text, OffsetOf(tokens, clausesFrom), 0, text.size()));
            }
        }
        clauses.push_back({name, i, to});
        i = next(to - 1);
    }
    if (clauses.empty() && (std::string::npos == open))
    {
        return;
    }

    TableDetails details;
    bool isHiveFormat = false;
    // An empty range stands for no PARTITIONED BY, so splitting it further down yields no items.
    std::pair<std::size_t, std::size_t> partitionList(end, end);
    for (const Clause& clause : clauses)
    {
        const std::string name = clause.m_name;
        if ("LOCATION" == name)
        {
            throw SqlError("0A000", 0,
                           "CREATE TABLE ... LOCATION is not supported by the test server: its tables live in its "
                           "own storage, and it writes nowhere else.");
        }
        if ("COMMENT" == name)
        {
            // ReadClause accepted the clause only with a string after the word, so this token
            // exists and is a literal.
            details.m_comment = LiteralValue(tokens[next(clause.m_from)]);
        }
        else if ("PARTITIONED BY" == name)
        {
            // The range inside the brackets: m_to is one past the closing one, so m_to - 1 is the
            // bracket itself and is left out. For a bracket at 14 and m_to 17 the list is [15,
            // 16).
            const std::size_t listOpen = next(next(clause.m_from));
            partitionList = {listOpen + 1, clause.m_to - 1};
        }
        isHiveFormat = isHiveFormat || ("ROW FORMAT" == name) || ("STORED AS/BY" == name);
    }

    // The catalog counts as given only in a three-part name; a name of one or two parts takes it
    // from the context. All of this serves the error text about undefined columns.
    const std::string catalog = (3 == parts.size()) ? parts[0] : in_context.m_catalog;
    const std::string schema = (2 <= parts.size()) ? parts[parts.size() - 2] : in_context.m_schema;
    const std::string shownTable = Quoted(catalog) + "." + Quoted(schema) + "." + Quoted(parts.back());
    const bool is4 = SparkRelease::SPARK_4_3 == in_context.m_release;

    // The columns: their definitions by name, in order, with a COMMENT cut out.
    std::vector<std::string> columnNames;
    // Filled in step with columnNames: the definition at an index belongs to the name at the same
    // index.
    std::vector<std::vector<Token>> definitions;
    if (std::string::npos != open)
    {
        for (const auto& part : SplitAtCommas(tokens, open + 1, close))
        {
            // Starts as an empty range at the part's end. Without a comment, the first copy below
            // then takes the whole definition and the second adds nothing.
            std::pair<std::size_t, std::size_t> cut(part.second, part.second);
            std::string comment;
            const std::string column = SparkTokens::NameText(tokens[part.first]);
            // The search starts after the column's name, so a column that is itself called comment
            // is not taken for the keyword.
            if (FindColumnComment(tokens, part.first + 1, part.second, cut, comment))
            {
                // Keyed by the name in lower case, so a reader has to lower the name before
                // looking it up.
                details.m_columnComments[SparkTokens::LowerCase(column)] = comment;
            }
            columnNames.push_back(column);
            std::vector<Token> definition = Range(tokens, part.first, cut.first);
            Append(definition, tokens, cut.second, part.second);
            definitions.push_back(std::move(definition));
        }
    }
    // Nothing to cut and nothing to record, so the statement keeps its text as written.
    if (clauses.empty() && details.m_columnComments.empty())
    {
        return;
    }
    // With a query and partitions, the names have to come from the query, as the partitions are
    // picked from its columns. If they cannot be learnt, columnNames is left empty; the check for
    // undefined columns and the reordering of the query are then skipped.
    if ((end != query) && (partitionList.first != partitionList.second))
    {
        const std::optional<std::vector<std::string>> names =
            in_context.m_queryColumns ? in_context.m_queryColumns(SubStatement(tokens, query, end)) : std::nullopt;
        columnNames = names ? *names : std::vector<std::string>();
    }
    // Compares both names in lower case, as Spark does by default. The lambda and the iterator it
    // returns refer to columnNames, which must not change from here on.
    const auto findColumn = [&columnNames](const std::string& in_name) {
        return std::find_if(columnNames.begin(), columnNames.end(), [&in_name](const std::string& in_column) {
            return SparkTokens::LowerCase(in_column) == SparkTokens::LowerCase(in_name);
        });
    };

    // The partition columns: a name the table has, or a Hive column with its type, added.
    std::vector<std::vector<Token>> partitionDefinitions;
    std::vector<bool> isPartition(columnNames.size(), false);
    for (const auto& item : SplitAtCommas(tokens, partitionList.first, partitionList.second))
    {
        const std::string name = SparkTokens::NameText(tokens[item.first]);
        // A second solid token within the item means a type was given: p STRING is typed and
        // defines a new column, p alone names one the table has.
        const bool isTyped = next(item.first) < item.second;
        const auto found = findColumn(name);
        if (isTyped && (columnNames.end() != found))
        {
            throw SqlError("42711", 0,
                           AnalysisText(in_context.m_release, "COLUMN_ALREADY_EXISTS", "42711",
                                        "The column " + Quoted(name) + " already exists. " +
                                            (is4 ? "Choose" : "Consider to choose") +
                                            " another name or rename the existing column."));
        }
        // An unknown name without a type is refused, except where a query's columns could not be
        // learnt, as then there is nothing to check it against.
        if (!isTyped && (columnNames.end() == found) && ((end == query) || !columnNames.empty()))
        {
            std::string defined;
            for (const std::string& column : columnNames)
            {
                defined += (defined.empty() ? "" : ", ") + Quoted(column);
            }
            throw SqlError(is4 ? "42703" : "42000", 0,
                           AnalysisText(in_context.m_release, "COLUMN_NOT_DEFINED_IN_TABLE", "42703",
                                        "partition column " + Quoted(name) + " is not defined in table " + shownTable +
                                            ", defined table columns are: " + defined + "."));
        }
        // Takes the table's own spelling when the column exists: PARTITIONED BY (DAY) over a
        // column day records day.
        details.m_partitions.push_back(columnNames.end() == found ? name : *found);
        if (columnNames.end() == found)
        {
            partitionDefinitions.push_back(Range(tokens, item.first, item.second));
        }
        else
        {
            isPartition[static_cast<std::size_t>(found - columnNames.begin())] = true;
            // Without a query the column's definition is moved to the end of the list. With one,
            // the order is set in the SELECT built around the query instead.
            if (end == query)
            {
                partitionDefinitions.push_back(definitions[static_cast<std::size_t>(found - columnNames.begin())]);
            }
        }
    }
    // The test for an empty list is needed because all_of is true of an empty range. A typed
    // partition column is not in columnNames, so (a INT) PARTITIONED BY (p STRING) passes: a is
    // not marked.
    if (!columnNames.empty() &&
        std::all_of(isPartition.begin(), isPartition.end(), [](bool in_isPartition) { return in_isPartition; }))
    {
        throw SqlError(is4 ? "KD005" : "42000", 0,
                       AnalysisText(in_context.m_release, "ALL_PARTITION_COLUMNS_NOT_ALLOWED", "KD005",
                                    "Cannot use all columns for partition columns."));
    }
    // Without USING, the table is a Hive one if ROW FORMAT or STORED was given, or on a release
    // other than SPARK_4_3. With USING, the provider alone decides, so USING parquet is not Hive
    // on either.
    const bool isHiveTable = provider.empty() ? (isHiveFormat || !is4) : ("hive" == provider);
    if ((end != query) && !details.m_partitions.empty() && isHiveTable)
    {
        // Spark 3.5's Hive writes refuse a query's partition values unless one is static.
        throw SqlError("HY000", 0,
                       "org.apache.hive.service.cli.HiveSQLException: Error running query: "
                       "org.apache.spark.SparkException: Dynamic partition strict mode requires at least one static "
                       "partition column. To turn this off set hive.exec.dynamic.partition.mode=nonstrict");
    }

    // The statement again: the clauses SQLite does not read cut, the columns in Spark's order.
    const bool isListChanged =
        !details.m_comment.empty() || !details.m_partitions.empty() || !details.m_columnComments.empty();
    std::vector<Token> columnList;
    if (isListChanged && (std::string::npos != open))
    {
        columnList.push_back(Punct('('));
        const auto add = [&columnList](const std::vector<Token>& in_definition) {
            // The opening bracket is in the list already, so more than one token means that a
            // definition precedes this one.
            if (1 < columnList.size())
            {
                columnList.push_back(Punct(','));
                columnList.push_back(Blank());
            }
            columnList.insert(columnList.end(), in_definition.begin(), in_definition.end());
        };
        for (std::size_t column = 0; column < definitions.size(); ++column)
        {
            if (!isPartition[column])
            {
                add(definitions[column]);
            }
        }
        // Partition columns come last, in the order of PARTITIONED BY and not that of the column
        // list.
        for (const std::vector<Token>& definition : partitionDefinitions)
        {
            add(definition);
        }
        columnList.push_back(Blank());
        // The record stands inside the brackets so that it is part of the CREATE text SQLite
        // stores in sqlite_schema, where ReadTableDetails looks for it. To SQLite's parser it is
        // only a comment.
        columnList.push_back(Token{Kind::SPACE, Record(details)});
        columnList.push_back(Punct(')'));
    }
    // Empty when there is no query, since the range is then [end, end).
    std::vector<Token> queryTokens = Range(tokens, query, end);
    // Wraps the query so that its columns come out with the partitions last. For SELECT p, a FROM
    // s partitioned by p this gives SELECT `a`, `p` FROM (SELECT p, a FROM s).
    if ((end != query) && !details.m_partitions.empty() && !columnNames.empty())
    {
        std::vector<std::string> ordered;
        for (std::size_t column = 0; column < columnNames.size(); ++column)
        {
            if (!isPartition[column])
            {
                ordered.push_back(columnNames[column]);
            }
        }
        ordered.insert(ordered.end(), details.m_partitions.begin(), details.m_partitions.end());
        std::vector<Token> select = {Token{Kind::WORD, "SELECT"}, Blank()};
        for (const std::string& name : ordered)
        {
            // SELECT and its blank are the first two tokens, so a size above two means that a name
            // precedes this one.
            if (2 < select.size())
            {
                select.push_back(Punct(','));
                select.push_back(Blank());
            }
            select.push_back(Token{Kind::NAME, Quoted(name)});
        }
        select.insert(select.end(), {Blank(), Token{Kind::WORD, "FROM"}, Blank(), Punct('(')});
        select.insert(select.end(), queryTokens.begin(), queryTokens.end());
        // A line comment at the query's end must not take the bracket that closes it.
        if (IsLineComment(select.back()))
        {
            select.push_back(Token{Kind::SPACE, "\n"});
        }
        select.push_back(Punct(')'));
        queryTokens = std::move(select);
    }
    std::vector<Token> out;
    for (std::size_t token = 0; token < std::min(query, end); ++token)
    {
        if ((token == open) && isListChanged)
        {
            out.insert(out.end(), columnList.begin(), columnList.end());
            // The loop's own step then moves past the closing bracket, so the whole old list is
            // replaced.
            token = close;
            continue;
        }
        const auto cut = std::find_if(clauses.begin(), clauses.end(), [token](const Clause& in_clause) {
            return (token >= in_clause.m_from) && (token < in_clause.m_to);
        });
        // ROW FORMAT and STORED stay in the statement as written; the other clauses are dropped.
        const bool isKept = (clauses.end() != cut) &&
                            ((std::string("ROW FORMAT") == cut->m_name) || (std::string("STORED AS/BY") == cut->m_name));
        if ((clauses.end() != cut) && !isKept)
        {
            continue;
        }
        // The blanks before a clause cut go with it.
        const std::size_t following = SparkTokens::NextSolid(tokens, token, end);
        const bool isBeforeCut =
            (Kind::SPACE == tokens[token].m_kind) && (following < std::min(query, end)) &&
            std::any_of(clauses.begin(), clauses.end(), [following](const Clause& in_clause) {
                return (following == in_clause.m_from) && (std::string("ROW FORMAT") != in_clause.m_name) &&
                       (std::string("STORED AS/BY") != in_clause.m_name);
            });
        if (!isBeforeCut)
        {
            // Goes through Append for its join test, one token at a time: in t COMMENT 'x'AS
            // SELECT 1 the cut brings t and AS together, and a blank is put between them.
            Append(out, tokens, token, token + 1);
        }
    }
    if (end != query)
    {
        // The query one blank from what comes before it.
        if (!out.empty() && (' ' != out.back().m_text.back()))
        {
            if (IsBlank(out.back()))
            {
                out.back().m_text += ' ';
            }
            else
            {
                out.push_back(Blank());
            }
        }
        out.insert(out.end(), queryTokens.begin(), queryTokens.end());
    }
    // Has to stay last: the loops above read io_statement's tokens, while out is a separate list
    // built from them.
    io_statement.Assign(std::move(out));
}

// Accepts only the plain form CREATE [TEMP] TABLE [IF NOT EXISTS] name AS query. OR REPLACE, a
// column list or a clause between name and AS gives nullopt. The result holds token indexes, so it
// is good only for the statement as it stands now.
std::optional<TableAsQuery> FindTableAsQuery(const SparkStatement& in_statement)
{
    using namespace TableTokens;
    const std::vector<SparkTokens::Token>& tokens = in_statement.Tokens();
    const std::size_t end = tokens.size();
    const auto next = [&tokens, end](std::size_t in_at) { return SparkTokens::NextSolid(tokens, in_at + 1, end); };
    std::size_t at = SparkTokens::NextSolid(tokens, 0, end);
    if (!IsWordAt(tokens, at, "create"))
    {
        return std::nullopt;
    }
    at = next(at);
    at = (IsWordAt(tokens, at, "temp") || IsWordAt(tokens, at, "temporary")) ? next(at) : at;
    if (!IsWordAt(tokens, at, "table"))
    {
        return std::nullopt;
    }
    TableAsQuery found;
    at = next(at);
    if (IsWordAt(tokens, at, "if") && IsWordAt(tokens, next(at), "not") && IsWordAt(tokens, next(next(at)), "exists"))
    {
        found.m_isIfNotExists = true;
        at = next(next(next(at)));
    }
    found.m_name = at;
    // Steps from part to part while a dot follows, and stops on the last part. For main.t with
    // main at token 4, m_name is 4 and m_nameEnd 7. Blanks around the dots are allowed.
    while (IsNameAt(tokens, at) && SparkTokens::IsPunct(tokens, next(at), '.'))
    {
        at = next(next(at));
    }
    if (!IsNameAt(tokens, at))
    {
        return std::nullopt;
    }
    found.m_nameEnd = at + 1;
    at = next(at);
    // AS with nothing after it is not a table made from a query.
    if (!IsWordAt(tokens, at, "as") || (end == next(at)))
    {
        return std::nullopt;
    }
    found.m_query = next(at);
    return found;
}

// Returns the CREATE and turns io_statement into the INSERT that fills the table, so the CREATE
// has to be run first. CREATE TABLE t AS SELECT 1 AS a, with a declared INT, gives CREATE TABLE t
// (`a` INT) and INSERT INTO t SELECT 1 AS a. in_found must come from this very statement,
// unchanged since.
SparkStatement SplitTableAsQuery(SparkStatement& io_statement, const TableAsQuery& in_found,
                                 const std::vector<DeclaredColumn>& in_columns)
{
    const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
    // CREATE [TEMP] TABLE [IF NOT EXISTS] name as written, then the columns.
    TokenWriter create;
    std::string columns;
    for (std::size_t i = 0; i < in_found.m_nameEnd; ++i)
    {
        create.Add(tokens[i]);
    }
    for (const DeclaredColumn& column : in_columns)
    {
        // The opening bracket is written with the first column, so in_columns needs at least one
        // entry. A column without a type gets its name alone, which SQLite allows.
        columns += (columns.empty() ? " (" : ", ") + SparkTokens::BackQuoted(column.m_name) +
                   (column.m_type.empty() ? "" : " " + column.m_type);
    }
    create.Write(columns + ")");
    std::string name;
    for (std::size_t i = in_found.m_name; i < in_found.m_nameEnd; ++i)
    {
        // The name is copied as written, quotes and dots included, so that both statements name
        // the same table.
        name += tokens[i].m_text;
    }
    // SQLite's INSERT takes a bracketed query only as a derived table.
    TokenEdits edits;
    edits.Replace(0, in_found.m_query,
                  "INSERT INTO " + name + (SparkTokens::IsPunct(tokens, in_found.m_query, '(') ? " SELECT * FROM " : " "));
    io_statement.Rewrite(edits);
    return SparkStatement(create.Take());
}

// Reads ALTER TABLE name ADD COLUMN or COLUMNS, with or without brackets around the definitions. A
// statement of another form gives nullopt.
std::optional<std::vector<AddedColumn>> ReadAddedColumns(const SparkStatement& in_statement)
{
    using namespace TableClausesImpl;
    const std::vector<Token>& tokens = in_statement.Tokens();
    std::size_t end = tokens.size();
    // Blanks, comments and semicolons at the end are left out first, or the last column's
    // definition would take them in when there are no brackets.
    while ((0 < end) && ((Kind::SPACE == tokens[end - 1].m_kind) || SparkTokens::IsPunct(tokens, end - 1, ';')))
    {
        --end;
    }
    const auto next = [&](std::size_t in_index) { return SparkTokens::NextSolid(tokens, in_index + 1, end); };
    std::size_t at = SparkTokens::NextSolid(tokens, 0, end);
    if (!IsWordAt(tokens, at, "alter") || !IsWordAt(tokens, next(at), "table"))
    {
        return std::nullopt;
    }
    at = next(next(at));
    while (IsNameAt(tokens, at) && SparkTokens::IsPunct(tokens, next(at), '.'))
    {
        at = next(next(at));
    }
    at = next(at);
    if (!IsWordAt(tokens, at, "add") || !(IsWordAt(tokens, next(at), "column") || IsWordAt(tokens, next(at), "columns")))
    {
        return std::nullopt;
    }
    std::size_t from = next(next(at));
    std::size_t to = end;
    // In brackets the definitions end at the matching one, and from moves past the opening one so
    // that SplitAtCommas sees their commas at depth 0.
    if (SparkTokens::IsPunct(tokens, from, '('))
    {
        to = SparkTokens::MatchingClose(tokens, from, end);
        if (std::string::npos == to)
        {
            return std::nullopt;
        }
        ++from;
    }
    std::vector<AddedColumn> columns;
    for (const auto& part : SplitAtCommas(tokens, from, to))
    {
        // One part that does not begin with a name gives up the whole statement, so no partial
        // list is returned.
        if (!IsNameAt(tokens, part.first))
        {
            return std::nullopt;
        }
        AddedColumn column;
        column.m_name = SparkTokens::NameText(tokens[part.first]);
        std::pair<std::size_t, std::size_t> cut(part.second, part.second);
        std::string comment;
        if (FindColumnComment(tokens, part.first + 1, part.second, cut, comment))
        {
            column.m_comment = comment;
        }
        // The definition is the part's own text, name included, without the COMMENT: b INT COMMENT
        // 'x' gives the definition b INT and the comment x.
        for (std::size_t i = part.first; i < part.second; ++i)
        {
            column.m_definition += ((i < cut.first) || (i >= cut.second)) ? tokens[i].m_text : std::string();
        }
        columns.push_back(column);
    }
    return columns;
}

// An existing record is replaced whole, not merged, so in_details must hold everything that is to
// be kept, which RecordedTableDetails can supply. A text with neither a record nor a closing
// bracket comes back unchanged.
std::string WithTableDetails(const std::string& in_createSql, const TableDetails& in_details)
{
    using namespace TableClausesImpl;
    const std::size_t head = in_createSql.find(RECORD_HEAD);
    const std::size_t tail = (std::string::npos == head) ? head : in_createSql.find("*/", head);
    if (std::string::npos != tail)
    {
        return in_createSql.substr(0, head) + Record(in_details) + in_createSql.substr(tail + 2);
    }
    const std::size_t close = in_createSql.rfind(')');
    return (std::string::npos == close) ? in_createSql
                                         : in_createSql.substr(0, close) + " " + Record(in_details) + in_createSql.substr(close);
}

// Splits the record at ; into fields, and each value at its commas into items. For p=61,62;c=;k=
// the result has partitions a and b and no comments. Without a record all details are empty, and a
// field with an unknown letter is passed over.
TableDetails RecordedTableDetails(const std::string& in_createSql)
{
    using namespace TableClausesImpl;
    TableDetails details;
    const std::size_t head = in_createSql.find(RECORD_HEAD);
    const std::size_t tail = (std::string::npos == head) ? head : in_createSql.find("*/", head);
    if (std::string::npos == tail)
    {
        return details;
    }
    const std::string record = in_createSql.substr(head + RECORD_HEAD.size(), tail - head - RECORD_HEAD.size());
    std::size_t start = 0;
    while (start < record.size())
    {
        std::size_t stop = record.find(';', start);
        stop = (std::string::npos == stop) ? record.size() : stop;
        const std::string field = record.substr(start, stop - start);
        start = stop + 1;
        // The key takes two characters, so a shorter field has none, and substr(2) would throw for
        // an empty one.
        if (field.size() < 2)
        {
            continue;
        }
        const std::string value = field.substr(2);
        std::vector<std::string> items;
        // An empty value yields no items, so p= means no partitions and not one with an empty
        // name.
        for (std::size_t from = 0; from < value.size();)
        {
            std::size_t comma = value.find(',', from);
            comma = (std::string::npos == comma) ? value.size() : comma;
            items.push_back(value.substr(from, comma - from));
            from = comma + 1;
        }
        if (0 == field.compare(0, 2, "p="))
        {
            for (const std::string& item : items)
            {
                details.m_partitions.push_back(Unhex(item));
            }
        }
        else if (0 == field.compare(0, 2, "c="))
        {
            details.m_comment = Unhex(value);
        }
        else if (0 == field.compare(0, 2, "k="))
        {
            for (const std::string& item : items)
            {
                // Hex digits hold no colon, so the first one is the separator between the column
                // and its comment.
                const std::size_t colon = item.find(':');
                if (std::string::npos != colon)
                {
                    details.m_columnComments[Unhex(item.substr(0, colon))] = Unhex(item.substr(colon + 1));
                }
            }
        }
    }
    return details;
}

// Reads the record out of the CREATE text SQLite keeps for the table. A failed prepare, an unknown
// table or a missing text all give empty details; no error is raised.
TableDetails ReadTableDetails(sqlite3* in_db, const std::string& in_sqliteSchema, const std::string& in_table)
{
    using namespace TableClausesImpl;
    // The schema's name is part of the SQL and cannot be bound, so it is quoted; the table's name
    // is bound. NOCASE is needed because SQLite treats table names without regard to case, while a
    // plain = would not.
    const std::string sql = "SELECT sql FROM " + Quoted(in_sqliteSchema) +
                            ".sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE";
    sqlite3_stmt* statement = nullptr;
    TableDetails details;
    // The order of the chain matters: each step needs the one before it to have succeeded, and the
    // column may be read only once step has returned a row.
    if ((SQLITE_OK == sqlite3_prepare_v2(in_db, sql.c_str(), -1, &statement, nullptr)) &&
        (SQLITE_OK == sqlite3_bind_text(statement, 1, in_table.c_str(), -1, SQLITE_TRANSIENT)) &&
        (SQLITE_ROW == sqlite3_step(statement)) && (nullptr != sqlite3_column_text(statement, 0)))
    {
        details = RecordedTableDetails(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    // Runs on the failure paths too; finalizing a null statement does nothing. It comes after the
    // details are read because the column's text is freed with the statement.
    sqlite3_finalize(statement);
    return details;
}
}
}
