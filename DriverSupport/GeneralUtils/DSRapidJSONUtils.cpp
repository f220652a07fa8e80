#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>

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

    /// Indexed by RapidJSON's ParseErrorCode.
    const wchar_t* const JSON_PARSE_ERROR_NAMES[] = {
        L"DSkParseErrorNone",
        L"DSkParseErrorDocumentEmpty",
        L"DSkParseErrorDocumentRootNotSingular",
        L"DSkParseErrorValueInvalid",
        L"DSkParseErrorObjectMissName",
        L"DSkParseErrorObjectMissColon",
        L"DSkParseErrorObjectMissCommaOrCurlyBracket",
        L"DSkParseErrorArrayMissCommaOrSquareBracket",
        L"DSkParseErrorStringUnicodeEscapeInvalidHex",
        L"DSkParseErrorStringUnicodeSurrogateInvalid",
        L"DSkParseErrorStringEscapeInvalid",
        L"DSkParseErrorStringMissQuotationMark",
        L"DSkParseErrorStringInvalidEncoding",
        L"DSkParseErrorNumberTooBig",
        L"DSkParseErrorNumberMissFraction",
        L"DSkParseErrorNumberMissExponent",
        L"DSkParseErrorTermination",
        L"DSkParseErrorUnspecificSyntaxError",
    };
    static_assert(sizeof(JSON_PARSE_ERROR_NAMES) / sizeof(JSON_PARSE_ERROR_NAMES[0]) ==
                      rapidjson::kParseErrorUnspecificSyntaxError + 1,
                  "one name for each parse error code");
}

const wchar_t* GetRapidJsonErrorName(int in_code)
{
    const int count = static_cast<int>(sizeof(JSON_PARSE_ERROR_NAMES) / sizeof(JSON_PARSE_ERROR_NAMES[0]));
    return ((1 <= in_code) && (in_code < count)) ? JSON_PARSE_ERROR_NAMES[in_code] : JSON_PARSE_ERROR_NAMES[0];
}

talvo_wstring GetRapidJsonErrorAsWString(int in_code)
{
    return talvo_wstring(GetRapidJsonErrorName(in_code));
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
