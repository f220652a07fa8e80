/*
 * Turns UTF-8 names into wide strings, picks the catalog or schema names that pass a filter, and
 * instantiates the table and procedure walk over the metadata cache.
 */
#include "Fenro/DataEngine/FenroMetadataHelper.h"

#include "DSI/Core/DSIPatternUtilities.h"

namespace Talvo
{
namespace Fenro
{
Support::talvo_wstring FenroFromUtf8(const std::string& in_text)
{
    return Support::talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Support::ENC_UTF8);
}

void FenroApplyFilterToSet(
    const std::set<std::string>& in_names,
    std::set<std::string>& out_names,
    const Support::talvo_wstring& in_trimmedFilter,
    const std::string& in_pattern,
    bool in_isIdentifier,
    const char* in_escapeCharacter)
{
    // Must not be the same set as in_names, or nothing is left to walk; iterators into the old
    // result end here.
    out_names.clear();
    for (const std::string& name : in_names)
    {
        // Only the filter is trimmed, by the caller: "Sales " as an identifier finds "sales",
        // while the pattern keeps its trailing blank.
        const bool matches = in_isIdentifier
            ? in_trimmedFilter.IsEqual(FenroFromUtf8(name), false)
            : DSI::DSIPatternUtilities::LikeCompare(name.c_str(), in_pattern.c_str(), in_escapeCharacter);
        if (matches)
        {
            out_names.insert(name);
        }
    }
}
}
}

#include "Fenro/DataEngine/FenroMetadataHelperOverCache.h"

// The helper the data engine hands to its catalog sources.
template class Talvo::Fenro::FenroMetadataHelperT<Talvo::Fenro::FenroMetadataCache, Talvo::Fenro::FenroTableDescriptionSet>;
