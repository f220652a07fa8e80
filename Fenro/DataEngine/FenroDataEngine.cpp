#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIMetadataSource.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"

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
    constexpr const char* TEMP_NAME_PATTERN = "#[Tt][Ee][Mm][Pp]";
    constexpr const char* SPARK_NAME_PATTERN = "[Ss][Pp][Aa][Rr][Kk]";

    bool IsClosingQuote(char in_c)
    {
        return ('`' == in_c) || ('"' == in_c) || (']' == in_c);
    }

    // "#temp" in any letter case, optionally quoted; with in_isQualifier a dot must follow.
    bool ContainsTempSchema(const std::string& in_text, bool in_isQualifier)
    {
        for (size_t pos = in_text.find('#'); std::string::npos != pos; pos = in_text.find('#', pos + 1))
        {
            if (!DoesStringBeginWithCI(in_text.data() + pos, in_text.size() - pos, "#temp", 5))
            {
                continue;
            }
            if (!in_isQualifier)
            {
                return true;
            }
            size_t next = pos + 5;
            if ((next < in_text.size()) && IsClosingQuote(in_text[next]) && (next + 1 < in_text.size()) &&
                ('.' == in_text[next + 1]))
            {
                return true;
            }
            if ((next < in_text.size()) && ('.' == in_text[next]))
            {
                return true;
            }
        }
        return false;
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
    m_log(in_statement.GetLog()),
    m_isMetadataId(false),
    m_argsAreIdentifiers(false),
    m_prepareCalled(false),
    m_metadataRequested(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVDataEngine");
    // Temporary tables come with the SQL engine; until then EnableTempTable is treated as off
    // (the connection warns at connect), so the plain cache serves every statement.
    m_metadataCache.Attach(new FenroMetadataCache(in_statement.GetClient(), in_settings, *m_log, m_currentCatalog,
                                                  in_statement.GetWarningListener()));
}

FenroDataEngine::~FenroDataEngine()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVDataEngine");
}

AutoPtr<DSI::IQueryExecutor> FenroDataEngine::Prepare(const talvo_wstring& in_sqlQuery, bool /*in_autoPopulateIPD*/)
{
    const std::string text = PrepareText(in_sqlQuery);
    return AutoPtr<DSI::IQueryExecutor>(
        new FenroQueryExecutor(text, m_statement, m_settings, m_currentDatabaseManager));
}

std::string FenroDataEngine::PrepareText(const talvo_wstring& in_sqlQuery)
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
    m_sqlStatement = isBlanked ? FromUtf8(query) : in_sqlQuery;

    // The temporary schema exists only in the driver: DDL or USE naming it cannot reach a server.
    const bool isDdl = FenroHiveResultSetUtilities::BeginsWithKeyword(query, "CREATE") ||
        FenroHiveResultSetUtilities::BeginsWithKeyword(query, "ALTER");
    if ((isDdl && ContainsTempSchema(query, true)) ||
        (FenroHiveResultSetUtilities::BeginsWithKeyword(query, "USE") && ContainsTempSchema(query, false)))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_SCHEMA_NAME, FENRO_ERROR,
                                   talvo_wstring(L"InvalidSparkTempTableOperation"),
                                   std::vector<talvo_wstring>{ FromUtf8("SQL String is: " + query) }));
    }

    if (m_settings.m_useLegacyCatalogAndTempSchemaRemovalLogic)
    {
        ThriftExtension::TEUtils::RegexReplace(QUOTED_TEMP_QUALIFIER, "", query, *m_log);
    }
    else
    {
        ThriftExtension::TEUtils::RemoveCatalogOrTempSchemaFromQueryString(TEMP_NAME_PATTERN, query, true, *m_log);
    }
    LTrim(query);

    // SET statements name server properties, among them spark.* keys.
    if (!DoesStringBeginWithCI(query, "set "))
    {
        if (m_settings.m_useLegacyCatalogAndTempSchemaRemovalLogic)
        {
            ThriftExtension::TEUtils::RegexReplace(SPARK_AFTER_BLANK, " ", query, *m_log);
            ThriftExtension::TEUtils::RegexReplace(SPARK_AFTER_PAREN, " (", query, *m_log);
        }
        else
        {
            ThriftExtension::TEUtils::RemoveCatalogOrTempSchemaFromQueryString(SPARK_NAME_PATTERN, query, false, *m_log);
        }
    }
    if (m_settings.m_useNativeQuery)
    {
        return query;
    }

    // Without native-query mode the statement would go through the SQL engine, which this driver
    // does not have yet: it takes the engine's fallback road and sends the cleaned text as it is.
    m_passThroughText = query;
    TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "Prepare", "%s (synthetic identifiers removed): %s", prefix,
                   m_passThroughText.c_str());
    return query;
}
}
}
