#pragma once
// Test doubles and a settings scope for the driver and environment base classes.

#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSIEnvironment.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "common/TempDirectory.h"
#include "common/NarrowText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// A driver that only adds what the base leaves to a concrete driver.
    class TestDriver : public Talvo::DSI::DSIDriver
    {
    public:
        TestDriver() {}

        Talvo::DSI::IEnvironment* CreateEnvironment() override;


        Talvo::DSI::ICredentialFactory* CreateCredentialFactory() override { return nullptr; }

        void SetVuziroriFileFolder(const Talvo::Support::talvo_wstring& in_folder) override
        {
            ++m_folderCalls;
            IDriver::SetVuziroriFileFolder(in_folder);
        }

        const Talvo::Support::talvo_wstring& GetVuziroriFileFolder() const { return m_vuziroriFileFolder; }

        using DSIDriver::SetDefaultDriverVersion;
        using DSIDriver::SetProperty;

        int m_folderCalls = 0;
    };

    /// An environment whose connections are never asked for in these tests.
    class TestEnvironment : public Talvo::DSI::DSIEnvironment
    {
    public:
        explicit TestEnvironment(Talvo::DSI::IDriver* in_driver) : DSIEnvironment(in_driver) {}

        Talvo::DSI::IConnection* CreateConnection() override { return nullptr; }
        using DSIEnvironment::CreateConnection;
    };

    inline Talvo::DSI::IEnvironment* TestDriver::CreateEnvironment()
    {
        return new TestEnvironment(this);
    }

    /// A TestDriver registered as the process's driver for this object's lifetime; it reads its
    /// settings when made.
    struct RegisteredTestDriver
    {
        RegisteredTestDriver() { Talvo::DSI::DSIDriverSingleton::SetInstance(&m_driver, 1); }

        ~RegisteredTestDriver() { Talvo::DSI::DSIDriverSingleton::SetInstance(nullptr, 0); }

        RegisteredTestDriver(const RegisteredTestDriver&) = delete;
        RegisteredTestDriver& operator=(const RegisteredTestDriver&) = delete;

        TestDriver m_driver;
    };

    /// Starts the settings reader on an empty scratch ini file, sends logs to a scratch folder,
    /// behaves as under unixODBC, and undoes all of it (and every variable set through SetEnv)
    /// at the end.
    class DSICoreTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_FALSE(m_dir.Path().empty());
            const std::string ini = m_dir.File("settings.ini");
            std::ofstream(ini) << "[Driver]\n";
            SetEnv("TALVO_DSI_CORE_TEST_INI", ini);
            SetEnv("LogPath", m_dir.Path());
            Talvo::Support::TalvoSettingReader::InitializeInstance("unused.ini", "TALVO_DSI_CORE_TEST_INI", "Driver");
            Talvo::Support::DMCharacteristicsSingleton::SetInstance(
                new Talvo::Support::DMCharacteristics(Talvo::Support::UNIXODBC_DM_NAME, "2.3.11"));
        }

        void TearDown() override
        {
            Talvo::Support::TalvoSettingReader::Finalize();
            Talvo::Support::DMCharacteristicsSingleton::DestroyInstance();
            for (const std::string& name : m_variables)
            {
                ::unsetenv(name.c_str());
            }
        }

        void SetEnv(const std::string& in_name, const std::string& in_value)
        {
            ::setenv(in_name.c_str(), in_value.c_str(), 1);
            m_variables.push_back(in_name);
        }

        TempDirectory m_dir;
        std::vector<std::string> m_variables;
    };

    /// Message key and parameters of an error, for comparing in one expectation.
    inline std::string Describe(const Talvo::Support::ErrorException& in_error)
    {
        std::string text = Narrow(in_error.GetMessageKeyOrText());
        for (const Talvo::Support::LocalizableString& parameter : in_error.GetMessageParams())
        {
            text += "|" + Narrow(parameter.GetText());
        }
        return text;
    }
}
