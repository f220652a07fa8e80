// The success pages' close delay from the driver-wide configuration, installed before the first
// read (it is read once per process).

#include "ThriftExtension/WebBasedAuth/WebConnectionOAuth2.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionSAMLSSO.h"

#include "DriverSupport/DSTestSupport.h"
#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;

namespace
{
    ::testing::Environment* const AUTO_CLOSE_ENVIRONMENT = ::testing::AddGlobalTestEnvironment(
        new DSTest::DriverWideEnvironment("[Driver]\nAuthSuccessBrowserAutoCloseWaitTimeMs=1000\n"));
}

TEST(WebAutoCloseWaitTimeTest, SuccessPagesUseTheConfiguredDelay)
{
    {
        TalvoTest::RecordingLogger log;
        SocketPair pair;
        LockedContext<WebConnectionContextOAuth2> context;
        // Declared last, the connection is destroyed first, while the log, socket pair and context
        // handed to it still exist. Its last argument matches the state=s sent in the request
        // below.
        WebConnectionOAuth2 connection(log, 5, pair.Server(), context.m_context, context.m_isInterrupted, "s");
        connection.Start();
        SendBytes(pair.Client(), "GET /?code=c&state=s HTTP/1.1\r\n\r\n");
        connection.Join();
        // The reply waits in the pair's socket buffer after the join, and reading stops at a close
        // or after 100 ms of silence. With no blank line in the reply the body is empty, so the
        // size check fails.
        const std::string body = BodyOf(ReceiveAll(pair.Client(), 100));
        EXPECT_EQ(286u, body.size());
        // The 1000 here is the configured number of milliseconds, passed on unconverted as the
        // script's timer delay.
        EXPECT_NE(std::string::npos, body.find("window.close()    }, 1000);  }")) << body;
    }
    {
        TalvoTest::RecordingLogger log;
        SocketPair pair;
        LockedContext<WebConnectionContextSAMLSSO> context;
        WebConnectionSAMLSSO connection(log, 5, pair.Server(), context.m_context, context.m_isInterrupted);
        connection.Start();
        // Content-Length must equal the form's byte count: token=t is 7, the ampersand 1 and
        // status=true 11, which makes 19.
        SendBytes(pair.Client(), "POST / HTTP/1.1\r\nContent-Length: 19\r\n\r\ntoken=t&status=true");
        connection.Join();
        const std::string body = BodyOf(ReceiveAll(pair.Client(), 100));
        EXPECT_EQ(299u, body.size());
        EXPECT_NE(std::string::npos, body.find("window.close()    }, 1000);  }")) << body;
    }
}
