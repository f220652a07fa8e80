#pragma once
// AES-256 in CBC mode without padding, under a random key of its own.

#include "Support/PlatformAbstraction/IBlockEncryption.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
    class OpenSslWrapper;

    /// Each object draws its key from the library's random generator, keeps it in memory only
    /// and wipes it when it goes. A block's initialisation vector is its position (64 bits,
    /// little-endian) and 8 zero bytes: rewriting a block reuses it, and CBC authenticates
    /// nothing. Both are accepted because the swap file dies with the process, which alone
    /// holds the key. Any thread may call it.
    class OpenSslAes256BlockEncryption : public IBlockEncryption
    {
    public:
        static constexpr talvo_size_t KEY_SIZE = 32;

        /// Raises "SwapEncryptionError" when the library cannot be had or gives no key.
        explicit OpenSslAes256BlockEncryption(ILogger* in_log);

        ~OpenSslAes256BlockEncryption() override;

        OpenSslAes256BlockEncryption(const OpenSslAes256BlockEncryption&) = delete;
        OpenSslAes256BlockEncryption& operator=(const OpenSslAes256BlockEncryption&) = delete;

        /// in_length rounded up to a multiple of 16.
        talvo_uint64 ComputeEncryptedSize(talvo_uint64 in_length) override;

        /// The input must be a multiple of 16 bytes, the output at least as long.
        talvo_uint64 EncryptBlock(talvo_int64 in_position, const void* in_input, talvo_uint64 in_inputLength,
                                  void* out_output, talvo_uint64 in_outputLength) override;

        talvo_uint64 DecryptBlock(talvo_int64 in_position, const void* in_input, talvo_uint64 in_inputLength,
                                  void* out_output, talvo_uint64 in_outputLength) override;

    protected:
        /// A cipher under the given key, for known-answer checks.
        OpenSslAes256BlockEncryption(ILogger* in_log, const talvo_uint8* in_key);

    private:
        talvo_uint64 Run(bool in_encrypt, talvo_int64 in_position, const void* in_input, talvo_uint64 in_inputLength,
                         void* out_output);

        OpenSslWrapper* m_wrapper;
        talvo_uint8 m_value[KEY_SIZE];

    };

    /// Makes the swap files' cipher.
    class BlockEncryptionFactory
    {
    public:
        /// A new AES-256 cipher, owned by the caller; construction failures pass through.
        static IBlockEncryption* CreateDefaultBlockEncryption(ILogger* in_log);
    };
}
}
