/*
 * Binds one statement to its connection, settings and client factory, and creates the backend
 * client only when GetClient is first called. GetClient keeps the client in m_client and then
 * publishes its raw pointer in the atomic m_cancelTarget. OnCancel and ClearCancel read that
 * atomic alone, so a cancelling thread does not touch m_client while the executing thread fills
 * it.
 */
#include "Fenro/Core/FenroStatement.h"

#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVStatement";
}

FenroStatement::FenroStatement(FenroConnection& in_connection, FenroSettings& in_settings,
                               IFenroHiveClientFactory& in_factory, FenroCurrentDatabaseManager& in_manager) :
    DSIStatement(&in_connection, true),
    m_connection(in_connection),
    m_settings(in_settings),
    m_clientFactory(in_factory),
    m_currentDatabaseManager(in_manager)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "GVStatement");
}

FenroStatement::~FenroStatement()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "~GVStatement");
    // This body runs before m_client is destroyed, so a cancel that loads the target after this
    // store finds null, not a freed client.
    m_cancelTarget.store(nullptr);
}

DSI::IDataEngine* FenroStatement::CreateDataEngine()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "CreateDataEngine");
    return GetFenroEngineServices().CreateDataEngine(*this, m_settings, m_currentDatabaseManager);
}

IFenroHiveClient& FenroStatement::GetClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "GetClient");
    if (m_client.IsNull())
    {
        m_client.Attach(m_clientFactory.CreateClient(GetWarningListener()));
        // Published only after Attach. If CreateClient throws, both members stay null and the next
        // call starts again.
        m_cancelTarget.store(m_client.Get());
    }
    return *m_client;
}

void FenroStatement::OnCancel()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "OnCancel");
    // Null until the first GetClient; a cancel that early does nothing and is not remembered.
    IFenroHiveClient* client = m_cancelTarget.load();
    if (nullptr != client)
    {
        client->AbortCall();
    }
}

void FenroStatement::ClearCancel()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "ClearCancel");
    IFenroHiveClient* client = m_cancelTarget.load();
    if (nullptr != client)
    {
        client->ClearCallAbort();
    }
}

IFenroConnectionService& FenroStatement::GetTemporaryTableManager()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "GetTemporaryTableManager");
    return m_connection.GetTemporaryTableManager();
}

void FenroStatement::SetProperty(DSI::DSIStmtPropertyKey in_key, AttributeData* in_value)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "SetProperty");
    if (DSI::DSI_STMT_MAX_ROWS == in_key)
    {
        m_isMaxRowsSet = true;
    }
    else if (DSI::DSI_STMT_QUERY_TIMEOUT == in_key)
    {
        m_isQueryTimeoutSet = true;
    }
    // Each key reaches the base class, flagged or not. The flags are raised first and are not
    // lowered again here.
    DSIStatement::SetProperty(in_key, in_value);
}
}
}
