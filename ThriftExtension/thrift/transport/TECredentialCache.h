#pragma once
// Base of the caches in which the browser sign-in flows keep tokens and cookies: one entry of
// the connection, enciphered with the connection's pass phrase and the cache file's own salt,
// in a file that every connection of the process shares.

#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <functional>
#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    class DSStringCache;
}

namespace ThriftExtension
{
    class TESettings;

    class TECredentialCache
    {
    public:
        /// in_settings (its PWD is the pass phrase) and in_logger outlive the cache.
        TECredentialCache(Support::ILogger& in_logger, const TESettings& in_settings);

        virtual ~TECredentialCache();

        /// The value and expiry stored under the entry key; false when there is none, the cache
        /// cannot be read, or the value is not printable ASCII (what another pass phrase
        /// deciphers: it would go into a header). Never throws.
        virtual bool GetValue(std::string& out_value, talvo_uint64& out_expiry);

        /// Stores the value under the entry key; false when it was not stored. Never throws.
        bool SetValue(const std::string& in_value, talvo_uint64 in_expiry);

        /// Drops the entry while it still holds in_value, a credential the server refused, so that
        /// the next SetValue is accepted whatever its expiry. Never throws.
        bool RemoveValue(const std::string& in_value);

        /// Builds the process-wide file cache into io_cache, its logger into io_logger and the
        /// file's salt into io_salt (empty, with no cache, when the file or its salt cannot be
        /// trusted). The file is the configuration value of in_configKey when that is a valid
        /// path, else in_fileName in the swap-file directory after the driver name.
        static void CreateDriverWideCredentialFileCache(
            Support::ILogger& in_logger,
            const std::string& in_logNamePrefix,
            const std::string& in_fileName,
            const Support::talvo_wstring& in_configKey,
            Support::AutoPtr<DriverSupport::DSStringCache>& io_cache,
            Support::AutoPtr<Support::ILogger>& io_logger,
            std::string& io_salt);

        /// The path CreateDriverWideCredentialFileCache uses.
        static std::string GetCredentialFilePath(Support::ILogger& in_logger, const std::string& in_fileName,
                                                 const Support::talvo_wstring& in_configKey);

        /// in_configured when it is an absolute path without a parent-directory step, else (with a
        /// DEBUG line naming in_configKey when it was given) the default path.
        static std::string ResolveCredentialFilePath(const std::string& in_configured, Support::ILogger& in_logger,
                                                     const std::string& in_fileName,
                                                     const Support::talvo_wstring& in_configKey);

        /// The driver-wide "CredentialFileCacheMaxRetries", 20 when absent or not a number.
        static talvo_uint32 GetCredentialFileCacheMaxRetries(Support::ILogger& in_logger);

        /// The salt kept beside in_cachePath in "<path>.salt", made once with 8 random bytes,
        /// owner-only. False when the salt file is not a regular file of this user or cannot be
        /// read or made.
        static bool LoadOrCreateSalt(const std::string& in_cachePath, std::string& out_salt, Support::ILogger& in_logger);

    protected:
        /// The store of one kind of entry that the whole process shares, made by the first cache of
        /// that kind under m_lock and never destroyed: caches of other threads may still use it
        /// while the process exits.
        struct DriverWideStore
        {
            Support::CriticalSection m_lock;
            Support::AutoPtr<DriverSupport::DSStringCache> m_store;
            Support::AutoPtr<Support::ILogger> m_logger;
            std::string m_salt;
            bool m_isCreated = false;
        };

        /// io_store, filled by in_create under its lock the first time a cache of its kind asks;
        /// the lock is released before the caller goes on.
        static DriverWideStore& GetOrCreateDriverWideStore(DriverWideStore& io_store,
                                                           const std::function<void(DriverWideStore&)>& in_create);

        /// Fills io_store with the file store of the user: its log name begins with in_name, "_",
        /// the user and "_"; its file is "_", in_name, "_" and the user, unless in_configKey gives
        /// a valid path.
        static void CreateDriverWideFileStore(Support::ILogger& in_logger, const std::string& in_name,
                                              const Support::talvo_wstring& in_configKey, DriverWideStore& io_store);

        /// HMAC-SHA-256 of in_text, in hex, under a key derived from the pass phrase and the salt:
        /// the same every time, so an entry keyed by it is found again, and it gives back none of
        /// the text. Empty when OpenSSL fails.
        static std::string KeyedHash(const std::string& in_text, const std::string& in_passPhrase,
                                     const std::string& in_salt);

        /// Points both property sets at in_salt (8 bytes, kept by the caller with the file cache).
        void SetSalt(const std::string& in_salt);

        /// Reads and writes through in_store (process-wide, not owned; null: no cache), the values
        /// enciphered with in_salt; log lines show keys and redact values.
        void UseStore(DriverSupport::DSStringCache* in_store, const std::string& in_salt);

        /// The operating-system user of the process, in UTF-8.
        static std::string GetCurrentUserNameUTF8();

        std::string m_entryKey;
        Support::AutoPtr<DriverSupport::DSStringCache> m_cache;
        DriverSupport::DSEncryptionProperties m_keyEncryptionProperties;
        DriverSupport::DSEncryptionProperties m_valueEncryptionProperties;
        Support::ILogger& m_logger;
        const TESettings& m_settings;
        /// Read failures name the entry key in the log.
        bool m_isLogKey = false;
    };
}
}
