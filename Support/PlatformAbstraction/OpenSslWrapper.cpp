/*
 * Loads libcrypto 3 at run time, resolves the functions the ciphers need and sets up a private
 * library context for them. GetInstance has Platform supply the instance, handing it a factory
 * that can build one, and takes a reference for the caller. During construction the candidate name
 * and the version check go to the SharedLibrary base, then the symbols are resolved and the
 * context is configured. OpenSSL keeps its errors in a per-thread queue, so the queue is cleared
 * before a call whose error is to be reported.
 */
#include "Support/PlatformAbstraction/OpenSslWrapper.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

namespace Talvo
{
namespace Support
{
namespace
{
    const char* const OPENSSL_LOG_NAMESPACE = "Talvo::Support";
    const char* const OPENSSL_LOG_CLASS = "OpenSslWrapper";
    const char* const CRYPTO_LIBRARY_NAME = "libcrypto.so.3";
    // Versions 3.0.0 to 3.x: every 3.x keeps the calls used here.
    constexpr talvo_uint64 FIRST_VERSION = 0x30000000ULL;
    // The top hex digit is the major version: 3.0.2 reports 0x30000020 and is inside the range,
    // while 1.1.1 reports 0x1010100F and lies below it.
    constexpr talvo_uint64 LAST_VERSION = 0x3FFFFFFFULL;

    template <typename Function>
    void ResolveCryptoSymbol(const SharedLibrary& in_library, const char* in_name, Function& out_function)
    {
        // The pointer type comes from the member being filled, so that member's declaration must
        // match the C function; the cast checks nothing.
        out_function = reinterpret_cast<Function>(in_library.GetSymbol(in_name, true));
    }

    std::string QuotedLibraryName(const std::string& in_text)
    {
        std::string quoted = "\"";
        for (const char c : in_text)
        {
            // An inner quote is doubled, a"b becoming "a""b", so the end of the path stays visible
            // in the log.
            quoted += c;
            if ('"' == c)
            {
                quoted += c;
            }
        }
        return quoted + "\"";
    }
}

void OpenSslWrapper::ThrowSwapEncrypt(const std::string& in_what, const std::string& in_text)
{
    std::vector<LocalizableString> parameters;
    parameters.emplace_back(talvo_wstring(in_what));
    parameters.emplace_back(talvo_wstring(in_text));
    TALVO_THROW(SupportException(SupportError(QV_ERR_SWAP_ENCRYPT), parameters));
}

std::vector<talvo_wstring> OpenSslWrapper::GetCandidates(ILogger* in_log)
{
    const std::string configured = TalvoSettingReader::ReadSetting("OPENSSLWRAPPER_LIB_NAME");
    if (configured.empty())
    {
        return std::vector<talvo_wstring>{talvo_wstring(CRYPTO_LIBRARY_NAME)};
    }
    // A bare name would go through the loader's search path: only a file the administrator
    // named runs here.
    if ('/' != configured[0])
    {
        ThrowSwapEncrypt("OPENSSLWRAPPER_LIB_NAME", "The library must be named by an absolute path.");
    }
    TALVO_LOG_INFO(in_log, OPENSSL_LOG_NAMESPACE, OPENSSL_LOG_CLASS, "OpenSslWrapper", "OpenSSL library name was overriden to %s",
                   QuotedLibraryName(configured).c_str());
    return std::vector<talvo_wstring>{talvo_wstring(configured)};
}

bool OpenSslWrapper::LibPred::IsAcceptable(const SharedLibrary& in_library)
{
    const char* getterName = "OpenSSL_version_num";
    void* getter = in_library.GetSymbol(getterName, false);
    if (nullptr == getter)
    {
        // SSLeay is the getter's name in libraries before 1.1.0. Such a version fails the range
        // below, but asking for it lets the log give the number.
        getterName = "SSLeay";
        getter = in_library.GetSymbol(getterName, false);
    }
    if (nullptr == getter)
    {
        TALVO_LOG_WARNING(m_log, OPENSSL_LOG_NAMESPACE, "OpenSslWrapper::LibPred", "IsAcceptable",
                          "Couldn't resolve any OpenSSL version getter function, can't determine library version of %s.",
                          QuotedLibraryName(in_library.GetPath()).c_str());
        return false;
    }
    m_version = reinterpret_cast<unsigned long (*)()>(getter)();
    TALVO_LOG_TRACE(m_log, OPENSSL_LOG_NAMESPACE, "OpenSslWrapper::LibPred", "IsAcceptable", "%s -> %s() => 0x%lX",
                    in_library.GetPath().c_str(), getterName, static_cast<unsigned long>(m_version));
    if ((m_version < FIRST_VERSION) || (m_version > LAST_VERSION))
    {
        TALVO_LOG_WARNING(m_log, OPENSSL_LOG_NAMESPACE, "OpenSslWrapper::LibPred", "IsAcceptable",
                          "%s reports version 0x%lX; only libcrypto 3 is used.", QuotedLibraryName(in_library.GetPath()).c_str(),
                          static_cast<unsigned long>(m_version));
        return false;
    }
    return true;
}

// The base is initialised first and is given the predicate, so GetVersion is asked only after the
// library has been judged.
OpenSslWrapper::OpenSslWrapper(ILogger* in_log, LibPred& in_predicate)
    : SharedLibrary(GetCandidates(in_log), in_predicate, in_log),
      m_log(in_log),
      m_version(in_predicate.GetVersion()),
      m_osslLibCtx(nullptr)
{
    // The error functions must be resolved before the context is created, since GetErrorText uses
    // them to explain a failure there.
    ResolveCryptoSymbol(*this, "ERR_get_error", m_errGetError);
    ResolveCryptoSymbol(*this, "ERR_clear_error", m_errClearError);
    ResolveCryptoSymbol(*this, "ERR_error_string_n", m_errErrorStringN);
    ResolveCryptoSymbol(*this, "EVP_CIPHER_CTX_new", m_cipherCtxNew);
    ResolveCryptoSymbol(*this, "EVP_CIPHER_CTX_free", m_cipherCtxFree);
    ResolveCryptoSymbol(*this, "EVP_CIPHER_CTX_set_padding", m_cipherCtxSetPadding);
    ResolveCryptoSymbol(*this, "EVP_EncryptInit_ex", m_encryptInit);
    ResolveCryptoSymbol(*this, "EVP_EncryptUpdate", m_encryptUpdate);
    ResolveCryptoSymbol(*this, "EVP_EncryptFinal_ex", m_encryptFinal);
    ResolveCryptoSymbol(*this, "EVP_DecryptInit_ex", m_decryptInit);
    ResolveCryptoSymbol(*this, "EVP_DecryptUpdate", m_decryptUpdate);
    ResolveCryptoSymbol(*this, "EVP_DecryptFinal_ex", m_decryptFinal);
    ResolveCryptoSymbol(*this, "EVP_aes_128_cbc", m_aes128Cbc);
    ResolveCryptoSymbol(*this, "EVP_aes_256_cbc", m_aes256Cbc);
    ResolveCryptoSymbol(*this, "RAND_bytes", m_randBytes);
    ResolveCryptoSymbol(*this, "OPENSSL_cleanse", m_cleanse);
    ResolveCryptoSymbol(*this, "OSSL_LIB_CTX_new", m_libCtxNew);
    ResolveCryptoSymbol(*this, "OSSL_LIB_CTX_free", m_libCtxFree);
    ResolveCryptoSymbol(*this, "EVP_CIPHER_fetch", m_cipherFetch);
    ResolveCryptoSymbol(*this, "EVP_CIPHER_free", m_cipherFree);

    m_errClearError();
    // A context of its own keeps the configuration and FIPS settings below away from the default
    // context that other libcrypto users in the process share.
    m_osslLibCtx = m_libCtxNew();
    if (nullptr == m_osslLibCtx)
    {
        const std::string text = GetErrorText();
        TALVO_LOG_ERROR(m_log, OPENSSL_LOG_NAMESPACE, OPENSSL_LOG_CLASS, "OpenSslWrapper", "OpenSSL related error: '%s' - reason: '%s'",
                        "Unable initialize OpenSSL", text.c_str());
        ThrowSwapEncrypt("OSSL_LIB_CTX_new()", text);
    }
    try
    {
        // The context reads the system's configuration; its result does not matter here.
        auto loadConfig = reinterpret_cast<int (*)(void*, const char*)>(GetSymbol("OSSL_LIB_CTX_load_config", false));
        if (nullptr != loadConfig)
        {
            // A null file name selects OpenSSL's default configuration file.
            loadConfig(m_osslLibCtx, nullptr);
        }
        if (TalvoSettingReader::GetEnableFIPS())
        {
            auto enableFips = reinterpret_cast<int (*)(void*, int)>(GetSymbol("EVP_default_properties_enable_fips", true));
            m_errClearError();
            // Comes after the configuration, which may be what activates the FIPS provider, and
            // before any cipher is fetched. From then on, fetches from this context ask for FIPS
            // implementations by default.
            if (0 == enableFips(m_osslLibCtx, 1))
            {
                const std::string text = GetErrorText();
                TALVO_LOG_ERROR(m_log, OPENSSL_LOG_NAMESPACE, OPENSSL_LOG_CLASS, "OpenSslWrapper", "OpenSSL related error: '%s' - reason: '%s'",
                                "Unable to enable FIPS", text.c_str());
                ThrowSwapEncrypt("EVP_default_properties_enable_fips()", text);
            }
        }
    }
    catch (...)
    {
        // The destructor does not run for a half-built object, so the context is freed here; the
        // finished base class is still destroyed as the exception leaves.
        m_libCtxFree(m_osslLibCtx);
        throw;
    }
    // Reached only when the steps above worked. GetInstance adds a separate reference for the
    // caller, so the caller's Release does not give this one back.
    Retain();
}

OpenSslWrapper::~OpenSslWrapper()
{
    // The base class that loaded the library is destroyed after this body, so the function pointer
    // can still be called.
    if (nullptr != m_osslLibCtx)
    {
        m_libCtxFree(m_osslLibCtx);
    }
}

OpenSslWrapper* OpenSslWrapper::GetInstance(ILogger* in_log)
{
    class WrapperFactory : public OpenSslWrapperFactory
    {
    public:
        explicit WrapperFactory(ILogger* in_log) : m_log(in_log) {}

        OpenSslWrapper* Create() override
        {
            LibPred predicate(m_log);
            return new OpenSslWrapper(m_log, predicate);
        }

    private:
        ILogger* m_log;
    };
    WrapperFactory factory(in_log);
    OpenSslWrapper* const wrapper = Platform::GetOrCreateOpenSSLWrapper(factory);
    // A caller has to match this with one Release, as the cipher's destructor does.
    wrapper->Retain();
    return wrapper;
}

std::string OpenSslWrapper::GetErrorText()
{
    // Takes the oldest entry off the queue, so a second call would not see it again. Code that
    // both logs and throws therefore keeps the text.
    const unsigned long code = m_errGetError();
    if (0 == code)
    {
        return std::string();
    }
    char text[256] = {};
    m_errErrorStringN(code, text, sizeof(text));
    return std::string(text);
}

void OpenSslWrapper::ThrowLibraryError(const char* in_what)
{
    ThrowSwapEncrypt(in_what, GetErrorText());
}

void* OpenSslWrapper::EVP_aes_256_cbc()
{
    m_errClearError();
    // Fetching from m_osslLibCtx is what applies its configuration and FIPS choice. Each call
    // returns a new reference that has to go to EVP_CIPHER_free, as CipherContext does.
    void* const cipher = m_cipherFetch(m_osslLibCtx, "aes-256-cbc", nullptr);
    if (nullptr == cipher)
    {
        const std::string text = GetErrorText();
        TALVO_LOG_ERROR(m_log, OPENSSL_LOG_NAMESPACE, OPENSSL_LOG_CLASS, "EVP_aes_256_cbc", "OpenSSL related error: '%s' - reason: '%s'",
                        "Unable to get cipher", text.c_str());
        ThrowSwapEncrypt("m_cipherFetch(m_osslLibCtx, \"aes-256-cbc\", NULL)", text);
    }
    return cipher;
}

void OpenSslWrapper::EVP_CIPHER_free(void* in_cipher)
{
    if (nullptr != in_cipher)
    {
        m_cipherFree(in_cipher);
    }
}

void OpenSslWrapperDeleter::Free(OpenSslWrapper* in_wrapper)
{
    if (nullptr != in_wrapper)
    {
        // Gives back one reference instead of deleting, as other holders may still use the
        // wrapper.
        in_wrapper->Release();
    }
}
}
}
