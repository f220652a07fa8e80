// Reads the same connection strings as unixODBC does. A driver manager picks the driver from the
// DRIVER or DSN key as it reads the keys, then hands the whole string to the driver; wherever the
// two read keys apart, settings could reach the driver that the manager never saw. Each string
// goes through SQLDriverConnect to a test driver that echoes what it received, and through
// ParseConnectionString.

#include "DSI/Client/ConnectionSettingParser.h"

#include "Support/Exceptions/SupportException.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <fstream>
#include <string>

using Talvo::DSI::ConnectionSettingParser;
using Talvo::DSI::ConnSettingMap;
using Talvo::Support::ENC_UTF8;
using Talvo::Support::SupportException;
using Talvo::Support::talvo_wstring;

namespace
{
    enum class Reading
    {
        REFUSED,      // the parser throws
        NAMES_ECHO,   // DRIVER=EchoDriver or DSN=EchoDsn among the keys read
        NAMES_NOTHING // neither
    };

    struct Case
    {
        const char* text;
        // What unixODBC 2.3.11 does: loads the echo driver or not.
        bool managerLoads;
        Reading ours;
    };

    const Case kCases[] = {
        // Strings both sides read alike.
        {"DRIVER=EchoDriver;A=1", true, Reading::NAMES_ECHO},
        {" DRIVER=EchoDriver", true, Reading::NAMES_ECHO},
        {";;DRIVER=EchoDriver", true, Reading::NAMES_ECHO},
        {"A=1 ; DRIVER=EchoDriver", true, Reading::NAMES_ECHO},
        {"driver={EchoDriver}", true, Reading::NAMES_ECHO},
        {"A={x;DRIVER=y};DRIVER=EchoDriver", true, Reading::NAMES_ECHO},
        {"A={x}DRIVER=EchoDriver", true, Reading::NAMES_ECHO},
        {"A=B=C;DRIVER=EchoDriver", true, Reading::NAMES_ECHO},
        {"DSN=EchoDsn;X=1", true, Reading::NAMES_ECHO},
        // Only the byte white space 0x09..0x0D and 0x20 is skipped, not U+00A0.
        {"\xC2\xA0" "DRIVER=EchoDriver", false, Reading::NAMES_NOTHING},
        // unixODBC reads a key up to the "=", ";" included: "A;DRIVER" is no DRIVER key. iODBC
        // skips "A" instead and loads the driver, so the parser refuses every such key.
        {"A;DRIVER=EchoDriver;B=1", false, Reading::REFUSED},
        {"A;B;DRIVER=EchoDriver", false, Reading::REFUSED},
        {"A;DSN=EchoDsn", false, Reading::REFUSED},
        {"X;Y=1;DRIVER=EchoDriver", true, Reading::REFUSED},
        {"DSN=EchoDsn;A;B=1", true, Reading::REFUSED},
        {"{A}=1;DRIVER=EchoDriver", true, Reading::REFUSED},
        // The one difference kept: the driver trims blanks before the "=" (so "UID = u" works);
        // unixODBC does not, so this string never reaches the driver.
        {"DRIVER =EchoDriver", false, Reading::NAMES_ECHO},
    };

    talvo_wstring W(const std::string& in_utf8)
    {
        return talvo_wstring(in_utf8.data(), static_cast<talvo_int32>(in_utf8.size()), ENC_UTF8);
    }

    bool Holds(const ConnSettingMap& in_settings, const char* in_key, const char* in_value)
    {
        const ConnSettingMap::const_iterator it = in_settings.find(W(in_key));
        return (in_settings.end() != it) && (it->second.GetWStringValue() == W(in_value));
    }

    Reading ReadWithParser(const std::string& in_text)
    {
        ConnSettingMap settings;
        ConnSettingMap raw;
        try
        {
            ConnectionSettingParser::ParseConnectionString(W(in_text), settings, raw);
        }
        catch (const SupportException&)
        {
            return Reading::REFUSED;
        }
        return (Holds(settings, "DRIVER", "EchoDriver") || Holds(settings, "DSN", "EchoDsn")) ? Reading::NAMES_ECHO
                                                                                              : Reading::NAMES_NOTHING;
    }

    class ConnectionStringDriverManagerTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_folder = new TalvoTest::TempDirectory();
            std::ofstream(s_folder->File("odbcinst.ini")) << "[EchoDriver]\nDriver=" TALVO_ECHO_ODBC_DRIVER "\n";
            std::ofstream(s_folder->File("odbc.ini")) << "[EchoDsn]\nDriver=EchoDriver\n";
            // The driver manager reads these folders instead of the machine's own files.
            ::setenv("ODBCSYSINI", s_folder->Path().c_str(), 1);
            ::setenv("ODBCINI", s_folder->File("odbc.ini").c_str(), 1);
        }

        static void TearDownTestSuite()
        {
            delete s_folder;
            s_folder = nullptr;
        }

        void SetUp() override
        {
            ASSERT_FALSE(s_folder->Path().empty());
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
            ASSERT_EQ(SQL_SUCCESS,
                      SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        }

        void TearDown() override
        {
            if (SQL_NULL_HENV != m_env)
            {
                SQLFreeHandle(SQL_HANDLE_ENV, m_env);
            }
        }

        // Connects through the driver manager; true when it loaded the echo driver, with the
        // string that reached the driver in out_received.
        bool ConnectThroughManager(const std::string& in_text, std::string& out_received)
        {
            SQLHDBC dbc = SQL_NULL_HDBC;
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &dbc));
            SQLCHAR received[1024] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN rc = SQLDriverConnect(dbc, nullptr,
                                                  reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text.c_str())),
                                                  SQL_NTS, received, sizeof(received), &length, SQL_DRIVER_NOPROMPT);
            const bool loaded = SQL_SUCCEEDED(rc);
            if (loaded)
            {
                out_received.assign(reinterpret_cast<const char*>(received));
                SQLDisconnect(dbc);
            }
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            return loaded;
        }

        static TalvoTest::TempDirectory* s_folder;
        SQLHENV m_env = SQL_NULL_HENV;
    };

    TalvoTest::TempDirectory* ConnectionStringDriverManagerTest::s_folder = nullptr;
}

TEST_F(ConnectionStringDriverManagerTest, ParserReadsKeysAsUnixOdbcDoesOrRefusesTheString)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        std::string received;
        const bool loaded = ConnectThroughManager(c.text, received);
        EXPECT_EQ(c.managerLoads, loaded);
        if (loaded)
        {
            // The driver gets the application's string untouched, so the parser reads what the
            // manager read.
            EXPECT_EQ(c.text, received);
        }
        EXPECT_EQ(c.ours, ReadWithParser(c.text));
    }
}
