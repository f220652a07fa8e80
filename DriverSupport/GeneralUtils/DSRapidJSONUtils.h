#pragma once
// Checks on JSON documents read from peers, and the names of RapidJSON's parse errors.

#include <rapidjson/fwd.h>

#include <string>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace DriverSupport
{
    class DSRapidJSONUtils
    {
    public:
        /// Returns when in_value is an object with a member named in_name (compared byte for byte);
        /// otherwise throws "JSONMemberNotFoundError" with the name.
        static void ValidateJsonFieldExists(const rapidjson::Value& in_value, const std::string& in_name);

        /// The same for values of documents with the plain allocator.
        static void ValidateJsonFieldExists(
            const rapidjson::GenericValue<rapidjson::UTF8<char>, rapidjson::CrtAllocator>& in_value,
            const std::string& in_name);

        DSRapidJSONUtils() = delete;
    };

    /// The message-file name of a RapidJSON parse error code (1 to 17, in RapidJSON's
    /// ParseErrorCode order); "DSkParseErrorNone" for every other code.
    const wchar_t* GetRapidJsonErrorName(int in_code);

    /// GetRapidJsonErrorName as a wide string, the parameter of "JSONParseError".
    Support::talvo_wstring GetRapidJsonErrorAsWString(int in_code);
}
}
