#pragma once
// The process-wide security object and the Kerberos credentials and security contexts it hands
// out, all through the run-time loaded GSS-API library. Credentials are acquired lazily: making a
// factory or a connection's local credentials never touches GSS-API, so connections can be
// allocated on machines without a Kerberos library.

#include "DSI/Core/ICredentialFactory.h"
#include "DSI/Core/ICredentials.h"
#include "DSI/Core/ISecurityContext.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <gssapi/gssapi.h>

#include <map>
#include <string>

namespace Talvo
{
namespace Support
{
    class GSSAPIWrapper;
    class ILogger;
}

namespace ThriftExtension
{
    /// Credentials over GSS-API credential handles.
    class TalvoCredentials : public DSI::ICredentials
    {
    public:
        /// The default credential handle (borrowed from this object).
        virtual gss_cred_id_t GetCredentialHandle() = 0;

        /// The handle of in_principal (borrowed from this object).
        virtual gss_cred_id_t GetCredentialHandle(const Support::talvo_wstring& in_principal) = 0;

    protected:
        /// in_log (may be null) and in_wrapper are borrowed.
        TalvoCredentials(Support::ILogger* in_log, Support::GSSAPIWrapper& in_wrapper) :
            m_log(in_log), m_wrapper(in_wrapper)
        {
        }

        Support::ILogger* m_log;
        Support::GSSAPIWrapper& m_wrapper;
    };

    /// The running user's credentials (initiate) or the service's (accept), acquired on first use.
    class TalvoLocalCredentials : public TalvoCredentials
    {
    public:
        TalvoLocalCredentials(Support::ILogger* in_log, Support::GSSAPIWrapper& in_wrapper, gss_cred_usage_t in_usage);

        /// Releases every handle acquired.
        ~TalvoLocalCredentials() override;

        gss_cred_id_t GetCredentialHandle() override;
        gss_cred_id_t GetCredentialHandle(const Support::talvo_wstring& in_principal) override;
        DSI::ISecurityContext* GetSecurityContext(const Support::talvo_wstring& in_target) override;
        DSI::ISecurityContext* GetSecurityContext(const Support::talvo_wstring& in_principal,
                                                  const Support::talvo_wstring& in_target) override;
        Support::talvo_wstring GetName() override;
        void ExecuteAs(const std::function<void()>& in_action) override;

        /// The display name of a handle's principal.
        virtual Support::talvo_wstring GetName(gss_cred_id_t in_handle);

    private:
        gss_cred_id_t Acquire(const Support::talvo_wstring* in_principal);

        gss_cred_usage_t m_usage;
        gss_cred_id_t m_defaultHandle;
        /// Upper-cased principal name to its handle; owns the handles.
        std::map<std::string, gss_cred_id_t> m_handles;
    };

    /// The initiator authenticated by an acceptor context; only its name can be asked for.
    class TalvoAuthenticatedCredentials : public TalvoCredentials
    {
    public:
        /// Takes ownership of in_context.
        TalvoAuthenticatedCredentials(Support::ILogger* in_log, Support::GSSAPIWrapper& in_wrapper,
                                      gss_ctx_id_t in_context);

        ~TalvoAuthenticatedCredentials() override;

        gss_cred_id_t GetCredentialHandle() override;
        gss_cred_id_t GetCredentialHandle(const Support::talvo_wstring& in_principal) override;
        DSI::ISecurityContext* GetSecurityContext(const Support::talvo_wstring& in_target) override;
        DSI::ISecurityContext* GetSecurityContext(const Support::talvo_wstring& in_principal,
                                                  const Support::talvo_wstring& in_target) override;
        Support::talvo_wstring GetName() override;
        void ExecuteAs(const std::function<void()>& in_action) override;

    private:
        gss_ctx_id_t m_context;
    };

    /// One initiator context toward a target service.
    class TalvoSecurityContext : public DSI::ISecurityContext
    {
    public:
        /// in_handle is borrowed from the credentials; imports the target name.
        TalvoSecurityContext(Support::ILogger* in_log, Support::GSSAPIWrapper& in_wrapper, gss_cred_id_t in_handle,
                             const Support::talvo_wstring& in_target);

        ~TalvoSecurityContext() override;

        std::vector<unsigned char> GetToken() override;
        std::vector<unsigned char> UpdateToken(const std::vector<unsigned char>& in_peerToken) override;
        void SetRequestMutualAuthentication(bool in_isRequested) override;
        bool GetRequestMutualAuthentication() const override { return m_isMutualRequested; }
        void SetRequestDelegation(bool in_isRequested) override;
        bool GetRequestDelegation() const override { return m_isDelegationRequested; }

        /// The flags the next round asks for: 2 for mutual authentication plus 1 for delegation.
        OM_uint32 GetRequestFlags() const;

    private:
        void CheckNotInProgress() const;

        Support::ILogger* m_log;
        Support::GSSAPIWrapper& m_wrapper;
        gss_cred_id_t m_handle;
        gss_name_t m_target;
        gss_ctx_id_t m_context;
        bool m_isMutualRequested;
        bool m_isDelegationRequested;
        bool m_isStarted;
    };

    class TalvoCredentialFactory : public DSI::ICredentialFactory
    {
    public:
        /// in_log (may be null) and in_wrapper are borrowed.
        TalvoCredentialFactory(Support::ILogger* in_log, Support::GSSAPIWrapper& in_wrapper);

        ~TalvoCredentialFactory() override;

        /// New local credentials in initiate mode, owned by the caller.
        DSI::ICredentials* GetLocalCredentials() override;

        /// One acceptor round with the service's default credentials (from the keytab).
        DSI::ICredentials* GetAuthenticatedCredentials(const std::vector<unsigned char>& in_token,
                                                       std::vector<unsigned char>& out_token) override;

    private:
        Support::ILogger* m_log;
        Support::GSSAPIWrapper& m_wrapper;
        Support::AutoPtr<TalvoLocalCredentials> m_acceptorCredentials;
        gss_ctx_id_t m_pendingContext;
    };

    /// One per process, between driver start-up and shut-down; owns the GSS-API wrapper.
    class TalvoSecurity
    {
    public:
        /// Makes the process's object (once); the driver's start-up calls it.
        static void Create();

        /// Deletes the process's object; shut-down calls it.
        static void Destroy();

        /// The process's object; null outside start-up and shut-down.
        static TalvoSecurity* GetInstance();

        /// Unloads the GSS-API library.
        ~TalvoSecurity();

        /// A new factory over this object, owned by the caller.
        DSI::ICredentialFactory* CreateCredentialFactory(Support::ILogger* in_log);

        /// The credential-factory hook of the driver's start-up: the process object's factory.
        static DSI::ICredentialFactory* CreateCredentialFactoryHook(Support::ILogger* in_log);

        Support::GSSAPIWrapper& GetWrapper() { return *m_wrapper; }

    private:
        TalvoSecurity();

        Support::AutoPtr<Support::GSSAPIWrapper> m_wrapper;
    };
}
}
