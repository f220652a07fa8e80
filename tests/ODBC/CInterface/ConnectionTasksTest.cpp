// The asynchronous form of the wide connection tasks: the task works on its own copies and hands
// its output to whichever buffer the collecting call gives.

#include "ODBC/CInterface/ConnectionTasks.h"
#include "ODBC/CInterface/ExportTestSupport.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"

#include <string>

using namespace TalvoTest;
using namespace Talvo::ODBC;

namespace
{
    std::basic_string<SQLWCHAR> Wide(const char* in_text)
    {
        std::basic_string<SQLWCHAR> result;
        for (; 0 != *in_text; ++in_text)
        {
            result += static_cast<SQLWCHAR>(*in_text);
        }
        return result;
    }

    std::string Narrow(const std::basic_string<SQLWCHAR>& in_text)
    {
        return std::string(in_text.begin(), in_text.end());
    }

    class ConnectionTasksTest : public ExportTest
    {
    protected:
        /// Runs a wide SQLDriverConnect task made with in_taskBufferLength, as the pool would,
        /// then collects it into a buffer of in_bufferLength (guarded by one unit after it).
        SQLRETURN RunAndCollect(SQLSMALLINT in_taskBufferLength, SQLSMALLINT in_bufferLength)
        {
            SQLHDBC handle = SQL_NULL_HDBC;
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &handle));
            m_handles.push_back(handle);
            m_last = handle;
            Connection* connection = Driver::GetDriverUnchecked()->GetConnection(handle);
            std::basic_string<SQLWCHAR> in = Wide("DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret");
            SQLWCHAR started[128];
            SQLSMALLINT startedLength = -1;
            SQLDriverConnectTask<true>::TaskParameters parameters{
                nullptr, &in[0], SQL_NTS, started, in_taskBufferLength, &startedLength, SQL_DRIVER_NOPROMPT};
            SQLDriverConnectTask<true> task(*connection, parameters);
            // The task keeps nothing of the application's: change the input after the start.
            in.assign(in.size(), 'x');
            task.Run();
            EXPECT_EQ(-1, startedLength) << "the application's length is written only on collection";
            m_out.assign(130, '#');
            m_outLength = 0;
            SQLDriverConnectTask<true>::TaskParameters collecting = parameters;
            collecting.m_outConnectionString = &m_out[0];
            collecting.m_bufferLength = in_bufferLength;
            collecting.m_outConnectionStringLengthPtr = &m_outLength;
            return task.GetResults(collecting);
        }

        void TearDown() override
        {
            for (SQLHDBC handle : m_handles)
            {
                SQLDisconnect(handle);
                SQLFreeHandle(SQL_HANDLE_DBC, handle);
            }
            ExportTest::TearDown();
        }

        std::vector<SQLHDBC> m_handles;
        SQLHDBC m_last = SQL_NULL_HDBC;
        std::basic_string<SQLWCHAR> m_out;
        SQLSMALLINT m_outLength = 0;
    };
}

TEST_F(ConnectionTasksTest, WideDriverConnectHandsItsOutputToTheCollectingCall)
{
    AllocateEnvironment();
    const std::basic_string<SQLWCHAR> full = Wide("DRIVER=TalvoTest;HOST=localhost;PWD=secret;UID=user;");

    // Room for all of it.
    EXPECT_EQ(SQL_SUCCESS, RunAndCollect(100, 100));
    EXPECT_EQ(Narrow(full), Narrow(m_out.substr(0, full.size())));
    EXPECT_EQ(0, m_out[full.size()]);
    EXPECT_EQ(static_cast<SQLSMALLINT>(full.size()), m_outLength);
    EXPECT_EQ("", States(SQL_HANDLE_DBC, m_last));

    // A smaller buffer at collection: cut there, with one 01004.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, RunAndCollect(100, 10));
    EXPECT_EQ(full.substr(0, 9), m_out.substr(0, 9));
    EXPECT_EQ(0, m_out[9]);
    EXPECT_EQ('#', m_out[10]);
    EXPECT_EQ(static_cast<SQLSMALLINT>(full.size()), m_outLength);
    EXPECT_EQ("01004", States(SQL_HANDLE_DBC, m_last));

    // The same small buffer at both ends: the connection's own 01004 only.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, RunAndCollect(10, 10));
    EXPECT_EQ(full.substr(0, 9), m_out.substr(0, 9));
    EXPECT_EQ(0, m_out[9]);
    const std::string states = States(SQL_HANDLE_DBC, m_last);
    EXPECT_EQ(states.find("01004"), states.rfind("01004")) << states;
    EXPECT_NE(std::string::npos, states.find("01004")) << states;
}
