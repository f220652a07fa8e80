// SQLConnect, SQLDriverConnect and SQLBrowseConnect through the test store, with data sources
// in an odbc.ini written into a scratch folder (ODBCINI, ODBCSYSINI).

#include "ODBC/ConnectionSettings/ConnectionSettings.h"

#include "ODBC/Connection/ODBCIniReader.h"
#include "ODBC/ODBCConnectionTestSupport.h"
#include "ODBC/ODBCTestSupport.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // The installer library keeps allocations for the process's life; holding it keeps the leak
    // checker's suppression readable.
    void* const s_heldInstaller = ::dlopen("libodbcinst.so.2", RTLD_NOW);

    class ConnectTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            std::ofstream(m_dir.File("odbc.ini")) << "[Spark]\nHOST=from-dsn\nUID=dsn-user\nPWD=dsn-secret-1234\n"
                                                  << "[NoPassword]\nHOST=h\nUID=u\n"
                                                  << "[ODBC]\nTrace=No\nTracePassword=odbc-secret-9012\n";
            std::ofstream(m_dir.File("odbcinst.ini")) << "";
            ::setenv("ODBCINI", m_dir.File("odbc.ini").c_str(), 1);
            ::setenv("ODBCSYSINI", m_dir.Path().c_str(), 1);
            m_connection = AllocateConnection();
        }

        void TearDown() override
        {
            ::unsetenv("ODBCINI");
            ::unsetenv("ODBCSYSINI");
            ODBCConnectionTest::TearDown();
        }

        /// Every log file of the scratch folder, concatenated.
        std::string Logs()
        {
            std::string text;
            DIR* dir = ::opendir(m_dir.Path().c_str());
            for (dirent* entry = ::readdir(dir); nullptr != entry; entry = ::readdir(dir))
            {
                const std::string name = entry->d_name;
                if (name.find(".log") != std::string::npos)
                {
                    std::ifstream in(m_dir.File(name));
                    std::stringstream content;
                    content << in.rdbuf();
                    text += content.str();
                }
            }
            ::closedir(dir);
            return text;
        }

        std::vector<std::string> States()
        {
            std::vector<std::string> states;
            for (short rec = 1;; ++rec)
            {
                char16_t state[6] = {};
                if (SQL_SUCCESS != m_connection->GetDiagManager()->SQLGetDiagFieldW(rec, SQL_DIAG_SQLSTATE, state,
                                                                                    sizeof(state), nullptr))
                {
                    return states;
                }
                states.emplace_back(state, state + 5);
            }
        }

        SQLRETURN DriverConnect(const std::u16string& in_text, SQLUSMALLINT in_completion, SQLSMALLINT in_outMax = 256)
        {
            m_out.assign(300, u'#');
            m_outLength = 0;
            return m_connection->SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(in_text.c_str())),
                                                   SQL_NTS, reinterpret_cast<SQLWCHAR*>(&m_out[0]), in_outMax, &m_outLength,
                                                   in_completion);
        }

        SQLRETURN Browse(const std::u16string& in_text)
        {
            m_out.assign(300, u'#');
            return m_connection->SQLBrowseConnectW(reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(in_text.c_str())),
                                                   SQL_NTS, reinterpret_cast<SQLWCHAR*>(&m_out[0]), 256, &m_outLength);
        }

        std::string Message()
        {
            char16_t text[512] = {};
            m_connection->GetDiagManager()->SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, text, sizeof(text), nullptr);
            std::u16string t(text);
            return std::string(t.begin(), t.end());
        }

        std::u16string Out() const { return std::u16string(m_out.c_str()); }

        Connection* m_connection = nullptr;
        std::u16string m_out;
        SQLSMALLINT m_outLength = 0;
    };
}

TEST_F(ConnectTest, ConnectThroughADsnWithoutLoggingSecrets)
{
    std::u16string dsn = u"Spark";
    std::u16string password = u"arg-secret-5678";
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLConnectW(reinterpret_cast<SQLWCHAR*>(&dsn[0]), SQL_NTS, nullptr, 0,
                                                     reinterpret_cast<SQLWCHAR*>(&password[0]), SQL_NTS));
    EXPECT_TRUE(m_connection->IsConnected());
    const auto& settings = static_cast<TestStoreConnection*>(m_connection->GetDSIConnection());
    (void)settings;
    const talvo_wstring result =
        m_connection->GetDSIConnection()->GetProperty(Talvo::DSI::DSI_CONN_CONNECTION_STRING)->GetWStringValue();
    EXPECT_EQ("DSN=Spark;PWD=arg-secret-5678;", Utf8(result));
    char16_t name[32] = {};
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetInfoW(SQL_DATA_SOURCE_NAME, name, sizeof(name), nullptr));
    EXPECT_EQ(U16("Spark"), ReadUtf16(name));
    // An explicit argument wins over the data source's entry, and no password reaches a log.
    const std::string logs = Logs();
    EXPECT_NE(std::string::npos, logs.find("from-dsn"));
    EXPECT_EQ(std::string::npos, logs.find("arg-secret-5678"));
    EXPECT_EQ(std::string::npos, logs.find("dsn-secret-1234"));
    EXPECT_EQ(std::string::npos, logs.find("odbc-secret-9012"));
    EXPECT_NE(std::string::npos, logs.find("TracePassword"));

    EXPECT_EQ(SQL_ERROR, m_connection->SQLConnectW(reinterpret_cast<SQLWCHAR*>(&dsn[0]), SQL_NTS, nullptr, 0, nullptr, 0));
    EXPECT_EQ(std::vector<std::string>({"08002"}), States());
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());
    EXPECT_FALSE(m_connection->IsConnected());
}

TEST_F(ConnectTest, EmptyServerNameIsIM002)
{
    EXPECT_EQ(SQL_ERROR, m_connection->SQLConnectW(nullptr, 0, nullptr, 0, nullptr, 0));
    EXPECT_EQ(std::vector<std::string>({"IM002"}), States());
}

TEST_F(ConnectTest, DriverConnectOutcomes)
{
    // Everything given: the result string comes back; the string's keys win over the DSN's.
    EXPECT_EQ(SQL_SUCCESS, DriverConnect(u"DSN=Spark;HOST=typed;PWD={a;b}", SQL_DRIVER_NOPROMPT));
    EXPECT_EQ(u"DSN=Spark;HOST=typed;PWD={a;b};", Out());
    EXPECT_EQ(static_cast<SQLSMALLINT>(Out().size()), m_outLength);
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());

    // A buffer too small: connected all the same, with 01004 and the full length.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, DriverConnect(u"DSN=Spark", SQL_DRIVER_NOPROMPT, 5));
    EXPECT_EQ(u"DSN=", Out());
    EXPECT_EQ(10, m_outLength);
    EXPECT_TRUE(m_connection->IsConnected());
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());

    // Missing credentials without prompting: 28000 then 08001.
    EXPECT_EQ(SQL_ERROR, DriverConnect(u"DRIVER=x;HOST=h", SQL_DRIVER_NOPROMPT));
    const std::vector<std::string> states = States();
    EXPECT_EQ(std::multiset<std::string>({"08001", "28000"}), std::multiset<std::string>(states.begin(), states.end()));
    // Completion wanted but the store shows no dialog.
    EXPECT_EQ(SQL_NO_DATA, DriverConnect(u"DRIVER=x;HOST=h", SQL_DRIVER_COMPLETE));
    EXPECT_FALSE(m_connection->IsConnected());
    // Neither DSN nor DRIVER first.
    EXPECT_EQ(SQL_ERROR, DriverConnect(u"FILEDSN=f;HOST=h", SQL_DRIVER_NOPROMPT));
    EXPECT_EQ(std::vector<std::string>({"HY000"}), States());
    // A refused password: 28000, and the connection string is forgotten.
    EXPECT_EQ(SQL_ERROR, DriverConnect(u"DSN=Spark;PWD=wrong", SQL_DRIVER_NOPROMPT));
    EXPECT_EQ(std::vector<std::string>({"28000"}), States());
    EXPECT_TRUE(m_connection->GetDSIConnection()->GetProperty(Talvo::DSI::DSI_CONN_CONNECTION_STRING)->GetWStringValue().IsNull());
}

TEST_F(ConnectTest, BrowseConnectRounds)
{
    EXPECT_EQ(SQL_NEED_DATA, Browse(u"DSN=NoPassword"));
    EXPECT_EQ(u"PWD:Password=?;", Out());
    // An answer without the required setting asks again, without an error.
    EXPECT_EQ(SQL_NEED_DATA, Browse(u"COLOR=red"));
    EXPECT_TRUE(States().empty());
    EXPECT_EQ(u"PWD:Password=?;", Out());
    // One that also names something not asked for is an error; the settings stay.
    EXPECT_EQ(SQL_ERROR, Browse(u"PWD=x;COLOR=red"));
    EXPECT_EQ(std::vector<std::string>({"HY000"}), States());
    // A wrong password: still waiting, with 28000.
    EXPECT_EQ(SQL_NEED_DATA, Browse(u"PWD=wrong")) << Message();
    EXPECT_EQ(std::vector<std::string>({"28000"}), States());
    EXPECT_EQ(SQL_SUCCESS, Browse(u"PWD=right"));
    EXPECT_TRUE(m_connection->IsConnected());
    EXPECT_EQ(u"DSN=NoPassword;PWD=right;", Out());
    EXPECT_EQ(SQL_ERROR, Browse(u"PWD=again"));
    EXPECT_EQ(std::vector<std::string>({"08002"}), States());
}
