#pragma once
// The GSS-API functions of the platform's Kerberos library, opened at run time on the first call
// so that the driver never links it: a machine without Kerberos can still load the driver.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gssapi/gssapi.h>

#include <atomic>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class GSSAPIWrapper
    {
    public:
        /// Opens "libgssapi_krb5.so.2", else "libgssapi_krb5.so", on the first call.
        GSSAPIWrapper();

        /// Tries in_libraryNames in order instead (tests give a stub library here).
        explicit GSSAPIWrapper(std::vector<std::string> in_libraryNames);

        ~GSSAPIWrapper();

        /// Opens the library and resolves its twelve entry points unless done already. Throws
        /// SupportException "GSSAPILoadFailed" naming the libraries tried; the next call tries
        /// again.
        void CheckDelayLoad();

        /// Closes the library; a later call opens it again.
        void Unload();

        /// Whether the library is open with every entry point resolved.
        bool IsLoaded() const { return m_isLoaded.load(); }

        // The GSS-API calls (RFC 2744), each loading the library first; the major status is
        // returned unchanged.
        OM_uint32 gss_acquire_cred(OM_uint32* minor, gss_name_t name, OM_uint32 time, gss_OID_set mechs,
                                   gss_cred_usage_t usage, gss_cred_id_t* cred, gss_OID_set* actualMechs,
                                   OM_uint32* actualTime);
        OM_uint32 gss_release_cred(OM_uint32* minor, gss_cred_id_t* cred);
        OM_uint32 gss_display_status(OM_uint32* minor, OM_uint32 status, int statusType, gss_OID mech,
                                     OM_uint32* messageContext, gss_buffer_t statusString);
        OM_uint32 gss_release_buffer(OM_uint32* minor, gss_buffer_t buffer);
        OM_uint32 gss_init_sec_context(OM_uint32* minor, gss_cred_id_t cred, gss_ctx_id_t* context,
                                       gss_name_t target, gss_OID mech, OM_uint32 flags, OM_uint32 time,
                                       gss_channel_bindings_t bindings, gss_buffer_t input, gss_OID* actualMech,
                                       gss_buffer_t output, OM_uint32* retFlags, OM_uint32* retTime);
        OM_uint32 gss_accept_sec_context(OM_uint32* minor, gss_ctx_id_t* context, gss_cred_id_t cred,
                                         gss_buffer_t input, gss_channel_bindings_t bindings, gss_name_t* source,
                                         gss_OID* mech, gss_buffer_t output, OM_uint32* retFlags,
                                         OM_uint32* retTime, gss_cred_id_t* delegated);
        OM_uint32 gss_delete_sec_context(OM_uint32* minor, gss_ctx_id_t* context, gss_buffer_t output);
        OM_uint32 gss_import_name(OM_uint32* minor, gss_buffer_t nameBuffer, gss_OID nameType, gss_name_t* name);
        OM_uint32 gss_display_name(OM_uint32* minor, gss_name_t name, gss_buffer_t output, gss_OID* nameType);
        OM_uint32 gss_release_name(OM_uint32* minor, gss_name_t* name);
        OM_uint32 gss_inquire_cred(OM_uint32* minor, gss_cred_id_t cred, gss_name_t* name, OM_uint32* lifetime,
                                   gss_cred_usage_t* usage, gss_OID_set* mechs);
        OM_uint32 gss_inquire_context(OM_uint32* minor, gss_ctx_id_t context, gss_name_t* source, gss_name_t* target,
                                      OM_uint32* lifetime, gss_OID* mech, OM_uint32* flags, int* isLocal,
                                      int* isOpen);

        /// The routine, calling, supplementary and mechanism messages of a status pair, each
        /// under its title, then "Major: <major> Minor: <minor>".
        talvo_wstring GetErrorMessage(OM_uint32 in_major, OM_uint32 in_minor);

        GSSAPIWrapper(const GSSAPIWrapper&) = delete;
        GSSAPIWrapper& operator=(const GSSAPIWrapper&) = delete;

    private:
        struct EntryPoints;

        /// Appends the messages of one status code; false when gss_display_status failed.
        void AppendStatusMessages(std::string& io_text, OM_uint32 in_code, int in_type);

        std::vector<std::string> m_libraryNames;
        std::atomic<bool> m_isLoaded;
        void* m_library;
        CriticalSection m_lock;
        EntryPoints* m_entryPoints;
    };
}
}
