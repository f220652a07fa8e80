/*
 * Creates a folder with one mkdir call and sorts the outcome into created, already there, or an
 * exception; it also supplies the path separator.
 */
#include "Support/PlatformAbstraction/FileSystemUtils.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/FileUtils.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace Talvo
{
namespace Support
{
bool FileSystemUtils::CreateDirectory(const talvo_wstring& in_path, unsigned int in_mode)
{
    const std::string path = FileUtils::ToNativePath(in_path);
    // An empty path skips mkdir and is reported with this error.
    int error = ENOENT;
    if (!path.empty())
    {
        if (0 == mkdir(path.c_str(), static_cast<mode_t>(in_mode)))
        {
            return true;
        }
        // Saved at once, because the stat call below may overwrite errno.
        error = errno;
        if (EEXIST == error)
        {
            // Only an existing folder is success: a file of that name would make every later
            // use of the "folder" fail far from here.
            struct stat status;
            // stat follows symbolic links, so a link to a folder counts as a folder. A link that
            // leads nowhere fails here and is reported as ENOTDIR.
            if ((0 == stat(path.c_str(), &status)) && S_ISDIR(status.st_mode))
            {
                return false;
            }
            error = ENOTDIR;
        }
    }
    TALVO_THROW(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"CannotOpenFile")
                                     .AddParameter(in_path)
                                     .AddParameter(std::to_string(error))
                                     .Build()));
}

talvo_wstring FileSystemUtils::GetFileSeparator()
{
    return talvo_wstring(L"/");
}
}
}
