#pragma once
// Checks on JSON documents read from peers.

#include <rapidjson/fwd.h>

#include <string>

namespace Talvo
{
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
}
}
