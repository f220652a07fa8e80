#pragma once
// This driver's statement object: its data engine, its backend client made on first use, and
// whether the application set a row limit or a query time-out.

#include "DSI/Core/DSIStatement.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <atomic>

namespace Talvo
{
namespace Fenro
{
    class FenroConnection;
    class FenroCurrentDatabaseManager;
    class FenroSettings;
    class IFenroConnectionService;
    class IFenroHiveClient;
    class IFenroHiveClientFactory;

    class FenroStatement : public DSI::DSIStatement
    {
    public:
        /// All four belong to the connection and outlive the statement.
        FenroStatement(FenroConnection& in_connection, FenroSettings& in_settings,
                       IFenroHiveClientFactory& in_factory, FenroCurrentDatabaseManager& in_manager);

        ~FenroStatement() override;

        /// A new data engine over this statement, the settings and the current-database manager;
        /// owned by the caller.
        DSI::IDataEngine* CreateDataEngine() override;

        /// The statement's backend client, made on first use; a failed creation is tried again
        /// by the next call.
        IFenroHiveClient& GetClient();

        IFenroConnectionService& GetTemporaryTableManager();

        /// From another thread, while a call runs (SQLCancel, or a free or disconnect under the
        /// call): ends the server exchange the call waits on.
        void OnCancel() override;

        /// Before the statement's next call.
        void ClearCancel() override;

        bool IsMaxRowsSet() const { return m_isMaxRowsSet; }
        bool IsQueryTimeoutSet() const { return m_isQueryTimeoutSet; }

        /// Notes a row limit or a query time-out (even 0) as set, then stores the value.
        void SetProperty(DSI::DSIStmtPropertyKey in_key, Support::AttributeData* in_value) override;

        FenroConnection& GetFenroConnection() { return m_connection; }

    private:
        FenroConnection& m_connection;
        FenroSettings& m_settings;
        IFenroHiveClientFactory& m_clientFactory;
        FenroCurrentDatabaseManager& m_currentDatabaseManager;
        Support::AutoPtr<IFenroHiveClient> m_client;
        /// m_client once made, for a cancelling thread.
        std::atomic<IFenroHiveClient*> m_cancelTarget{ nullptr };
        bool m_isMaxRowsSet = false;
        bool m_isQueryTimeoutSet = false;
    };
}
}
