#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"

#include <rapidjson/document.h>

#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace DriverSupport
{
namespace
{
    template <typename Value>
    void ValidateMemberExists(const Value& in_value, const std::string& in_name)
    {
        // The name counts up to its first NUL, as a C string would.
        const char* const name = in_name.c_str();
        const size_t length = std::strlen(name);
        // The members of a value that is no object cannot be searched.
        if (in_value.IsObject())
        {
            for (auto member = in_value.MemberBegin(); member != in_value.MemberEnd(); ++member)
            {
                if ((member->name.GetStringLength() == length) &&
                    (0 == std::memcmp(member->name.GetString(), name, length)))
                {
                    return;
                }
            }
        }
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, DRIVER_SUPPORT_ERROR, talvo_wstring(L"JSONMemberNotFoundError"),
                                   std::vector<talvo_wstring>{ talvo_wstring(std::string(name, length)) }));
    }
}

void DSRapidJSONUtils::ValidateJsonFieldExists(const rapidjson::Value& in_value, const std::string& in_name)
{
    ValidateMemberExists(in_value, in_name);
}

void DSRapidJSONUtils::ValidateJsonFieldExists(
    const rapidjson::GenericValue<rapidjson::UTF8<char>, rapidjson::CrtAllocator>& in_value, const std::string& in_name)
{
    ValidateMemberExists(in_value, in_name);
}
}
}
