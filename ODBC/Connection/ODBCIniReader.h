#pragma once
// Reads data-source sections of odbc.ini through the driver manager's installer library.

#include "DSI/Core/ConnectionSettingsRequest.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace ODBC
{
    /// The driver never parses odbc.ini itself: the installer library knows where the user's and
    /// the system's files are and how they merge.
    class ODBCIniReader
    {
    public:
        enum Source
        {
            ODBC_INI = 0,
            ODBCINST_INI = 1
        };

        typedef DSI::DSIConnSettingRequestMap SettingsMap;

        /// Adds every key of in_section (trimmed) with its value (as written) to io_settings; a key
        /// already there takes the new value. A missing section adds nothing. Loads the installer
        /// library on first use.
        static void GetKeyValuePairs(Source in_source, const Support::talvo_wstring& in_section,
                                     SettingsMap& io_settings, Support::ILogger* in_log);

        /// Clears the installer's ini cache and unloads it; the next read loads it again.
        static void UnloadODBCInstLib();
    };
}
}
