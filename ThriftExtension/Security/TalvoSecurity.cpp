/*
 * Runs Kerberos sign-on through GSS-API for both ends of a connection. One process-wide object
 * owns the library wrapper and makes factories; a factory makes local credentials, which acquire
 * handles on demand and start initiator contexts that trade tokens with a peer. The same factory
 * plays the acceptor: it feeds peer tokens to a pending context and, once that completes, wraps it
 * as credentials that can tell the peer's name. Factories, credentials and contexts borrow the
 * wrapper, and a context also borrows its credential handle, so the order in which they are
 * destroyed matters.
 */
#include "ThriftExtension/Security/TalvoSecurity.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Security/GSSAPIWrapper.h"

#include <atomic>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Support";

    // Written under the driver's start-up lock, read by connection allocation.
    std::atomic<TalvoSecurity*> s_instance(nullptr);

    [[noreturn]] void ThrowSecurityError(SupportErrorType in_error, const talvo_wstring& in_text)
    {
        TALVO_THROW(SupportException(SupportError(in_error), { LocalizableString(in_text) }));
    }

    // The line is a parameter because __LINE__ has to expand in the refusing method to point at
    // it; __FILE__ can expand here since the callers share this source file.
    [[noreturn]] void ThrowInvalidOperation(const char* in_operation, int in_line)
    {
        TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR),
                                              { LocalizableString(talvo_wstring(in_operation)),
                                                LocalizableString(talvo_wstring(__FILE__)),
                                                LocalizableString(talvo_wstring(std::to_string(in_line).c_str())) }));
    }

    // GSS_ERROR keeps just the calling and routine error bits. GSS_S_CONTINUE_NEEDED is 1, for
    // instance, and GSS_ERROR(1) is 0, so a handshake that needs another round is no failure here;
    // a caller that cares tests that bit itself, as GetAuthenticatedCredentials does.
    bool IsFailure(OM_uint32 in_major)
    {
        return GSS_ERROR(in_major);
    }

    /// Imports a principal or service name in the application's narrow encoding, no name type.
    OM_uint32 ImportName(GSSAPIWrapper& in_wrapper, const talvo_wstring& in_name, gss_name_t* out_name,
                         OM_uint32* out_minor)
    {
        std::string bytes = in_name.GetAsAnsiString(talvo_wstring::s_appCharEncoding);
        // The descriptor only points into bytes, which therefore has to live until the import
        // returns. For an empty name bytes[0] is the terminator, so the pointer stays valid with a
        // length of 0.
        gss_buffer_desc buffer;
        buffer.length = bytes.size();
        buffer.value = &bytes[0];
        return in_wrapper.gss_import_name(out_minor, &buffer, GSS_C_NO_OID, out_name);
    }

    /// The display text of a name, read as ISO-8859-1; false when the library refused.
    bool DisplayName(GSSAPIWrapper& in_wrapper, gss_name_t in_name, talvo_wstring& out_text, OM_uint32* out_major,
                     OM_uint32* out_minor)
    {
        gss_buffer_desc buffer = GSS_C_EMPTY_BUFFER;
        *out_major = in_wrapper.gss_display_name(out_minor, in_name, &buffer, nullptr);
        if (IsFailure(*out_major))
        {
            return false;
        }
        out_text = talvo_wstring(buffer.value, static_cast<talvo_int32>(buffer.length), ENC_ISO_8859_1);
        OM_uint32 minor = 0;
        in_wrapper.gss_release_buffer(&minor, &buffer);
        return true;
    }

    // Makes the key of m_handles, so that principals differing only in case share one handle:
    // user@realm and USER@REALM both give USER@REALM. Storing and lookup must both go through it.
    std::string CaseFoldedKey(const talvo_wstring& in_name)
    {
        talvo_wstring upper(in_name);
        upper.ToUpper();
        return upper.GetAsAnsiString(ENC_UTF8);
    }
}

// ---- Local credentials ----

TalvoLocalCredentials::TalvoLocalCredentials(ILogger* in_log, GSSAPIWrapper& in_wrapper, gss_cred_usage_t in_usage) :
    TalvoCredentials(in_log, in_wrapper),
    m_usage(in_usage),
    m_defaultHandle(GSS_C_NO_CREDENTIAL)
{
}

// Only the map's entries are released. m_defaultHandle is at most a second reference to one of
// them, so releasing it as well would free the same handle twice.
TalvoLocalCredentials::~TalvoLocalCredentials()
{
    for (auto& entry : m_handles)
    {
        OM_uint32 minor = 0;
        m_wrapper.gss_release_cred(&minor, &entry.second);
    }
}

// Gets a new handle from GSS-API and records it in m_handles, which owns it from then on. A null
// principal leaves the name at GSS_C_NO_NAME, which asks for the default credential; its principal
// is then looked up so that it can be stored by key too. Both GetCredentialHandle overloads come
// here only when they have no handle to return.
gss_cred_id_t TalvoLocalCredentials::Acquire(const talvo_wstring* in_principal)
{
    const char* const function = "Acquire";
    OM_uint32 minor = 0;
    OM_uint32 major = 0;
    gss_name_t name = GSS_C_NO_NAME;
    if (nullptr != in_principal)
    {
        major = ImportName(m_wrapper, *in_principal, &name, &minor);
        if (IsFailure(major))
        {
            const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
            TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoLocalCredentials", function, "Failed to import name: %s",
                            in_principal->GetAsAnsiString(ENC_UTF8).c_str());
            ThrowSecurityError(QV_ERR_IS_ACQUIRE_CRED_FAILED, text);
        }
    }
    gss_cred_id_t handle = GSS_C_NO_CREDENTIAL;
    major = m_wrapper.gss_acquire_cred(&minor, name, GSS_C_INDEFINITE, GSS_C_NO_OID_SET, m_usage, &handle, nullptr,
                                       nullptr);
    if (GSS_C_NO_NAME != name)
    {
        // The name is released whether or not the acquisition worked. The separate minor code
        // preserves the one that GetErrorMessage needs below.
        OM_uint32 ignored = 0;
        m_wrapper.gss_release_name(&ignored, &name);
    }
    if (IsFailure(major))
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoLocalCredentials", function, "Failed to acquire credentials: %s",
                        text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_IS_ACQUIRE_CRED_FAILED, text);
    }
    TALVO_LOG_INFO(m_log, LOG_NAMESPACE, "TalvoLocalCredentials", function, "%s",
                   "Successfully acquired credentials for current user.");
    if (nullptr != in_principal)
    {
        // Stored only after success, so a failed principal leaves no entry and the next request
        // tries again. No live handle is overwritten, since the caller has just missed this key.
        m_handles[CaseFoldedKey(*in_principal)] = handle;
        return handle;
    }
    std::string key;
    try
    {
        key = CaseFoldedKey(GetName(handle));
    }
    catch (...)
    {
        // Nothing owns the handle yet: it is not in m_handles, so the destructor would miss it.
        // m_defaultHandle is still unset, and the next default request starts over.
        OM_uint32 ignored = 0;
        m_wrapper.gss_release_cred(&ignored, &handle);
        throw;
    }
    const auto found = m_handles.find(key);
    if (m_handles.end() != found)
    {
        // The same principal was acquired by name already: keep one handle for it.
        OM_uint32 ignored = 0;
        m_wrapper.gss_release_cred(&ignored, &handle);
        m_defaultHandle = found->second;
        return m_defaultHandle;
    }
    m_defaultHandle = handle;
    m_handles[key] = handle;
    return handle;
}

gss_cred_id_t TalvoLocalCredentials::GetCredentialHandle()
{
    return (GSS_C_NO_CREDENTIAL != m_defaultHandle) ? m_defaultHandle : Acquire(nullptr);
}

// The default principal's handle is in the map too, so asking for that principal by name after a
// default request finds it without a second acquisition.
gss_cred_id_t TalvoLocalCredentials::GetCredentialHandle(const talvo_wstring& in_principal)
{
    const auto found = m_handles.find(CaseFoldedKey(in_principal));
    return (m_handles.end() != found) ? found->second : Acquire(&in_principal);
}

// This can be the first call to reach GSS-API, so it may throw for the credential as well as for
// the target name. The new context belongs to the caller but borrows the handle, so this object
// must outlive the handshake.
DSI::ISecurityContext* TalvoLocalCredentials::GetSecurityContext(const talvo_wstring& in_target)
{
    return new TalvoSecurityContext(m_log, m_wrapper, GetCredentialHandle(), in_target);
}

DSI::ISecurityContext* TalvoLocalCredentials::GetSecurityContext(const talvo_wstring& in_principal,
                                                                 const talvo_wstring& in_target)
{
    return new TalvoSecurityContext(m_log, m_wrapper, GetCredentialHandle(in_principal), in_target);
}

talvo_wstring TalvoLocalCredentials::GetName()
{
    return GetName(GetCredentialHandle());
}

// Acquire calls this with a handle that is not recorded yet, so it has to work from in_handle
// alone. Going through GetCredentialHandle here would lead back into Acquire.
talvo_wstring TalvoLocalCredentials::GetName(gss_cred_id_t in_handle)
{
    const char* const function = "GetName";
    OM_uint32 minor = 0;
    gss_name_t name = GSS_C_NO_NAME;
    OM_uint32 major = m_wrapper.gss_inquire_cred(&minor, in_handle, &name, nullptr, nullptr, nullptr);
    if (IsFailure(major))
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoLocalCredentials", function,
                        "Failed to inquire credentials for name: %s", text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_FAILED_GET_USERNAME, text);
    }
    talvo_wstring result;
    const bool isShown = DisplayName(m_wrapper, name, result, &major, &minor);
    // Released before the result is checked, so the throwing path frees the name as well; major
    // and minor keep the values set by DisplayName.
    OM_uint32 ignored = 0;
    m_wrapper.gss_release_name(&ignored, &name);
    if (!isShown)
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoLocalCredentials", function, "Failed to get display name: %s",
                        text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_FAILED_GET_USERNAME, text);
    }
    return result;
}

void TalvoLocalCredentials::ExecuteAs(const std::function<void()>& in_action)
{
    in_action();
}

// ---- Authenticated credentials ----

TalvoAuthenticatedCredentials::TalvoAuthenticatedCredentials(ILogger* in_log, GSSAPIWrapper& in_wrapper,
                                                             gss_ctx_id_t in_context) :
    TalvoCredentials(in_log, in_wrapper),
    m_context(in_context)
{
}

TalvoAuthenticatedCredentials::~TalvoAuthenticatedCredentials()
{
    OM_uint32 minor = 0;
    m_wrapper.gss_delete_sec_context(&minor, &m_context, GSS_C_NO_BUFFER);
}

// This object holds the peer's finished context and no credential handle, so requests for a
// handle, a new context or ExecuteAs end in the same kind of exception.
gss_cred_id_t TalvoAuthenticatedCredentials::GetCredentialHandle()
{
    ThrowInvalidOperation("TalvoAuthenticatedCredentials::GetCredentialHandle", __LINE__);
}

gss_cred_id_t TalvoAuthenticatedCredentials::GetCredentialHandle(const talvo_wstring&)
{
    ThrowInvalidOperation("TalvoAuthenticatedCredentials::GetCredentialHandle", __LINE__);
}

DSI::ISecurityContext* TalvoAuthenticatedCredentials::GetSecurityContext(const talvo_wstring&)
{
    ThrowInvalidOperation("TalvoAuthenticatedCredentials::GetSecurityContext", __LINE__);
}

DSI::ISecurityContext* TalvoAuthenticatedCredentials::GetSecurityContext(const talvo_wstring&, const talvo_wstring&)
{
    ThrowInvalidOperation("TalvoAuthenticatedCredentials::GetSecurityContext", __LINE__);
}

void TalvoAuthenticatedCredentials::ExecuteAs(const std::function<void()>&)
{
    ThrowInvalidOperation("TalvoAuthenticatedCredentials::ExecuteAs", __LINE__);
}

// Asks the context for its source name. The source is the initiator, so on this accepting side it
// is the peer that signed in, not the service.
talvo_wstring TalvoAuthenticatedCredentials::GetName()
{
    const char* const function = "GetName";
    OM_uint32 minor = 0;
    gss_name_t source = GSS_C_NO_NAME;
    OM_uint32 major = m_wrapper.gss_inquire_context(&minor, m_context, &source, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr);
    if (IsFailure(major))
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoAuthenticatedCredentials", function,
                        "Failed to inquire context for name: %s", text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_IS_ACQUIRE_CRED_FAILED, text);
    }
    talvo_wstring result;
    const bool isShown = DisplayName(m_wrapper, source, result, &major, &minor);
    OM_uint32 ignored = 0;
    m_wrapper.gss_release_name(&ignored, &source);
    if (!isShown)
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoAuthenticatedCredentials", function,
                        "Failed to get display name: %s", text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_IS_ACQUIRE_CRED_FAILED, text);
    }
    return result;
}

// ---- Security context ----

TalvoSecurityContext::TalvoSecurityContext(ILogger* in_log, GSSAPIWrapper& in_wrapper, gss_cred_id_t in_handle,
                                           const talvo_wstring& in_target) :
    m_log(in_log),
    m_wrapper(in_wrapper),
    m_handle(in_handle),
    m_target(GSS_C_NO_NAME),
    m_context(GSS_C_NO_CONTEXT),
    m_isMutualRequested(false),
    m_isDelegationRequested(false),
    m_isStarted(false)
{
    // A throw from the constructor skips the destructor, but the import is the only resource taken
    // here and it has failed, so no name is left to release.
    OM_uint32 minor = 0;
    const OM_uint32 major = ImportName(m_wrapper, in_target, &m_target, &minor);
    if (IsFailure(major))
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoSecurityContext", "TalvoSecurityContext",
                        "Failed to initialize security context: %s", text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_IS_AUTH_FAILED, text);
    }
}

TalvoSecurityContext::~TalvoSecurityContext()
{
    OM_uint32 minor = 0;
    if (GSS_C_NO_CONTEXT != m_context)
    {
        m_wrapper.gss_delete_sec_context(&minor, &m_context, GSS_C_NO_BUFFER);
    }
    m_wrapper.gss_release_name(&minor, &m_target);
}

std::vector<unsigned char> TalvoSecurityContext::GetToken()
{
    return UpdateToken(std::vector<unsigned char>());
}

// Both requests together give 3, neither gives 0. UpdateToken passes the value on each round, and
// it cannot change between rounds because the setters refuse once the handshake has started.
OM_uint32 TalvoSecurityContext::GetRequestFlags() const
{
    return (m_isMutualRequested ? GSS_C_MUTUAL_FLAG : 0) | (m_isDelegationRequested ? GSS_C_DELEG_FLAG : 0);
}

// Runs one handshake round: takes the peer's last token and returns the one to send back, empty
// when there is nothing to send. GetToken opens the handshake with an empty peer token, which
// becomes GSS_C_NO_BUFFER.
std::vector<unsigned char> TalvoSecurityContext::UpdateToken(const std::vector<unsigned char>& in_peerToken)
{
    const char* const function = "UpdateToken";
    m_isStarted = true;
    gss_buffer_desc input = GSS_C_EMPTY_BUFFER;
    if (!in_peerToken.empty())
    {
        input.length = in_peerToken.size();
        input.value = const_cast<unsigned char*>(in_peerToken.data());
    }
    gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
    OM_uint32 minor = 0;
    // m_context goes in by address: GSS_C_NO_CONTEXT on the first round makes the library create a
    // context, and later rounds continue the one it stored there. GSS_C_NO_OID leaves the
    // mechanism to the library's default.
    const OM_uint32 major = m_wrapper.gss_init_sec_context(
        &minor, m_handle, &m_context, m_target, GSS_C_NO_OID, GetRequestFlags(), GSS_C_INDEFINITE,
        GSS_C_NO_CHANNEL_BINDINGS, in_peerToken.empty() ? GSS_C_NO_BUFFER : &input, nullptr, &output, nullptr, nullptr);
    std::vector<unsigned char> token;
    if (0 != output.length)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(output.value);
        token.assign(bytes, bytes + output.length);
    }
    // The bytes are in token by now, and releasing ahead of the status check covers the throwing
    // path too.
    OM_uint32 ignored = 0;
    m_wrapper.gss_release_buffer(&ignored, &output);
    if (IsFailure(major))
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoSecurityContext", function,
                        "Failed to initialize security context: %s", text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_IS_AUTH_FAILED, text);
    }
    if (token.empty())
    {
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, "TalvoSecurityContext", function, "%s",
                       "Security context has been established.");
    }
    else
    {
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, "TalvoSecurityContext", function, "Output token size: %llu",
                        static_cast<unsigned long long>(token.size()));
    }
    return token;
}

// Guards both setters. UpdateToken sets m_isStarted before it calls the library and nothing clears
// it, so even a failed first round fixes the flags; asking for others takes a new context.
void TalvoSecurityContext::CheckNotInProgress() const
{
    if (m_isStarted)
    {
        TALVO_THROW(SupportException(SupportError(QV_ERR_SEC_CONTEXT_IN_PROGRESS)));
    }
}

void TalvoSecurityContext::SetRequestMutualAuthentication(bool in_isRequested)
{
    CheckNotInProgress();
    m_isMutualRequested = in_isRequested;
}

void TalvoSecurityContext::SetRequestDelegation(bool in_isRequested)
{
    CheckNotInProgress();
    m_isDelegationRequested = in_isRequested;
}

// ---- Factory ----

TalvoCredentialFactory::TalvoCredentialFactory(ILogger* in_log, GSSAPIWrapper& in_wrapper) :
    m_log(in_log),
    m_wrapper(in_wrapper),
    m_pendingContext(GSS_C_NO_CONTEXT)
{
}

TalvoCredentialFactory::~TalvoCredentialFactory()
{
    if (GSS_C_NO_CONTEXT != m_pendingContext)
    {
        OM_uint32 minor = 0;
        m_wrapper.gss_delete_sec_context(&minor, &m_pendingContext, GSS_C_NO_BUFFER);
    }
}

DSI::ICredentials* TalvoCredentialFactory::GetLocalCredentials()
{
    return new TalvoLocalCredentials(m_log, m_wrapper, GSS_C_INITIATE);
}

// Runs one acceptor round per call. It returns null while the peer must send more, with the reply
// in out_token; the last round returns new credentials owned by the caller and may fill out_token
// as well. The factory has a single pending context, so it serves one handshake at a time and the
// rounds of two clients must not be mixed.
DSI::ICredentials* TalvoCredentialFactory::GetAuthenticatedCredentials(const std::vector<unsigned char>& in_token,
                                                                       std::vector<unsigned char>& out_token)
{
    const char* const function = "GetAuthenticatedCredentials";
    if (m_acceptorCredentials.IsNull())
    {
        m_acceptorCredentials.Attach(new TalvoLocalCredentials(m_log, m_wrapper, GSS_C_ACCEPT));
    }
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, "TalvoCredentialFactory", function,
                    "The size of received security token from client is : %llu bytes",
                    static_cast<unsigned long long>(in_token.size()));
    gss_buffer_desc input = GSS_C_EMPTY_BUFFER;
    input.length = in_token.size();
    input.value = const_cast<unsigned char*>(in_token.data());
    gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
    OM_uint32 minor = 0;
    const OM_uint32 major = m_wrapper.gss_accept_sec_context(
        &minor, &m_pendingContext, m_acceptorCredentials->GetCredentialHandle(),
        in_token.empty() ? GSS_C_NO_BUFFER : &input, GSS_C_NO_CHANNEL_BINDINGS, nullptr, nullptr, &output, nullptr,
        nullptr, nullptr);
    // Drops bytes of an earlier round, so that an empty out_token means there is nothing to send.
    out_token.clear();
    if (0 != output.length)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(output.value);
        out_token.assign(bytes, bytes + output.length);
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, "TalvoCredentialFactory", function, "Output token size: %llu",
                        static_cast<unsigned long long>(out_token.size()));
    }
    OM_uint32 ignored = 0;
    m_wrapper.gss_release_buffer(&ignored, &output);
    if (IsFailure(major))
    {
        const talvo_wstring text = m_wrapper.GetErrorMessage(major, minor);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, "TalvoCredentialFactory", function,
                        "Failed to initialize security context: %s", text.GetAsAnsiString(ENC_UTF8).c_str());
        ThrowSecurityError(QV_ERR_IS_AUTH_FAILED, text);
    }
    if (0 != (major & GSS_S_CONTINUE_NEEDED))
    {
        return nullptr;
    }
    TALVO_LOG_INFO(m_log, LOG_NAMESPACE, "TalvoCredentialFactory", function, "%s",
                   "Security context has been established.");
    // Ownership moves to the credentials. Clearing the field keeps the factory's destructor from
    // deleting the context a second time and lets the next call begin a fresh handshake.
    gss_ctx_id_t context = m_pendingContext;
    m_pendingContext = GSS_C_NO_CONTEXT;
    return new TalvoAuthenticatedCredentials(m_log, m_wrapper, context);
}

// ---- Security object ----

TalvoSecurity::TalvoSecurity() : m_wrapper(new GSSAPIWrapper())
{
}

// Unloads while m_wrapper is still alive, since members are destroyed after this body. Credentials
// and contexts call through the wrapper in their destructors, so they must be gone by now.
TalvoSecurity::~TalvoSecurity()
{
    m_wrapper->Unload();
}

// The check and the store are separate atomic steps; the start-up lock is what keeps two callers
// from both making an object. Further calls change nothing.
void TalvoSecurity::Create()
{
    if (nullptr == s_instance.load())
    {
        s_instance.store(new TalvoSecurity());
    }
}

void TalvoSecurity::Destroy()
{
    // The exchange publishes null before the deletion starts, so a later load cannot return an
    // object being torn down. A repeated call deletes null, which does nothing.
    delete s_instance.exchange(nullptr);
}

TalvoSecurity* TalvoSecurity::GetInstance()
{
    return s_instance.load();
}

DSI::ICredentialFactory* TalvoSecurity::CreateCredentialFactory(ILogger* in_log)
{
    return new TalvoCredentialFactory(in_log, *m_wrapper);
}

DSI::ICredentialFactory* TalvoSecurity::CreateCredentialFactoryHook(ILogger* in_log)
{
    TalvoSecurity* instance = s_instance.load();
    TALVO_ASSERT_MSG(nullptr != instance, "%s", "s_instance");
    return instance->CreateCredentialFactory(in_log);
}
}
}
