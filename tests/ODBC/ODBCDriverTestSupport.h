#pragma once
// A process set-up for tests that start the ODBC driver object over the test data store: a
// scratch settings file, logs in a scratch folder, a unixODBC driver manager.

#include "ODBC/Driver/Driver.h"
#include "ODBC/StatementStateTestSupport.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "TestStore/TestStore.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace TalvoTest
{
    class ODBCDriverTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_FALSE(m_dir.Path().empty());
            WriteSettings("");
            ::setenv("TALVOINI", m_dir.File("talvo.ini").c_str(), 1);
            Talvo::Support::DMCharacteristicsSingleton::SetInstance(
                new Talvo::Support::DMCharacteristics(Talvo::Support::UNIXODBC_DM_NAME, "2.3.11"));
            InstallTestStore();
            Talvo::ODBC::Statement::SetInitialStateFactory(&ScriptedStatementState::Make);
            ScriptedStatementState::s_script = StateScript();
        }

        void TearDown() override
        {
            Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
            UninstallTestStore();
            ::unsetenv("TALVOINI");
        }

        /// The driver-wide settings, after the fixed lines.
        void WriteSettings(const std::string& in_lines)
        {
            std::ofstream(m_dir.File("talvo.ini"))
                << "[Driver]\nLogLevel=6\nLogPath=" << m_dir.Path() << "\nDriverManagerEncoding=UTF-16\n"
                << "ErrorMessagesPath=" << MessageFolder() << "\n" << in_lines;
        }

        /// The message files of the source tree.
        static std::string MessageFolder()
        {
            // An absolute path, so the lookup does not depend on the working folder.
            const char* sourceDir = std::getenv("TALVO_TEST_SOURCE_DIR");
            if (nullptr != sourceDir)
            {
                return std::string(sourceDir) + "/Support/Messages/xml";
            }
            const std::string header = __FILE__;
            return header.substr(0, header.rfind("tests/ODBC/")) + "Support/Messages/xml";
        }

        TempDirectory m_dir;
    };
}
