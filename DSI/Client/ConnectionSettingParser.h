#pragma once
// Reads and writes the key=value;... syntax of ODBC connection strings.

#include "DSI/Client/ConnectionSetting.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>

namespace Talvo
{
namespace Support
{
    extern const talvo_wstring DRIVER_STR;              // "DRIVER"
    extern const talvo_wstring DSN_STR;                 // "DSN"
    extern const talvo_wstring KEYVALUE_SEPARATOR_STR;  // "="
    extern const talvo_wstring KEYVALUE_TERMINATOR_STR; // ";"
}

namespace DSI
{
    /// Settings by name; names match without regard to case and keep the case of their first
    /// insertion.
    typedef std::map<Support::talvo_wstring, Support::Variant, Support::talvo_wstring::CaseInsensitiveComparator>
        ConnSettingMap;

    /// Settings still needed (or just resolved) by name, same ordering.
    typedef std::map<Support::talvo_wstring, ConnectionSetting, Support::talvo_wstring::CaseInsensitiveComparator>
        ConnectionSettingMap;

    class ConnectionSettingParser
    {
    public:
        /// Adds the pairs of the string to both maps (neither is cleared first): the decoded
        /// value to io_settings, the value exactly as written (braces included) to io_rawValues.
        /// A key already in io_settings keeps its value and the pair is dropped from both maps,
        /// so the first occurrence of a key wins. Returns true when the first DRIVER or DSN key
        /// met is DRIVER.
        /// Keys are trimmed of white space (the bytes 0x09..0x0D and 0x20, as everywhere in the
        /// syntax). A NULL string, a key without "=", an empty key, a braced value without its
        /// closing brace or a key holding ";", "{" or "}" throws SupportException
        /// (QV_ERR_PARSE_CONN_STR) whose message parameter names the fault and its character
        /// position.
        /// Pairs stored before the error stay.
        static bool ParseConnectionString(const Support::talvo_wstring& in_connectionString,
                                          ConnSettingMap& io_settings,
                                          ConnSettingMap& io_rawValues);

        /// Writes key=value; for every entry in map order, with the DRIVER entry (in_driverFirst)
        /// or else the DSN entry moved to the front. Values are plain (decoded) text: one that
        /// holds ";", "{" or "}" or begins or ends with white space is written in braces with
        /// "}" doubled, so the result parses back to the same settings. An entry whose key would
        /// not parse back (empty, edge white space, or holding ";", "{", "}" or "=") is left
        /// out. An empty map gives "".
        static Support::talvo_wstring BuildConnectionString(const ConnSettingMap& in_settings, bool in_driverFirst);

        /// Writes the browse-connect request: per setting "*" when optional, the key, ":" and
        /// the label when there is one, "=", then the one value, or "{" the values joined by
        /// "," "}"; then ";". A single value is braced as above when it needs it; inside a value
        /// list "}" is doubled. Keys that would not parse back are left out as above. An empty
        /// map gives "".
        static Support::talvo_wstring BuildConnectionString(const ConnectionSettingMap& in_settings);

        /// Makes one value safe to write after "key=": a value holding any of
        /// ! ( ) * , ; = ? @ [ ] { }, or beginning or ending with white space, is wrapped in
        /// braces; every "}" is doubled. NULL gives the empty string.
        static Support::talvo_wstring FormatAttrValue(const Support::talvo_wstring& in_value);
    };
}
}
