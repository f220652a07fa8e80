/*
 * Encrypts and decrypts swap blocks with AES-256-CBC through function pointers held by the shared
 * OpenSslWrapper. Both directions check their lengths and then go through Run, which builds a
 * fresh cipher context for each call and derives the initialisation vector from the block's
 * position. A block can be read back only with the key and position it was written with. Each
 * object holds one reference to the wrapper from construction to destruction.
 */
#include "Support/PlatformAbstraction/OpenSslAes256BlockEncryption.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/OpenSslWrapper.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    // Frees what the library made on every way out.
    struct CipherContext
    {
        OpenSslWrapper& m_wrapper;
        void* m_context;
        void* m_cipher;

        ~CipherContext()
        {
            m_wrapper.EVP_CIPHER_free(m_cipher);
            if (nullptr != m_context)
            {
                m_wrapper.m_cipherCtxFree(m_context);
            }
        }
    };
}

OpenSslAes256BlockEncryption::OpenSslAes256BlockEncryption(ILogger* in_log)
    : m_wrapper(OpenSslWrapper::GetInstance(in_log)), m_value()
{
    m_wrapper->m_errClearError();
    // RAND_bytes reports success only as 1 and can also return -1, so a test for non-zero would
    // accept a failure.
    if (1 != m_wrapper->m_randBytes(m_value, static_cast<int>(KEY_SIZE)))
    {
        // Neither the key nor a part of it goes into the error.
        const std::string text = m_wrapper->GetErrorText();
        // The destructor does not run when a constructor throws, so the wipe and the release are
        // done here, after the error text has been read through the wrapper.
        m_wrapper->m_cleanse(m_value, KEY_SIZE);
        m_wrapper->Release();
        OpenSslWrapper::ThrowSwapEncrypt("RAND_bytes(m_value, sizeof(m_value))", text);
    }
}

OpenSslAes256BlockEncryption::OpenSslAes256BlockEncryption(ILogger* in_log, const talvo_uint8* in_key)
    : m_wrapper(OpenSslWrapper::GetInstance(in_log)), m_value()
{
    std::memcpy(m_value, in_key, KEY_SIZE);
}

OpenSslAes256BlockEncryption::~OpenSslAes256BlockEncryption()
{
    // The wipe calls into the library and so has to come before the reference is given up.
    m_wrapper->m_cleanse(m_value, KEY_SIZE);
    m_wrapper->Release();
}

talvo_uint64 OpenSslAes256BlockEncryption::ComputeEncryptedSize(talvo_uint64 in_length)
{
    // Adding 15 and clearing the low four bits rounds up: 1 gives 16, 16 stays 16 and 17 gives 32.
    return (in_length + 15) & ~static_cast<talvo_uint64>(15);
}

talvo_uint64 OpenSslAes256BlockEncryption::Run(bool in_encrypt, talvo_int64 in_position, const void* in_input,
                                               talvo_uint64 in_inputLength, void* out_output)
{
    OpenSslWrapper& wrapper = *m_wrapper;
    wrapper.m_errClearError();
    CipherContext context{wrapper, wrapper.m_cipherCtxNew(), nullptr};
    if (nullptr == context.m_context)
    {
        wrapper.ThrowLibraryError("EVP_CIPHER_CTX_new");
    }
    unsigned char iv[16] = {};
    const talvo_uint64 position = static_cast<talvo_uint64>(in_position);
    for (int i = 0; i < 8; ++i)
    {
        // Lowest byte first: position 0x1234 gives 34 12 and then zeros. Decrypting with another
        // position raises no error but garbles the first 16 bytes.
        iv[i] = static_cast<unsigned char>(position >> (8 * i));
    }
    context.m_cipher = wrapper.EVP_aes_256_cbc();

    wrapper.m_errClearError();
    if (1 != (in_encrypt ? wrapper.m_encryptInit : wrapper.m_decryptInit)(context.m_context, context.m_cipher, nullptr, m_value, iv))
    {
        wrapper.ThrowLibraryError(in_encrypt ? "EVP_EncryptInit_ex( context.Get(), cipher.cipher, __null, m_key.Get(), iv.Get())"
                                             : "EVP_DecryptInit_ex( context.Get(), cipher.cipher, __null, m_key.Get(), iv.Get())");
    }
    wrapper.m_errClearError();
    // With padding on, encryption would add up to 16 bytes, 4096 becoming 4112, and the output
    // would outgrow ComputeEncryptedSize. It is set after the init call and before any data.
    if (1 != wrapper.m_cipherCtxSetPadding(context.m_context, 0))
    {
        wrapper.ThrowLibraryError("EVP_CIPHER_CTX_set_padding(context.Get(), 0)");
    }
    unsigned char* const output = static_cast<unsigned char*>(out_output);
    int updated = 0;
    wrapper.m_errClearError();
    // The cast keeps the value because both callers refuse lengths above INT_MAX - 16.
    if (1 != (in_encrypt ? wrapper.m_encryptUpdate : wrapper.m_decryptUpdate)(
                 context.m_context, output, &updated, static_cast<const unsigned char*>(in_input), static_cast<int>(in_inputLength)))
    {
        wrapper.ThrowLibraryError(
            in_encrypt ? "EVP_EncryptUpdate( context.Get(), outputPtr, &operationLength, static_cast<const talvo_byte*>(in_input), "
                         "static_cast<int>(in_inputLength))"
                       : "EVP_DecryptUpdate( context.Get(), outputPtr, &decryptLength, static_cast<const talvo_byte*>(in_input), "
                         "static_cast<int>(in_inputLength))");
    }
    int finished = 0;
    wrapper.m_errClearError();
    // Without padding this adds no bytes, but it fails when the total is not a multiple of 16.
    // EncryptBlock relies on that: 20 bytes with 32 bytes of output pass its own check and are
    // refused here.
    if (1 != (in_encrypt ? wrapper.m_encryptFinal : wrapper.m_decryptFinal)(context.m_context, output + updated, &finished))
    {
        wrapper.ThrowLibraryError(in_encrypt ? "EVP_EncryptFinal_ex(context.Get(), outputPtr, &operationLength)"
                                             : "EVP_DecryptFinal_ex( context.Get(), outputPtr, &finalizeLength)");
    }
    return static_cast<talvo_uint64>(updated) + static_cast<talvo_uint64>(finished);
}

// The INT_MAX limit also stops lengths so close to 2^64 that rounding them up wraps to 0 and
// passes the size comparison.
talvo_uint64 OpenSslAes256BlockEncryption::EncryptBlock(talvo_int64 in_position, const void* in_input, talvo_uint64 in_inputLength,
                                                        void* out_output, talvo_uint64 in_outputLength)
{
    // The library counts in int: a longer block would be cut.
    if ((ComputeEncryptedSize(in_inputLength) > in_outputLength) || (in_inputLength > static_cast<talvo_uint64>(INT_MAX - 16)))
    {
        OpenSslWrapper::ThrowSwapEncrypt("OpenSslAes256BlockEncryption::EncryptBlock", "Output buffer too short");
    }
    const talvo_uint64 written = Run(true, in_position, in_input, in_inputLength, out_output);
    if (written > in_outputLength)
    {
        OpenSslWrapper::ThrowSwapEncrypt("OpenSslAes256BlockEncryption::EncryptBlock", "Encrypted data overflow");
    }
    return written;
}

// Unlike encryption, this refuses empty and uneven input before the library is called.
talvo_uint64 OpenSslAes256BlockEncryption::DecryptBlock(talvo_int64 in_position, const void* in_input, talvo_uint64 in_inputLength,
                                                        void* out_output, talvo_uint64 in_outputLength)
{
    if ((0 == in_inputLength) || (0 != in_inputLength % 16) || (in_outputLength < in_inputLength) ||
        (in_inputLength > static_cast<talvo_uint64>(INT_MAX - 16)))
    {
        OpenSslWrapper::ThrowSwapEncrypt("OpenSslAes256BlockEncryption::DecryptBlock", "Invalid input buffer length or output buffer too short");
    }
    const talvo_uint64 written = Run(false, in_position, in_input, in_inputLength, out_output);
    if ((written > in_outputLength) || (written > in_inputLength))
    {
        OpenSslWrapper::ThrowSwapEncrypt("OpenSslAes256BlockEncryption::DecryptBlock", "Decrypted data overflow");
    }
    return written;
}

IBlockEncryption* BlockEncryptionFactory::CreateDefaultBlockEncryption(ILogger* in_log)
{
    // The key is drawn in this constructor, so a block written by one cipher cannot be read by
    // another from this factory.
    return new OpenSslAes256BlockEncryption(in_log);
}
}
}
