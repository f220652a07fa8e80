#pragma once
// Drops trailing blanks (space and tab) from text in a given encoding.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// Made by CreateRightTrimmer for one encoding. Byte-oriented encodings and UTF-16/32 are
    /// trimmed in place; other encodings are re-encoded into a buffer the trimmer owns, so a
    /// result stays valid only until the same trimmer's next call.
    class RightTrimmer
    {
    public:
        /// A new trimmer for in_encoding, owned by the caller.
        static AutoPtr<RightTrimmer> CreateRightTrimmer(EncodingType in_encoding);

        virtual ~RightTrimmer() {}

        /// Returns the start of the text without its trailing U+0020 and U+0009 characters and
        /// sets io_length to its byte length. A null or empty input gives length 0.
        virtual const unsigned char* RightTrim(const unsigned char* in_data, talvo_size_t& io_length) = 0;

    protected:
        RightTrimmer() {}

    private:
        RightTrimmer(const RightTrimmer&) = delete;
        RightTrimmer& operator=(const RightTrimmer&) = delete;
    };
}
}
