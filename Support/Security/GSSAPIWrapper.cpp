/*
 * Opens the GSS-API library with dlopen when it is first needed and passes GSS calls on through a
 * table of resolved function pointers. A forwarding method first runs CheckDelayLoad, which fills
 * the table under m_lock, and then calls through the table. m_isLoaded is the shared signal: it is
 * set only after the table and the handle are in place, and cleared before they are reset. Unload
 * brings the object back to its unopened state, from which the next call loads again.
 * GetErrorMessage uses the same forwarding methods, so turning a nonzero status into text can
 * itself load the library.
 */
#include "Support/Security/GSSAPIWrapper.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/SupportException.h"

#include <dlfcn.h>

namespace Talvo
{
namespace Support
{
// The entry points in the order they are resolved.
#define TALVO_GSSAPI_ENTRY_POINTS(X)                                                                                   \
    X(gss_acquire_cred)                                                                                                \
    X(gss_release_cred)                                                                                                \
    X(gss_display_status)                                                                                              \
    X(gss_release_buffer)                                                                                              \
    X(gss_init_sec_context)                                                                                            \
    X(gss_accept_sec_context)                                                                                          \
    X(gss_delete_sec_context)                                                                                          \
    X(gss_import_name)                                                                                                 \
    X(gss_display_name)                                                                                                \
    X(gss_release_name)                                                                                                \
    X(gss_inquire_cred)                                                                                                \
    X(gss_inquire_context)

// One pointer per listed entry point, all null until a library has been resolved. Being a plain
// struct, it can be filled as a local, then copied over or reset in one assignment.
struct GSSAPIWrapper::EntryPoints
{
// The leading :: picks the global function from gssapi.h rather than the member being declared.
// decltype does not evaluate its operand, so this takes the signature without creating a link
// dependency on the library.
#define TALVO_GSSAPI_POINTER(name) decltype(&::name) name = nullptr;
    TALVO_GSSAPI_ENTRY_POINTS(TALVO_GSSAPI_POINTER)
#undef TALVO_GSSAPI_POINTER
};

GSSAPIWrapper::GSSAPIWrapper() : GSSAPIWrapper({ "libgssapi_krb5.so.2", "libgssapi_krb5.so" })
{
}

// Only stores the names; no library is opened here, so a missing one shows up at the first GSS
// call and not at construction.
GSSAPIWrapper::GSSAPIWrapper(std::vector<std::string> in_libraryNames) :
    m_libraryNames(std::move(in_libraryNames)),
    m_isLoaded(false),
    m_library(nullptr),
    m_entryPoints(new EntryPoints())
{
}

GSSAPIWrapper::~GSSAPIWrapper()
{
    // Unload writes to the table, so it must run before the table is deleted. It does nothing if
    // no library is open.
    Unload();
    delete m_entryPoints;
}

void GSSAPIWrapper::CheckDelayLoad()
{
    // Fast path without the lock: a true flag means the table was completely written before the
    // flag was stored.
    if (m_isLoaded.load())
    {
        return;
    }
    CriticalSectionLock lock(m_lock);
    // Another thread may have finished loading while this one waited for the lock; without this
    // second check the library would be opened twice and one handle lost.
    if (m_isLoaded.load())
    {
        return;
    }
    std::string tried;
    for (const std::string& name : m_libraryNames)
    {
        // Builds the list for the exception, "libgssapi_krb5.so.2, libgssapi_krb5.so" when both
        // default names fail. The name is added before the attempt, so libraries that open but
        // lack a function are listed too.
        tried += (tried.empty() ? "" : ", ") + name;
        // RTLD_NOW makes a library with unresolvable symbols fail here, where the next name can
        // still be tried, instead of in the middle of a GSS call. RTLD_LOCAL keeps its symbols
        // from serving libraries loaded later.
        void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (nullptr == library)
        {
            continue;
        }
        // Resolved into a local table, so a library that turns out incomplete leaves m_entryPoints
        // untouched.
        EntryPoints points;
        bool isComplete = (nullptr != dlsym(library, "gss_accept_sec_context"));
// #name gives dlsym the same spelling as the struct member, so the entry point list is the one
// place where a function is added for both. A single missing symbol makes isComplete false for
// good.
#define TALVO_GSSAPI_RESOLVE(name)                                                                                     \
    points.name = reinterpret_cast<decltype(points.name)>(dlsym(library, #name));                                      \
    isComplete = isComplete && (nullptr != points.name);
        TALVO_GSSAPI_ENTRY_POINTS(TALVO_GSSAPI_RESOLVE)
#undef TALVO_GSSAPI_RESOLVE
        if (!isComplete)
        {
            dlclose(library);
            continue;
        }
        *m_entryPoints = points;
        m_library = library;
        // Stored last: threads on the path without the lock use the table as soon as they see
        // true.
        m_isLoaded.store(true);
        return;
    }
    // Reached when no name gave a complete library, and at once for an empty list. m_isLoaded is
    // still false, so a later call starts over from the first name.
    TALVO_THROW(SupportException(SupportError(QV_ERR_GSSAPI_DELAY_LOAD_FAILED),
                                 { LocalizableString(talvo_wstring(tried.c_str())) }));
}

void GSSAPIWrapper::Unload()
{
    CriticalSectionLock lock(m_lock);
    if (!m_isLoaded.load())
    {
        return;
    }
    // Cleared before the table and the handle, the reverse of loading, so that the flag does not
    // announce a table that is being reset.
    m_isLoaded.store(false);
    *m_entryPoints = EntryPoints();
    dlclose(m_library);
    m_library = nullptr;
}

// Expands to two statements ending in a return, so it has to be the whole body of a method. A
// failed load leaves as an exception before the GSS call and is never turned into a major status.
// Arguments are passed on unchecked, and the lock covers loading, not the forwarded call.
#define TALVO_GSSAPI_FORWARD(name, ...)                                                                                \
    CheckDelayLoad();                                                                                                  \
    return m_entryPoints->name(__VA_ARGS__)

OM_uint32 GSSAPIWrapper::gss_acquire_cred(OM_uint32* minor, gss_name_t name, OM_uint32 time, gss_OID_set mechs,
                                          gss_cred_usage_t usage, gss_cred_id_t* cred, gss_OID_set* actualMechs,
                                          OM_uint32* actualTime)
{
    TALVO_GSSAPI_FORWARD(gss_acquire_cred, minor, name, time, mechs, usage, cred, actualMechs, actualTime);
}

// Loads like the other calls, so a release made after Unload opens the library again.
OM_uint32 GSSAPIWrapper::gss_release_cred(OM_uint32* minor, gss_cred_id_t* cred)
{
    TALVO_GSSAPI_FORWARD(gss_release_cred, minor, cred);
}

OM_uint32 GSSAPIWrapper::gss_display_status(OM_uint32* minor, OM_uint32 status, int statusType, gss_OID mech,
                                            OM_uint32* messageContext, gss_buffer_t statusString)
{
    TALVO_GSSAPI_FORWARD(gss_display_status, minor, status, statusType, mech, messageContext, statusString);
}

OM_uint32 GSSAPIWrapper::gss_release_buffer(OM_uint32* minor, gss_buffer_t buffer)
{
    TALVO_GSSAPI_FORWARD(gss_release_buffer, minor, buffer);
}

OM_uint32 GSSAPIWrapper::gss_init_sec_context(OM_uint32* minor, gss_cred_id_t cred, gss_ctx_id_t* context,
                                              gss_name_t target, gss_OID mech, OM_uint32 flags, OM_uint32 time,
                                              gss_channel_bindings_t bindings, gss_buffer_t input,
                                              gss_OID* actualMech, gss_buffer_t output, OM_uint32* retFlags,
                                              OM_uint32* retTime)
{
    TALVO_GSSAPI_FORWARD(gss_init_sec_context, minor, cred, context, target, mech, flags, time, bindings, input,
                         actualMech, output, retFlags, retTime);
}

OM_uint32 GSSAPIWrapper::gss_accept_sec_context(OM_uint32* minor, gss_ctx_id_t* context, gss_cred_id_t cred,
                                                gss_buffer_t input, gss_channel_bindings_t bindings,
                                                gss_name_t* source, gss_OID* mech, gss_buffer_t output,
                                                OM_uint32* retFlags, OM_uint32* retTime, gss_cred_id_t* delegated)
{
    TALVO_GSSAPI_FORWARD(gss_accept_sec_context, minor, context, cred, input, bindings, source, mech, output,
                         retFlags, retTime, delegated);
}

OM_uint32 GSSAPIWrapper::gss_delete_sec_context(OM_uint32* minor, gss_ctx_id_t* context, gss_buffer_t output)
{
    TALVO_GSSAPI_FORWARD(gss_delete_sec_context, minor, context, output);
}

OM_uint32 GSSAPIWrapper::gss_import_name(OM_uint32* minor, gss_buffer_t nameBuffer, gss_OID nameType,
                                         gss_name_t* name)
{
    TALVO_GSSAPI_FORWARD(gss_import_name, minor, nameBuffer, nameType, name);
}

OM_uint32 GSSAPIWrapper::gss_display_name(OM_uint32* minor, gss_name_t name, gss_buffer_t output,
                                          gss_OID* nameType)
{
    TALVO_GSSAPI_FORWARD(gss_display_name, minor, name, output, nameType);
}

OM_uint32 GSSAPIWrapper::gss_release_name(OM_uint32* minor, gss_name_t* name)
{
    TALVO_GSSAPI_FORWARD(gss_release_name, minor, name);
}

OM_uint32 GSSAPIWrapper::gss_inquire_cred(OM_uint32* minor, gss_cred_id_t cred, gss_name_t* name,
                                          OM_uint32* lifetime, gss_cred_usage_t* usage, gss_OID_set* mechs)
{
    TALVO_GSSAPI_FORWARD(gss_inquire_cred, minor, cred, name, lifetime, usage, mechs);
}

OM_uint32 GSSAPIWrapper::gss_inquire_context(OM_uint32* minor, gss_ctx_id_t context, gss_name_t* source,
                                             gss_name_t* target, OM_uint32* lifetime, gss_OID* mech,
                                             OM_uint32* flags, int* isLocal, int* isOpen)
{
    TALVO_GSSAPI_FORWARD(gss_inquire_context, minor, context, source, target, lifetime, mech, flags, isLocal,
                         isOpen);
}
#undef TALVO_GSSAPI_FORWARD

// One status code can yield several messages; each is appended on a line of its own, led by a
// newline. The unqualified GSS names below are this class's forwarding methods, not the global
// functions.
void GSSAPIWrapper::AppendStatusMessages(std::string& io_text, OM_uint32 in_code, int in_type)
{
    // Zero asks for the first message. The library keeps its position here and sets it back to
    // zero with the last message, which ends the loop.
    OM_uint32 context = 0;
    do
    {
        OM_uint32 minor = 0;
        gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
        const OM_uint32 major = gss_display_status(&minor, in_code, in_type, GSS_C_NO_OID, &context, &message);
        // Calling and routine errors sit in the upper 16 bits, so 0x000D0000 is a failure while a
        // value up to 0xFFFF carries supplementary bits at most. Returning also avoids looping on
        // a context that the failed call left nonzero.
        if (major > 0xFFFF)
        {
            io_text += "\nError retrieving GSS error message.";
            return;
        }
        io_text += "\n";
        // A gss_buffer_desc is counted and need not end in a zero byte, hence the explicit length.
        io_text.append(static_cast<const char*>(message.value), message.length);
        gss_release_buffer(&minor, &message);
    } while (0 != context);
}

// Splits the major code by mask and describes the nonzero parts. For major 851968 (0x000D0000) and
// minor 0, only the routine mask leaves something: the text is "Routine Error: ", the library's
// message on the next line, then "Major: 851968 Minor: 0". For 0 and 0 the library is not called
// and only the last line remains.
talvo_wstring GSSAPIWrapper::GetErrorMessage(OM_uint32 in_major, OM_uint32 in_minor)
{
    std::string text;
    const auto part = [&](OM_uint32 in_code, const char* in_title, int in_type) {
        if (0 == in_code)
        {
            return;
        }
        if (!text.empty())
        {
            // Messages carry no trailing newline, so the previous part has to be ended before the
            // next title.
            text += "\n";
        }
        text += in_title;
        AppendStatusMessages(text, in_code, in_type);
    };
    // The display routine takes the whole major code and picks its part by the bits set.
    part(in_major & 0x00FF0000u, "Routine Error: ", GSS_C_GSS_CODE);
    part(in_major & 0xFF000000u, "Calling Error: ", GSS_C_GSS_CODE);
    part(in_major & 0x0000FFFFu, "Supplementary Info: ", GSS_C_GSS_CODE);
    // The minor code belongs to the mechanism and has no GSS bit layout, so it is passed unmasked
    // and with the other code type.
    part(in_minor, "Mechanism Info: ", GSS_C_MECH_CODE);
    if (!text.empty())
    {
        text += "\n";
    }
    text += "Major: " + std::to_string(in_major) + " Minor: " + std::to_string(in_minor);
    return talvo_wstring(text.c_str());
}
}
}
