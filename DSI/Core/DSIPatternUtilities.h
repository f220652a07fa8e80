#pragma once
// SQL LIKE matching of narrow names, for filtering catalog, schema and table names.

namespace Talvo
{
namespace DSI
{
    class DSIPatternUtilities
    {
    public:
        /// Byte-wise and case-sensitive: '_' matches one character, a run of '%' any run,
        /// trailing blanks of in_value are ignored. in_escape may be null; only its first
        /// character counts, and it is tested before the wildcards (an escape that is '%' or '_'
        /// is no wildcard). An escape before a character other than '%', '_' or itself stands
        /// for itself.
        static bool LikeCompare(const char* in_value, const char* in_pattern, const char* in_escape);

    private:
        DSIPatternUtilities() = delete;
    };
}
}
