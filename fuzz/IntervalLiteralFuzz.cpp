// Feeds arbitrary bytes to the interval literal parser through one reused facade, as callers
// do. Beyond crashes and sanitizer reports it checks what an accepted literal reports.

#include "Support/IntervalParser/IntervalParserFacade.h"

#include "Support/Exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using Talvo::Support::IntervalData;
using Talvo::Support::IntervalParserFacade;

namespace
{
    void Check(bool in_ok, const char* in_what)
    {
        if (!in_ok)
        {
            std::fprintf(stderr, "Interval literal invariant broken: %s\n", in_what);
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if (in_size > 4096)
    {
        return 0;
    }
    static IntervalParserFacade s_facade;
    const std::string text(reinterpret_cast<const char*>(in_data), in_size);

    IntervalData data;
    bool accepted = false;
    try
    {
        accepted = s_facade.Parse(talvo_thirdparty_zrk::span<const char>(text.data(), text.size()), data);
    }
    catch (const Talvo::Support::ErrorException&)
    {
        // A precision beyond an int is refused with the number-conversion error.
        return 0;
    }

    if (!accepted)
    {
        Check(!data.m_string.has_value(), "a rejected literal reports no string");
        return 0;
    }

    Check(data.m_string.has_value(), "an accepted literal reports its string");
    Check((data.m_type >= Talvo::Support::INTERVAL_TYPE_NONE) && (data.m_type <= Talvo::Support::INTERVAL_TYPE_MINUTE_TO_SECOND),
          "type within the enumeration");
    Check(data.m_leadingPrecision >= 0, "leading precision is a written number or the default");

    // The string is the text between the quotes as written, so a quote inside it is doubled.
    const std::string inner(data.m_string->data(), data.m_string->size());
    Check(std::string::npos != text.find("'" + inner + "'"), "string appears quoted in the input");
    for (std::size_t i = 0; i < inner.size(); ++i)
    {
        if ('\'' == inner[i])
        {
            Check((i + 1 < inner.size()) && ('\'' == inner[i + 1]), "quotes inside the string come in pairs");
            ++i;
        }
    }
    return 0;
}
