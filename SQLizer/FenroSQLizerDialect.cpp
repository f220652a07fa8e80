// The server's dialect: back-quoted names, JOIN and LIMIT forms, the typed literals of each
// server version, and parameter values written into the text.

#include "SQLizer/FenroSQLizer.h"

#include "DSI/Core/IParameterSource.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLizer/SQLizerConstants.h"
#include "SQLizer/SQLizerJoinChain.h"
#include "SQLizer/SQLizerStateManager.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sqlext.h>

#include <cmath>
#include <cstring>


namespace Talvo
{
namespace Fenro
{
using namespace SQLEngine;

namespace
{
    // Turns nodes of the SQL engine's tree into Spark SQL text, overriding the generic SQLizerBase
    // forms where Spark's differ and calling them for the rest. Handlers have child nodes written
    // by VisitNode and put their own piece into out_text. Literals and bound parameter values meet
    // in shared generators for dates, timestamps, binary values and quoted texts, which choose a
    // form by the server and Hive levels in the settings. A LIKE predicate passes state down
    // through m_likePatternNode, so that its pattern's value is escaped while it is written.
    // Several constructs whose text would change the result are refused with an exception.
    const char* const FENRO_DIALECT_LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const FENRO_DIALECT_LOG_CLASS = "GVSQLizer";
    const char* const SYS_ENV_SCHEMA = "spark_system";
    const char* const SYS_ENV_TABLE = "spark_system";

#define FENRO_DIALECT_ENTRANCE(name) \
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), FENRO_DIALECT_LOG_NAMESPACE, FENRO_DIALECT_LOG_CLASS, name)

    [[noreturn]] void ThrowDialectError(const char* in_key)
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                            Support::talvo_wstring(in_key)));
    }

    using SQLizer::SQLizerStringConstant;
    using SQLizer::SQLizerStringLiteral;

    /// The bytes a value of a fixed-size type takes as a parameter source holds it; 0 for the rest.
    size_t FixedValueSize(talvo_int16 in_type)
    {
        switch (in_type)
        {
            // Exact numbers are held as a wrapper object, not as digits, so the size is that of
            // the object.
            case SQL_NUMERIC:
            case SQL_DECIMAL: return sizeof(Support::TDWExactNumericType);
            case SQL_INTEGER: return sizeof(talvo_int32);
            case SQL_SMALLINT: return sizeof(talvo_int16);
            case SQL_BIT:
            case SQL_TINYINT: return sizeof(talvo_int8);
            case SQL_BIGINT: return sizeof(talvo_int64);
            case SQL_FLOAT:
            case SQL_DOUBLE: return sizeof(double);
            case SQL_REAL: return sizeof(float);
            case SQL_DATE:
            case SQL_TYPE_DATE: return sizeof(Support::TDWDate);
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP: return sizeof(Support::TDWTimestamp);
            // 0 means no fixed size: HandleParameter skips its length check for such a type, so
            // texts and bytes of any length pass.
            default: return 0;
        }
    }

    /// Whether a number's text stands for zero: every digit before its exponent is 0.
    bool IsZeroNumberText(const std::string& in_text)
    {
        // Signs, the point and zeros are passed over: -0.00 is zero, while 0.5 stops at its 5.
        for (const char c : in_text)
        {
            // An exponent cannot make zero into anything else. 0E5 stops here and counts as zero;
            // reading on would meet the 5 and report a nonzero number.
            if (('e' == c) || ('E' == c))
            {
                break;
            }
            if (('1' <= c) && (c <= '9'))
            {
                return false;
            }
        }
        return true;
    }

    /// A text as the server casts it to BOOLEAN: 1 true, 0 false, -1 neither.
    int BooleanOfText(const std::string& in_text)
    {
        const size_t first = in_text.find_first_not_of(" \t\n\r\f\v");
        // An empty or blank text has no first character. Leaving here also keeps substr below from
        // starting at npos, which would throw.
        if (std::string::npos == first)
        {
            return -1;
        }
        std::string word = in_text.substr(first, in_text.find_last_not_of(" \t\n\r\f\v") - first + 1);
        Support::StrToLower(word);
        // Whole words are compared, after blanks are cut and case is folded: ' Yes ' is true,
        // while 'tr' or '2' matches neither list and gives -1.
        if (("t" == word) || ("true" == word) || ("y" == word) || ("yes" == word) || ("1" == word))
        {
            return 1;
        }
        if (("f" == word) || ("false" == word) || ("n" == word) || ("no" == word) || ("0" == word))
        {
            return 0;
        }
        return -1;
    }
}

void FenroSQLizer::QuoteIdentifier(std::string& io_name)
{
    FENRO_DIALECT_ENTRANCE("QuoteIdentifier");
    // The escaped name is built in a string of its own and swapped in, because the helper reads
    // the source while it fills the result.
    std::string quoted;
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(io_name, quoted);
    io_name.swap(quoted);
}

void FenroSQLizer::QuoteCorrIdentifier(std::string& io_name)
{
    FENRO_DIALECT_ENTRANCE("QuoteCorrIdentifier");
    // Generated names stay bare; a name that holds the application's text is back-quoted.
    BackQuoteUnlessPlain(io_name);
}

void FenroSQLizer::RectifyBaseTableName(const std::string& in_schema, std::string& io_table)
{
    FENRO_DIALECT_ENTRANCE("RectifyBaseTableName");
    // A driver temporary table has another name on the server, one per schema.
    std::string backendName;
    m_tableNames.ConverToBackendTableName(in_schema, io_table, backendName);
    io_table.swap(backendName);
}

void FenroSQLizer::HandleTable(AETable* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleTable");
    DSIExtResultSet* source = in_node->GetTable().Get();
    // The flag latches: once one table has matched, later tables skip the lookup and cannot clear
    // it. A table without a result set leaves it as it is.
    if (!m_isSysEnvTableQuery && (nullptr != source))
    {
        Support::talvo_wstring catalog;
        Support::talvo_wstring schema;
        Support::talvo_wstring table;
        source->GetCatalogName(catalog);
        source->GetSchemaName(schema);
        source->GetTableName(table);
        // All three names must match, letter case aside, so a table of the same name in another
        // schema or catalog does not set the flag.
        m_isSysEnvTableQuery = Support::IsEqualCI(SQLizer::SQLizerText(catalog), FENRO_CATALOG) &&
                               Support::IsEqualCI(SQLizer::SQLizerText(schema), SYS_ENV_SCHEMA) &&
                               Support::IsEqualCI(SQLizer::SQLizerText(table), SYS_ENV_TABLE);
    }
    SQLizerBase::HandleTable(in_node, out_text);
}

void FenroSQLizer::HandleCrossJoin(AECrossJoin* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleCrossJoin");
    // The keyword is a bare JOIN: Spark's grammar takes it without an ON condition.
    SQLizer::SQLizerGenerateCrossJoinChain(*this, in_node, "JOIN", out_text);
}

void FenroSQLizer::GenerateJoinOperator(AEJoinType in_type, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("GenerateJoinOperator");
    switch (in_type)
    {
        // A bare JOIN means INNER JOIN; the three outer joins below keep the generic keywords.
        case AE_INNER_JOIN: out_text = "JOIN"; return;
        case AE_LEFT_OUTER_JOIN:
        case AE_RIGHT_OUTER_JOIN:
        case AE_FULL_OUTER_JOIN: SQLizerBase::GenerateJoinOperator(in_type, out_text); return;
        default: break;
    }
    // Any other join type ends in an exception, since a keyword chosen by default would silently
    // change which rows come back.
    SE_THROW_INVALID_OPR("FenroSQLizer::GenerateJoinOperator");
}

void FenroSQLizer::HandleTop(AETop* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleTop");
    // The LIMIT form carries the row count alone: a skip count written away would return rows
    // the statement skips.
    if (nullptr != in_node->GetSkipValueExpr())
    {
        SE_THROW_INVALID_OPR("FenroSQLizer::HandleTop");
    }
    SQLizerBase::HandleTop(in_node, out_text);
}

void FenroSQLizer::HandleTopNSort(AETopNSort* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleTopNSort");
    // The rule of HandleTop holds for the sorted form too: LIMIT has no place for a skip count.
    if (nullptr != in_node->GetSkipValueExpr())
    {
        SE_THROW_INVALID_OPR("FenroSQLizer::HandleTopNSort");
    }
    SQLizerBase::HandleTopNSort(in_node, out_text);
}

void FenroSQLizer::HandleTableConstructor(AETableConstructor*, std::string&)
{
    FENRO_DIALECT_ENTRANCE("HandleTableConstructor");
    // A row of a VALUES list outside INSERT would be written as a bare parenthesized row, which
    // the server does not read as a query, and the columns over it as the first row's values.
    SE_THROW_INVALID_OPR("FenroSQLizer::HandleTableConstructor");
}

void FenroSQLizer::GenerateTopInternal2(AEValueExpr* in_limit, AEQueryOperation* in_operation, bool in_isPercent,
                                        std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("GenerateTopInternal2");
    // LIMIT takes a number of rows, not a share of them. Written as a plain number, TOP 10 PERCENT
    // would return ten rows whatever the size of the result.
    if (in_isPercent)
    {
        ThrowDialectError("FenroTopPercentUsed");
    }
    // The operation is written first because LIMIT stands at the end of a Spark query: TOP 5 over
    // SELECT a FROM t becomes SELECT a FROM t LIMIT 5.
    GenerateTopQueryOperation(in_operation, out_text);
    out_text += " LIMIT ";
    GenerateRowLimit(in_limit, out_text);
    out_text += " ";
}

void FenroSQLizer::GenerateTopLevelSelectList(AEProject* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("GenerateTopLevelSelectList");
    // Under DISTINCT the list has to stay: a star would compare all source columns instead of the
    // selected ones. With just a selected, the rows (a, b) = (1, 1) and (1, 2) are one distinct
    // row, but under a star they would be two.
    if (HasAncestorOfType(in_node, AE_NT_RX_DISTINCT) || !CanTurnTopLevelSelectListToStar())
    {
        SQLizerBase::GenerateTopLevelSelectList(in_node, out_text);
        return;
    }
    // The choice is recorded together with the star, since the text itself no longer names the
    // selected columns.
    m_isSelectListWrittenAsStar = true;
    out_text += "* ";
}

bool FenroSQLizer::IsExpandSyntheticQueryScopeSelectList(AENode* in_node)
{
    FENRO_DIALECT_ENTRANCE("IsExpandSyntheticQueryScopeSelectList");
    const AENode* parent = in_node->GetParent();
    // A select list directly below DISTINCT is expanded for the reason given in
    // GenerateTopLevelSelectList. Here the parent alone is tested, not every ancestor.
    return ((nullptr != parent) && (AE_NT_RX_DISTINCT == parent->GetNodeType())) ||
           SQLizerBase::IsExpandSyntheticQueryScopeSelectList(in_node);
}

void FenroSQLizer::GenerateSetQuantifier(SESetQuantifier in_quantifier, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("GenerateSetQuantifier");
    // ALL is what a SELECT does by default, so leaving it out keeps the meaning.
    if (SE_SQ_ALL != in_quantifier)
    {
        SQLizerBase::GenerateSetQuantifier(in_quantifier, out_text);
    }
}

void FenroSQLizer::HandleCountStarAggrFunction(AECountStarAggrFunction*, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleCountStarAggrFunction");
    // The constant 1 is not NULL in any row, so each row is counted, just as COUNT(*) counts it.
    out_text = "COUNT(1)";
}

void FenroSQLizer::HandleAdd(AEAdd* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleAdd");
    // Only || is CONCAT: Spark reads + as a sum whatever its operands, texts too.
    if (in_node->IsConcatenation())
    {
        HandleAddCharOrBinary(in_node, out_text);
        return;
    }
    SQLizerBase::HandleAdd(in_node, out_text);
}

void FenroSQLizer::HandleAddCharOrBinary(AEAdd* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleAddCharOrBinary");
    PrepareArithmeticChainBelow(in_node);
    // The left text is kept as a copy, so nothing that happens while the right operand is visited
    // can change it.
    const std::string left = VisitNode(in_node->GetLeftOperand());
    const std::string& right = VisitNode(in_node->GetRightOperand());
    // The 10 is what the form itself adds: 7 characters for the name with its opening parenthesis,
    // 2 for the separator and 1 to close. The check comes before the texts are joined, because
    // nested concatenations copy their operands again at each level.
    SQLizer::SQLizerCheckTextLength(left.size() + right.size() + 10);
    out_text += "CONCAT(" + left + ", " + right + ")";
}

bool FenroSQLizer::GenerateBooleanLiteral(AELiteral* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("GenerateBooleanLiteral");
    const AENode* parent = in_node->GetParent();
    bool isBitTarget = false;
    if (IsInsertValues())
    {
        // In an INSERT row the target column is found by position, and the bounds test guards that
        // lookup. The literal must be a direct child of the value list: inside an expression such
        // as 1 + 1 it stays a number.
        isBitTarget = (nullptr != parent) && (AE_NT_VALUELIST == parent->GetNodeType()) &&
                      (m_currentValueIndex < m_columnTypes.size()) && (SQL_BIT == m_columnTypes[m_currentValueIndex]);
    }
    else if ((nullptr != parent) && (AE_NT_SET_CLAUSE == parent->GetNodeType()) &&
             (SQLizer::SQLIZER_STATE_SET_CLAUSE_LIST == GetStateManager()->GetCurrentState()))
    {
        // In an assignment the target is the column on the left. Without metadata its type is
        // unknown, and the literal keeps its usual form.
        const AEColumn* column = static_cast<const AESetClause*>(parent)->GetLeftOperand();
        const Support::SqlTypeMetadata* metadata = (nullptr != column) ? column->GetMetadata() : nullptr;
        isBitTarget = (nullptr != metadata) && (SQL_BIT == metadata->GetSqlType());
    }
    if (!isBitTarget)
    {
        return false;
    }
    // Numbers by value, texts by the server's own reading of a text as a boolean.
    const std::string value = SQLizer::SQLizerText(in_node->GetLiteralValue());
    // -1 stands for no boolean reading, as for the text 'maybe' or a literal kind not listed
    // below. The false return then lets HandleLiteral write the literal in its usual form. 0.5
    // gives TRUE, 0.00 gives FALSE and ' No ' gives FALSE.
    int truth = -1;
    switch (in_node->GetLiteralType())
    {
        case PS_LITERAL_APPROXNUM:
        case PS_LITERAL_DECIMAL:
        case PS_LITERAL_USINT: truth = IsZeroNumberText(value) ? 0 : 1; break;
        case PS_LITERAL_CHARSTR: truth = BooleanOfText(value); break;
        default: break;
    }
    if (truth < 0)
    {
        return false;
    }
    out_text = (0 != truth) ? "TRUE" : "FALSE";
    return true;
}

void FenroSQLizer::HandleLiteral(AELiteral* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleLiteral");
    // Tried before the literal's own type is looked at, because the target column decides: a 1
    // meant for a BIT column has to be written TRUE.
    if (GenerateBooleanLiteral(in_node, out_text))
    {
        return;
    }
    std::string value = SQLizer::SQLizerText(in_node->GetLiteralValue());
    switch (in_node->GetLiteralType())
    {
        case PS_LITERAL_CHARSTR: out_text = QuotedValue(in_node, value); break;
        case PS_LITERAL_DATE: GenerateDateLiteral(value, out_text); break;
        case PS_LITERAL_TIME:
            // A time is carried as a timestamp on a fixed day: 10:20:30 becomes 1970-01-01
            // 10:20:30 and then follows the timestamp rules of the server version.
            value = "1970-01-01 " + value;
            GenerateTimestampLiteral(value, out_text);
            break;
        case PS_LITERAL_TIMESTAMP: GenerateTimestampLiteral(value, out_text); break;
        case PS_LITERAL_BINARY: GenerateBinaryLiteral(value, out_text); break;
        default: WriteLiteral(in_node, value, out_text); break;
    }
}

std::string FenroSQLizer::QuotedValue(const AENode* in_node, std::string in_value) const
{
    // The mark is compared by node identity, so just the pattern chosen by HandleLikePredicate is
    // doubled, not other texts in the predicate. Doubling comes before quoting because two readers
    // each take a level away: the value a\b becomes a\\b for LIKE, and where the server unescapes
    // literals the quoted text then has to read a\\\\b.
    if (in_node == m_likePatternNode)
    {
        Support::ReplaceAll(in_value, "\\", "\\\\");
    }
    return SQLizerStringConstant(GetSettings(), in_value);
}

void FenroSQLizer::HandleLikePredicate(AELikePredicate* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleLikePredicate");
    const FenroSettings& settings = GetSettings();
    // Spark's LIKE takes an ESCAPE clause from version 3 on.
    const bool hasEscapeClause = 3 <= settings.m_serverMajorVersion;
    // The escape is visited first, as the generic form does. The server's own escape, the
    // backslash, goes without a clause where the server has none or reads literals as written
    // (where a lone backslash has no literal).
    std::string escape;
    bool isEscaped = false;
    if (in_node->HasEscapeCharacter())
    {
        AEValueExpr* escapeNode = in_node->GetEscapeCharacter();
        isEscaped = true;
        // Just a literal can be recognised before it is written; a parameter that holds a
        // backslash is caught below by its finished text.
        const bool isBackslash = (AE_NT_VX_LITERAL == escapeNode->GetNodeType()) &&
                                 ("\\" == SQLizer::SQLizerText(static_cast<AELiteral*>(escapeNode)->GetLiteralValue()));
        // A backslash literal is written where the clause exists and literals are unescaped.
        // Otherwise escape stays empty, no clause is added, and the server's default escape, the
        // same character, does the work.
        if (!isBackslash || (hasEscapeClause && !settings.m_isEscapedStringLiterals))
        {
            escape = VisitNode(escapeNode);
        }
        // This catches a bound parameter whose value is a backslash, by comparing its text with
        // the constant written for one. It then goes without a clause, as the literal does.
        if (!hasEscapeClause && (SQLizerStringConstant(settings, "\\") == escape))
        {
            escape.clear();
        }
    }
    // Without an escape the server still reads a backslash as one: each is doubled, so that it
    // stands for itself as ODBC's LIKE reads it. A literal's or a parameter's value is doubled as
    // it is written; any other pattern's by the server.
    AENode* pattern = in_node->GetRightOperand();
    const AENodeType patternType = pattern->GetNodeType();
    const bool isValuePattern = (AE_NT_VX_LITERAL == patternType) || (AE_NT_VX_PARAMETER == patternType);
    // The previous mark is kept because an operand may hold a LIKE of its own, for instance in a
    // subquery. That inner predicate changes the member, and the outer one still needs its mark
    // afterwards.
    const AENode* outerPattern = m_likePatternNode;
    // With an escape given, a backslash in the pattern is either that escape or has no special
    // role beside another one, so nothing is marked and the pattern is written as it stands.
    m_likePatternNode = (!isEscaped && isValuePattern) ? pattern : nullptr;
    const std::string left = VisitNode(in_node->GetLeftOperand());
    std::string right = VisitNode(pattern);
    m_likePatternNode = outerPattern;
    if (!isEscaped && !isValuePattern)
    {
        // replace came with Spark 2.3; before, a regular expression of one backslash, whose
        // replacement text doubles backslashes too.
        const bool hasReplace = (2 < settings.m_serverMajorVersion) ||
                                ((2 == settings.m_serverMajorVersion) && (3 <= settings.m_serverMinorVersion));
        // Read as written, a lone backslash has no literal.
        const std::string backslashes = settings.m_isEscapedStringLiterals
                                            ? "char(92), repeat(char(92), 2)"
                                            : "'\\\\', '\\\\\\\\'";
        // In the last form, eight backslashes in this source are four in the SQL text and two once
        // the server has unescaped the literal, which as a regular expression match one. The
        // sixteen shrink to eight, then four, and the replacement finally yields two.
        right = hasReplace ? "replace(" + right + ", " + backslashes + ")"
                           : "regexp_replace(" + right + ", '\\\\\\\\', '\\\\\\\\\\\\\\\\')";
    }
    const AENode* parent = in_node->GetParent();
    // A NOT directly above is folded into the operator here, so a NOT written by the parent as
    // well would negate the predicate twice.
    const bool isNegated = (nullptr != parent) && (AE_NT_BX_NOT == parent->GetNodeType());
    // The 20 covers what is added around the operands: 10 characters for the negated operator, 8
    // for the ESCAPE keyword with its blanks and 2 for the parentheses.
    SQLizer::SQLizerCheckTextLength(out_text.size() + left.size() + right.size() + escape.size() + 20);
    out_text += left + (isNegated ? " NOT LIKE " : " LIKE ") + right;
    if (!escape.empty())
    {
        out_text += " ESCAPE " + escape;
    }
    SurroundWithParen(out_text);
}

void FenroSQLizer::GenerateDateLiteral(std::string& io_value, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("GenerateDateLiteral");
    // Outside an INSERT row the Hive level and version choose the form. With m_hiveTypeLevel below
    // 3 a date is written as the timestamp of its midnight; from Hive 1.2 it gets the DATE
    // keyword; in between it stays a quoted text.
    if (!IsInInsertValuesRow())
    {
        const FenroSettings& settings = GetSettings();
        if (settings.m_hiveTypeLevel < 3)
        {
            // The caller's string is extended in place, 2020-01-02 to 2020-01-02 00:00:00, so
            // callers pass a string they no longer need, as HandleLiteral and HandleParameter do
            // with their locals.
            io_value += " 00:00:00";
            GenerateTimestampLiteral(io_value, out_text);
            return;
        }
        if ((1 < settings.m_hiveMajorVersion) || ((1 == settings.m_hiveMajorVersion) && (2 <= settings.m_hiveMinorVersion)))
        {
            out_text = "DATE ";
        }
    }
    else if (IsTypedInInsertValues())
    {
        // Inside an INSERT row the server version decides instead of the Hive version; below Spark
        // 2 the value goes as a quoted text without a keyword.
        out_text = "DATE ";
    }
    // Escaped: a retyped text is not read, and a well-formed date does not change.
    out_text += SQLizerStringLiteral(GetSettings(), io_value);
}

void FenroSQLizer::GenerateTimestampLiteral(std::string& io_value, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("GenerateTimestampLiteral");
    if (!IsInInsertValuesRow())
    {
        const FenroSettings& settings = GetSettings();
        // Before Spark 2 a function call stands in for the typed literal. At m_hiveTypeLevel 0 the
        // result is a number of seconds from unix_timestamp; at other levels it is a timestamp,
        // and the zero offset leaves the clock time as written.
        if (settings.m_serverMajorVersion < 2)
        {
            out_text += (0 == settings.m_hiveTypeLevel)
                            ? "unix_timestamp(" + SQLizerStringLiteral(GetSettings(), io_value) + ")"
                            : "from_utc_timestamp(" + SQLizerStringLiteral(GetSettings(), io_value) + ", 'UTC+00:00')";
            return;
        }
        out_text = "TIMESTAMP ";
    }
    else if (IsTypedInInsertValues())
    {
        out_text = "TIMESTAMP ";
    }
    out_text += SQLizerStringLiteral(GetSettings(), io_value);
}

bool FenroSQLizer::IsTypedInInsertValues() const
{
    // Spark 3 writes INSERT ... VALUES under its ANSI store assignment, which refuses a text for a
    // DATE or TIMESTAMP column; Spark 2 reads the typed literal there too.
    return 2 <= GetSettings().m_serverMajorVersion;
}

void FenroSQLizer::GenerateBinaryLiteral(const std::string& in_hexDigits, std::string& out_text)
{
    std::string digits = SQLizerStringLiteral(GetSettings(), in_hexDigits);
    // Upper case is applied to the whole quoted text, which changes just the letters A to F and
    // not their value: 0aff gives X'0AFF' or unhex('0AFF').
    Support::StrToUpper(digits);
    // X'..' is the typed literal of Spark 2 and later; before, unhex gives the same bytes.
    out_text = (2 <= GetSettings().m_serverMajorVersion) ? "X" + digits : "unhex(" + digits + ")";
}

void FenroSQLizer::HandleNegate(AENegate* in_node, std::string& out_text)
{
    // Two negations over a bound numeric parameter cancel, so -(-?) is written as the value alone.
    // Signs should not pile up in the text, least of all before a value that is itself negative,
    // because two minus signs in a row start a comment in Spark SQL.
    AENode* inner = in_node->GetOperand();
    // The child is fetched after the operand is known to be a negation; for any other operand
    // marker stays null and the generic form is used.
    AENode* marker = (AE_NT_VX_NEGATE == inner->GetNodeType()) ? inner->GetChild(0) : nullptr;
    if (m_isParamsPresent && (nullptr != marker) && (AE_NT_VX_PARAMETER == marker->GetNodeType()) &&
        (nullptr != m_paramSources))
    {
        // Parameter indexes count from 1. Here 0 or an index past the list merely gives no source,
        // and the generic path below takes over.
        const talvo_uint16 index = static_cast<AEParameter*>(marker)->GetIndex();
        DSI::IParameterSource* source =
            ((0 < index) && (index <= m_paramSources->size())) ? (*m_paramSources)[index - 1] : nullptr;
        // A text value keeps both negations, since they also turn it into a number, and a NULL has
        // no sign to cancel.
        if ((nullptr != source) && !source->IsNull() &&
            Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsNumericType(source->GetSqlType()))
        {
            HandleParameter(static_cast<AEParameter*>(marker), out_text);
            return;
        }
    }
    SQLizerBase::HandleNegate(in_node, out_text);
}

void FenroSQLizer::HandleParameter(AEParameter* in_node, std::string& out_text)
{
    FENRO_DIALECT_ENTRANCE("HandleParameter");
    // Without bound values the marker itself is written, in the generic form.
    if (!m_isParamsPresent)
    {
        SQLizerBase::HandleParameter(in_node, out_text);
        return;
    }
    const talvo_uint16 index = in_node->GetIndex();
    // The marker needs a source to supply its text, so a missing list, an index of 0, an index
    // past the end or an empty slot is an error here.
    if ((nullptr == m_paramSources) || (0 == index) || (m_paramSources->size() < index) ||
        (nullptr == (*m_paramSources)[index - 1]))
    {
        SE_THROW_INVALID_OPR("FenroSQLizer::HandleParameter");
    }
    DSI::IParameterSource& source = *(*m_paramSources)[index - 1];
    // Tested before the type and the data: a NULL needs neither, so it is written as NULL even for
    // a type that the switch below would refuse.
    if (source.IsNull())
    {
        out_text = "NULL";
        return;
    }
    const talvo_int16 type = source.GetSqlType();
    const size_t size = FixedValueSize(type);
    talvo_uint32 length = 0;
    // GetInputData sets length, and the order of the || makes that happen before the comparison. A
    // BIGINT that brings 4 bytes instead of 8 fails here.
    if ((0 < size) && ((nullptr == source.GetInputData(length)) || (length < size)))
    {
        // A value shorter than its type is refused before any of it is read.
        SE_THROW_INVALID_OPR("FenroSQLizer::HandleParameter");
    }
    switch (type)
    {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        // The marker's node goes along so that QuotedValue can tell whether this parameter is the
        // pattern of a LIKE.
        case SQL_WLONGVARCHAR: out_text += QuotedValue(in_node, FenroUtils::GetParameterValueAsString(source)); return;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
        {
            // Bytes, not text: as hexadecimal digits they reach the server whatever they hold.
            std::string digits;
            FenroUtils::EncodeToHex(FenroUtils::GetParameterValueAsString(source), digits);
            GenerateBinaryLiteral(digits, out_text);
            return;
        }
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT: out_text = FenroUtils::GetParameterValueAsString(source); return;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        {
            // With an exponent Spark reads a DOUBLE: plain digits would be a BIGINT or a DECIMAL.
            double value;
            // The bytes are copied out because the buffer need not be aligned for a double; the
            // size check above guarantees that enough of them are there.
            std::memcpy(&value, source.GetInputData(length), sizeof(value));
            out_text = Support::NumberConverter::ConvertDouble64ToExponentString(value);
            SQLizer::SQLizerWriteNonFiniteDouble(out_text);
            return;
        }
        case SQL_REAL:
        {
            float value;
            std::memcpy(&value, source.GetInputData(length), sizeof(value));
            out_text = Support::NumberConverter::ConvertDouble32ToString(value);
            // Infinity and NaN are left out of the cast: they have no digits to put in it, and
            // their text goes on to the call below as it is.
            if (std::isfinite(value))
            {
                // A FLOAT from the float's own digits, which a double literal would not equal; the
                // digits of a negative zero drop its sign.
                const bool isNegativeZero = (0.0f == value) && std::signbit(value);
                // -0.0f compares equal to 0.0f, so the sign bit has to tell them apart; the
                // negative one is written CAST('-0' AS FLOAT).
                out_text = "CAST('" + (isNegativeZero ? std::string("-0") : out_text) + "' AS FLOAT)";
            }
            SQLizer::SQLizerWriteNonFiniteDouble(out_text);
            return;
        }
        case SQL_DATE:
        case SQL_TYPE_DATE:
        {
            std::string value = FenroUtils::GetParameterValueAsString(source);
            // Bound dates share the generator of date literals, so both change form together with
            // the server version and the place in an INSERT.
            GenerateDateLiteral(value, out_text);
            return;
        }
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
        {
            std::string value = FenroUtils::GetParameterValueAsString(source);
            GenerateTimestampLiteral(value, out_text);
            return;
        }
        default: break;
    }
    // Reached by the types no case returns for. Writing nothing instead would leave a gap in the
    // statement.
    ThrowDialectError("FenroUnknownType");
}
}
}
