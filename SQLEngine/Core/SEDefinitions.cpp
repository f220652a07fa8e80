/*
 * Expands the header's list of constants into one accessor function per name and maps an EXTRACT
 * field name to its code. An accessor keeps its string in a function-local static, so the returned
 * reference stays valid while the program runs.
 */
#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

// Wide literals: the narrow constructor needs the application's encoding.
#define SE_DEFINE_DEFINITION_STRING(name, text) \
    const talvo_wstring& name()                  \
    {                                            \
        static const talvo_wstring s_text(L"" text); \
        return s_text;                           \
    }
SE_DEFINITION_STRINGS(SE_DEFINE_DEFINITION_STRING)
#undef SE_DEFINE_DEFINITION_STRING

const std::wstring& SE_WHITESPACE()
{
    static const std::wstring s_whitespace(L" \r\f\n\t");
    return s_whitespace;
}

SEExtractType SEGetExtractTypeTypeFromString(const talvo_wstring& in_name)
{
    if (in_name.IsNull())
    {
        return SE_EXTRACT_UNKNOWN;
    }
    const talvo_wstring& (*const fields[])() = {
        SE_SCALAR_EXTRACT_YEAR_STRING,   SE_SCALAR_EXTRACT_MONTH_STRING,   SE_SCALAR_EXTRACT_DAY_STRING,
        SE_SCALAR_EXTRACT_HOUR_STRING,   SE_SCALAR_EXTRACT_MINUTE_STRING,  SE_SCALAR_EXTRACT_SECOND_STRING,
        SE_SCALAR_EXTRACT_WEEK_STRING,   SE_SCALAR_EXTRACT_QUARTER_STRING, SE_SCALAR_EXTRACT_DAYOFWEEK_STRING};
    // Nine accessors must match SE_EXTRACT_UNKNOWN, 9, so a field added on one side only stops the
    // build. The order is not checked: DAY must stay at index 2.
    static_assert(SE_EXTRACT_UNKNOWN == sizeof(fields) / sizeof(fields[0]), "one name per field, in code order");
    for (talvo_int32 field = SE_EXTRACT_YEAR; field < SE_EXTRACT_UNKNOWN; ++field)
    {
        if (in_name.IsEqual(fields[field](), false))
        {
            return static_cast<SEExtractType>(field);
        }
    }
    return SE_EXTRACT_UNKNOWN;
}
}
}
