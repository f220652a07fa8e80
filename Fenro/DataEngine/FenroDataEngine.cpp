#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIMetadataSource.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/DataEngine/FenroTokens.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTempTableMetadataCache.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLizer/FenroAETreeXmlGenerator.h"
#include "SQLizer/FenroSQLizer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVDataEngine";

    // Pieces of the qualifier patterns (ECMAScript): an optional opening and closing quote.
    constexpr const char* QUOTED_TEMP_QUALIFIER = "[`\"\\[]?#[Tt][Ee][Mm][Pp][`\"\\]]?\\.";
    constexpr const char* SPARK_AFTER_BLANK = "[\\s][`\"\\[]?[Ss][Pp][Aa][Rr][Kk][`\"\\]]?\\.";
    constexpr const char* SPARK_AFTER_PAREN = "\\([`\"\\[]?[Ss][Pp][Aa][Rr][Kk][`\"\\]]?\\.";
    constexpr const char* ENGINE_TEMP_SCHEMA = "#temp";

    // The name patterns the qualifier removal takes as strings, made once: each is longer than
    // a string's inline room, and a literal would be allocated for every statement.
    const std::string& TempNamePattern()
    {
        static const std::string s_pattern("#[Tt][Ee][Mm][Pp]");
        return s_pattern;
    }

    const std::string& SparkNamePattern()
    {
        static const std::string s_pattern("[Ss][Pp][Aa][Rr][Kk]");
        return s_pattern;
    }

    bool IsClosingQuote(char in_c)
    {
        return ('`' == in_c) || ('"' == in_c) || (']' == in_c);
    }

    // Where the dot of a temporary-schema qualifier at in_at lies ("#temp" in any letter case, a
    // closing quote or none, a dot); npos when there is none.
    size_t TempQualifierDot(const std::string& in_text, size_t in_at)
    {
        if ((in_at >= in_text.size()) ||
            !DoesStringBeginWithCI(in_text.data() + in_at, in_text.size() - in_at, "#temp", 5))
        {
            return std::string::npos;
        }
        size_t next = in_at + 5;
        if ((next < in_text.size()) && IsClosingQuote(in_text[next]))
        {
            ++next;
        }
        return ((next < in_text.size()) && ('.' == in_text[next])) ? next : std::string::npos;
    }

    // "#temp" in any letter case, optionally quoted; with in_isQualifier a dot must follow.
    bool ContainsTempSchema(const std::string& in_text, bool in_isQualifier)
    {
        for (size_t pos = in_text.find('#'); std::string::npos != pos; pos = in_text.find('#', pos + 1))
        {
            if (in_isQualifier ? (std::string::npos != TempQualifierDot(in_text, pos))
                               : DoesStringBeginWithCI(in_text.data() + pos, in_text.size() - pos, "#temp", 5))
            {
                return true;
            }
        }
        return false;
    }

    // Whether the keyword stands at in_at; out_end is where its word ends (no word boundary is
    // needed, as for the keyword tests at a statement's start).
    bool KeywordAt(const std::string& in_text, size_t in_at, const char* in_upperKeyword, size_t& out_end)
    {
        if (!MatchesKeywordAt(in_text, in_at, in_upperKeyword))
        {
            return false;
        }
        out_end = in_at + std::strlen(in_upperKeyword);
        return true;
    }

    // Whether the text, after white space and comments, begins with the keyword.
    bool BeginsWithKeywordAfterComments(const std::string& in_text, const char* in_upperKeyword)
    {
        size_t end = 0;
        return KeywordAt(in_text, SkipBlanksAndComments(in_text), in_upperKeyword, end);
    }

    // The end of the (qualified) name at in_from: parts bare or quoted, dots between them, white
    // space and comments around the dots.
    size_t NameEnd(const std::string& in_text, size_t in_from)
    {
        static const std::string DELIMITERS = " \t\n\v\f\r.(),;'`\"[";
        size_t at = in_from;
        for (;;)
        {
            const char open = (at < in_text.size()) ? in_text[at] : ' ';
            const char close = ('[' == open) ? ']' : open;
            if (('`' == open) || ('"' == open) || ('[' == open))
            {
                const size_t closing = in_text.find(close, at + 1);
                at = (std::string::npos == closing) ? in_text.size() : closing + 1;
            }
            else
            {
                at = std::min(in_text.size(), in_text.find_first_of(DELIMITERS, at));
            }
            const size_t dot = SkipBlanksAndComments(in_text, at);
            if ((dot >= in_text.size()) || ('.' != in_text[dot]))
            {
                return at;
            }
            at = SkipBlanksAndComments(in_text, dot + 1);
        }
    }

    // ASCII letters, digits and "_", and every byte of a character beyond ASCII.
    bool IsBareNameByte(char in_c)
    {
        return (('a' <= in_c) && (in_c <= 'z')) || (('A' <= in_c) && (in_c <= 'Z')) ||
            (('0' <= in_c) && (in_c <= '9')) || ('_' == in_c) || (0x80 <= static_cast<unsigned char>(in_c));
    }

    // The name part at in_from, bare or quoted (a doubled closing quote inside stands for one),
    // without its quotes; out_end is where it ends.
    std::string ReadNamePart(const std::string& in_text, size_t in_from, size_t& out_end)
    {
        const char open = (in_from < in_text.size()) ? in_text[in_from] : ' ';
        if (('`' == open) || ('"' == open) || ('[' == open))
        {
            out_end = QuotedEnd(in_text, in_from, false);
            const char close = ('[' == open) ? ']' : open;
            const bool isClosed = (out_end - in_from >= 2) && (close == in_text[out_end - 1]);
            const size_t last = isClosed ? out_end - 1 : out_end;
            std::string name;
            for (size_t at = in_from + 1; at < last; ++at)
            {
                name += in_text[at];
                at += (close == in_text[at]) ? 1 : 0;
            }
            return name;
        }
        out_end = in_from;
        while ((out_end < in_text.size()) && IsBareNameByte(in_text[out_end]))
        {
            ++out_end;
        }
        return in_text.substr(in_from, out_end - in_from);
    }

    bool IsOpeningQuote(char in_c)
    {
        return ('`' == in_c) || ('"' == in_c) || ('[' == in_c);
    }

    // Walks in_text outside comments and string literals: with in_isBackslashEscape a backslash
    // keeps the next character inside a literal (the server's reading), else only a doubled
    // quote does (the engine's). At every other position in_visit(at) gives where to go on (the
    // text's end to stop).
    template <typename Visit>
    void WalkOutsideLiterals(const std::string& in_text, bool in_isBackslashEscape, Visit in_visit)
    {
        size_t at = 0;
        while (at < in_text.size())
        {
            const size_t next = SkipBlanksAndComments(in_text, at);
            if (next != at)
            {
                at = next;
                continue;
            }
            if ('\'' == in_text[at])
            {
                at = QuotedEnd(in_text, at, in_isBackslashEscape);
                continue;
            }
            at = in_visit(at);
        }
    }

    // Adds to io_names, once each in any letter case, the names that in_text qualifies by the
    // temporary schema as the guard reads the qualifier (the catalog before it or not), outside
    // comments, string literals (read as WalkOutsideLiterals says) and other quoted names.
    void AddTempSchemaNames(const std::string& in_text, bool in_isBackslashEscape,
                            std::vector<std::string>& io_names)
    {
        WalkOutsideLiterals(in_text, in_isBackslashEscape, [&](size_t in_at) {
            if (IsOpeningQuote(in_text[in_at]) && (std::string::npos == TempQualifierDot(in_text, in_at + 1)))
            {
                return QuotedEnd(in_text, in_at, false);
            }
            const size_t dot = TempQualifierDot(in_text, in_at);
            if (std::string::npos == dot)
            {
                return in_at + 1;
            }
            size_t end = 0;
            const std::string name = ReadNamePart(in_text, SkipBlanksAndComments(in_text, dot + 1), end);
            const bool isListed = std::any_of(io_names.begin(), io_names.end(), [&](const std::string& in_listed) {
                return IsEqualCI(in_listed, name);
            });
            if (!isListed)
            {
                io_names.push_back(name);
            }
            return std::max(end, dot + 1);
        });
    }

    // Whether in_text names a "#" table: a name, quoted or bare, whose first character is "#",
    // other than the temporary-schema qualifier, outside comments and string literals (read with
    // in_isBackslashEscape as WalkOutsideLiterals says).
    bool NamesHashTableReadAs(const std::string& in_text, bool in_isBackslashEscape)
    {
        bool names = false;
        WalkOutsideLiterals(in_text, in_isBackslashEscape, [&](size_t in_at) {
            const bool isQuoted = IsOpeningQuote(in_text[in_at]);
            // A bare "#" starts a name unless it follows a name's byte: the engine's parser
            // refuses such a name, and a server might take it as a table's.
            const bool isBare =
                ('#' == in_text[in_at]) && ((0 == in_at) || !IsBareNameByte(in_text[in_at - 1]));
            const size_t start = in_at + (isQuoted ? 1 : 0);
            if ((isQuoted || isBare) && (start < in_text.size()) && ('#' == in_text[start]) &&
                (std::string::npos == TempQualifierDot(in_text, start)))
            {
                names = true;
                return in_text.size();
            }
            return isQuoted ? QuotedEnd(in_text, in_at, false) : in_at + 1;
        });
        return names;
    }

    // The same by the server's reading of literals or the engine's.
    bool NamesHashTable(const std::string& in_text)
    {
        // Such a name holds a "#": a text without one, as most are, is not walked at all.
        if (std::string::npos == in_text.find('#'))
        {
            return false;
        }
        return NamesHashTableReadAs(in_text, true) || NamesHashTableReadAs(in_text, false);
    }

    // Whether in_text names the system-environment table: a name whose last two parts, bare or
    // quoted and in any letter case, are its schema and table (a catalog before them or not),
    // outside comments and string literals (read with in_isBackslashEscape as
    // WalkOutsideLiterals says).
    bool NamesSysEnvTableReadAs(const std::string& in_text, bool in_isBackslashEscape)
    {
        bool names = false;
        WalkOutsideLiterals(in_text, in_isBackslashEscape, [&](size_t in_at) {
            const char first = in_text[in_at];
            const bool isNameStart = IsOpeningQuote(first) ||
                (IsBareNameByte(first) && ((0 == in_at) || !IsBareNameByte(in_text[in_at - 1])));
            if (!isNameStart)
            {
                return in_at + 1;
            }
            std::string previous;
            size_t at = in_at;
            size_t end = in_at;
            for (;;)
            {
                std::string part = ReadNamePart(in_text, at, end);
                if (IsEqualCI(previous, std::string(SYS_ENV_SCHEMA)) &&
                    IsEqualCI(part, std::string(SYS_ENV_TABLE)))
                {
                    names = true;
                    return in_text.size();
                }
                const size_t dot = SkipBlanksAndComments(in_text, end);
                if ((end == at) || (dot >= in_text.size()) || ('.' != in_text[dot]))
                {
                    break;
                }
                at = SkipBlanksAndComments(in_text, dot + 1);
                previous.swap(part);
            }
            return std::max(end, in_at + 1);
        });
        return names;
    }

    // The same by the server's reading of literals or the engine's.
    bool NamesSysEnvTable(const std::string& in_text)
    {
        return NamesSysEnvTableReadAs(in_text, true) || NamesSysEnvTableReadAs(in_text, false);
    }

    // The length of a bare temporary-schema qualifier ("#temp" in any letter case, then a dot)
    // at in_at, 0 for none.
    size_t BareTempQualifierLength(const std::string& in_text, size_t in_at)
    {
        return (TempQualifierDot(in_text, in_at) == in_at + 5) ? 6 : 0;
    }

    // The length of the synthetic catalog followed by the default schema at in_at ("spark" in any
    // letter case, bare or quoted, a dot, "default" in any letter case, a dot), 0 for none. It
    // begins a name (myspark.default. names a catalog of its own), and a quoted one is "spark"
    // alone ("spark.default.x" is one name).
    size_t DefaultSchemaQualifierLength(const std::string& in_text, size_t in_at)
    {
        if ((0 < in_at) && IsBareNameByte(in_text[in_at - 1]))
        {
            return 0;
        }
        const char open = in_text[in_at];
        size_t at = in_at + (IsOpeningQuote(open) ? 1 : 0);
        if (!DoesStringBeginWithCI(in_text.data() + at, in_text.size() - at, "spark", 5))
        {
            return 0;
        }
        at += 5;
        if (IsOpeningQuote(open))
        {
            if ((at >= in_text.size()) || ((('[' == open) ? ']' : open) != in_text[at]))
            {
                return 0;
            }
            ++at;
        }
        if (!DoesStringBeginWithCI(in_text.data() + at, in_text.size() - at, ".default.", 9))
        {
            return 0;
        }
        return at + 9 - in_at;
    }

    // in_text with every qualifier that in_length finds (its length at a position, 0 for none)
    // written in_replacement, outside comments, string literals and quoted names (a quoted name
    // may begin a qualifier); a literal keeps its value, a name its text.
    // in_text with each qualifier in_length finds (outside literals, quoted names and comments)
    // replaced by in_replacement, into out_text; false, out_text untouched, when it has none, so
    // that a long statement is not copied for nothing.
    bool ReplaceQualifiers(const std::string& in_text, size_t (*in_length)(const std::string&, size_t),
                           const char* in_replacement, std::string& out_text)
    {
        std::string replaced;
        size_t copied = 0;
        size_t at = 0;
        while (at < in_text.size())
        {
            size_t next = SkipBlanksAndComments(in_text, at);
            if (next == at)
            {
                const size_t length = in_length(in_text, at);
                if (0 < length)
                {
                    replaced.append(in_text, copied, at - copied);
                    replaced += in_replacement;
                    at += length;
                    copied = at;
                    continue;
                }
                const char c = in_text[at];
                next = (('\'' == c) || IsOpeningQuote(c)) ? QuotedEnd(in_text, at, false) : at + 1;
            }
            at = next;
        }
        if (0 == copied)
        {
            return false;
        }
        replaced.append(in_text, copied, std::string::npos);
        out_text = std::move(replaced);
        return true;
    }

    // DELETE [FROM], UPDATE or MERGE [INTO] whose target names the temporary schema as a
    // qualifier: cleaned of the schema, the statement would change the server's table of that name.
    bool IsWriteOnTempSchema(const std::string& in_query)
    {
        const size_t start = SkipBlanksAndComments(in_query);
        size_t target = 0;
        if (KeywordAt(in_query, start, "DELETE", target) || KeywordAt(in_query, start, "MERGE", target))
        {
            size_t end = 0;
            const size_t next = SkipBlanksAndComments(in_query, target);
            if (KeywordAt(in_query, next, "FROM", end) || KeywordAt(in_query, next, "INTO", end))
            {
                target = end;
            }
        }
        else if (!KeywordAt(in_query, start, "UPDATE", target))
        {
            return false;
        }
        target = SkipBlanksAndComments(in_query, target);
        return ContainsTempSchema(in_query.substr(target, NameEnd(in_query, target) - target), true);
    }

    // DROP TABLE [IF EXISTS] of a name in the temporary schema becomes DROP VIEW with the same
    // remainder: with the schema removed, DROP TABLE drops the server's table of that name when
    // no temporary view has it, while DROP VIEW drops only a view. False for any other text.
    bool DropTempTableAsView(std::string& io_query)
    {
        const size_t drop = SkipBlanksAndComments(io_query);
        size_t afterDrop = 0;
        size_t after = 0;
        if (!KeywordAt(io_query, drop, "DROP", afterDrop))
        {
            return false;
        }
        const size_t table = SkipBlanksAndComments(io_query, afterDrop);
        if ((afterDrop == table) || !KeywordAt(io_query, table, "TABLE", after) || !ContainsTempSchema(io_query, true))
        {
            return false;
        }
        // The word is TABLE itself: a blank, a comment or the target's opening quote follows.
        const char next = (after < io_query.size()) ? io_query[after] : ' ';
        if ((SkipBlanksAndComments(io_query, after) == after) && ('`' != next) && ('"' != next) && ('[' != next))
        {
            return false;
        }
        io_query.replace(drop, after - drop, "DROP VIEW");
        return true;
    }

    // The position after the keyword at in_at and the white space and comments after it, when the
    // keyword is a word of its own there (a blank, a comment or a quote follows); npos otherwise.
    size_t AfterKeyword(const std::string& in_text, size_t in_at, const char* in_upperKeyword)
    {
        size_t end = 0;
        if ((std::string::npos == in_at) || !KeywordAt(in_text, in_at, in_upperKeyword, end))
        {
            return std::string::npos;
        }
        const size_t next = SkipBlanksAndComments(in_text, end);
        const char c = (next < in_text.size()) ? in_text[next] : ' ';
        return ((next != end) || ('`' == c) || ('"' == c) || ('[' == c)) ? next : std::string::npos;
    }

    // Where the table name of DROP TABLE IF EXISTS begins in in_text; npos for any other text.
    size_t DropTableIfExistsName(const std::string& in_text)
    {
        size_t at = SkipBlanksAndComments(in_text);
        for (const char* keyword : { "DROP", "TABLE", "IF", "EXISTS" })
        {
            at = AfterKeyword(in_text, at, keyword);
        }
        return (at < in_text.size()) ? at : std::string::npos;
    }

    // Whether in_text (cleaned of the synthetic qualifiers) is DROP VIEW IF EXISTS in_name and
    // nothing more.
    bool IsDropViewIfExistsOf(const std::string& in_text, const std::string& in_name)
    {
        size_t at = SkipBlanksAndComments(in_text);
        for (const char* keyword : { "DROP", "VIEW", "IF", "EXISTS" })
        {
            at = AfterKeyword(in_text, at, keyword);
        }
        if ((std::string::npos == at) || (at >= in_text.size()))
        {
            return false;
        }
        size_t end = 0;
        const std::string name = ReadNamePart(in_text, at, end);
        return (end > at) && (SkipBlanksAndComments(in_text, end) == in_text.size()) && IsEqualCI(name, in_name);
    }

    // Removes the temporary schema and the synthetic catalog from a text bound for the server, and
    // its leading white space.
    void RemoveSyntheticQualifiers(const FenroSettings& in_settings, ILogger& in_log, std::string& io_text)
    {
        if (in_settings.m_useLegacyCatalogAndTempSchemaRemovalLogic)
        {
            ThriftExtension::TEUtils::RegexReplace(QUOTED_TEMP_QUALIFIER, "", io_text, in_log);
        }
        else
        {
            ThriftExtension::TEUtils::RemoveCatalogOrTempSchemaFromQueryString(
                TempNamePattern(), io_text, true, in_log);
        }
        LTrim(io_text);

        // SET and RESET statements name server properties, among them spark.* keys.
        if (!DoesStringBeginWithCI(io_text, "set ") && !DoesStringBeginWithCI(io_text, "reset "))
        {
            if (in_settings.m_useLegacyCatalogAndTempSchemaRemovalLogic)
            {
                ThriftExtension::TEUtils::RegexReplace(SPARK_AFTER_BLANK, " ", io_text, in_log);
                ThriftExtension::TEUtils::RegexReplace(SPARK_AFTER_PAREN, " (", io_text, in_log);
            }
            else
            {
                ThriftExtension::TEUtils::RemoveCatalogOrTempSchemaFromQueryString(
                    SparkNamePattern(), io_text, false, in_log);
            }
        }
    }

    // in_text, the application's SQL, in the server's quoting (RequoteForServer); false when it has
    // none. The server takes the rest of a SET statement as its value, quotes and backslashes
    // included, so such a text goes as it stands.
    bool WriteForServer(const std::string& in_text, const FenroSettings& in_settings, std::string& out_text,
                        std::string* out_nameWithReference = nullptr)
    {
        if (DoesStringBeginWithCI(in_text, "set "))
        {
            out_text = in_text;
            return true;
        }
        return RequoteForServer(in_text, out_text, in_settings.m_isEscapedStringLiterals, out_nameWithReference);
    }

    // Whether one of the words among the tokens in_from to in_to (excluded) holds in_text.
    bool IsInWords(const FenroTokenList& in_tokens, size_t in_from, size_t in_to, const char* in_text)
    {
        const std::string needle(in_text);
        for (size_t i = in_from; i < in_to; ++i)
        {
            const FenroToken& token = *in_tokens[i];
            if ((TT_WORD == token.m_type) &&
                (std::search(token.m_text, token.m_text + token.m_length, needle.begin(), needle.end()) !=
                 token.m_text + token.m_length))
            {
                return true;
            }
        }
        return false;
    }

    bool IsWordByte(char in_c)
    {
        return (0 != std::isalnum(static_cast<unsigned char>(in_c))) || ('_' == in_c) || ('.' == in_c) ||
               ('$' == in_c) || (0 != (static_cast<unsigned char>(in_c) & 0x80));
    }

    bool IsWord(const std::string& in_word, const char* in_keyword)
    {
        return (in_word.size() == std::strlen(in_keyword)) &&
               std::equal(in_word.begin(), in_word.end(), in_keyword, [](char in_a, char in_b) {
                   return std::toupper(static_cast<unsigned char>(in_a)) == in_b;
               });
    }

    // The name of the first table function the text, as written for the server, calls where a
    // table stands: a name followed by "(" after the FROM of a SELECT (not that of EXTRACT or
    // TRIM), after JOIN, or after a comma of a FROM list at the FROM's own depth; empty when
    // there is none.
    std::string FindTableFunctionInFrom(const std::string& in_text)
    {
        static const char* const FROM_ENDS[] = {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "INTERSECT",
                                                "EXCEPT", "MINUS", "WINDOW", "CLUSTER", "DISTRIBUTE", "SORT"};
        static const char* const NOT_FUNCTIONS[] = {"VALUES", "LATERAL", "TABLE", "SELECT", "WITH"};
        // Per open parenthesis: whether its level is in a FROM list, and whether it holds a SELECT.
        std::vector<bool> inFrom(1, false);
        std::vector<bool> isQuery(1, false);
        bool isTablePosition = false;
        std::string name;
        size_t at = 0;
        while (at < in_text.size())
        {
            const char c = in_text[at];
            if (IsSpace(c))
            {
                ++at;
                continue;
            }
            if ('(' == c)
            {
                if (isTablePosition && !name.empty())
                {
                    return name;
                }
                inFrom.push_back(false);
                isQuery.push_back(false);
                isTablePosition = false;
                name.clear();
                ++at;
                continue;
            }
            if (')' == c)
            {
                if (1 < inFrom.size())
                {
                    inFrom.pop_back();
                    isQuery.pop_back();
                }
                isTablePosition = false;
                name.clear();
                ++at;
                continue;
            }
            if (!name.empty())
            {
                // A name not followed by "(" is a table: the position has passed.
                isTablePosition = false;
                name.clear();
            }
            if (('`' == c) || ('"' == c) || ('\'' == c))
            {
                const size_t end = QuotedEnd(in_text, at, '`' != c);
                if (isTablePosition && ('`' == c))
                {
                    name = in_text.substr(at, end - at);
                }
                else
                {
                    isTablePosition = false;
                }
                at = end;
                continue;
            }
            if (!IsWordByte(c))
            {
                isTablePosition = (',' == c) && inFrom.back();
                ++at;
                continue;
            }
            size_t end = at;
            while ((end < in_text.size()) && IsWordByte(in_text[end]))
            {
                ++end;
            }
            const std::string word = in_text.substr(at, end - at);
            at = end;
            if (IsWord(word, "SELECT"))
            {
                isQuery.back() = true;
            }
            if ((IsWord(word, "FROM") && isQuery.back()) || IsWord(word, "JOIN"))
            {
                inFrom.back() = true;
                isTablePosition = true;
                continue;
            }
            if (std::any_of(std::begin(FROM_ENDS), std::end(FROM_ENDS),
                            [&word](const char* in_end) { return IsWord(word, in_end); }))
            {
                inFrom.back() = false;
            }
            const bool isNotFunction = std::any_of(std::begin(NOT_FUNCTIONS), std::end(NOT_FUNCTIONS),
                                                   [&word](const char* in_end) { return IsWord(word, in_end); });
            if (isTablePosition && !isNotFunction)
            {
                name = word;
            }
            else
            {
                isTablePosition = false;
            }
        }
        return std::string();
    }

    // CREATE TABLE ... AS SELECT ... FROM rewritten token by token for the server, with the
    // parentheses that only wrap the joins of its FROM clause dropped; false for any other shape.
    bool RebuildCreateTableAsSelect(const std::string& in_query, std::string& out_rebuilt)
    {
        if (in_query.empty())
        {
            return false;
        }
        const char* const endOfText = in_query.data() + in_query.size();
        FenroTokenList tokens;
        Tokenize(in_query.data(), endOfText - 1, tokens);
        // Tokens know no comments: written back with one blank for a line break, a comment would
        // swallow what follows it.
        if (IsInWords(tokens, 0, tokens.size(), "--") || IsInWords(tokens, 0, tokens.size(), "/*"))
        {
            return false;
        }
        FenroTokenList::iterator it = tokens.begin();
        const FenroTokenList::iterator end = tokens.end();
        const auto isAt = [&](const char* in_keyword) { return (it != end) && (*it)->Is(in_keyword); };
        if (!isAt("CREATE") || !AddTokenToQuery(it, endOfText, out_rebuilt, end) || !isAt("TABLE") ||
            !AddTokenToQuery(it, endOfText, out_rebuilt, end))
        {
            return false;
        }
        // Up to the AS that the SELECT follows.
        for (;;)
        {
            while ((it != end) && !(*it)->Is("AS"))
            {
                AddTokenToQuery(it, endOfText, out_rebuilt, end);
            }
            if (it == end)
            {
                return false;
            }
            AddTokenToQuery(it, endOfText, out_rebuilt, end);
            if (isAt("SELECT"))
            {
                break;
            }
        }
        while ((it != end) && !(*it)->Is("FROM"))
        {
            AddTokenToQuery(it, endOfText, out_rebuilt, end);
        }
        if ((it != end) && AddTokenToQuery(it, endOfText, out_rebuilt, end) && (TT_OPEN_PAREN == (*it)->m_type))
        {
            std::vector<FenroToken*> stack;
            GenerateToClosingParen(it, end, endOfText, out_rebuilt, stack);
        }
        while (it != end)
        {
            AddTokenToQuery(it, endOfText, out_rebuilt, end);
        }
        return true;
    }
}

FenroDataEngine::FenroDataEngine(FenroStatement& in_statement, FenroSettings& in_settings,
                                 FenroCurrentDatabaseManager& in_manager) :
    DSIExtSqlDataEngine(&in_statement, true),
    m_statement(in_statement),
    m_settings(in_settings),
    m_currentDatabaseManager(in_manager),
    m_catalogFunctionHelper(in_settings, in_statement.GetParentConnection()),
    m_currentCatalog(in_manager.GetCurrentCatalog()),
    m_currentDatabase(in_manager.GetCurrentDatabase()),
    m_isFallbackWritten(false),
    m_mayFallBack(false),
    m_log(in_statement.GetLog()),
    m_isMetadataId(false),
    m_argsAreIdentifiers(false),
    m_prepareCalled(false),
    m_metadataRequested(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVDataEngine");
    m_metadataCache.Attach(NewMetadataCache());
}

FenroDataEngine::~FenroDataEngine()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVDataEngine");
}

FenroMetadataCache* FenroDataEngine::NewMetadataCache()
{
    AutoPtr<FenroMetadataCache> cache;
    if (m_settings.m_enableTempTable)
    {
        cache.Attach(new FenroTempTableMetadataCache(m_statement.GetClient(), GetTemporaryTableManager(), m_settings,
                                                     *m_log, m_currentCatalog, m_statement.GetWarningListener()));
    }
    else
    {
        cache.Attach(new FenroMetadataCache(m_statement.GetClient(), m_settings, *m_log, m_currentCatalog,
                                            m_statement.GetWarningListener()));
    }
    cache->SetTableColumnsStore(&m_statement.GetFenroConnection().GetTableColumnsStore());
    return cache.Detach();
}

bool FenroDataEngine::Renew()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Renew");
    // What the constructor reads, in its order; the property map and the catalog helper read
    // only what stays fixed while the connection lasts.
    m_currentCatalog = m_currentDatabaseManager.GetCurrentCatalog();
    m_currentDatabase = m_currentDatabaseManager.GetCurrentDatabase();
    m_metadataCache.Attach(nullptr);
    m_metadataCache.Attach(NewMetadataCache());
    ForgetContext();
    ForgetDirectExecute();
    m_restrictions.clear();
    m_catalogName = talvo_wstring();
    m_schemaName = talvo_wstring();
    m_tableName = talvo_wstring();
    m_columnName = talvo_wstring();
    m_escapeCharacter.Attach(nullptr);
    m_sqlStatement = talvo_wstring();
    m_insertClause.clear();
    m_passThroughText.clear();
    m_fallbackText.clear();
    m_isFallbackWritten = false;
    m_mayFallBack = false;
    m_isMetadataId = false;
    m_argsAreIdentifiers = false;
    m_prepareCalled = false;
    m_metadataRequested = false;
    m_isEnginePreparing = false;
    m_isExecutionCheck = false;
    return true;
}

AutoPtr<DSI::IQueryExecutor> FenroDataEngine::Prepare(const talvo_wstring& in_sqlQuery, bool in_autoPopulateIPD)
{
    // A long statement is held in as few narrow copies as its roads need: the application's
    // text (statement, the UTF-8 of m_sqlStatement) and the one cleaned of synthetic qualifiers
    // (query, the pass-through text) are one string when the cleaning changed nothing.
    std::string statement;
    m_passThroughText = PrepareText(in_sqlQuery, &statement);
    const std::string& query = m_passThroughText;
    if (statement == query)
    {
        std::string().swap(statement);
    }
    const std::string& original = statement.empty() ? query : statement;
    // Before anything is sent on any road (not in PrepareText, which SQLNativeSql also calls); a
    // DROP VIEW IF EXISTS of no temporary view sends nothing at all.
    if (CheckTempSchemaNames(original, query))
    {
        return AutoPtr<DSI::IQueryExecutor>(new FenroQueryExecutor(m_statement, m_settings, m_currentDatabaseManager));
    }
    if (m_settings.m_useNativeQuery)
    {
        return AutoPtr<DSI::IQueryExecutor>(new FenroQueryExecutor(std::move(m_passThroughText), m_statement,
                                                                   m_settings, m_currentDatabaseManager,
                                                                   IsDirectExecute()));
    }
    const char* const prefix = "Incoming SQL";
    // The UTF-8 of m_sqlStatement, kept beside it so that it is not converted again; empty
    // while it is the original text.
    std::string engineText;
    // The engine's parser reads the temporary schema as a quoted name.
    if ((std::string::npos != original.find('#')) &&
        ReplaceQualifiers(original, BareTempQualifierLength, "`#temp`.", engineText))
    {
        m_sqlStatement = FromUtf8(engineText);
    }
    TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "%s (synthetic identifiers removed): %s", prefix,
                   m_passThroughText.c_str());
    // Written when a generated text first needs it (WriteFallbackText), after the parse: a long
    // statement is not held once more while it is parsed.
    m_fallbackText.clear();
    m_isFallbackWritten = false;
    m_mayFallBack = true;

    // Sent as it stands, a text naming a "#" table would reach or make a server table of that
    // name: only the engine's translation may run it.
    const bool isHashTableNamed = m_settings.m_enableTempTable && NamesHashTable(original);
    bool isDropIfExists = false;
    if (isHashTableNamed)
    {
        m_mayFallBack = false;
        // The engine reads no IF EXISTS: DROP TABLE IF EXISTS of a "#" table is its DROP TABLE,
        // and nothing at all where there is no such table.
        const std::string& text = engineText.empty() ? original : engineText;
        const size_t name = DropTableIfExistsName(text);
        if (std::string::npos != name)
        {
            engineText = "DROP TABLE " + text.substr(name);
            m_sqlStatement = FromUtf8(engineText);
            isDropIfExists = true;
        }
    }

    ChooseKeptColumnsAge(original);
    AutoPtr<DSI::IQueryExecutor> executor;
    std::exception_ptr lastError;
    try
    {
        if (TryEnginePrepare(true, false, executor, lastError))
        {
            return executor;
        }
    }
    catch (const ErrorException& e)
    {
        if (!isDropIfExists || (DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND != e.GetStateKey()))
        {
            throw;
        }
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                       "No such table: DROP TABLE IF EXISTS has nothing to drop; nothing is sent");
        return AutoPtr<DSI::IQueryExecutor>(
            new FenroQueryExecutor(m_statement, m_settings, m_currentDatabaseManager));
    }
    std::string defaultQuoted;
    if (m_settings.m_fixUnquotedDefaultSchemaNameInQuery &&
        ReplaceQualifiers(engineText.empty() ? original : engineText, DefaultSchemaQualifierLength, "`default`.",
                          defaultQuoted))
    {
        engineText = std::move(defaultQuoted);
        m_sqlStatement = FromUtf8(engineText);
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "%s (quoted default schema): %s", prefix,
                       engineText.c_str());
        if (TryEnginePrepare(in_autoPopulateIPD, false, executor, lastError))
        {
            return executor;
        }
    }
    std::string subQuery;
    if (SplitInsertSelect(engineText.empty() ? original : engineText, subQuery) &&
        !(m_settings.m_enableTempTable && NamesHashTable(m_insertClause)))
    {
        m_sqlStatement = FromUtf8(subQuery);
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "INSERT INTO/OVERWRITE clause: %s",
                       m_insertClause.c_str());
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "SELECT sub-query: %s", subQuery.c_str());
        if (TryEnginePrepare(in_autoPopulateIPD, true, executor, lastError))
        {
            return executor;
        }
    }
    // The head is written only before a query the engine prepared.
    m_insertClause.clear();
    if (isHashTableNamed)
    {
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                       "The statement names a temporary table; it is not sent untranslated");
        std::rethrow_exception(lastError);
    }
    if (NamesSysEnvTable(original))
    {
        // No server has the table: the engine's refusal is the answer.
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                       "The statement names the system-environment table; it is not sent");
        std::rethrow_exception(lastError);
    }
    std::string rebuilt;
    if (RebuildCreateTableAsSelect(query, rebuilt))
    {
        return MakePassThroughExecutor(std::move(rebuilt), false, lastError);
    }
    std::string().swap(engineText);
    std::string().swap(subQuery);
    m_mayFallBack = false;
    // The text written for the server once already is the one sent.
    if (m_isFallbackWritten)
    {
        std::string text = std::move(m_fallbackText);
        m_isFallbackWritten = false;
        return MakePassThroughExecutor(std::move(text), true, lastError);
    }
    return MakePassThroughExecutor(query, false, lastError);
}

AutoPtr<DSI::IQueryExecutor> FenroDataEngine::CreateQueryExecutor(AutoPtr<SQLEngine::AEStatements> in_statements)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateQueryExecutor");
    SQLEngine::AEStatement* statement = in_statements->GetStatement(0);
    const SQLEngine::AENodeType type = statement->GetNodeType();
    if ((SQLEngine::AE_NT_STMT_CREATE_TABLE_AS_SELECT == type) && !m_settings.m_isEnableTranslationForCTAS)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                   talvo_wstring(L"TETranslationForCtasDisabled")));
    }
    if ((SQLEngine::AE_NT_STMT_CREATE_TABLE_AS_SELECT == type) && m_settings.m_enableTempTable)
    {
        const talvo_wstring& table = static_cast<SQLEngine::AECreateTableAsSelect*>(statement)->GetTableName();
        if (FenroTemporaryTableManager::IsOdbcTempTableName(table))
        {
            // The server would make a permanent table of that name, which no "#" name can open.
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                       talvo_wstring(L"TempTableCreateAsSelectError"),
                                       std::vector<talvo_wstring>{ table }));
        }
    }
    LogAETreeXML(statement);
    const talvo_uint16 sparkMajor = m_settings.m_serverMajorVersion;
    if (FenroSQLizer::IsInsertValues(statement) &&
        ((0 == sparkMajor) || ((1 == sparkMajor) && (m_settings.m_serverMinorVersion <= 2))))
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"InsertIntoValuesNotSupported")));
    }
    if ((SQLEngine::AE_NT_STMT_CREATE_TABLE == type) || (SQLEngine::AE_NT_STMT_DROP_TABLE == type))
    {
        // The engine runs the table's DDL itself and calls back CreateTable or DropTable.
        return DSIExtSqlDataEngine::CreateQueryExecutor(std::move(in_statements));
    }
    // The SQLizer reads the statement's parse tree with the connection's limits: Prepare's own
    // where it was parsed so, else parsed again.
    AutoPtr<SQLEngine::PSRootParseNode> parseTree = TakeParseTree();
    if (parseTree.IsNull())
    {
        parseTree = AutoPtr<SQLEngine::PSRootParseNode>(
            SQLEngine::PSParser::Parse(m_statement.GetParentConnection(), m_sqlStatement, false));
    }
    AutoPtr<FenroSQLizer> sqlizer(new FenroSQLizer(this, statement, std::move(parseTree), m_log, *m_metadataCache,
                                                   m_settings, m_insertClause, m_currentCatalog));
    std::string text;
    sqlizer->Generate(text);
    if (sqlizer->IsStarWrittenOut())
    {
        // The text names the columns a `*` stood for, so the server would answer with those
        // alone: columns kept more than a second are read again, and a change refuses the build,
        // which Prepare then makes again over the new ones.
        FenroQueryExecutor::ForEachServerTable(*in_statements,
                                               [](FenroTable& in_table) { in_table.ThrowIfColumnsChanged(); });
    }
    WriteFallbackText();
    if (sqlizer->IsSysEnvTableQuery())
    {
        // No server has the table: the engine runs the query over the driver's rows.
        sqlizer.Attach(nullptr);
        return DSIExtSqlDataEngine::CreateQueryExecutor(std::move(in_statements));
    }
    return AutoPtr<DSI::IQueryExecutor>(new FenroQueryExecutor(std::move(in_statements), std::move(sqlizer),
                                                               std::move(text), m_statement, GetContext(), m_settings,
                                                               m_currentDatabaseManager,
                                                               m_isFallbackWritten ? &m_fallbackText : nullptr));
}

talvo_uint32 FenroDataEngine::GetCallTimeOut(talvo_uint32 in_statementTimeOut)
{
    if (!m_settings.m_isConnectionEstablished || !m_settings.m_isQueryTimeoutOverrideSet)
    {
        return in_statementTimeOut;
    }
    // Saturates as the statement's own does: cut to 32 bits, it could become 0, no limit.
    constexpr talvo_uint64 MAX_SECONDS = 0xFFFFFFFFULL / 1000;
    const talvo_uint64 seconds = m_settings.m_queryTimeoutOverride;
    return (seconds > MAX_SECONDS) ? 0xFFFFFFFFU : static_cast<talvo_uint32>(seconds * 1000);
}

void FenroDataEngine::ChooseKeptColumnsAge(const std::string& in_statement)
{
    m_metadataCache->SetKeptColumnsOfAnyAge(FenroSQLizer::IsQueryBeginsWithSelect(in_statement) ||
                                            FenroHiveResultSetUtilities::BeginsWithKeyword(in_statement, "WITH"));
}

void FenroDataEngine::LogAETreeXML(SQLEngine::AEStatement* in_statement)
{
    if ((nullptr == m_log) || (m_log->GetLogLevel() < LOG_TRACE))
    {
        return;
    }
    if (m_aeTreeXmlGenerator.IsNull())
    {
        m_aeTreeXmlGenerator.Attach(new FenroAETreeXmlGenerator());
    }
    m_aeTreeXmlGenerator->LogTree(m_log, in_statement);
}

void FenroDataEngine::ThrowIfCantFallback(const ErrorException& in_error)
{
    if (FenroSQLizer::IsNoFallbackError(in_error))
    {
        TALVO_RETHROW();
    }
}

void FenroDataEngine::WriteFallbackText()
{
    if (!m_mayFallBack)
    {
        return;
    }
    m_mayFallBack = false;
    // The server reads literals and quoted names by its own rules: the text it gets in place of
    // a generated one must mean what the application's did.
    m_isFallbackWritten = WriteForServer(m_passThroughText, m_settings, m_fallbackText);
    if (!m_isFallbackWritten)
    {
        m_fallbackText.clear();
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                       "No fallback: the server would read a literal, a quoted name, a comment or an escape of "
                       "the statement otherwise");
    }
}

bool FenroDataEngine::TryEnginePrepare(bool in_flag, bool in_isSubQuery, AutoPtr<DSI::IQueryExecutor>& out_executor,
                                       std::exception_ptr& io_lastError)
{
    const auto prepare = [&] {
        const FlagWhile preparing(m_isEnginePreparing);
        out_executor = DSIExtSqlDataEngine::Prepare(m_sqlStatement, in_flag);
    };
    try
    {
        try
        {
            prepare();
        }
        catch (const ErrorException& e)
        {
            // A query built over columns kept past the second may name a column another
            // connection added, or write out a `*` of a table made again: built once more over
            // columns read now.
            if (!IsStaleColumnsError(e) || !m_metadataCache->ForgetAgedColumns())
            {
                throw;
            }
            TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                           "Built over columns read more than a second ago; built again over columns read now");
            prepare();
        }
        return true;
    }
    catch (const ErrorException& e)
    {
        ThrowIfCantFallback(e);
        io_lastError = std::current_exception();
        SharedPtr<DSI::DSIMessageSource> messages = m_statement.GetMessageSource();
        const std::string message = messages.IsNull() ? std::string(e.what())
                                                      : e.GetMessageText(messages.Get(), "en-US").GetAsAnsiString(ENC_UTF8);
        if (in_isSubQuery)
        {
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                            "Failed to parse SELECT sub-query of INSERT INTO SELECT statement. %s", message.c_str());
        }
        else
        {
            TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "Exception caught while parsing statement: %s",
                           message.c_str());
        }
        return false;
    }
}

bool FenroDataEngine::IsStaleColumnsError(const ErrorException& in_error)
{
    return (DIAG_COLUMN_NOT_FOUND == in_error.GetStateKey()) ||
        (talvo_wstring(L"FenroTableChangedSincePrepare") == in_error.GetMessageKeyOrText());
}

bool FenroDataEngine::SplitInsertSelect(const std::string& in_text, std::string& out_query)
{
    m_insertClause.clear();
    const std::string& text = in_text;
    if (text.empty())
    {
        return false;
    }
    FenroTokenList tokens;
    Tokenize(text.data(), text.data() + text.size() - 1, tokens);
    if ((tokens.size() < 3) || !tokens[0]->Is("INSERT") || !(tokens[1]->Is("INTO") || tokens[1]->Is("OVERWRITE")) ||
        tokens[2]->Is("SELECT"))
    {
        return false;
    }
    const size_t first = ((TT_QUOTED_IDENTIFIER != tokens[2]->m_type) && tokens[2]->Is("TABLE")) ? 3 : 2;
    for (size_t i = first; i < tokens.size(); ++i)
    {
        const FenroToken& token = *tokens[i];
        if (!token.Is("SELECT"))
        {
            continue;
        }
        // A marker in the head would get no value: the engine reads the query alone.
        if (IsInWords(tokens, 0, i, "?"))
        {
            return false;
        }
        // The head reaches the server as written: cleaned of the synthetic qualifiers as the text
        // sent unparsed is, then written token by token in the server's quoting. Tokens know no
        // comments: joined by blanks, one would swallow the query.
        std::string written(text.data(), static_cast<size_t>(token.m_text - text.data()));
        RemoveSyntheticQualifiers(m_settings, *m_log, written);
        FenroTokenList headTokens;
        Tokenize(written.data(), written.data() + written.size() - 1, headTokens);
        std::string head = tokens[1]->Is("INTO") ? "INSERT INTO TABLE " : "INSERT OVERWRITE TABLE ";
        for (size_t j = first; j < headTokens.size(); ++j)
        {
            head.append(headTokens[j]->m_text, headTokens[j]->m_length);
            head += ' ';
        }
        if (IsInWords(headTokens, 0, headTokens.size(), "--") || IsInWords(headTokens, 0, headTokens.size(), "/*") ||
            !RequoteForServer(head + " ", m_insertClause, m_settings.m_isEscapedStringLiterals))
        {
            m_insertClause.clear();
            return false;
        }
        out_query.assign(token.m_text, text.data() + text.size());
        return true;
    }
    return false;
}

AutoPtr<DSI::IQueryExecutor> FenroDataEngine::MakePassThroughExecutor(std::string in_text, bool in_isWritten,
                                                                      const std::exception_ptr& in_lastError)
{
    std::string text;
    if (in_isWritten)
    {
        text = std::move(in_text);
    }
    else
    {
        std::string nameWithReference;
        if (!WriteForServer(in_text, m_settings, text, &nameWithReference))
        {
            TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                           "Not sent as written: the server would read a literal, a quoted name, a comment or an "
                           "escape of the statement otherwise");
            // What stops the text is the name, not what the engine could not parse.
            FenroUtils::CheckNameForServer(nameWithReference);
            std::rethrow_exception(in_lastError);
        }
    }
    std::string().swap(in_text);
    if (0 < FenroUtils::CountParameterMarkers(text))
    {
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                       "Not sent as written: the statement holds parameter markers, whose values only the "
                       "translated statement carries");
        // The engine's own error would name a word of the call (a reserved word, a syntax error),
        // not the reason: table functions are never translated.
        const std::string function = FindTableFunctionInFrom(text);
        if (!function.empty())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroTableFunctionWithMarkers"),
                                       std::vector<talvo_wstring>{FromUtf8(function)}));
        }
        std::rethrow_exception(in_lastError);
    }
    return AutoPtr<DSI::IQueryExecutor>(
        new FenroQueryExecutor(std::move(text), m_statement, m_settings, m_currentDatabaseManager));
}

std::string FenroDataEngine::PrepareText(const talvo_wstring& in_sqlQuery, std::string* out_statement)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare");
    m_prepareCalled = true;
    if (in_sqlQuery.IsNull() || (0 == in_sqlQuery.GetLength()))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, FENRO_ERROR,
                                   talvo_wstring(L"FenroEmptyStatementString")));
    }
    const char* const prefix = m_settings.m_useNativeQuery ? "Incoming HiveQL" : "Incoming SQL";
    std::string query = in_sqlQuery.GetAsAnsiString(ENC_UTF8);
    TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "%s: %s", prefix, query.c_str());
    if (!m_settings.m_useNativeQuery)
    {
        // Before any pass over the text: a nesting no parse can read is refused at once, and
        // sent nowhere.
        SQLEngine::PSCheckParenthesisDepth(query);
    }
    m_insertClause.clear();

    // Trailing semicolons become blanks; the first character is never looked at, so a lone ";"
    // stays as it is.
    bool isBlanked = false;
    for (size_t i = query.size(); i > 1; --i)
    {
        char& c = query[i - 1];
        if (';' == c)
        {
            c = ' ';
            isBlanked = true;
        }
        else if (!IsSpace(c))
        {
            break;
        }
    }
    // Before the temporary schema is removed, so that every road sends DROP VIEW.
    const bool isDropAsView = DropTempTableAsView(query);
    if (isDropAsView)
    {
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                       "DROP TABLE in the temporary schema becomes DROP VIEW: %s", query.c_str());
    }
    m_sqlStatement = (isBlanked || isDropAsView) ? FromUtf8(query) : in_sqlQuery;

    // The temporary schema exists only in the driver: DDL or USE naming it cannot reach a server,
    // nor DELETE, UPDATE or MERGE on it, which the server runs on its own tables only.
    const bool isDdl =
        BeginsWithKeywordAfterComments(query, "CREATE") || BeginsWithKeywordAfterComments(query, "ALTER");
    const bool isUse = BeginsWithKeywordAfterComments(query, "USE");
    if ((isDdl && ContainsTempSchema(query, true)) || (isUse && ContainsTempSchema(query, false)) ||
        IsWriteOnTempSchema(query))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_SCHEMA_NAME, FENRO_ERROR,
                                   talvo_wstring(L"InvalidSparkTempTableOperation"),
                                   std::vector<talvo_wstring>{ FromUtf8("SQL String is: " + query) }));
    }
    // The cleaning removes qualifiers, which end in a dot, and leading blanks: a text with
    // neither is its own cleaned form, and a long one is not copied.
    const bool mayChange = (std::string::npos != query.find('.')) || (!query.empty() && IsSpace(query[0]));
    if ((nullptr != out_statement) && mayChange)
    {
        // The UTF-8 that m_sqlStatement was made from or converts to, without converting it again.
        *out_statement = query;
    }
    if (mayChange)
    {
        RemoveSyntheticQualifiers(m_settings, *m_log, query);
    }
    return query;
}

bool FenroDataEngine::CheckTempSchemaNames(const std::string& in_text, const std::string& in_cleanedText)
{
    std::vector<std::string> names;
    if (std::string::npos != in_text.find('#'))
    {
        AddTempSchemaNames(in_text, true, names);
        AddTempSchemaNames(in_text, false, names);
    }
    if (names.empty())
    {
        return false;
    }
    // The session's temporary views, as SQLTables lists them in the temporary schema.
    const FenroTableDescriptionSet& views = m_metadataCache->GetTemporaryViews(
        m_settings.m_isServerSupportsCatalogs ? std::string() : std::string(FENRO_CATALOG));
    for (const std::string& name : names)
    {
        const talvo_wstring wide = FromUtf8(name);
        const bool isView = std::any_of(views.begin(), views.end(), [&](const FenroTableDescription& in_view) {
            return wide.IsEqual(FromUtf8(in_view.m_tableName), false);
        });
        if (isView)
        {
            continue;
        }
        if (IsDropViewIfExistsOf(in_cleanedText, name))
        {
            TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare",
                           "%s is no temporary view of this session; DROP VIEW IF EXISTS has nothing to drop, and "
                           "nothing is sent",
                           name.c_str());
            return true;
        }
        // Cleaned of the schema, the name would reach the table of the current schema.
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "%s is no temporary view of this session; nothing is sent",
                       name.c_str());
        const SQLEngine::SESqlError notFound(SQLEngine::SE_ERR_TABLE_OR_VIEW_NOT_FOUND);
        TALVO_THROW(SQLEngine::SESqlErrorException(notFound,
                                                   { FromUtf8(std::string(ENGINE_TEMP_SCHEMA) + "." + name) }));
    }
    return false;
}
}
}
