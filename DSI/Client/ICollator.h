#pragma once
// Ordering of encoded character data under one collation.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// Compares byte strings of one encoding. A collator may keep working buffers, so one object
    /// serves one thread at a time.
    class ICollator
    {
    public:
        virtual ~ICollator() {}

        /// Negative, zero or positive as in_string1 sorts before, with or after in_string2;
        /// lengths are in bytes.
        virtual talvo_int32 Compare(
            const unsigned char* in_string1,
            unsigned int in_length1,
            const unsigned char* in_string2,
            unsigned int in_length2) = 0;

    protected:
        ICollator() {}

    private:
        ICollator(const ICollator&) = delete;
        ICollator& operator=(const ICollator&) = delete;
    };
}
}
