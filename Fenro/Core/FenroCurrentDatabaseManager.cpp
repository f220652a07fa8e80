#include "Fenro/Core/FenroCurrentDatabaseManager.h"

#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Protocol/TCLIService.h"
#include "Protocol/ThriftHive.h"
#include "SQLEngine/Parser/PSKeywordTable.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cstring>
#include <vector>

using namespace apache::hive::service::cli::thrift;
using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVCurrentDatabaseManager";

    const char* const USE_UCASE = "USE";
    const char* const USE_LCASE = "use";
    const char* const SET_UCASE = "SET";
    const char* const SET_LCASE = "set";
    const char* const CATALOG_UCASE = "CATALOG";
    const char* const CATALOG_LCASE = "catalog";

    char ClosingCharacter(char in_opening)
    {
        return ('[' == in_opening) ? ']' : in_opening;
    }

    // A NUL inside the text belongs to its word (strchr would find it at the end of its list).
    bool IsWordEnd(char in_c)
    {
        return IsSpace(in_c) || ('"' == in_c) || ('\'' == in_c) || ('(' == in_c) || (')' == in_c) ||
            ('[' == in_c) || ('`' == in_c);
    }

    bool IsKeyword(const std::string& in_text, const FenroStatementToken& in_token, const char* in_upper,
                   const char* in_lower)
    {
        if (in_token.m_length != std::strlen(in_upper))
        {
            return false;
        }
        for (size_t i = 0; i < in_token.m_length; ++i)
        {
            const char c = in_text[in_token.m_start + i];
            if ((c != in_upper[i]) && (c != in_lower[i]))
            {
                return false;
            }
        }
        return true;
    }

    // A quoted identifier loses its delimiters, and each doubled closing character becomes one,
    // so that the name is the real one and quotes back to the same text.
    std::string NameOf(const std::string& in_text, const FenroStatementToken& in_token)
    {
        const std::string raw = in_text.substr(in_token.m_start, in_token.m_length);
        if (TT_QUOTED_IDENTIFIER != in_token.m_type)
        {
            return raw;
        }
        const char closing = ClosingCharacter(raw[0]);
        // A missing closing character lets the token run to the end of the text.
        const bool isClosed = (raw.size() >= 2) && (closing == raw.back());
        const size_t end = isClosed ? raw.size() - 1 : raw.size();
        std::string name;
        for (size_t i = 1; i < end; ++i)
        {
            name += raw[i];
            if ((closing == raw[i]) && (i + 1 < end) && (closing == raw[i + 1]))
            {
                ++i;
            }
        }
        return name;
    }

    std::string Trim(std::string in_text)
    {
        return LTrim(RTrim(in_text));
    }

    // ASCII letters, digits and "_", and every byte of a character beyond ASCII.
    bool IsNameByte(char in_c)
    {
        return (('a' <= in_c) && (in_c <= 'z')) || (('A' <= in_c) && (in_c <= 'Z')) ||
            (('0' <= in_c) && (in_c <= '9')) || ('_' == in_c) || (0x80 <= static_cast<unsigned char>(in_c));
    }

    [[noreturn]] void ThrowEmptyCatalog(const wchar_t* in_key)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key)));
    }
}

bool IsSubscriptAfter(const char* in_text, size_t in_end)
{
    const size_t end = in_end;
    if (0 == end)
    {
        return false;
    }
    const char last = in_text[end - 1];
    if (std::strchr(")]}?\"`", last) != nullptr)
    {
        return true;
    }
    size_t start = end;
    while ((0 < start) && IsNameByte(in_text[start - 1]))
    {
        --start;
    }
    // An operator, a comma, a dot, an opening parenthesis or a literal comes before a name: the
    // server subscripts no number or text, and TOP 5 [a] names a column.
    if ((start == end) || (('0' <= in_text[start]) && (in_text[start] <= '9')))
    {
        return false;
    }
    // The engine's reserved keywords, and the server's words before a name that are none.
    const SQLEngine::PSKeyword* keyword = SQLEngine::PSLookUpKeyword(in_text + start, end - start);
    if ((nullptr != keyword) && keyword->m_isReserved)
    {
        return false;
    }
    for (const char* word :
         {"DESCRIBE", "LATERAL", "OVERWRITE", "TRUNCATE", "USE", "CATALOG", "DATABASE", "SCHEMA"})
    {
        const size_t length = std::strlen(word);
        if ((length == end - start) && DoesStringBeginWithCI(in_text + start, length, word, length))
        {
            return false;
        }
    }
    return true;
}

std::vector<FenroStatementToken> TokenizeStatement(const char* in_text, size_t in_size)
{
    std::vector<FenroStatementToken> tokens;
    size_t i = 0;
    while (i < in_size)
    {
        const char c = in_text[i];
        if (IsSpace(c))
        {
            ++i;
            continue;
        }
        const size_t start = i;
        if (('[' == c) && !tokens.empty() &&
            IsSubscriptAfter(in_text, tokens.back().m_start + tokens.back().m_length))
        {
            ++i;
            tokens.push_back({ start, 1, TT_WORD });
        }
        else if (('"' == c) || ('`' == c) || ('[' == c) || ('\'' == c))
        {
            const char closing = ClosingCharacter(c);
            ++i;
            while (i < in_size)
            {
                if (closing == in_text[i])
                {
                    // Two closing characters in a row stand for one inside the name.
                    if ((i + 1 < in_size) && (closing == in_text[i + 1]))
                    {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.push_back({ start, i - start, ('\'' == c) ? TT_STRING_LITERAL : TT_QUOTED_IDENTIFIER });
        }
        else if (('(' == c) || (')' == c))
        {
            ++i;
            tokens.push_back({ start, 1, ('(' == c) ? TT_OPEN_PAREN : TT_CLOSE_PAREN });
        }
        else
        {
            while ((i < in_size) && !IsWordEnd(in_text[i]))
            {
                ++i;
            }
            tokens.push_back({ start, i - start, TT_WORD });
        }
    }
    return tokens;
}

bool IsHS1CleanNeeded(const FenroSettings& in_settings)
{
    return !in_settings.m_disableHS1QueryCleanup &&
           ((0 != in_settings.m_hiveMajorVersion) || (8 <= in_settings.m_hiveMinorVersion));
}

void ExecuteHS1Statement(Apache::Hadoop::Hive::ThriftHiveIf& in_cxn, const std::string& in_statement,
                         const FenroSettings& in_settings)
{
    in_cxn.execute(in_statement);
    if (IsHS1CleanNeeded(in_settings))
    {
        in_cxn.clean();
    }
}

bool ParseDatabaseOrCatalogSettingStatement(const std::string& in_statement,
                                            std::string& out_name,
                                            bool& out_isDatabase,
                                            bool& out_isCatalogSetting)
{
    out_isCatalogSetting = false;
    if (in_statement.empty())
    {
        return false;
    }
    const std::vector<FenroStatementToken> tokens =
        TokenizeStatement(in_statement.data(), in_statement.size());
    if (tokens.empty())
    {
        return false;
    }
    if (IsKeyword(in_statement, tokens[0], USE_UCASE, USE_LCASE))
    {
        if (2 == tokens.size())
        {
            out_isDatabase = true;
            out_name = NameOf(in_statement, tokens[1]);
            return true;
        }
        if ((3 <= tokens.size()) && (TT_WORD == tokens[1].m_type) &&
            IsKeyword(in_statement, tokens[1], CATALOG_UCASE, CATALOG_LCASE))
        {
            out_isDatabase = false;
            out_name = NameOf(in_statement, tokens[2]);
            return true;
        }
        return false;
    }
    if (IsKeyword(in_statement, tokens[0], SET_UCASE, SET_LCASE) && (2 <= tokens.size()))
    {
        out_isDatabase = false;
        if (in_statement.size() <= 4)
        {
            return false;
        }
        // Measured from the statement's start, so blanks before SET make the key not match.
        const std::string rest = in_statement.substr(3);
        const size_t equals = rest.find('=');
        if ((std::string::npos == equals) || (std::string::npos != rest.find('=', equals + 1)))
        {
            return false;
        }
        if (!IsEqualCI(Trim(rest.substr(0, equals)), FENRO_CATALOG_SETTING_KEY))
        {
            return false;
        }
        out_isCatalogSetting = true;
        out_name = Trim(rest.substr(equals + 1));
        return true;
    }
    return false;
}

FenroCurrentDatabaseManager::FenroCurrentDatabaseManager(ILogger& in_log,
                                                         const FenroSettings& in_settings,
                                                         IFenroCurrentCatalogOwner& in_connection) :
    m_log(in_log),
    m_settings(in_settings),
    m_connection(in_connection),
    m_currentCatalog(FENRO_CATALOG),
    m_currentDatabase(FENRO_DEFAULT_DATABASE),
    m_databaseChangeCount(0)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "FenroCurrentDatabaseManager");
}

std::string FenroCurrentDatabaseManager::GetCurrentCatalog() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetCurrentCatalog");
    CriticalSectionLock lock(m_lock);
    if (m_currentCatalog.empty() && !m_settings.m_isAllowEmptyStringCurrentCatalog)
    {
        ThrowEmptyCatalog(L"TEEmptyStringCurrentCatalogSetError");
    }
    return m_currentCatalog;
}

std::string FenroCurrentDatabaseManager::GetCurrentDatabase() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetCurrentDatabase");
    CriticalSectionLock lock(m_lock);
    return m_currentDatabase;
}

void FenroCurrentDatabaseManager::SetCurrentDatabase(const std::string& in_database)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "SetCurrentDatabase");
    CriticalSectionLock lock(m_lock);
    StoreDatabase(in_database);
    if (IFenroInitialNamespace* session = m_connection.GetInitialNamespace())
    {
        session->SetSchemaInInitialNamespace(in_database);
    }
}

void FenroCurrentDatabaseManager::SetCurrentCatalog(const std::string& in_catalog)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "SetCurrentCatalog");
    CriticalSectionLock lock(m_lock);
    std::string result = in_catalog;
    const bool isSynthetic = IsEqualCI(in_catalog, FENRO_CATALOG);
    if (m_settings.m_isServerSupportsCatalogs)
    {
        if (!IsEqualCI(in_catalog, m_currentCatalog))
        {
            if (isSynthetic && !m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog)
            {
                result = FENRO_CATALOG;
            }
            else
            {
                if (IFenroInitialNamespace* session = m_connection.GetInitialNamespace())
                {
                    session->SetCatalogInInitialNamespace(in_catalog);
                }
                {
                    CriticalSectionLock namesLock(m_namesLock);
                    m_currentCatalog = in_catalog;
                }
                SetCurrentDatabase(FENRO_DEFAULT_DATABASE);
            }
        }
    }
    else if (!isSynthetic)
    {
        result = FENRO_CATALOG;
    }
    m_connection.SetCurrentCatalogProperty(result);
}

bool FenroCurrentDatabaseManager::ParseStatement(const std::string& in_statement,
                                                 std::string& out_name,
                                                 bool& out_isDatabase)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ParseStatement");
    bool isCatalogSetting = false;
    bool isDatabase = false;
    std::string name;
    if (!ParseDatabaseOrCatalogSettingStatement(in_statement, name, isDatabase, isCatalogSetting))
    {
        return false;
    }
    if (!isDatabase)
    {
        if (!m_settings.m_isServerSupportsCatalogs)
        {
            return false;
        }
        if (name.empty() && !m_settings.m_isAllowEmptyStringCurrentCatalog)
        {
            ThrowEmptyCatalog(L"TEEmptyStringAsCurrentCatalogError");
        }
        if (isCatalogSetting && !m_settings.m_isServerSupportsVelmoraCatalogSsp)
        {
            return false;
        }
    }
    out_name = name;
    out_isDatabase = isDatabase;
    return true;
}

void FenroCurrentDatabaseManager::StoreName(const std::string& in_name, bool in_isDatabase)
{
    if (in_isDatabase)
    {
        // The server has switched already: the session manager is not told.
        StoreDatabase(in_name);
    }
    else
    {
        SetCurrentCatalog(in_name);
    }
}

void FenroCurrentDatabaseManager::StoreDatabase(const std::string& in_database)
{
    CriticalSectionLock namesLock(m_namesLock);
    if (in_database != m_currentDatabase)
    {
        m_currentDatabase = in_database;
        ++m_databaseChangeCount;
    }
}

std::string FenroCurrentDatabaseManager::PeekCurrentDatabase(talvo_uint64& out_changeCount) const
{
    CriticalSectionLock namesLock(m_namesLock);
    out_changeCount = m_databaseChangeCount;
    return m_currentDatabase;
}

talvo_uint64 FenroCurrentDatabaseManager::GetDatabaseChangeCount() const
{
    CriticalSectionLock namesLock(m_namesLock);
    return m_databaseChangeCount;
}

bool FenroCurrentDatabaseManager::ExecuteDatabaseOrCatalogSettingStatement(const std::string& in_statement,
                                                                           IFenroHiveClient& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteDatabaseOrCatalogSettingStatement");
    std::string name;
    bool isDatabase = false;
    if (!ParseStatement(in_statement, name, isDatabase))
    {
        return false;
    }
    CriticalSectionLock lock(m_lock);
    in_client.Execute(in_statement);
    StoreName(name, isDatabase);
    return true;
}

bool FenroCurrentDatabaseManager::ExecuteDatabaseOrCatalogSettingStatement(const std::string& in_statement,
                                                                           TCLIServiceIf& in_service,
                                                                           const TSessionHandle& in_session)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteDatabaseOrCatalogSettingStatement");
    std::string name;
    bool isDatabase = false;
    if (!ParseStatement(in_statement, name, isDatabase))
    {
        return false;
    }
    TExecuteStatementReq request;
    request.sessionHandle = in_session;
    request.statement = in_statement;
    TExecuteStatementResp reply;
    {
        CriticalSectionLock lock(m_lock);
        in_service.ExecuteStatement(reply, request);
        FenroTCLIServiceUtils::LogTStatus(reply.status, m_log);
        FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "ExecuteUseDatabaseStatement", m_log, m_settings);
        StoreName(name, isDatabase);
    }
    FenroTCLIServiceUtils::CloseOperation(reply.operationHandle, in_service);
    return true;
}

bool FenroCurrentDatabaseManager::ExecuteDatabaseOrCatalogSettingStatement(const std::string& in_statement,
                                                                           Apache::Hadoop::Hive::ThriftHiveIf& in_cxn)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteDatabaseOrCatalogSettingStatement");
    std::string name;
    bool isDatabase = false;
    bool isCatalogSetting = false;
    if (!ParseDatabaseOrCatalogSettingStatement(in_statement, name, isDatabase, isCatalogSetting) || !isDatabase)
    {
        return false;
    }
    {
        CriticalSectionLock lock(m_lock);
        in_cxn.execute(in_statement);
        StoreDatabase(name);
    }
    if (IsHS1CleanNeeded(m_settings))
    {
        in_cxn.clean();
    }
    return true;
}
}
}
