#pragma once
// The driver-wide configuration of a credential-cache test process, installed before the first
// read: the lines given, with the logs and the default cache files (the swap folder) in a
// private folder.

#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace CredentialCacheTest
{
    class CacheEnvironment : public ::testing::Environment
    {
    public:
        /// in_driverLines: "Key=value" lines of the [Driver] section; "%DIR%" stands for the folder.
        explicit CacheEnvironment(std::string in_driverLines) : m_driverLines(std::move(in_driverLines)) {}

        void SetUp() override
        {
            ASSERT_FALSE(m_dir.Path().empty());
            std::string lines = m_driverLines;
            for (std::string::size_type at = lines.find("%DIR%"); std::string::npos != at; at = lines.find("%DIR%"))
            {
                lines.replace(at, 5, m_dir.Path());
            }
            const std::string ini = m_dir.File("talvo.gravlin.ini");
            std::ofstream(ini) << "[Driver]\n" << lines;
            ::setenv("TALVOGRAVLININI", ini.c_str(), 1);
            ::setenv("LogPath", m_dir.Path().c_str(), 1);
            ::mkdir(m_dir.File("swap").c_str(), 0700);
            ::setenv("SWAPFILEPATH", m_dir.File("swap").c_str(), 1);
            Talvo::Support::TalvoSettingReader::InitializeInstance("talvo.gravlin.ini", "TALVOGRAVLININI", "Driver");
            Talvo::DriverSupport::DSProductHelper::SetProductInfo(L"Talvo Gravlin ODBC Driver", L"3.1.4.15",
                                                                  "Talvo Gravlin ODBC", L"GRAVLININI", L".gravlin.ini",
                                                                  L"Talvo");
        }

        void TearDown() override { Talvo::Support::TalvoSettingReader::Finalize(); }

        const TalvoTest::TempDirectory& Dir() const { return m_dir; }

    private:
        std::string m_driverLines;
        TalvoTest::TempDirectory m_dir;
    };
}
