#include "Fenro/Core/FenroCurrentDatabaseManager.h"

#include "Fenro/Core/IFenroHiveClientFactory.h"

namespace Talvo
{
namespace Fenro
{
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
}
}
