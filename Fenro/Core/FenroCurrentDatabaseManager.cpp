#include "Fenro/Core/FenroCurrentDatabaseManager.h"

#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/HiveClient/FenroTCLIServiceUtils.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    /// The name of a "use" statement the session set-up writes: bare, or back-quoted with inner
    /// back quotes doubled.
    std::string NameOf(const std::string& in_text)
    {
        if ((2 <= in_text.size()) && ('`' == in_text.front()) && ('`' == in_text.back()))
        {
            std::string name;
            for (size_t i = 1; i + 1 < in_text.size(); ++i)
            {
                name += in_text[i];
                if (('`' == in_text[i]) && ('`' == in_text[i + 1]))
                {
                    ++i;
                }
            }
            return name;
        }
        return in_text;
    }
}

FenroCurrentDatabaseManager::FenroCurrentDatabaseManager(Support::ILogger& in_log, FenroSettings& in_settings) :
    m_log(in_log),
    m_settings(in_settings)
{
}

void FenroCurrentDatabaseManager::ExecuteDatabaseOrCatalogSettingStatement(
    IFenroHiveClient& in_client,
    const std::string& in_statement,
    const std::string& in_catalog)
{
    in_client.Execute(in_statement);
    m_currentCatalog = in_catalog;
}

void FenroCurrentDatabaseManager::ExecuteDatabaseOrCatalogSettingStatement(
    const std::string& in_statement,
    FenroTCLIServiceIf& in_cxn,
    const apache::hive::service::cli::thrift::TSessionHandle& in_session)
{
    namespace hs2 = apache::hive::service::cli::thrift;
    hs2::TExecuteStatementReq request;
    request.sessionHandle = in_session;
    request.statement = in_statement;
    hs2::TExecuteStatementResp reply;
    in_cxn.ExecuteStatement(reply, request);
    FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "ExecuteUseDatabaseStatement", m_log, m_settings);
    const std::string catalogPrefix = "use CATALOG ";
    if (0 == in_statement.compare(0, catalogPrefix.size(), catalogPrefix))
    {
        m_currentCatalog = NameOf(in_statement.substr(catalogPrefix.size()));
    }
    else
    {
        m_currentDatabase = NameOf(in_statement.substr(4));
    }
    FenroTCLIServiceUtils::CloseOperation(reply.operationHandle, in_cxn);
}
}
}
