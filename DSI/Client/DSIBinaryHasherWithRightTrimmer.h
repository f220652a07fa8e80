#pragma once
// Hashes character data without its trailing blanks.

#include "DSI/Client/DSIBinaryHasher.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"

namespace Talvo
{
namespace DSI
{
    /// Drops trailing spaces and tabs before hashing, so values the binary collator finds equal
    /// hash alike. Some trimmers keep a working buffer: one hasher serves one thread at a time.
    class DSIBinaryHasherWithRightTrimmer : public DSIBinaryHasher
    {
    public:
        /// in_encoding must not be ENC_INVALID (assertion).
        explicit DSIBinaryHasherWithRightTrimmer(Support::EncodingType in_encoding);

        ~DSIBinaryHasherWithRightTrimmer() override;

        talvo_uint64 Hash(const unsigned char* in_data, unsigned int in_length) override;

    private:
        Support::AutoPtr<Support::RightTrimmer> m_trimmer;
    };
}
}
