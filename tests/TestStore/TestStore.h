#pragma once
// A small data store of our own behind the DSI bases, through which the ODBC layer is tested
// before the real driver exists. Its answers come from tables.

#include "DSI/Core/DSIConnection.h"
#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIEnvironment.h"
#include "DSI/Core/DSIStatement.h"
#include "DSI/Core/ODBCSemantics.h"

#include <atomic>
#include <set>
#include <string>

namespace TalvoTest
{
    /// The test store's driver: the DSI driver's defaults plus what a concrete driver must add.
    class TestStoreDriver : public Talvo::DSI::DSIDriver
    {
    public:
        TestStoreDriver();

        Talvo::DSI::IEnvironment* CreateEnvironment() override;
        Talvo::DSI::ICredentialFactory* CreateCredentialFactory() override { return nullptr; }
        Talvo::DSI::ODBCSemantics* CreateODBCSemantics() override;
        /// s_eventHandler, which the ODBC driver reads when it starts.
        Talvo::Support::ThreadEventHandler GetEventHandler() override { return s_eventHandler; }

        using DSIDriver::SetProperty;

        inline static Talvo::Support::ThreadEventHandler s_eventHandler = nullptr;
    };

    /// The default hooks, except that tests may relax the forward-only rule and set a row limit
    /// of the store's own (Reset restores the defaults).
    class TestStoreSemantics : public Talvo::DSI::ODBCSemantics
    {
    public:
        bool StrictFowardOnlyCursorOrientation(Talvo::DSI::IConnection&) override { return s_strictForwardOnly; }
        talvo_uint64 GetRowLimit(Talvo::DSI::IStatement&) override { return s_rowLimit; }
        void OnRowLimitReached(Talvo::DSI::IStatement&) override { ++s_rowLimitReached; }
        void SqlGetDataPreHook(Talvo::DSI::IStatement&, talvo_uint16, const Talvo::Support::SqlTypeMetadata&,
                               Talvo::Support::SqlCData&) override
        {
            ++s_getDataHookCalls;
        }
        bool HasSqlGetDataPreHook() const override { return s_hasGetDataHook; }

        static void Reset()
        {
            s_strictForwardOnly = true;
            s_rowLimit = 0;
            s_rowLimitReached = 0;
            s_hasGetDataHook = false;
            s_getDataHookCalls = 0;
        }

        inline static bool s_strictForwardOnly = true;
        inline static talvo_uint64 s_rowLimit = 0;
        inline static int s_rowLimitReached = 0;
        /// Whether the SQLGetData hook says it is the data store's own; its calls are counted either way.
        inline static bool s_hasGetDataHook = false;
        inline static int s_getDataHookCalls = 0;
    };

    class TestStoreEnvironment : public Talvo::DSI::DSIEnvironment
    {
    public:
        explicit TestStoreEnvironment(Talvo::DSI::IDriver* in_driver) : DSIEnvironment(in_driver) {}

        Talvo::DSI::IConnection* CreateConnection() override;
        using DSIEnvironment::CreateConnection;
    };

    /// A connection of the test store: transactions are recorded, and an operation named in
    /// m_failing ("BeginTransaction", "Commit", "Rollback", "Disconnect") fails with a data-store
    /// error. Its properties start from the table in TestStore.cpp.
    class TestStoreConnection : public Talvo::DSI::DSIConnection
    {
    public:
        explicit TestStoreConnection(Talvo::DSI::IEnvironment* in_environment);

        Talvo::DSI::IStatement* CreateStatement() override;
        void Disconnect() override;
        /// Asks for every required setting of its table that is not given.
        void UpdateConnectionSettings(const Talvo::DSI::DSIConnSettingRequestMap& in_settings,
                                      Talvo::DSI::DSIConnSettingResponseMap& io_responses) override;
        /// Keeps the settings; the password "wrong" is refused with 28000.
        void Connect(const Talvo::DSI::DSIConnSettingRequestMap& in_settings) override;
        /// The test store shows no dialog.
        bool PromptDialog(Talvo::DSI::DSIConnSettingResponseMap&, Talvo::DSI::DSIConnSettingRequestMap&, void*,
                          Talvo::DSI::PromptType) override
        {
            return false;
        }
        using DSIConnection::PromptDialog;
        using DSIConnection::UpdateConnectionSettings;
        using DSIConnection::Connect;
        void BeginTransaction() override;
        void Commit() override;
        void Rollback() override;

        std::set<std::string> m_failing;
        std::atomic<int> m_begins{0};
        std::atomic<int> m_commits{0};
        std::atomic<int> m_rollbacks{0};
        std::atomic<int> m_disconnects{0};

    protected:
        void DoReset() override;

    private:
        void MaybeFail(const char* in_operation);
    };

    /// A statement of the test store; its data engine arrives with the statement layer. It
    /// counts the cancel notices it gets.
    class TestStoreStatement : public Talvo::DSI::DSIStatement
    {
    public:
        explicit TestStoreStatement(Talvo::DSI::IConnection* in_connection) : DSIStatement(in_connection, true) {}
        Talvo::DSI::IDataEngine* CreateDataEngine() override;
        void OnCancel() override
        {
            ++m_cancels;
            DSIStatement::OnCancel();
        }
        void ClearCancel() override
        {
            ++m_clearCancels;
            DSIStatement::ClearCancel();
        }

        std::atomic<int> m_cancels{0};
        std::atomic<int> m_clearCancels{0};
    };

    /// Installs the test store as the driver that start-up creates (null factory removes it).
    void InstallTestStore();
    void UninstallTestStore();
}
