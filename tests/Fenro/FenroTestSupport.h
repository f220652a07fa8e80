#pragma once
// Shared by the driver-object tests: a double of the backend layer's client factory (it can
// open a real socket), a TCP listener that accepts and never answers, connect requests, and a
// fixture with a driver and an environment.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "Fenro/Core/FenroDriver.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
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
#include <string>
#include <vector>

namespace FenroTest
{
    /// Accepts connections on a loopback port and never answers.
    class SilentListener
    {
    public:
        SilentListener()
        {
            m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            if ((0 == ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address))) &&
                (0 == ::listen(m_socket, 16)) &&
                (0 == ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length)))
            {
                m_port = ntohs(address.sin_port);
            }
        }

        ~SilentListener() { ::close(m_socket); }

        int Port() const { return m_port; }

    private:
        int m_socket = -1;
        int m_port = 0;
    };

    /// What the double's clients do when asked to open a session.
    enum class Behaviour
    {
        SUCCEED,
        FAIL,
        /// Fail after 1.2 seconds.
        SLOW_FAIL,
        /// Connect to the silent listener and wait for its answer.
        SILENT
    };

    /// Shared between the test and the factories the connections make.
    struct BackendScript
    {
        std::atomic<Behaviour> m_behaviour{ Behaviour::SUCCEED };
        int m_silentPort = 0;
        std::atomic<int> m_sessionsOpened{ 0 };
        std::atomic<int> m_aborts{ 0 };
        std::atomic<int> m_factoriesDeleted{ 0 };
        std::mutex m_lock;
        std::vector<std::string> m_statements;
    };

    inline BackendScript*& Script()
    {
        static BackendScript* s_script = nullptr;
        return s_script;
    }

    class DoubleClientFactory;

    class DoubleClient : public Talvo::Fenro::IFenroHiveClient
    {
    public:
        explicit DoubleClient(DoubleClientFactory& in_factory) : m_factory(in_factory) {}
        void TestConnection() override;
        void Execute(const std::string& in_statement) override
        {
            std::lock_guard<std::mutex> lock(Script()->m_lock);
            Script()->m_statements.push_back(in_statement);
        }

    private:
        DoubleClientFactory& m_factory;
    };

    class DoubleClientFactory : public Talvo::Fenro::IFenroHiveClientFactory
    {
    public:
        ~DoubleClientFactory() override
        {
            ++Script()->m_factoriesDeleted;
            CloseSocket();
        }

        Talvo::Fenro::IFenroHiveClient* CreateClient(Talvo::Support::IWarningListener*) override
        {
            return new DoubleClient(*this);
        }
        void ResetBackendConnections() override {}
        void UpdateHS2BackendCxnsSocketTimeout() override {}
        void ReinitializeSession() override {}
        void AbortPendingEstablishment() override
        {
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
                std::lock_guard<std::mutex> lock(m_lock);
                m_socket = fd;
            }
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(Script()->m_silentPort));
            if (0 == ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)))
            {
                char byte = 0;
                (void)::recv(fd, &byte, 1, 0);
            }
            CloseSocket();
            throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                                 Talvo::Support::talvo_wstring(L"TransportClosed"));
        }

    private:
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

    inline void DoubleClient::TestConnection()
    {
        switch (Script()->m_behaviour.load())
        {
        case Behaviour::SUCCEED:
            ++Script()->m_sessionsOpened;
            return;
        case Behaviour::SLOW_FAIL:
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            [[fallthrough]];
        case Behaviour::FAIL:
            throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, 200,
                                                 Talvo::Support::talvo_wstring(L"ConnectionRefused"));
        case Behaviour::SILENT:
            m_factory.WaitOnSilentServer();
        }
    }

    inline Talvo::Fenro::IFenroHiveClientFactory* MakeDoubleFactory(const Talvo::Fenro::FenroClientFactoryContext&)
    {
        return new DoubleClientFactory();
    }

    class Request : public Talvo::DSI::ConnectionSettingsRequest
    {
    public:
        explicit Request(const Talvo::DSI::DSIConnSettingRequestMap& in_settings) : m_settings(in_settings) {}

        void AddOrUpdateConnectionSetting(const Talvo::Support::talvo_wstring& in_key,
                                          const Talvo::Support::Variant& in_value) override
        {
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
        void SetUp() override
        {
            Base::SetUp();
            Script() = &m_script;
            m_script.m_silentPort = m_listener.Port();
            Talvo::Fenro::SetFenroHiveClientFactoryMaker(&MakeDoubleFactory);
            unsigned long instanceId = 0;
            m_driver.Attach(Talvo::Fenro::FenroDriverFactory(instanceId));
            m_environment.Attach(m_driver->CreateEnvironment());
        }

        void TearDown() override
        {
            m_environment.Attach(nullptr);
            m_driver.Attach(nullptr);
            Talvo::Fenro::SetFenroHiveClientFactoryMaker(nullptr);
            Script() = nullptr;
            Base::TearDown();
        }

        SilentListener m_listener;
        BackendScript m_script;
        Talvo::Support::AutoPtr<Talvo::DSI::IDriver> m_driver;
        Talvo::Support::AutoPtr<Talvo::DSI::IEnvironment> m_environment;
    };

    typedef FenroDriverFixture<TalvoTest::DSICoreTest> FenroDriverTest;

    /// Connection keys and values, in the order given.
    typedef std::vector<std::pair<std::string, std::string>> SettingPairs;

    /// The settings map of a connect or browse round.
    inline Talvo::DSI::DSIConnSettingRequestMap SettingsOf(const SettingPairs& in_pairs)
    {
        Talvo::DSI::DSIConnSettingRequestMap settings;
        for (const auto& pair : in_pairs)
        {
            settings[Talvo::Support::talvo_wstring(pair.first.c_str())] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(pair.second.c_str()));
        }
        return settings;
    }

    /// "<SQLSTATE>|<component>|<key>" of what in_call throws, or "no error".
    template <typename F>
    std::string ErrorOf(F in_call)
    {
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
}
