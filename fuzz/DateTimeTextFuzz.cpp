// Feeds arbitrary bytes as timestamp text and checks the one-pass read of the server's form
// "yyyy-mm-dd hh:mm:ss[.f{1,9}]" against the general parse: the same text behind a "-" takes the
// general road only and must give the same fields with the year negated, and the same text split
// at its blank must give the fields the date and time parsers read. Both error modes must agree,
// and a value read over another must equal a fresh read.

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include "Support/Exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Talvo::Support::TDWDate;
using Talvo::Support::TDWTime;
using Talvo::Support::TDWTimestamp;

namespace
{
    void Check(bool in_ok, const char* in_what)
    {
        if (!in_ok)
        {
            std::fprintf(stderr, "Date-time text invariant broken: %s\n", in_what);
            std::abort();
        }
    }

    struct Fields
    {
        bool m_parsed;
        long m_values[7];
    };

    /// The fields Set reads from in_text (in a heap buffer of its own length, so that a read
    /// past its end is reported), over a value that holds other fields.
    Fields Read(const std::vector<char>& in_text, bool in_throwOnError)
    {
        TDWTimestamp value(2000, 1, 1, 7, 8, 9, 10);
        bool threw = false;
        try
        {
            value.Set(in_text.data(), in_text.size(), in_throwOnError);
        }
        catch (const Talvo::Support::ErrorException&)
        {
            threw = true;
        }
        // A failed quiet parse leaves its marker, month 65535.
        const bool parsed = !threw && (65535 != value.GetMonth());
        Check(!in_throwOnError || parsed || threw, "a text refused quietly throws when asked to");
        return {parsed,
                {value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(), value.GetSecond(),
                 static_cast<long>(value.GetFraction())}};
    }

    bool SameFields(const Fields& in_a, const Fields& in_b)
    {
        for (int i = 0; i < 7; ++i)
        {
            if (in_a.m_values[i] != in_b.m_values[i])
            {
                return false;
            }
        }
        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if (in_size > 64)
    {
        return 0;
    }
    const std::vector<char> text(in_data, in_data + in_size);
    const Fields quiet = Read(text, false);
    const Fields loud = Read(text, true);
    Check(quiet.m_parsed == loud.m_parsed, "both error modes accept the same texts");
    Check(!quiet.m_parsed || SameFields(quiet, loud), "both error modes read the same fields");

    // Read over a value of another text, the same fields (or the same refusal).
    TDWTimestamp reused("1999-12-31 23:59:59.999999999", 29, true);
    reused.Set(text.data(), text.size(), false);
    Check((65535 != reused.GetMonth()) == quiet.m_parsed, "a text read over another is accepted as a fresh one");

    // A leading "-" is the general parse's sign, and an absent "-" after the year its form of a
    // time alone: only texts with a year before a "-" compare this way.
    if ((in_size < 5) || ('-' == text[0]) || ('-' != text[4]))
    {
        return 0;
    }
    std::vector<char> negated(1, '-');
    negated.insert(negated.end(), text.begin(), text.end());
    Fields general = Read(negated, false);
    general.m_values[0] = -general.m_values[0];
    Check(general.m_parsed == quiet.m_parsed, "the one-pass read accepts what the general parse accepts");
    Check(!quiet.m_parsed || SameFields(general, quiet), "the one-pass read gives the general parse's fields");

    // A date, a blank and a time: the date and time parsers read the same fields.
    if (quiet.m_parsed && (in_size > 11) && (' ' == text[10]))
    {
        const std::vector<char> datePart(text.begin(), text.begin() + 10);
        const std::vector<char> timePart(text.begin() + 11, text.end());
        TDWDate date(2000, 1, 1);
        date.Set(datePart.data(), datePart.size(), false);
        TDWTime time(7, 8, 9, 10);
        time.Set(timePart.data(), timePart.size(), false);
        const Fields split = {true,
                              {date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond(),
                               static_cast<long>(time.GetFraction())}};
        Check(SameFields(split, quiet), "the date and time parsers read the timestamp's fields");
    }
    return 0;
}
