#pragma once
// Splitting text, reading counts and file sizes with a one-letter unit, and bounding peer text.

#include "Tools/TalvoTypes.h"

#include <map>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    /// Time-unit suffixes.
    constexpr const char* SUFFIX_MICROSECOND = "us";
    constexpr const char* SUFFIX_MILLISECOND = "ms";
    constexpr const char* SUFFIX_SECOND = "s";
    constexpr const char* SUFFIX_MINUTE = "min";
    constexpr const char* SUFFIX_MINUTE_SHORT = "m";
    constexpr const char* SUFFIX_HOUR = "h";
    constexpr const char* SUFFIX_DAY = "d";

    typedef std::map<char, talvo_uint64> DSMultiplierMap;

    /// b/B 1, k/K 1024, m/M 1048576, g/G 1073741824.
    extern const DSMultiplierMap DS_DEFAULT_MULTIPLIER_MAP;

    class DSStringUtils
    {
    public:
        /// Appends each run between delimiters (or the NUL) to io_pieces; empty runs only with
        /// in_keepEmpty. The list is not cleared first.
        static void Split(const char* in_text, char in_delimiter, std::vector<std::string>& io_pieces, bool in_keepEmpty);

        /// The pieces of in_text between delimiters, white space trimmed from both ends of each;
        /// without in_keepEmpty a piece that is empty after trimming is dropped.
        static std::vector<std::string> SplitAndTrim(const std::string& in_text, char in_delimiter, bool in_keepEmpty);

        /// Reads leading digits times the multiplier of the first non-blank character after
        /// them (in_map, or the default map when null; in_defaultMultiplier when none or unknown).
        /// False, with out_value untouched, for empty or malformed text or a product above 64 bits.
        static bool ParseNumericValueStrWithMiltiplier(
            const std::string& in_text,
            talvo_uint64 in_defaultMultiplier,
            talvo_uint64& out_value,
            const DSMultiplierMap* in_map,
            Support::ILogger* in_logger);

        /// A size such as "10MB", "1.5G" or "512" in bytes; in_default for anything unreadable.
        /// Never throws.
        static talvo_uint64 ConvertStringToMaxFileSize(const std::string& in_text, talvo_uint64 in_default);

        /// A peer's text made fit for a log line or an error record: at most in_maxBytes, cut on
        /// a UTF-8 boundary (with "..."), every control character escaped ("\x1B"), and so every
        /// bidirectional control ("\u202E"), so it can neither flood a log, forge its lines nor
        /// show other text than it holds.
        static std::string CutAndEscape(const std::string& in_text, size_t in_maxBytes);

        DSStringUtils() = delete;
    };
}
}
