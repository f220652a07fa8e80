#pragma once
// Component numbers: each names the message file that holds an error's key.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// The ODBC layer.
    constexpr talvo_int32 ODBC_ERROR = 1;
    /// The data-store interface.
    constexpr talvo_int32 DSI_ERROR = 2;
    /// The support library.
    constexpr talvo_int32 SUPPORT_ERROR = 3;
    /// The SQL engine.
    constexpr talvo_int32 SQL_ENGINE_ERROR = 4;

    /// The driver's own objects and connection set-up.
    constexpr talvo_int32 FENRO_ERROR = 100;

    /// The Thrift transports.
    constexpr talvo_int32 THRIFT_EXTENSION_ERROR = 200;

    /// OAuth 2.0 sign-in.
    constexpr talvo_int32 OAUTH_ERROR = 870;
}
}
