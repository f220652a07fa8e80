#include "Support/PlatformAbstraction/SharedLibrary.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/LocalizableString.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/Logging/LogHelpers.h"

#include <dlfcn.h>

namespace Talvo
{
namespace Support
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Support";
    const char* const LOG_CLASS = "SharedLibrary";

    const char* const RUNNING_PROCESS = "<running process>";

    // Loader names travel in the application's narrow encoding; before it is known, UTF-8.
    std::string ToLoaderName(const talvo_wstring& in_name)
    {
        const EncodingType encoding = (ENC_INVALID == talvo_wstring::s_appCharEncoding) ?
            ENC_UTF8 : talvo_wstring::s_appCharEncoding;
        return in_name.GetAsAnsiString(encoding);
    }

    std::string LoaderError()
    {
        const char* text = dlerror();
        return (nullptr == text) ? std::string("unknown loader error") : std::string(text);
    }
}

SharedLibrary::SharedLibrary(
    const std::vector<talvo_wstring>& in_candidates,
    Predicate& in_predicate,
    ILogger* in_log) :
    m_handle(nullptr)
{
    TALVO_ASSERT(!in_candidates.empty());

    std::string reasons;
    for (const talvo_wstring& candidate : in_candidates)
    {
        const bool isProcess = candidate.IsNull();
        const std::string name = isProcess ? std::string() : ToLoaderName(candidate);
        const char* shownName = isProcess ? RUNNING_PROCESS : name.c_str();

        // Clear any stale loader error so the one read below belongs to this call.
        dlerror();
        void* handle = dlopen(isProcess ? nullptr : name.c_str(), RTLD_LAZY);
        if (nullptr == handle)
        {
            reasons += (reasons.empty() ? "" : "; ") + std::string(shownName) + ": " + LoaderError();
            continue;
        }

        m_handle = handle;
        m_path = name;
        bool isAccepted = false;
        try
        {
            isAccepted = in_predicate.IsAcceptable(*this);
        }
        catch (...)
        {
            m_handle = nullptr;
            m_path.clear();
            dlclose(handle);
            TALVO_RETHROW();
        }

        if (isAccepted)
        {
            TALVO_LOG_DEBUG(in_log, LOG_NAMESPACE, LOG_CLASS, "SharedLibrary",
                            "%s accepted by passed-in predicate.", shownName);
            return;
        }

        TALVO_LOG_WARNING(in_log, LOG_NAMESPACE, LOG_CLASS, "SharedLibrary",
                          "%s rejected by passed-in predicate.", shownName);
        reasons += (reasons.empty() ? "" : "; ") + std::string(shownName) +
            ": rejected by passed-in predicate";
        m_handle = nullptr;
        m_path.clear();
        dlclose(handle);
    }

    TALVO_THROW(SupportException(SupportError(QV_ERR_LIBS_LOAD),
                                 LocalizableStringVecBuilder(1).AddParameter(reasons).GetParameters()));
}

SharedLibrary::~SharedLibrary()
{
    if (nullptr != m_handle)
    {
        dlclose(m_handle);
    }
}

void SharedLibrary::KeepLoaded() const
{
    if ((nullptr != m_handle) && !m_path.empty())
    {
        // A further reference with the no-delete flag, never closed: the loader then never
        // unmaps the library.
        dlopen(m_path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

void* SharedLibrary::GetSymbol(const char* in_name, bool in_isRequired) const
{
    TALVO_ASSERT(nullptr != in_name);

    dlerror();
    void* symbol = dlsym(m_handle, in_name);
    if ((nullptr == symbol) && in_isRequired)
    {
        const std::string reason = LoaderError();
        TALVO_THROW(SupportException(
            SupportError(QV_ERR_LIB_FCT_LOAD),
            LocalizableStringVecBuilder(3)
                .AddParameter(m_path.empty() ? std::string(RUNNING_PROCESS) : m_path)
                .AddParameter(std::string(in_name))
                .AddParameter(reason)
                .GetParameters()));
    }
    return symbol;
}
}
}
