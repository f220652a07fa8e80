#pragma once
// A block cipher for enciphered swap files.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// Enciphers and deciphers whole blocks, each under an initialisation vector derived from
    /// its position in the file.
    class IBlockEncryption
    {
    public:
        virtual ~IBlockEncryption() {}

        /// The size of the enciphered form of in_length bytes.
        virtual talvo_uint64 ComputeEncryptedSize(talvo_uint64 in_length) = 0;

        /// Enciphers in_input into out_output; returns the bytes written.
        virtual talvo_uint64 EncryptBlock(talvo_int64 in_position, const void* in_input, talvo_uint64 in_inputLength,
                                          void* out_output, talvo_uint64 in_outputLength) = 0;

        /// Deciphers in_input into out_output; returns the bytes written.
        virtual talvo_uint64 DecryptBlock(talvo_int64 in_position, const void* in_input, talvo_uint64 in_inputLength,
                                          void* out_output, talvo_uint64 in_outputLength) = 0;
    };
}
}
