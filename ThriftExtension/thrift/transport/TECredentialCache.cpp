/*
 * Keeps one credential per cache object, enciphered, in a file store that the whole process
 * shares. A store is built once under its lock: the path is resolved, the file's owner and type
 * are checked, the salt beside it is read or made, and only then is the file cache created.
 * UseStore then wraps that store in an enciphering layer, through which GetValue, SetValue and
 * RemoveValue work on m_entryKey. Without a store or salt the cache finds and keeps nothing, and
 * those three calls return false instead of throwing, so a caller can carry on without a cached
 * credential.
 */
#include "ThriftExtension/thrift/transport/TECredentialCache.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/GeneralUtils/DSStringCache.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSToUTF8;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TECredentialCache";
    const talvo_uint32 DEFAULT_RETRIES = 20;
    // The salt file holds this many bytes as twice as many hex digits, so 8 bytes make 16
    // characters. ReadSalt wants that full length and SetSalt refuses other sizes, so a larger
    // value here would make existing salt files unreadable.
    const size_t SALT_BYTES = 8;
    const char* const SALT_SUFFIX = ".salt";
    /// Slows a guess of the pass phrase, or of what a key hashes, from a key found in the file.
    const int KEY_ITERATIONS = 10000;

    // Both property sets are filled here and differ only in the mode. The pass phrase is stored as
    // a raw pointer into in_passPhrase, so that string must stay alive and unmodified as long as
    // the properties are in use; a temporary would leave a dangling pointer. The salt is set
    // later, by SetSalt.
    void FillProperties(DriverSupport::DSEncryptionProperties& io_properties, const std::string& in_passPhrase,
                        talvo_int32 in_mode)
    {
        io_properties.m_firstText = "";
        io_properties.m_secondText = "_";
        io_properties.m_marker = "_";
        io_properties.m_passPhrase = reinterpret_cast<const unsigned char*>(in_passPhrase.data());
        io_properties.m_passPhraseLength = static_cast<talvo_int16>(in_passPhrase.size());
        io_properties.m_markerMode = in_mode;
        // Nothing is enciphered without the file's salt.
        io_properties.m_isSaltRequired = true;
    }

    /// A file this user owns, reached without a symbolic link: the cache may lie in a shared
    /// folder such as /tmp, where another user could plant either.
    bool IsTrustedFile(const struct stat& in_info)
    {
        // The information must come from lstat or from fstat on an open descriptor. With lstat a
        // symbolic link describes itself and fails S_ISREG, whereas stat would describe the link's
        // target and let it pass. The owner is compared with the effective user, which is the one
        // that new files belong to.
        return S_ISREG(in_info.st_mode) && (geteuid() == in_info.st_uid);
    }

    // Checks and reads through one descriptor, so the file examined is the file read even if the
    // path is replaced meanwhile. out_salt changes only on success; a short file, a foreign owner
    // or text that is not hex gives false.
    bool ReadSalt(const std::string& in_path, std::string& out_salt)
    {
        // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
        // O_CLOEXEC keeps the descriptor out of programs the process starts.
        const int descriptor = ::open(in_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0)
        {
            return false;
        }
        struct stat info;
        // Zero-filled and one longer than what is read, so the digits are always terminated for
        // sscanf.
        char text[SALT_BYTES * 2 + 1] = {};
        // One that others may read is made owner-only again, as a new one is.
        const bool isRead = (0 == ::fstat(descriptor, &info)) && IsTrustedFile(info) &&
            ((0 == (info.st_mode & 077)) || (0 == ::fchmod(descriptor, 0600))) &&
            (static_cast<ssize_t>(SALT_BYTES * 2) == ::read(descriptor, text, SALT_BYTES * 2));
        ::close(descriptor);
        if (!isRead)
        {
            return false;
        }
        std::string salt;
        for (size_t i = 0; i < SALT_BYTES; ++i)
        {
            unsigned int byte = 0;
            // Takes two digits at a time: for text beginning "0a1f", i = 0 reads "0a" as 10 and i
            // = 1 reads "1f" as 31.
            if (1 != std::sscanf(text + 2 * i, "%2x", &byte))
            {
                return false;
            }
            salt += static_cast<char>(byte);
        }
        out_salt.swap(salt);
        return true;
    }
}

TECredentialCache::TECredentialCache(ILogger& in_logger, const TESettings& in_settings) :
    m_logger(in_logger), m_settings(in_settings)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "TECredentialCache");
    // The two sets share the pass phrase in the settings object, which is why that object has to
    // outlive the cache. Mode 0 goes with keys and mode 1 with values.
    FillProperties(m_keyEncryptionProperties, m_settings.m_password, 0);
    FillProperties(m_valueEncryptionProperties, m_settings.m_password, 1);
}

TECredentialCache::~TECredentialCache()
{
}

// Works in two steps: PBKDF2 stretches the pass phrase and salt into a 32-byte key, then HMAC runs
// over the text with that key. A change of pass phrase or salt therefore gives another result for
// the same text, and entries stored under the old one are no longer found. Callers must treat an
// empty result as failure and not as a key.
std::string TECredentialCache::KeyedHash(const std::string& in_text, const std::string& in_passPhrase,
                                         const std::string& in_salt)
{
    unsigned char key[32];
    if (1 != PKCS5_PBKDF2_HMAC(in_passPhrase.data(), static_cast<int>(in_passPhrase.size()),
                               reinterpret_cast<const unsigned char*>(in_salt.data()), static_cast<int>(in_salt.size()),
                               KEY_ITERATIONS, EVP_sha256(), sizeof(key), key))
    {
        return std::string();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool isHashed = nullptr != HMAC(EVP_sha256(), key, sizeof(key),
                                          reinterpret_cast<const unsigned char*>(in_text.data()), in_text.size(),
                                          digest, &length);
    // Wiped before the result is examined, so both outcomes of the HMAC leave no key on the stack.
    // OPENSSL_cleanse is used because a compiler may drop a plain memset of a buffer that is not
    // read again.
    OPENSSL_cleanse(key, sizeof(key));
    if (!isHashed)
    {
        return std::string();
    }
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
    {
        // High half first, then low half: 0xA7 becomes "a7". The 32 bytes of a SHA-256 digest give
        // 64 characters.
        hex += "0123456789abcdef"[digest[i] >> 4];
        hex += "0123456789abcdef"[digest[i] & 0x0F];
    }
    return hex;
}

void TECredentialCache::SetSalt(const std::string& in_salt)
{
    // A salt of the wrong size becomes null, and as the properties require a salt, nothing is
    // enciphered with it. Otherwise only the address is kept, so in_salt must not be a temporary
    // nor change while the cache is in use; the salt held in the driver-wide store meets this.
    const unsigned char* salt =
        (SALT_BYTES == in_salt.size()) ? reinterpret_cast<const unsigned char*>(in_salt.data()) : nullptr;
    m_keyEncryptionProperties.m_salt = salt;
    m_valueEncryptionProperties.m_salt = salt;
}

void TECredentialCache::UseStore(DriverSupport::DSStringCache* in_store, const std::string& in_salt)
{
    // Leaves m_cache null, which is what GetValue, SetValue and RemoveValue test before they do
    // anything.
    if (nullptr == in_store)
    {
        return;
    }
    // The salt has to be in the properties before the enciphering layer is built from them. That
    // layer belongs to this object, while the store beneath it is shared and must not be deleted
    // with it.
    SetSalt(in_salt);
    m_cache.Attach(new DriverSupport::DSEncryptedStringCache(m_valueEncryptionProperties, *in_store, m_logger, false,
                                                             true, false));
}

TECredentialCache::DriverWideStore& TECredentialCache::GetOrCreateDriverWideStore(
    DriverWideStore& io_store, const std::function<void(DriverWideStore&)>& in_create)
{
    CriticalSectionLock lock(io_store.m_lock);
    if (!io_store.m_isCreated)
    {
        // Set before the call, so creation is tried once per store. If it gives no cache, or
        // throws, later callers receive the same store with a null m_store and go on without a
        // cache, instead of repeating the file checks for each connection.
        io_store.m_isCreated = true;
        in_create(io_store);
    }
    return io_store;
}

void TECredentialCache::CreateDriverWideFileStore(ILogger& in_logger, const std::string& in_name,
                                                  const talvo_wstring& in_configKey, DriverWideStore& io_store)
{
    const std::string user = GetCurrentUserNameUTF8();
    // The user name is part of the file name, so users who share a swap-file directory get
    // separate files. For the name "X" and the user "ann" the log prefix is "X_ann_" and the file
    // name "_X_ann".
    CreateDriverWideCredentialFileCache(in_logger, in_name + "_" + user + "_", "_" + in_name + "_" + user, in_configKey,
                                        io_store.m_store, io_store.m_logger, io_store.m_salt);
}

std::string TECredentialCache::GetCurrentUserNameUTF8()
{
    return DSToUTF8(Platform::GetCurrentUserName());
}

bool TECredentialCache::GetValue(std::string& out_value, talvo_uint64& out_expiry)
{
    const char* const function = "GetValue";
    if (m_cache.IsNull())
    {
        return false;
    }
    try
    {
        // Read into a local first, so that out_value stays as it was unless the whole value passes
        // the check below.
        std::string value;
        if (!m_cache->GetValue(m_entryKey, value, out_expiry))
        {
            return false;
        }
        for (const char c : value)
        {
            // Accepts 0x20 to 0x7E. A byte such as 0xC3 is refused whether char is signed or not:
            // as a signed char it is negative and below 0x20, as an unsigned one it is 195 and
            // above 0x7E. Line breaks are refused too, which matters for text that goes into a
            // header.
            if ((c < 0x20) || (0x7E < c))
            {
                TALVO_LOG_DEBUG(&m_logger, LOG_NAMESPACE, LOG_CLASS, function,
                                "The cached value%s does not decipher to printable text; it counts as not found.",
                                m_isLogKey ? (" with key " + m_entryKey).c_str() : "");
                return false;
            }
        }
        out_value.swap(value);
        return true;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "An error had occurred while attempting to get the value from the cache%s. Error detail: %s",
                        m_isLogKey ? (" with key " + m_entryKey).c_str() : "",
                        DSToUTF8(DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
    catch (...)
    {
        // A failed read counts as a miss, so a damaged or locked cache does not fail the
        // connection.
        TALVO_LOG_TRACE(&m_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "An unknown error had occurred while attempting to get the value from the cache.");
    }
    return false;
}

// Returns the store's own answer, which may be a refusal without any exception. The log lines give
// the key and expiry but leave out the value, which is a credential.
bool TECredentialCache::SetValue(const std::string& in_value, talvo_uint64 in_expiry)
{
    const char* const function = "SetValue";
    if (m_cache.IsNull())
    {
        return false;
    }
    try
    {
        return m_cache->SetValue(m_entryKey, in_value, in_expiry);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "An error had occurred while attempting to set a value with key %s and expiry %lli to the "
                        "cache. Error detail: %s",
                        m_entryKey.c_str(), static_cast<long long>(in_expiry),
                        DSToUTF8(DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "An unknown error had occurred while attempting to set a value with key %s and expiry %lli to "
                        "the cache.",
                        m_entryKey.c_str(), static_cast<long long>(in_expiry));
    }
    return false;
}

bool TECredentialCache::RemoveValue(const std::string& in_value)
{
    if (m_cache.IsNull() || in_value.empty())
    {
        return false;
    }
    try
    {
        // The value goes along with the key because the store is shared: another connection may
        // have replaced the refused credential with a fresh one, and removing by key alone would
        // discard that too.
        return m_cache->RemoveValue(m_entryKey, in_value);
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "RemoveValue",
                        "An error had occurred while attempting to remove the value from the cache%s.",
                        m_isLogKey ? (" with key " + m_entryKey).c_str() : "");
    }
    return false;
}

std::string TECredentialCache::GetCredentialFilePath(ILogger& in_logger, const std::string& in_fileName,
                                                     const talvo_wstring& in_configKey)
{
    const CaseInsensitiveBehaviour behaviour = DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver();
    const talvo_wstring configured = DriverSupport::DSProductHelper::GetDriverConfiguration(in_configKey, behaviour);
    // A setting that is absent arrives as an empty string, which selects the default path without
    // a log line about an invalid one.
    return ResolveCredentialFilePath(configured.IsNull() ? std::string() : DSToUTF8(configured), in_logger,
                                     in_fileName, in_configKey);
}

std::string TECredentialCache::ResolveCredentialFilePath(const std::string& in_configured, ILogger& in_logger,
                                                         const std::string& in_fileName,
                                                         const talvo_wstring& in_configKey)
{
    std::string path = in_configured;
    if (!path.empty() && !DriverSupport::DSDirectoryUtils::IsValidPath(path))
    {
        TALVO_LOG_INFO(&in_logger, LOG_NAMESPACE, LOG_CLASS, "CreateDriverWideCredentialFileCache",
                       "The directory path passed in via the %s configuration is not valid. It will not be used.",
                       DSToUTF8(in_configKey).c_str());
        path.clear();
    }
    if (path.empty())
    {
        std::string driverName = DSToUTF8(DriverSupport::DSProductHelper::GetDriverName());
        // Spaces are taken out of the driver name only. With a swap-file directory of "/tmp/", a
        // driver called "My Driver" and the file name "_X_ann", the path is "/tmp/MyDriver_X_ann".
        // No separator is added between the parts.
        driverName.erase(std::remove(driverName.begin(), driverName.end(), ' '), driverName.end());
        path = TalvoSettingReader::GetSwapFilePath() + driverName + in_fileName;
    }
    return path;
}

// Tries to read first and creates only when nothing exists at the path. An unusable salt file is
// never replaced, because values enciphered with the old salt could not be deciphered with a new
// one.
bool TECredentialCache::LoadOrCreateSalt(const std::string& in_cachePath, std::string& out_salt, ILogger& in_logger)
{
    const char* const function = "LoadOrCreateSalt";
    const std::string path = in_cachePath + SALT_SUFFIX;
    if (ReadSalt(path, out_salt))
    {
        return true;
    }
    struct stat info;
    // lstat also succeeds for a symbolic link whose target is missing, so such a link counts as
    // existing and is refused here.
    if (0 == ::lstat(path.c_str(), &info))
    {
        TALVO_LOG_ERROR(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "The salt file %s is not a readable regular file of this user; the credential cache is not "
                        "used.",
                        path.c_str());
        return false;
    }
    // Written whole into a file of its own, then linked into place: a process that finds the
    // salt file finds it complete, and of two processes making it at once one link wins.
    unsigned char bytes[SALT_BYTES];
    if (1 != RAND_bytes(bytes, sizeof(bytes)))
    {
        TALVO_LOG_ERROR(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "No random bytes for the salt of %s.",
                        path.c_str());
        return false;
    }
    char text[SALT_BYTES * 2 + 1];
    for (size_t i = 0; i < SALT_BYTES; ++i)
    {
        // The size 3 covers two digits and the terminator, which the next pair overwrites. Byte 10
        // is written as "0a"; without the leading zero the pairs would shift and ReadSalt would
        // read a different salt.
        std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    }
    unsigned char suffix[8];
    RAND_bytes(suffix, sizeof(suffix));
    std::string temporary = path + ".";
    for (const unsigned char c : suffix)
    {
        temporary += "0123456789abcdef"[c & 0x0F];
    }
    // O_EXCL refuses a name that already exists, so the file written is one this call made, and
    // mode 0600 keeps it to its owner from the start.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        TALVO_LOG_ERROR(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Cannot create the salt file %s: %s",
                        path.c_str(), std::strerror(errno));
        return false;
    }
    const bool isWritten = (static_cast<ssize_t>(SALT_BYTES * 2) == ::write(descriptor, text, SALT_BYTES * 2)) &&
        (0 == ::fsync(descriptor));
    ::close(descriptor);
    // link fails when the target exists, where rename would replace it and invalidate a salt that
    // another process may already be using. Removing the temporary name afterwards leaves the
    // linked file intact.
    const bool isLinked = isWritten && (0 == ::link(temporary.c_str(), path.c_str()));
    ::unlink(temporary.c_str());
    // Only a failed write ends here. A complete file that could not be linked usually means
    // another process was first, so the read below decides.
    if (!isLinked && !isWritten)
    {
        TALVO_LOG_ERROR(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Cannot write the salt file %s.", path.c_str());
        return false;
    }
    // Ours, or the one another process linked first.
    if (!ReadSalt(path, out_salt))
    {
        TALVO_LOG_ERROR(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "The salt file %s is not a readable regular file of this user; the credential cache is not "
                        "used.",
                        path.c_str());
        return false;
    }
    return true;
}

talvo_uint32 TECredentialCache::GetCredentialFileCacheMaxRetries(ILogger& in_logger)
{
    const char* const function = "CreateDriverWideCredentialFileCache";
    talvo_uint32 retries = DEFAULT_RETRIES;
    const talvo_wstring retriesKey(L"CredentialFileCacheMaxRetries");
    const talvo_wstring configured = DriverSupport::DSProductHelper::GetDriverConfiguration(
        retriesKey, DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
    // The default stays in force when the setting is absent, and a value that cannot be converted
    // is logged and replaced by it, so a mistyped setting does not stop the connection.
    if (!configured.IsNull())
    {
        try
        {
            retries = NumberConverter::ConvertWStringToUInt32(configured, true);
        }
        catch (const ErrorException& e)
        {
            TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                            "An error occurred while attempting to convert the value of the configuration %s into "
                            "talvo_uint32. Error detail: %s",
                            "CredentialFileCacheMaxRetries",
                            DSToUTF8(DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
            retries = DEFAULT_RETRIES;
        }
        catch (...)
        {
            TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                            "An unknown error occurred while attempting to convert the value of the configuration %s "
                            "into talvo_uint32.",
                            "CredentialFileCacheMaxRetries");
            retries = DEFAULT_RETRIES;
        }
    }
    return retries;
}

void TECredentialCache::CreateDriverWideCredentialFileCache(ILogger& in_logger, const std::string& in_logNamePrefix,
                                                            const std::string& in_fileName,
                                                            const talvo_wstring& in_configKey,
                                                            AutoPtr<DriverSupport::DSStringCache>& io_cache,
                                                            AutoPtr<ILogger>& io_logger, std::string& io_salt)
{
    const char* const function = "CreateDriverWideCredentialFileCache";
    // The logger is made first because the file cache is given a reference to it; io_logger must
    // therefore live as long as io_cache.
    io_logger.Attach(DriverSupport::DSLoggerFactory::CreateLogger(
        DriverSupport::DSFromUTF8(in_logNamePrefix) + DriverSupport::DSProductHelper::GetStandardizedDriverLogFileName()));
    ILogger& cacheLogger = *io_logger;
    // Both outputs are emptied up front, so each early return below leaves no cache and no salt,
    // never one without the other.
    io_cache.Attach(nullptr);
    io_salt.clear();

    const std::string path = GetCredentialFilePath(in_logger, in_fileName, in_configKey);

    const talvo_uint32 retries = GetCredentialFileCacheMaxRetries(in_logger);

    struct stat info;
    // A path with nothing there passes, since lstat fails and the check is skipped: on first use
    // the cache file does not exist yet.
    if ((0 == ::lstat(path.c_str(), &info)) && !IsTrustedFile(info))
    {
        TALVO_LOG_ERROR(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "The credential cache file %s is not a regular file of this user; it is not used.", path.c_str());
        return;
    }
    std::string salt;
    if (!LoadOrCreateSalt(path, salt, in_logger))
    {
        return;
    }
    io_cache.Attach(new DriverSupport::DSStringFileCache(DriverSupport::DSFromUTF8(path), cacheLogger, true, true,
                                                         false, retries, ','));
    // Handed over last, so io_salt stays empty if building the file cache throws.
    io_salt.swap(salt);
}
}
}
