#pragma once
// What a token provider hands its REST action besides the TLS settings.

#include "Tools/TalvoTypes.h"

#include <memory>

namespace Talvo
{
namespace DriverSupport
{
    class Proxy;
}

namespace DriverOAuthSupport
{
    struct oauth_rest_settings
    {
        /// The HTTP proxy of token requests; null when none is configured. Shared by copies.
        std::shared_ptr<DriverSupport::Proxy> m_proxy;

        /// Seconds: the connect time-out, and how long a transfer may stall before it is aborted.
        /// 0 keeps only libcurl's own connect time-out.
        talvo_int32 m_socketTimeout = 60;

        /// Milliseconds a whole transfer may take, connect included; 0: no limit.
        talvo_int64 m_transferTimeoutMs = 0;

        /// Seconds a whole request may take, its retries and their waits included (the login
        /// time-out); 0: no limit.
        talvo_int32 m_requestLimit = 0;
    };
}
}
