#pragma once
// The system's libcrypto, loaded at run time, checked and prepared for the swap-file cipher.

#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;

    /// One wrapper serves the process (Platform::GetOrCreateOpenSSLWrapper); cipher objects hold
    /// counted references. Only libcrypto 3.x is accepted: the driver itself links OpenSSL 3,
    /// and a second, older libcrypto beside it would share the process's symbols. The library is
    /// "libcrypto.so.3", or the absolute path that the setting OPENSSLWRAPPER_LIB_NAME names.
    class OpenSslWrapper : public ThreadSafeSharedObject, public SharedLibrary
    {
    public:
        /// Accepts a candidate whose reported version is 3.x.
        class LibPred : public SharedLibrary::Predicate
        {
        public:
            explicit LibPred(ILogger* in_log) : m_log(in_log), m_version(0) {}

            bool IsAcceptable(const SharedLibrary& in_library) override;

            /// The version the accepted library reported.
            talvo_uint64 GetVersion() const { return m_version; }

        private:
            ILogger* m_log;
            talvo_uint64 m_version;
        };

        /// The process's wrapper, with one more reference for the caller; made on first use.
        static OpenSslWrapper* GetInstance(ILogger* in_log);

        /// The candidate names: the setting's absolute path alone when it is set, else
        /// "libcrypto.so.3". A relative path raises "SwapEncryptionError".
        static std::vector<talvo_wstring> GetCandidates(ILogger* in_log);

        /// Loads the library, resolves its functions, makes its library context and switches
        /// FIPS mode on when the setting EnableFIPS asks for it.
        OpenSslWrapper(ILogger* in_log, LibPred& in_predicate);

        ~OpenSslWrapper() override;

        /// The AES-256-CBC cipher fetched in the library context; release it with
        /// EVP_CIPHER_free.
        void* EVP_aes_256_cbc();

        void EVP_CIPHER_free(void* in_cipher);

        /// The text of the library's last error, "" when there is none.
        std::string GetErrorText();

        /// Raises SupportException QV_ERR_SWAP_ENCRYPT with the failed call and the library's
        /// error text.
        [[noreturn]] void ThrowLibraryError(const char* in_what);

        /// Raises SupportException QV_ERR_SWAP_ENCRYPT with what failed and a text.
        [[noreturn]] static void ThrowSwapEncrypt(const std::string& in_what, const std::string& in_text);

        talvo_uint64 GetVersion() const { return m_version; }

        // The library's functions, over opaque pointers.
        unsigned long (*m_errGetError)();
        void (*m_errClearError)();
        void (*m_errErrorStringN)(unsigned long, char*, talvo_size_t);
        void* (*m_cipherCtxNew)();
        void (*m_cipherCtxFree)(void*);
        int (*m_cipherCtxSetPadding)(void*, int);
        int (*m_encryptInit)(void*, const void*, void*, const unsigned char*, const unsigned char*);
        int (*m_encryptUpdate)(void*, unsigned char*, int*, const unsigned char*, int);
        int (*m_encryptFinal)(void*, unsigned char*, int*);
        int (*m_decryptInit)(void*, const void*, void*, const unsigned char*, const unsigned char*);
        int (*m_decryptUpdate)(void*, unsigned char*, int*, const unsigned char*, int);
        int (*m_decryptFinal)(void*, unsigned char*, int*);
        const void* (*m_aes128Cbc)();
        const void* (*m_aes256Cbc)();
        int (*m_randBytes)(unsigned char*, int);
        void (*m_cleanse)(void*, talvo_size_t);
        void* (*m_libCtxNew)();
        void (*m_libCtxFree)(void*);
        void* (*m_cipherFetch)(void*, const char*, const char*);
        void (*m_cipherFree)(void*);

    private:
        ILogger* m_log;
        talvo_uint64 m_version;
        void* m_osslLibCtx;
    };

    /// Makes the process's wrapper for Platform::GetOrCreateOpenSSLWrapper.
    class OpenSslWrapperFactory
    {
    public:
        virtual ~OpenSslWrapperFactory() {}

        /// A new wrapper with one reference; construction failures pass through.
        virtual OpenSslWrapper* Create() = 0;
    };

    /// Releases the platform's reference to the wrapper.
    class OpenSslWrapperDeleter
    {
    public:
        static void Free(OpenSslWrapper* in_wrapper);
    };
}
}
