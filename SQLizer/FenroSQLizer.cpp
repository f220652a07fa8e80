/*
 * Writes a statement's algebra tree as HiveQL by letting SQLizerBase generate the text under
 * properties set in the constructor, then adds the statement prefix, logs the result and
 * translates refusals into words the application can read. The constructor also takes from the
 * parse tree how the query used stars. When parameter values are present but may not be logged,
 * Generate first runs itself once without them and keeps that text in m_preparedText for the log;
 * SetParamSources therefore has to come before a Generate that is to write values. The static
 * helpers build DESC, DROP TABLE and zero-row queries and tell which errors rule out a fallback.
 */
#include "SQLizer/FenroSQLizer.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLizer/FenroAETreeAnalyzer.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <set>
#include <vector>

namespace Talvo
{
namespace Fenro
{
using namespace SQLEngine;

namespace
{
    const char* const FENRO_SQLIZER_LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const FENRO_SQLIZER_LOG_CLASS = "GVSQLizer";
    const char* const FENRO_IDENTIFIER_QUOTE_CHAR = "`";

    // The length goes along as a 32-bit count of bytes, so a text must stay below 2 GiB.
    Support::talvo_wstring Utf8Text(const std::string& in_text)
    {
        return Support::talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Support::ENC_UTF8);
    }

    // Does not return, so in AddQualifiedTableName the lines after a check run only when the name
    // has passed it. in_key picks the message and in_params are its values.
    [[noreturn]] void ThrowCatalogError(const char* in_key, const std::vector<Support::talvo_wstring>& in_params = {})
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::THRIFT_EXTENSION_ERROR,
                                            Support::talvo_wstring(in_key), in_params));
    }

    /// The words of the construct whose node in_node is, for a refusal the application reads.
    std::string ConstructName(const AENode* in_node)
    {
        // Null when the visitor recorded no refused node; the message then falls back to the
        // general words, as it does for node kinds not listed below.
        if (nullptr == in_node)
        {
            return "one of its parts";
        }
        // The results are noun phrases, with an article where one is needed, because they are put
        // into a message as its parameter. Related kinds share one phrase, as the application
        // knows the construct it wrote and not the nodes made from it.
        switch (in_node->GetNodeType())
        {
            case AE_NT_RX_COMMON_TABLE_EXPR:
            case AE_NT_RX_COMMON_TABLE_EXPR_SCOPE:
            case AE_NT_WITH_CLAUSE: return "a WITH clause";
            case AE_NT_RX_PIVOT:
            case AE_NT_PIVOT_COLUMN:
            case AE_NT_PIVOT_COLUMN_LIST: return "PIVOT";
            case AE_NT_RX_UNPIVOT:
            case AE_NT_UNPIVOT_GROUP_DEF:
            case AE_NT_UNPIVOT_GROUP_DEF_LIST: return "UNPIVOT";
            case AE_NT_RX_NATIVE:
            case AE_NT_VX_NATIVE: return "a native expression";
            case AE_NT_RX_TABLE_CONSTRUCTOR:
            case AE_NT_RX_INSERTION_TABLE: return "a VALUES list";
            case AE_NT_RX_TOP:
            case AE_NT_RX_TOPNSORT: return "a row limit that skips rows";
            case AE_NT_RX_JOIN:
            case AE_NT_RX_CROSSJOIN: return "a join";
            case AE_NT_RX_PROCEDURE:
            case AE_NT_STMT_PROCEDURE_CALL: return "a procedure call";
            case AE_NT_BX_QUANTIFIED_COMPARISON: return "a comparison with ANY, SOME or ALL";
            case AE_NT_VX_AGGR_FN:
            {
                // Indexed by the function id, so the order must follow the ids.
                static const char* const names[] = {"AVG", "COUNT", "COUNT(*)", "MAX", "MIN",
                                                    "STDDEV", "STDDEV_POP", "SUM", "VAR", "VAR_POP"};
                // The cast relies on the node kind tested by this case. Id 2 gives "the aggregate
                // function COUNT(*)", while id 10 lies past the end and gives "an aggregate
                // function".
                const talvo_int32 id = static_cast<const AEAggrFunction*>(in_node)->GetFunctionID();
                const talvo_int32 count = static_cast<talvo_int32>(sizeof(names) / sizeof(names[0]));
                return ((0 <= id) && (id < count)) ? std::string("the aggregate function ") + names[id]
                                                   : std::string("an aggregate function");
            }
            case AE_NT_VX_CUSTOM_AGGR_FN: return "an aggregate function of the data source";
            case AE_NT_VX_CAST_FN:
            case AE_NT_VX_SCALAR_FN:
            case AE_NT_VX_CUSTOM_SCALAR_FN: return "a function call";
            case AE_NT_VX_DEFAULT: return "DEFAULT";
            case AE_NT_VX_INTERVAL_LITERAL: return "an interval literal";
            case AE_NT_VX_PARAMETER: return "a parameter marker";
            case AE_NT_STMT_MERGE:
            case AE_NT_STMT_MODIFIED_ROWS: return "MERGE";
            case AE_NT_STMT_SEARCHEDUPSERT: return "UPSERT";
            case AE_NT_STMT_CREATE_TABLE_AS_SELECT: return "CREATE TABLE ... AS SELECT";
            case AE_NT_STMT_INSERT: return "INSERT";
            default: return "one of its parts";
        }
    }

    /// [catalog.]schema.table, each part quoted, appended to io_text; in_catalog may be null.
    void AddQualifiedTableName(const std::string* in_catalog, const std::string& in_schema, const std::string& in_table,
                               const std::string& in_quote, std::string& io_text, const FenroSettings& in_settings)
    {
        // Built apart from io_text, so that a refusal below leaves the caller's text as it was.
        // With a backtick as quote, catalog c, schema s and table t give `c`.`s`.`t`, and `s`.`t`
        // where the catalog is null or the server has no catalogs.
        std::string name;
        std::string part;
        if ((nullptr != in_catalog) && in_settings.m_isServerSupportsCatalogs)
        {
            // The driver's synthetic catalog, matched without regard to case, is refused unless
            // the settings allow it in a query.
            if (!in_settings.m_isSyntheticCatalogAllowedInQuery && Support::IsEqualCI(*in_catalog, FENRO_CATALOG))
            {
                ThrowCatalogError("TESyntheticCatalogInQueryError");
            }
            // An empty catalog is left out only when the settings exclude it; otherwise it is
            // written as a quoted part of its own. A catalog with a name is written either way.
            if (!in_settings.m_isExcludeEmptyStringCatalogInQuery || !in_catalog->empty())
            {
                FenroUtils::EscapeQuotesAndSurroundWithQuotes(*in_catalog, in_quote, part);
                name += part + ".";
            }
        }
        // The schema name #temp, in whatever case, marks a temporary table and is not written. If
        // the check in the other branch is switched off, a catalog already added above stays in
        // front of the table name.
        if (!Support::IsEqualCI(in_schema, "#temp"))
        {
            FenroUtils::EscapeQuotesAndSurroundWithQuotes(in_schema, in_quote, part);
            name += part + ".";
        }
        else if ((nullptr != in_catalog) && in_settings.m_isEnableTempTableAndViewsEmptyStringCatalogCheck &&
                 !in_catalog->empty())
        {
            // Reached also on servers without catalogs, since the condition does not ask for that
            // setting.
            ThrowCatalogError("TETempTableOrViewNotAssociatedWithEmptyStringCatalogError",
                              {Utf8Text(in_table), Utf8Text(*in_catalog)});
        }
        FenroUtils::EscapeQuotesAndSurroundWithQuotes(in_table, in_quote, part);
        name += part;
        io_text += name;
    }
}

// The parse tree serves only the two questions about stars, answered in the initialiser list;
// their results are kept, not the tree. A null tree is accepted and gives false and 0.
FenroSQLizer::FenroSQLizer(DSIExtSqlDataEngine* in_engine, AENode* in_statement,
                           Support::AutoPtr<PSRootParseNode> in_parseTree, Support::ILogger* in_logger,
                           IFenroBackendTableNames& in_tableNames, const FenroSettings& in_settings,
                           const std::string& in_statementPrefix, const std::string& in_currentCatalog)
    : SQLizerBase(in_engine, in_statement,
                  Support::AutoPtr<SQLizer::SQLizerAETreeAnalyzer>(new FenroAETreeAnalyzer(in_settings)), in_logger,
                  in_settings, in_currentCatalog),
      m_isSelectStarOverTable(IsSelectStarOverTable(in_parseTree.Get())),
      m_starCount(CountStars(in_parseTree.Get())),
      m_statementPrefix(in_statementPrefix),
      m_tableNames(in_tableNames)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), FENRO_SQLIZER_LOG_NAMESPACE, FENRO_SQLIZER_LOG_CLASS, "FenroSQLizer");
    using namespace SQLizer;
    // The properties are changed once here, so that the run that writes markers and the run that
    // writes values produce the same text apart from the parameters.
    SQLizerPropertyManager* properties = GetPropertyManager();
    properties->RemoveGlobalProperty(SQLIZER_PROP_AS_BEFORE_TABLE_CORR_NAME);
    properties->RemoveGlobalProperty(SQLIZER_PROP_AS_BEFORE_SUBQUERY_CORR_NAME);
    properties->SetGlobalProperty(SQLIZER_PROP_CORR_NAME_FOR_QUALIFIED_TABLES);
    properties->SetGlobalProperty(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES);
    properties->SetGlobalProperty(SQLIZER_PROP_SHARE_LINKED_COLUMN_ALIASES);
    // HiveQL can resolve a select-list alias in ORDER BY but not in WHERE, so alias visibility is
    // given for named states and not throughout.
    GetQueryScopeManager()->SetColumnAliasVisibility({SQLIZER_STATE_ROW_LIMIT, SQLIZER_STATE_ORDER_BY_LIST});
    m_isInsertValues = IsInsertValues(in_statement);
}

FenroSQLizer::~FenroSQLizer()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), FENRO_SQLIZER_LOG_NAMESPACE, FENRO_SQLIZER_LOG_CLASS, "~FenroSQLizer");
}

bool FenroSQLizer::IsInsertValues(const AENode* in_statement)
{
    // True for an INSERT whose second child is an insertion table, the node of a VALUES list; an
    // INSERT fed by a query answers false. The order of the tests matters: the child count guards
    // GetChild(1), and the null test guards the call on its result.
    return (nullptr != in_statement) && (AE_NT_STMT_INSERT == in_statement->GetNodeType()) &&
           (1 < in_statement->GetChildCount()) && (nullptr != in_statement->GetChild(1)) &&
           (AE_NT_RX_INSERTION_TABLE == in_statement->GetChild(1)->GetNodeType());
}

void FenroSQLizer::SetParamSources(std::vector<DSI::IParameterSource*>* in_sources, talvo_uint64 in_setNumber)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), FENRO_SQLIZER_LOG_NAMESPACE, FENRO_SQLIZER_LOG_CLASS, "SetParamSources");
    // The pointer is stored and the vector is not copied, so the caller's vector has to stay alive
    // until the values have been written.
    m_paramSources = in_sources;
    // Stays set from here on; Generate lowers it just for the length of its run with markers.
    m_isParamsPresent = true;
    // Set number 0 means the one after the last: after set 4 it gives 5, while an explicit 9 is
    // taken as 9.
    m_paramSetNumber = (0 == in_setNumber) ? m_paramSetNumber + 1 : in_setNumber;
}

void FenroSQLizer::Generate(std::string& out_text)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), FENRO_SQLIZER_LOG_NAMESPACE, FENRO_SQLIZER_LOG_CLASS, "Generate");
    // With logged parameters the real text goes to the log and no run with markers is needed.
    // Otherwise the first call with values writes the statement twice, and later calls find
    // m_preparedText filled and write it once.
    if (m_isParamsPresent && m_preparedText.empty() && !GetSettings().m_enableLogParameters)
    {
        // The log shows the text with its markers; a first Generate with values writes it once.
        m_isParamsPresent = false;
        try
        {
            // The nested call sees the flag lowered, so it skips this block and cannot recurse
            // further. It fills m_preparedText directly, prefix included, and logs it; its own
            // assignment to m_preparedText then copies the string onto itself, which std::string
            // permits.
            Generate(m_preparedText);
        }
        catch (...)
        {
            // The flag must be raised again on failure too, or the next Generate would write
            // markers where values were given.
            m_isParamsPresent = true;
            throw;
        }
        m_isParamsPresent = true;
    }
    // The qualified name is needed: a plain Generate here would call this method again without
    // end. An exception leaves before the prefix and the log line.
    WriteNamingRefusals([&] { SQLizerBase::Generate(out_text); });
    // The prefix is put in front after the write, separated by one blank, and so shows in the log
    // as well as in the result.
    if (!m_statementPrefix.empty())
    {
        out_text = m_statementPrefix + " " + out_text;
    }
    if (!m_isParamsPresent)
    {
        // Text written without values is kept for the log of later runs with values. Parameters
        // are still markers in it.
        m_preparedText = out_text;
        TALVO_LOG_INFO(GetLogger(), FENRO_SQLIZER_LOG_NAMESPACE, FENRO_SQLIZER_LOG_CLASS, "Generate",
                       "Transformed HiveQL: %s", out_text.c_str());
        return;
    }
    // Without EnableLogParameters no parameter value reaches the log.
    const std::string& logged = GetSettings().m_enableLogParameters ? out_text : m_preparedText;
    TALVO_LOG_INFO(GetLogger(), FENRO_SQLIZER_LOG_NAMESPACE, FENRO_SQLIZER_LOG_CLASS, "Generate",
                   "Transformed HiveQL: %s (parameter set %llu)", logged.c_str(),
                   static_cast<unsigned long long>(m_paramSetNumber));
}

void FenroSQLizer::WriteNamingRefusals(const std::function<void()>& in_write)
{
    // The visitor keeps the refused node between writes. Without this reset, a refusal that
    // recorded no node would be explained with a construct from an earlier write.
    GetVisitor()->ForgetRefusedNode();
    // Just the generator's refusal is translated. Other exceptions, the catalog errors among them,
    // already carry a message for the application and pass unchanged.
    try
    {
        in_write();
    }
    catch (const SEInvalidOperationException&)
    {
        // The generator's refusal names an operation and a source file, which mean nothing to the
        // application: it reads the construct of its statement that could not be written.
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                            Support::talvo_wstring(L"FenroUntranslatableConstruct"),
                                            std::vector<Support::talvo_wstring>{
                                                Utf8Text(ConstructName(GetVisitor()->GetRefusedNode()))}));
    }
}

std::string FenroSQLizer::GenerateDescStatement(const std::string& in_schema, const std::string& in_table,
                                                const std::string& in_quote, const FenroSettings& in_settings)
{
    std::string text = "DESC ";
    // The null catalog means DESC names at most schema and table, whatever the server supports.
    // The quote is the caller's choice here, while the DROP TABLE text has a fixed backtick.
    AddQualifiedTableName(nullptr, in_schema, in_table, in_quote, text, in_settings);
    return text;
}

std::string FenroSQLizer::GenerateDropTableStatement(const std::string& in_catalog, const std::string& in_schema,
                                                     const std::string& in_table, const FenroSettings& in_settings)
{
    std::string text = "DROP TABLE IF EXISTS ";
    // The catalog goes along here, so the refusals of AddQualifiedTableName for a synthetic
    // catalog or a temporary table can reach the caller in place of a text.
    AddQualifiedTableName(&in_catalog, in_schema, in_table, FENRO_IDENTIFIER_QUOTE_CHAR, text, in_settings);
    return text;
}

std::string FenroSQLizer::GenerateLimitZeroQuery(const std::string& in_query)
{
    // LIMIT_ZERO names the derived table; the column names that come back carry it as a prefix,
    // which the result columns drop again. Put together in one block of its size: a long query
    // is not copied again as the text grows.
    constexpr const char HEAD[] = "SELECT * FROM (";
    // in_query ends up between the parentheses unchanged, so it must be a bare query: a closing
    // semicolon inside them would make the text invalid.
    constexpr const char TAIL[] = ") LIMIT_ZERO LIMIT 0";
    std::string text;
    // sizeof counts the terminating NUL of a literal, hence the two subtractions. The head has 15
    // characters and the tail 20, so a query of 100 reserves 135.
    text.reserve(sizeof(HEAD) - 1 + in_query.size() + sizeof(TAIL) - 1);
    text.append(HEAD).append(in_query).append(TAIL);
    return text;
}

bool FenroSQLizer::IsQueryBeginsWithSelect(const std::string& in_text)
{
    // Only the first word after the leading blanks is compared, so a query that opens with WITH or
    // with a parenthesis answers false.
    return MatchesKeywordAt(in_text, SkipLeadingBlanks(in_text), "SELECT");
}

bool FenroSQLizer::IsNoFallbackError(const Support::ErrorException& in_error)
{
    // The state key is tested first because it settles connection loss, existing or missing
    // tables, cancels and timeouts without a look at the message. Errors with a more general state
    // are told apart by their message key below.
    switch (in_error.GetStateKey())
    {
        case Support::DIAG_COMM_LINK_FAILURE:
        case Support::DIAG_BASE_TABLE_OR_VIEW_EXISTS:
        case Support::DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND:
        case Support::DIAG_OPER_CANCELED:
        case Support::DIAG_TIMEOUT_EXPIRED: return true;
        default: break;
    }
    // Temporary tables, REST and reconnect failures and cancels, refused values, a
    // system-environment query, which no server has to pass through to, and a result wider than
    // ODBC counts, which no server can return either.
    static const char* const keys[] = {"FenroRESTErr", "TempTableNotExistError", "TempTableAlreadyExistsError",
                                       "FenroUnknownHttpRequestType", "JSONParseError",
                                       "FenroTempTableNoLongerExistError", "InsertNotSupportedError",
                                       "LoadDataIntoTempTableError", "InvalidVarcharColLenError", "ScalarFnDomainError",
                                       "FenroReconnectFailed", "FenroQueryCancelled",
                                       "FenroUnsupportedTimestampInterval", "FenroUnsupportedScalarFunction",
                                       "FenroEngineServiceUnavailable", "JSONMemberNotFoundError",
                                       "HDFSFileStatusMemberTypeError", "HDFSFileAppendOutcomeUnknown",
                                       "TempTableCreateAsSelectError", "TooManyResultColumns"};
    // The value may be a message text instead of a key. The comparison covers the whole string,
    // ignoring case, so a text that merely contains one of the keys does not match.
    const std::string key = SQLizer::SQLizerText(in_error.GetMessageKeyOrText());
    for (const char* candidate : keys)
    {
        if (Support::IsEqualCI(key, candidate))
        {
            return true;
        }
    }
    // An unlisted error leaves the fallback open, so a new error that has to rule it out must be
    // added to the states or keys above.
    return false;
}

bool FenroSQLizer::HasExactlyOneChildOfType(PSParseNode* in_node, PSDataType in_dataType, PSNonTerminalType in_type,
                                            PSParseNode*& out_found)
{
    // Reset first, so that it is null when nothing matches. After a second match it still points
    // to the first one although the result is false, so a caller has to go by the return value.
    out_found = nullptr;
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        PSParseNode* child = in_node->GetChild(i);
        // in_type is compared for parent nodes only; for another data type it has no effect. Null
        // children and children of another kind are passed over and do not spoil the result.
        if ((nullptr == child) || (in_dataType != child->GetDataType()) ||
            ((PS_DT_PARENT == in_dataType) && (in_type != child->GetNonTerminalType())))
        {
            continue;
        }
        if (nullptr != out_found)
        {
            return false;
        }
        out_found = child;
    }
    return nullptr != out_found;
}

size_t FenroSQLizer::CountStars(const PSRootParseNode* in_parseTree)
{
    if ((nullptr == in_parseTree) || (nullptr == in_parseTree->GetRootNode()))
    {
        return 0;
    }
    // Walked without recursion: a parse tree may nest deeper than the stack allows.
    size_t count = 0;
    // The root has been tested and null children are not pushed, so a popped pointer needs no
    // test. The last child is taken first, which makes no difference to a count.
    std::vector<PSParseNode*> pending{in_parseTree->GetRootNode()};
    while (!pending.empty())
    {
        PSParseNode* node = pending.back();
        pending.pop_back();
        // Leaves are dropped here, the star flags among them: a star is counted from its parent's
        // side, when the column reference is expanded.
        if (PS_DT_PARENT != node->GetDataType())
        {
            continue;
        }
        for (size_t i = 0; i < node->GetChildCount(); ++i)
        {
            PSParseNode* child = node->GetChild(i);
            if (nullptr == child)
            {
                continue;
            }
            // A star flag counts only directly below a column reference; under another parent it
            // is ignored. The walk covers the whole tree, subqueries included, so two column
            // references with a star each give 2 wherever they stand.
            if ((PS_NT_COLUMN_REFERENCE == node->GetNonTerminalType()) && (PS_DT_FLAG == child->GetDataType()) &&
                (PS_FLAG_STAR == child->GetFlagValue()))
            {
                ++count;
            }
            pending.push_back(child);
        }
    }
    return count;
}

bool FenroSQLizer::IsSelectStarOverTable(const PSRootParseNode* in_parseTree)
{
    if (nullptr == in_parseTree)
    {
        return false;
    }
    // Called from the constructor's initialiser list, where an exception would abandon the whole
    // object. A failure here answers false instead.
    try
    {
        PSParseNode* statement = in_parseTree->GetRootNode();
        // The root itself must be the SELECT statement; a query whose root is another node, such
        // as a set operation, is turned down at once.
        if ((nullptr == statement) || (PS_DT_PARENT != statement->GetDataType()) ||
            (PS_NT_SELECT_STATEMENT != statement->GetNonTerminalType()))
        {
            return false;
        }
        PSParseNode* selectList = nullptr;
        PSParseNode* tableReferences = nullptr;
        // Stops as soon as both lists are found. Other children of the statement are not examined,
        // so a filter or an ordering does not change the answer.
        for (size_t i = 0; (i < statement->GetChildCount()) && ((nullptr == selectList) || (nullptr == tableReferences));
             ++i)
        {
            PSParseNode* child = statement->GetChild(i);
            if ((nullptr == child) || (PS_DT_PARENT != child->GetDataType()))
            {
                continue;
            }
            if (PS_NT_SELECT_LIST == child->GetNonTerminalType())
            {
                selectList = child;
            }
            else if (PS_NT_TABLE_REFERENCE_LIST == child->GetNonTerminalType())
            {
                tableReferences = child;
            }
        }
        PSParseNode* column = nullptr;
        // The total child count is tested as well because HasExactlyOneChildOfType passes over
        // children of other kinds: a star beside an expression would otherwise be accepted. Both
        // lists are tested for null before they are used.
        if ((nullptr == selectList) || (nullptr == tableReferences) || (1 != selectList->GetChildCount()) ||
            !HasExactlyOneChildOfType(selectList, PS_DT_PARENT, PS_NT_COLUMN_REFERENCE, column))
        {
            return false;
        }
        // Other children of the column reference are ignored, so a star qualified with a table
        // name is accepted like a plain one.
        bool isStar = false;
        for (size_t i = 0; (i < column->GetChildCount()) && !isStar; ++i)
        {
            PSParseNode* child = column->GetChild(i);
            isStar = (nullptr != child) && (PS_DT_FLAG == child->GetDataType()) && (PS_FLAG_STAR == child->GetFlagValue());
        }
        PSParseNode* reference = nullptr;
        // Two table references in the list give false, as a star would then cover the columns of
        // both.
        if (!isStar || !HasExactlyOneChildOfType(tableReferences, PS_DT_PARENT, PS_NT_TABLE_REFERENCE, reference))
        {
            return false;
        }
        // The table name has to stand directly below the reference. A reference without one, such
        // as a derived table, falls through to false.
        for (size_t i = 0; i < reference->GetChildCount(); ++i)
        {
            PSParseNode* child = reference->GetChild(i);
            if ((nullptr != child) && (PS_DT_PARENT == child->GetDataType()) &&
                (PS_NT_TABLE_NAME == child->GetNonTerminalType()))
            {
                return true;
            }
        }
        return false;
    }
    catch (...)
    {
        // The expanded list is always right.
        return false;
    }
}
}
}
