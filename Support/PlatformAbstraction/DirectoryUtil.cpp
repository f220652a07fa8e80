/*
 * Finds the path of the library that contains this code and hands it, or its folder, to callers as
 * wide strings. The first call asks the dynamic loader and stores both paths in one static record
 * under a lock. Later calls only convert from that record, so the application encoding in force at
 * each call shapes the result.
 */
#include "Support/PlatformAbstraction/DirectoryUtil.h"

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTrace.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace Talvo
{
namespace Support
{
namespace
{
    struct BinaryLocation
    {
        bool m_isKnown = false;
        std::string m_binaryPath;
        std::string m_directoryPath;
    };

    // The loader names the object that contains a given address; any function of this library
    // will do.
    const BinaryLocation& GetBinaryLocation()
    {
        static CriticalSection s_lock;
        static BinaryLocation s_location;

        CriticalSectionLock lock(s_lock);
        if (!s_location.m_isKnown)
        {
            Dl_info info;
            if ((0 != dladdr(reinterpret_cast<void*>(&GetBinaryLocation), &info)) &&
                (nullptr != info.dli_fname))
            {
                // The loader may give a relative name; resolve it while the working folder is
                // still the one the library was loaded from.
                char resolved[PATH_MAX];
                s_location.m_binaryPath =
                    (nullptr != realpath(info.dli_fname, resolved)) ? resolved : info.dli_fname;
            }
            else
            {
                TALVO_TRACE(1, "Cannot locate the driver library: %s", dlerror());
            }
            const std::string::size_type slash = s_location.m_binaryPath.rfind('/');
            if (std::string::npos == slash)
            {
                s_location.m_directoryPath = ".";
            }
            else if (0 == slash)
            {
                // Cutting "/libx.so" at index 0 would leave an empty folder name, so the root is
                // stored as "/".
                s_location.m_directoryPath = "/";
            }
            else
            {
                // In "/opt/a/libx.so" the last slash is at index 6, which gives "/opt/a".
                s_location.m_directoryPath = s_location.m_binaryPath.substr(0, slash);
            }
            // Set last, and after a failed lookup too: the failure is kept as an empty binary path
            // with the folder ".".
            s_location.m_isKnown = true;
        }
        // The reference is used after the lock is released, which works because the record no
        // longer changes once known.
        return s_location;
    }

    talvo_wstring ToWide(const std::string& in_path)
    {
        // Paths are read as UTF-8 while the application encoding is still ENC_INVALID.
        const EncodingType encoding = (ENC_INVALID == talvo_wstring::s_appCharEncoding) ?
            ENC_UTF8 : talvo_wstring::s_appCharEncoding;
        return talvo_wstring(in_path.data(), static_cast<talvo_int32>(in_path.size()), encoding);
    }
}

talvo_wstring DirectoryUtil::GetDirectoryPath()
{
    return ToWide(GetBinaryLocation().m_directoryPath);
}

talvo_wstring DirectoryUtil::GetBinaryPath()
{
    return ToWide(GetBinaryLocation().m_binaryPath);
}

bool DirectoryUtil::IsPathRelative(const std::string& in_path)
{
    return in_path.empty() || ('/' != in_path[0]);
}
}
}
