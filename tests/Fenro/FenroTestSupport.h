/*
 * A script object owned by the fixture steers the backend doubles, and they write counts and event
 * texts back into it for the tests to read. The connection code gets a factory from the installed
 * maker, the factory makes clients, and a client's TestConnection acts out the scripted behaviour.
 * For the silent case it blocks on a real loopback socket until another thread aborts it. The
 * doubles find the script through one global pointer, which is set only between the fixture's
 * SetUp and TearDown, so whatever a double made must be gone before TearDown clears it. Helpers at
 * the end turn key and value pairs into a connect request and an outcome into a comparable string.
 */
#pragma once
// Shared by the driver-object tests: a double of the backend layer's client factory (it can
// open a real socket), a TCP listener that accepts and never answers, connect requests, and a
// fixture with a driver and an environment.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/UtilityFactory.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroDriver.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace FenroTest
{
    /// Accepts connections on a loopback port and never answers.
    class SilentListener
    {
    public:
        // The address is zeroed, so the requested port is 0 and the system picks a free one, which
        // getsockname then reads back. The chain stops at the first failing call and leaves m_port
        // at 0. No accept is ever called: the kernel completes handshakes from the listen backlog,
        // so a client's connect succeeds and only its read blocks.
        SilentListener()
        {
            m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // An in and out argument: getsockname needs the buffer size here on entry.
            socklen_t length = sizeof(address);
            if ((0 == ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address))) &&
                (0 == ::listen(m_socket, 16)) &&
                (0 == ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length)))
            {
                m_port = ntohs(address.sin_port);
            }
        }

        ~SilentListener() { ::close(m_socket); }

        // In host byte order, or 0 if the listener could not be set up.
        int Port() const { return m_port; }

    private:
        int m_socket = -1;
        int m_port = 0;
    };

    /// What the double's clients do when asked to open a session.
    enum class Behaviour
    {
        SUCCEED,
        // Gives the same error as SLOW_FAIL, but at once.
        FAIL,
        /// Fail after 1.2 seconds.
        SLOW_FAIL,
        /// Connect to the silent listener and wait for its answer.
        SILENT
    };

    /// Shared between the test and the factories the connections make.
    struct BackendScript
    {
        // Read anew at each TestConnection, so a test may change it between connects, even while
        // other threads run.
        std::atomic<Behaviour> m_behaviour{ Behaviour::SUCCEED };
        int m_silentPort = 0;
        std::atomic<int> m_sessionsOpened{ 0 };
        std::atomic<int> m_aborts{ 0 };
        std::atomic<int> m_factoriesDeleted{ 0 };
        // Held by the doubles while they append to m_statements and m_serviceEvents; a test
        // reading those while connections are active on other threads needs it too. The plain
        // strings, vectors and numbers below are read without it, so set them before such threads
        // start.
        std::mutex m_lock;
        // Texts passed to the client's Execute, in call order.
        std::vector<std::string> m_statements;

        // What the server reports about itself.
        std::string m_serverName = "Spark SQL";
        std::string m_serverVersion = "3.4.1";
        int m_protocolVersion = 0xA509;
        // The rows of the environment table: the first of a pair is column 0, the second is what
        // any other column number returns.
        std::vector<std::pair<std::string, std::string>> m_environment;
        std::vector<std::string> m_catalogs;
        std::atomic<int> m_versionQueries{ 0 };
        std::atomic<int> m_environmentReads{ 0 };
        // Copied from the settings when the environment table is opened, not at each row; a later
        // open overwrites it.
        std::atomic<bool> m_isEmulationSuspendedDuringScan{ false };
        std::atomic<int> m_catalogQueries{ 0 };
        // This and the next two only count calls; the factory does nothing else for them.
        std::atomic<int> m_socketTimeoutUpdates{ 0 };
        std::atomic<int> m_backendResets{ 0 };
        std::atomic<int> m_reinitializedSessions{ 0 };
        // Together with m_clientsDeleted this shows leaks: 3 created and 2 deleted means one
        // client is still alive.
        std::atomic<int> m_clientsCreated{ 0 };
        std::atomic<int> m_clientsDeleted{ 0 };
        // Connection services made and destroyed, by name ("hdfs", "temp").
        std::vector<std::string> m_serviceEvents;
        // The address of the latest file manager request; an earlier one is overwritten.
        std::string m_hdfsAddress;
    };

    // Returns a reference to the pointer so that the fixture can assign it. Being an inline
    // function, it has one static shared by every source file that includes it. The doubles
    // dereference the result unchecked, so they may run only while a fixture is set up.
    inline BackendScript*& Script()
    {
        static BackendScript* s_script = nullptr;
        return s_script;
    }

    class DoubleClientFactory;

    class DoubleClient : public Talvo::Fenro::IFenroHiveClient
    {
        // Throws rather than returning a default, so an unexpected backend call shows up as a
        // failure. The noreturn mark lets overrides with a return type call it without a return
        // statement.
        [[noreturn]] static void Unused() { throw std::logic_error("not used by the connection tests"); }

    public:
        // Keeps a reference to the factory, which must therefore outlive the client for the silent
        // behaviour to work.
        explicit DoubleClient(DoubleClientFactory& in_factory) : m_factory(in_factory) { ++Script()->m_clientsCreated; }
        ~DoubleClient() override { ++Script()->m_clientsDeleted; }
        void TestConnection() override;
        std::string GetServerName() override { return Script()->m_serverName; }
        std::string GetServerVersion() override
        {
            // Counted so that a test can tell a remembered version from one asked for again.
            ++Script()->m_versionQueries;
            return Script()->m_serverVersion;
        }
        // The text overload records and always succeeds; the overload taking an execution context
        // throws as unused.
        void Execute(const std::string& in_statement) override
        {
            std::lock_guard<std::mutex> lock(Script()->m_lock);
            Script()->m_statements.push_back(in_statement);
        }
        // The connection tests reach the backend only through the calls above.
        void AsyncCancelQuery(Talvo::Fenro::FenroQueryExecutionContext&) override { Unused(); }
        Talvo::Fenro::FenroTCLIServiceIf* Connect() override { Unused(); }
        Talvo::Fenro::FenroQueryExecutionContext* CreateQueryExecutionContext(
            const std::string&, const std::atomic<bool>&, bool, const Talvo::Fenro::FenroStatementLimits*,
            const std::string*) override
        {
            Unused();
        }
        void Execute(Talvo::Fenro::FenroQueryExecutionContext&) override { Unused(); }
        void Reconnect(apache::thrift::transport::TTransportException&, bool) override { Unused(); }
        void GetCatalogs(std::vector<std::string>&) override { Unused(); }
        void GetSchemaNames(const std::string&, const std::string&, std::vector<std::string>&) override { Unused(); }
        void GetTables(std::vector<Talvo::Fenro::FenroTableDescription>&, std::vector<Talvo::Fenro::FenroTableDescription>&,
                       std::vector<Talvo::Fenro::FenroTableDescription>&, const std::string&, const std::string&,
                       const std::string&) override
        {
            Unused();
        }
        bool GetColumns(Talvo::DSI::DSIResultSetColumns&, const Talvo::Support::talvo_wstring&,
                        const Talvo::Support::talvo_wstring&, const Talvo::Support::talvo_wstring&,
                        const Talvo::Support::talvo_wstring&, Talvo::Fenro::FenroColumnRemarksTable*) override
        {
            Unused();
        }
        void GetTableSchema(Talvo::DSI::DSIResultSetColumns&, const Talvo::Support::talvo_wstring&, const std::string&,
                            const Talvo::Support::talvo_wstring&, const Talvo::Support::talvo_wstring&,
                            Talvo::Fenro::FenroColumnRemarksTable*) override
        {
            Unused();
        }
        Talvo::Fenro::FenroQueryExecutionContext* GetPrimaryKeys(const std::vector<Talvo::Support::Variant>&,
                                                                 Talvo::DSI::IColumns&) override
        {
            Unused();
        }
        Talvo::Fenro::FenroQueryExecutionContext* GetForeignKeys(const std::vector<Talvo::Support::Variant>&,
                                                                 Talvo::DSI::IColumns&) override
        {
            Unused();
        }
        const std::vector<std::string>* GetFunctions() override { Unused(); }
        std::string GetServerSideProperty(const std::string&) override { Unused(); }
        void AddSysEnvTableRowTorBuffer(const std::string&, const std::string&, Talvo::Fenro::FenroRowSetBuffer&) override
        {
            Unused();
        }
        void PrepareSysEnvResultBufferForDataRetrieval(Talvo::Fenro::FenroRowSetBuffer&,
                                                       Talvo::Fenro::FenroQueryExecutionContext&) override
        {
            Unused();
        }

    private:
        DoubleClientFactory& m_factory;
    };

    class DoubleClientFactory : public Talvo::Fenro::IFenroHiveClientFactory
    {
    public:
        // Needs Script() still set, like the client's destructor.
        ~DoubleClientFactory() override
        {
            ++Script()->m_factoriesDeleted;
            CloseSocket();
        }

        // The caller owns the client. The warning listener is ignored, so this double never posts
        // warnings.
        Talvo::Fenro::IFenroHiveClient* CreateClient(Talvo::Support::IWarningListener*) override
        {
            return new DoubleClient(*this);
        }
        void ResetBackendConnections() override { ++Script()->m_backendResets; }
        void UpdateHS2BackendCxnsSocketTimeout() override { ++Script()->m_socketTimeoutUpdates; }
        void ReinitializeSession() override { ++Script()->m_reinitializedSessions; }
        talvo_int32 GetProtocolVersion() override { return Script()->m_protocolVersion; }
        // Meant to be called from another thread while WaitOnSilentServer blocks. Shutting the
        // socket down makes the pending recv return, yet keeps the descriptor open, so its number
        // can't be reused under the waiting thread, which closes it itself.
        void AbortPendingEstablishment() override
        {
            // Counted before the socket is looked at, so an abort with nothing pending counts as
            // well.
            ++Script()->m_aborts;
            std::lock_guard<std::mutex> lock(m_lock);
            if (0 <= m_socket)
            {
                ::shutdown(m_socket, SHUT_RDWR);
            }
        }

        /// Connects to the silent listener and blocks until it answers or the socket is shut.
        void WaitOnSilentServer()
        {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            {
                // The descriptor is published before connect, so an abort can find it from then
                // on. The lock covers just this assignment: held across the recv, it would make
                // AbortPendingEstablishment wait for the very call it has to wake.
                std::lock_guard<std::mutex> lock(m_lock);
                m_socket = fd;
            }
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(Script()->m_silentPort));
            // A refused connect skips the wait and ends in the same error as an aborted one.
            if (0 == ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)))
            {
                // The result is dropped on purpose of the flow: a byte, an orderly end and a read
                // error all lead to the throw below.
                char byte = 0;
                (void)::recv(fd, &byte, 1, 0);
            }
            // Must come before the throw, or the descriptor would stay open until the factory is
            // destroyed.
            CloseSocket();
            throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                                 Talvo::Support::talvo_wstring(L"TransportClosed"));
        }

    private:
        // Safe to repeat: the first call resets m_socket to -1, so the destructor does not close a
        // descriptor that the wait has already closed. The lock keeps an abort from shutting down
        // a number that is just being closed.
        void CloseSocket()
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (0 <= m_socket)
            {
                ::close(m_socket);
                m_socket = -1;
            }
        }

        std::mutex m_lock;
        int m_socket = -1;
    };

    // Defined here because it calls into DoubleClientFactory, which is only declared where
    // DoubleClient is defined.
    inline void DoubleClient::TestConnection()
    {
        switch (Script()->m_behaviour.load())
        {
        case Behaviour::SUCCEED:
            ++Script()->m_sessionsOpened;
            return;
        case Behaviour::SLOW_FAIL:
            // After the 1200 ms it runs on into FAIL, so the two cases have to stay adjacent and
            // in this order.
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            [[fallthrough]];
        case Behaviour::FAIL:
            throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, 200,
                                                 Talvo::Support::talvo_wstring(L"ConnectionRefused"));
        case Behaviour::SILENT:
            // Never returns normally, since the wait always ends by throwing; without a break,
            // control would otherwise just leave the switch.
            m_factory.WaitOnSilentServer();
        }
    }

    // Has the signature the factory maker hook expects. The context is ignored, and the caller
    // owns the result.
    inline Talvo::Fenro::IFenroHiveClientFactory* MakeDoubleFactory(const Talvo::Fenro::FenroClientFactoryContext&)
    {
        return new DoubleClientFactory();
    }

    /// The data engine layer's services over the script: the environment rows and catalogs it
    /// holds, and a record of the connection services made and destroyed.
    class DoubleEngineServices : public Talvo::Fenro::IFenroEngineServices
    {
    public:
        class Table : public Talvo::Fenro::IFenroSysEnvTable
        {
        public:
            // m_row starts at the largest size_t, so the first increment wraps to 0. With two rows
            // the calls give true, true, false; with none, the first gives false.
            bool Move() override { return ++m_row < Script()->m_environment.size(); }
            void RetrieveData(int in_column, std::string& out_text) override
            {
                // Valid only after a Move that returned true; before the first or past the last
                // row, at() throws std::out_of_range.
                const auto& row = Script()->m_environment.at(m_row);
                out_text = (0 == in_column) ? row.first : row.second;
            }
            void CloseCursor() override {}

        private:
            size_t m_row = static_cast<size_t>(-1);
        };

        // Leaves a trace of its lifetime in m_serviceEvents: "+hdfs" when made and "-hdfs" when
        // destroyed, so both the pairing and the order of services can be checked.
        class Service : public Talvo::Fenro::IFenroConnectionService
        {
        public:
            explicit Service(const char* in_name) : m_name(in_name) { Record(std::string("+") + m_name); }
            ~Service() override { Record(std::string("-") + m_name); }

        private:
            static void Record(const std::string& in_event)
            {
                std::lock_guard<std::mutex> lock(Script()->m_lock);
                Script()->m_serviceEvents.push_back(in_event);
            }
            // Only the pointer is kept and it is read again in the destructor, so pass a string
            // literal or something that lives as long.
            const char* m_name;
        };

        // Does no downloading; its member records "+download" and "-download" with the manager's
        // own lifetime.
        class DownloadManager : public Talvo::Fenro::IFenroResultFileDownloadManager
        {
        public:
            DownloadManager() : m_service("download") {}

        private:
            Service m_service;
        };

        Talvo::DSI::UtilityFactory* CreateUtilityFactory(Talvo::Support::ILogger& in_driverLog) override
        {
            // The log is borrowed, not owned: the pointer is good only as long as the caller's log
            // exists.
            m_lastLog = &in_driverLog;
            return new Talvo::DSI::UtilityFactory();
        }
        Talvo::Fenro::IFenroResultFileDownloadManager* CreateResultFileDownloadManager(
            Talvo::Support::ILogger& in_driverLog) override
        {
            m_lastLog = &in_driverLog;
            // Stretches creation to at least 20 ms, so that calls made at nearly the same time
            // from several threads overlap.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return new DownloadManager();
        }
        // Hands out no engine, so tests that execute through a data engine must install other
        // services after this fixture's SetUp.
        Talvo::DSI::IDataEngine* CreateDataEngine(Talvo::Fenro::FenroStatement&, Talvo::Fenro::FenroSettings&,
                                                  Talvo::Fenro::FenroCurrentDatabaseManager&) override
        {
            return nullptr;
        }
        /// The text with "native:" in front, so that the tests see it went through here.
        std::string ToNativeSQL(Talvo::Fenro::FenroStatement&, const std::string& in_sql) override
        {
            return "native:" + in_sql;
        }
        // The filter arguments are ignored: the whole scripted list comes back whatever is asked,
        // and the count grows with each call.
        std::vector<std::string> GetCatalogs(Talvo::Fenro::FenroStatement&, Talvo::Fenro::IFenroHiveClient&,
                                             Talvo::Fenro::FenroSettings&, Talvo::Support::ILogger&,
                                             const std::string&, Talvo::Support::IWarningListener*) override
        {
            ++Script()->m_catalogQueries;
            return Script()->m_catalogs;
        }
        Talvo::Fenro::IFenroSysEnvTable* OpenSysEnvTable(Talvo::Fenro::FenroStatement&,
                                                         Talvo::Fenro::IFenroHiveClient&,
                                                         Talvo::Fenro::FenroSettings& in_settings,
                                                         Talvo::Support::ILogger&, const std::string&,
                                                         const std::string&) override
        {
            // Counts opens, not rows, so reading a table of ten rows adds one.
            ++Script()->m_environmentReads;
            Script()->m_isEmulationSuspendedDuringScan = in_settings.m_isErrorEmulationSuspended;
            return new Table();
        }
        Talvo::Fenro::IFenroConnectionService* CreateHDFSFileManager(const std::string& in_address,
                                                                     Talvo::Fenro::FenroSettings&,
                                                                     Talvo::Support::ILogger&) override
        {
            Script()->m_hdfsAddress = in_address;
            return new Service("hdfs");
        }
        // Records itself as "temp" and does not touch the service passed in. If a file manager is
        // made first and destroyed last, the events read "+hdfs", "+temp", "-temp", "-hdfs".
        Talvo::Fenro::IFenroConnectionService* CreateTemporaryTableManager(
            Talvo::Fenro::FenroSettings&, Talvo::Fenro::IFenroHiveClientFactory&,
            Talvo::Fenro::IFenroConnectionService&, Talvo::Support::ILogger&, const std::string&) override
        {
            return new Service("temp");
        }

        /// The log the last driver-wide service was built with.
        std::atomic<Talvo::Support::ILogger*> m_lastLog{ nullptr };
    };

    // An in-memory connect request that holds its own copy of the settings, so the map it was
    // built from may go away or change. All keys count as typed by the user, and no ODBC section
    // is reported, although GetOdbcSectionSettings returns the same map.
    class Request : public Talvo::DSI::ConnectionSettingsRequest
    {
    public:
        explicit Request(const Talvo::DSI::DSIConnSettingRequestMap& in_settings) : m_settings(in_settings) {}

        void AddOrUpdateConnectionSetting(const Talvo::Support::talvo_wstring& in_key,
                                          const Talvo::Support::Variant& in_value) override
        {
            // Adds the key or replaces its value, so the map has one value per key.
            m_settings[in_key] = in_value;
        }
        const Talvo::DSI::DSIConnSettingRequestMap& GetSettings() const override { return m_settings; }
        const Talvo::DSI::DSIConnSettingRequestMap& GetOdbcSectionSettings() const override { return m_settings; }
        bool HasOdbcSettings() const override { return false; }
        bool IsUserInputSetting(const Talvo::Support::talvo_wstring&) const override { return true; }
        void RemoveConnectionSetting(const Talvo::Support::talvo_wstring& in_key) override { m_settings.erase(in_key); }

    private:
        Talvo::DSI::DSIConnSettingRequestMap m_settings;
    };

    /// A real driver and environment with the double installed, over the settings of in Base
    /// (a scratch settings file, or a driver-wide configuration the test program installs).
    template <typename Base>
    class FenroDriverFixture : public Base
    {
    protected:
        // A derived fixture calls this first and may then install its own services or factory
        // maker over the doubles.
        void SetUp() override
        {
            Base::SetUp();
            // Set before the hooks and the driver, because doubles called from there on
            // dereference it. The listener is a member and already has its port by now.
            Script() = &m_script;
            m_script.m_silentPort = m_listener.Port();
            // Both hooks are in place before the driver is built, so the driver and everything
            // under it can only reach the doubles.
            Talvo::Fenro::SetFenroHiveClientFactoryMaker(&MakeDoubleFactory);
            Talvo::Fenro::SetFenroEngineServices(&m_engineServices);
            unsigned long instanceId = 0;
            m_driver.Attach(Talvo::Fenro::FenroDriverFactory(instanceId));
            m_environment.Attach(m_driver->CreateEnvironment());
        }

        // Derived fixtures must release their statements and connections before calling this, as
        // those belong under the environment that goes first here.
        void TearDown() override
        {
            // Environment before driver, the reverse of creation, and both before the hooks and
            // the script are cleared: clients, factories and services write to Script() in their
            // destructors, which would dereference null after that.
            m_environment.Attach(nullptr);
            m_driver.Attach(nullptr);
            Talvo::Fenro::SetFenroHiveClientFactoryMaker(nullptr);
            Talvo::Fenro::SetFenroEngineServices(nullptr);
            Script() = nullptr;
            Base::TearDown();
        }

        SilentListener m_listener;
        BackendScript m_script;
        DoubleEngineServices m_engineServices;
        Talvo::Support::AutoPtr<Talvo::DSI::IDriver> m_driver;
        Talvo::Support::AutoPtr<Talvo::DSI::IEnvironment> m_environment;
    };

    typedef FenroDriverFixture<TalvoTest::DSICoreTest> FenroDriverTest;


    typedef std::vector<std::pair<std::string, std::string>> Pairs;

    /// The settings map of a connect or browse round.
    inline Talvo::DSI::DSIConnSettingRequestMap SettingsOf(const Pairs& in_pairs)
    {
        // A key given twice keeps its last value, so pairs appended to a list of defaults override
        // them: {"Port", "1"} followed by {"Port", "2"} connects with 2.
        Talvo::DSI::DSIConnSettingRequestMap settings;
        for (const auto& pair : in_pairs)
        {
            settings[Talvo::Support::talvo_wstring(pair.first.c_str())] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(pair.second.c_str()));
        }
        return settings;
    }

    /// A new connection of in_environment in io_connection, connected with Host and Port (unless
    /// in_withHost is false) and in_pairs; "no error" or the error.
    std::string ConnectNew(Talvo::DSI::IEnvironment& in_environment,
                           Talvo::Support::AutoPtr<Talvo::Fenro::FenroConnection>& io_connection,
                           const Pairs& in_pairs, bool in_withHost = true);

    /// "<SQLSTATE>|<component>|<key>" of what in_call throws, or "no error".
    template <typename F>
    std::string ErrorOf(F in_call)
    {
        // Only the driver's own exception type becomes text. Others, such as the std::logic_error
        // of an unused backend call, pass through and fail the test. An error built with component
        // 200 and key ConnectionRefused yields its SQLSTATE followed by "|200|ConnectionRefused".
        try
        {
            in_call();
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            return std::string(Talvo::Support::GetSQLStateText(e.GetStateKey())) + "|" +
                std::to_string(e.GetComponentId()) + "|" + TalvoTest::Narrow(e.GetMessageKeyOrText());
        }
        return "no error";
    }

    inline std::string ConnectNew(Talvo::DSI::IEnvironment& in_environment,
                                  Talvo::Support::AutoPtr<Talvo::Fenro::FenroConnection>& io_connection,
                                  const Pairs& in_pairs, bool in_withHost)
    {
        Talvo::DSI::DSIConnSettingRequestMap settings;
        // These defaults go in first, so a Host or Port in in_pairs replaces them. Leaving them
        // out lets a test see how a connect without a host behaves.
        if (in_withHost)
        {
            settings[Talvo::Support::talvo_wstring(L"Host")] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(L"localhost"));
            settings[Talvo::Support::talvo_wstring(L"Port")] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(L"10000"));
        }
        for (const auto& pair : in_pairs)
        {
            settings[Talvo::Support::talvo_wstring(pair.first.c_str())] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(pair.second.c_str()));
        }
        // The cast is unchecked, so in_environment must come from the Fenro driver. The connection
        // is stored before the attempt and stays in io_connection after a failure, so the caller
        // can inspect it or connect again.
        io_connection.Attach(static_cast<Talvo::Fenro::FenroConnection*>(in_environment.CreateConnection()));
        const Request request(settings);
        return ErrorOf([&] { io_connection->Connect(request); });
    }
}
