// Feeds arbitrary bytes as decimal text to the exact numeric value. Beyond crashes and
// sanitizer reports it checks that both error modes agree, that a value read over another equals
// a fresh read, that an accepted value survives its text, sort key and hash, and that text taken
// as canonical (copied to text targets as it stands) is the value's own printed text.

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"

#include "Support/Exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using Talvo::Support::TDWExactNumericType;

namespace
{
    void Check(bool in_ok, const char* in_what)
    {
        if (!in_ok)
        {
            std::fprintf(stderr, "Exact numeric invariant broken: %s\n", in_what);
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if (in_size > 1024)
    {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(in_data);

    const TDWExactNumericType quiet(text, in_size, false);

    bool threw = false;
    try
    {
        const TDWExactNumericType loud(text, in_size, true);
        Check(quiet.IsValid() && (0 == loud.Compare(quiet)), "both modes read the same value");
    }
    catch (const Talvo::Support::ErrorException&)
    {
        threw = true;
    }
    Check(threw == !quiet.IsValid(), "text is refused in one mode exactly when it is invalid in the other");

    // Fetching reads each value over the previous one: a long negative value, then this text.
    static const char PREVIOUS[] = "-98765432109876543210987654321.123456789";
    TDWExactNumericType reused(PREVIOUS, sizeof(PREVIOUS) - 1, true);
    reused.Set(text, in_size, false);
    Check(reused.IsValid() == quiet.IsValid(), "a value read over another is valid exactly when a fresh one is");
    Check(!quiet.IsValid() || (0 == reused.Compare(quiet)), "a value read over another equals a fresh read");
    if (!quiet.IsValid())
    {
        return 0;
    }

    const bool canonical = Talvo::Support::NumericTypesConversion::IsCanonicalText(text, static_cast<talvo_int64>(in_size), quiet.GetScale());
    Check(!canonical || (std::string(text, in_size) == quiet.ToString(true)), "canonical text is the value's printed text");

    // Its own text reads back to the same value, in both printed forms.
    for (bool keepLeadingZero : {false, true})
    {
        const std::string printed = quiet.ToString(keepLeadingZero);
        const TDWExactNumericType again(printed.c_str(), printed.size(), true);
        Check(0 == again.Compare(quiet), "printed text reads back to the same value");
        Check(again.Hash(7) == quiet.Hash(7), "equal values hash alike");
    }

    // The sort key decodes to the same value.
    std::vector<unsigned char> key(TDWExactNumericType::SORT_KEY_BUFFER_SIZE);
    const std::size_t keyLength = quiet.GetSortKey(key.data(), key.size());
    Check(keyLength <= key.size(), "sort key fits its buffer");
    const TDWExactNumericType decoded(key.data(), keyLength, false);
    Check(0 == decoded.Compare(quiet), "sort key decodes to the same value");
    return 0;
}
