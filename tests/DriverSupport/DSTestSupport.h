#pragma once
// Shared by the driver-support tests: settings maps from text, the driver-wide configuration
// file installed before anything reads it, and error descriptions.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace DSTest
{
    typedef std::initializer_list<std::pair<const char*, const char*>> Pairs;

    inline Talvo::DSI::DSIConnSettingRequestMap Settings(Pairs in_pairs)
    {
        Talvo::DSI::DSIConnSettingRequestMap settings;
        for (const auto& pair : in_pairs)
        {
            settings[Talvo::Support::talvo_wstring(pair.first)] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(pair.second));
        }
        return settings;
    }

    inline std::string Narrow(const Talvo::Support::talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// "<SQLSTATE>|<component>|<key>|<param>|..." of the ErrorException in_call throws, or
    /// "no error".
    inline std::string ErrorOf(const std::function<void()>& in_call)
    {
        return TalvoTest::ErrorOf(in_call);
    }

    /// Names the product as the driver does and installs in_iniText as the driver-wide
    /// configuration file, before the first read (it is read once per process).
    class DriverWideEnvironment : public ::testing::Environment
    {
    public:
        explicit DriverWideEnvironment(const std::string& in_iniText) : m_iniText(in_iniText) {}

        void SetUp() override
        {
            ASSERT_FALSE(m_dir.Path().empty());
            const std::string ini = m_dir.File("talvo.gravlin.ini");
            std::ofstream(ini) << m_iniText;
            ::setenv("TALVOGRAVLININI", ini.c_str(), 1);
            ::setenv("LogPath", m_dir.Path().c_str(), 1);
            Talvo::Support::TalvoSettingReader::InitializeInstance("talvo.gravlin.ini", "TALVOGRAVLININI", "Driver");
            Talvo::DriverSupport::DSProductHelper::SetProductInfo(
                L"Talvo Gravlin/ODBC: Driver", L"3.1.4.15", "Talvo Gravlin ODBC", L"GRAVLININI", L".gravlin.ini",
                L"Talvo");
        }

        void TearDown() override { Talvo::Support::TalvoSettingReader::Finalize(); }

        const TalvoTest::TempDirectory& Dir() const { return m_dir; }

    private:
        std::string m_iniText;
        TalvoTest::TempDirectory m_dir;
    };
}
