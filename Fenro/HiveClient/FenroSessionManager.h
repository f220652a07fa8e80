#pragma once
// The one HiveServer2 session that all statements of an ODBC connection share: the OpenSession
// request with protocol negotiation, the switches that follow from the server's version, and
// the session's initial state (server-side properties, catalog, schema).

#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/HiveClient/FenroSessionChanges.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>
#include <string>
#include <vector>

namespace Apache
{
namespace Hadoop
{
namespace Hive
{
    class ThriftHiveIf;
}
}
}

namespace apache
{
namespace hive
{
namespace service
{
namespace cli
{
namespace thrift
{
    class TOpenSessionReq;
    class TOpenSessionResp;
    class TSessionHandle;
}
}
}
}
}

namespace Talvo
{
namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace Fenro
{
    class FenroHiveCxnPool;
    class FenroSettings;
    class FenroSSPropertyManager;
    class FenroTCLIServiceIf;

    class FenroSessionManager : public IFenroInitialNamespace
    {
    public:
        /// Builds the OpenSession request; sends nothing. in_warningListener (may be null) hears
        /// of server-side properties the server refuses. Throws when a property that goes out as
        /// a statement holds a line break or NUL. in_ssPropertyManagers (may be null; not owned)
        /// are told of every new session.
        FenroSessionManager(Support::ILogger& in_log, FenroSettings& in_settings, FenroHiveCxnPool& in_pool,
                            FenroCurrentDatabaseManager& in_currentDatabaseManager,
                            Support::IWarningListener* in_warningListener,
                            const std::vector<FenroSSPropertyManager*>* in_ssPropertyManagers = nullptr);

        /// Closes an open session over a pooled connection; never throws.
        ~FenroSessionManager() override;

        /// The open session, opened over in_cxn when there is none.
        apache::hive::service::cli::thrift::TSessionHandle& GetSession(FenroTCLIServiceIf& in_cxn);

        /// For a caller whose session is gone: closes it when it is still the current one, then
        /// opens a new one into io_handle. The caller that finds the current session gone is told
        /// through in_listener (the connection's listener when null) what the new session lacks:
        /// a 01000 warning, then the settings set again, those refused and the temporary objects
        /// lost (PostSessionLoss).
        void OpenNewSession(apache::hive::service::cli::thrift::TSessionHandle& io_handle, FenroTCLIServiceIf& in_cxn,
                            Support::IWarningListener* in_listener = nullptr);

        /// Notes a statement of the application the server ran in the session, so a new session
        /// that replaces a lost one gets its settings again (FenroSessionChanges).
        void NoteStatement(const std::string& in_statement);

        /// Posts the warnings of a lost session replaced since they were last posted, if any.
        void PostSessionLoss(Support::IWarningListener* in_listener);

        /// The server's version while a session is open, else the version the request asks for.
        talvo_int32 GetProtocolVersion();

        void CloseSession(FenroTCLIServiceIf& in_cxn);

        /// Runs the session set-up again on the open session at the next GetSession.
        void ReinitializeSession();

        /// The current-database manager calls these whenever the current names change, so a
        /// re-opened session starts in them; they take only the request's own lock.
        void SetCatalogInInitialNamespace(const std::string& in_catalog) override;

        void SetSchemaInInitialNamespace(const std::string& in_schema) override;

        /// A copy of the request the next OpenSession sends (for tests and logging).
        apache::hive::service::cli::thrift::TOpenSessionReq GetOpenSessionRequest();

        /// The direct-results switch of the session's version, read under the session lock (the
        /// opening thread writes it).
        bool IsDirectResultsInUse();

        /// Whether a session is open now.
        bool IsSessionOpen();

        /// Sets up a new HiveServer1 connection: every server-side property as "set key=value"
        /// (one the server refuses is logged by its key and skipped), then "use" of the current
        /// database, retried quoted when the server refuses the bare name. The database is read
        /// without the manager's statement lock and nothing is stored, so the pool may run this
        /// under its own lock. Transport failures propagate.
        static void InitializeHS1Session(Apache::Hadoop::Hive::ThriftHiveIf& in_cxn, FenroSettings& in_settings,
                                         FenroCurrentDatabaseManager& in_manager, Support::ILogger& in_log);

    private:
        /// Closes the session; true when the connection that carried the close broke on it.
        bool CleanUp(FenroTCLIServiceIf& in_cxn);

        /// Sends OpenSession into a new reply and checks it; on any failure the session the
        /// server may have opened is closed and no session counts as open.
        void SendOpenSession(FenroTCLIServiceIf& in_cxn);

        void CheckMultipleCatalogsSupport();

        void SetProtocolDependentSettings(talvo_int32 in_version);

        void InitializeInitialNamespace();

        void InitializeHS2Session(FenroTCLIServiceIf& in_cxn);

        /// Sets the server-side properties by SET statements (only those holding "${" with
        /// in_isReferencesOnly), Spark's variable substitution off for those holding "${" and
        /// then restored (the application's value, or the server's by RESET).
        void ApplyServerSidePropertiesWithQueries(FenroTCLIServiceIf& in_cxn, bool in_isReferencesOnly);

        void RestoreSubstitution(FenroTCLIServiceIf& in_cxn);

        void ApplyServerSideProperty(FenroTCLIServiceIf& in_cxn,
                                     const std::pair<const std::string, std::string>& in_property);

        void InitializeCatalog(FenroTCLIServiceIf& in_cxn, bool in_isReinitializing);

        void InitializeSchema(FenroTCLIServiceIf& in_cxn, bool in_isReinitializing);

        /// Closes the session the server opened and forgets it; errors are ignored.
        void AbandonSession(FenroTCLIServiceIf& in_cxn);

        /// Sends in_statement in the open session over in_cxn and closes its operation; false
        /// when the server refuses it. Transport failures propagate.
        bool RunSessionStatement(FenroTCLIServiceIf& in_cxn, const std::string& in_statement);

        /// In a new session that replaces a lost one: the application's settings sent again, and
        /// what the warnings of the loss will say.
        void RestoreAfterLoss(FenroTCLIServiceIf& in_cxn);

        /// What a new session that replaced a lost one lacks, until it is posted.
        struct SessionLoss
        {
            bool m_isPending = false;
            std::vector<std::string> m_setAgain;
            std::vector<std::string> m_refused;
            std::vector<std::string> m_lostObjects;
        };

        Support::ILogger& m_log;
        FenroSettings& m_settings;
        FenroHiveCxnPool& m_pool;
        Support::AutoPtr<apache::hive::service::cli::thrift::TOpenSessionReq> m_openSessionReq;
        Support::AutoPtr<apache::hive::service::cli::thrift::TOpenSessionResp> m_openSessionResp;
        Support::CriticalSection m_lock;
        /// Guards the request alone; taken last, so the current-database manager may change
        /// the namespace while another thread holds the session lock.
        Support::CriticalSection m_requestLock;
        FenroCurrentDatabaseManager& m_currentDatabaseManager;
        Support::IWarningListener* m_warningListener;
        const std::vector<FenroSSPropertyManager*>* m_ssPropertyManagers;
        Support::talvo_wstring m_sspCatalog;
        bool m_isProtocolFixed;
        std::atomic<bool> m_isReinitialize;
        bool m_isServerInfoRetrieved;
        FenroSessionChanges m_changes;
        /// The current session was found gone: the next one opened restores what it can.
        bool m_isSessionLost = false;
        SessionLoss m_loss;
        std::atomic<bool> m_isLossPending{ false };
    };
}
}
