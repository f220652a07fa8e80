#pragma once
// Folder creation and path separator.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    class FileSystemUtils
    {
    public:
        /// Creates the folder in_path with mode in_mode (less the umask). True when it was
        /// created, false when a folder of that name already existed. Any other failure (a
        /// file of that name included) throws ProductException "CannotOpenFile" with the path
        /// and the error number.
        static bool CreateDirectory(const talvo_wstring& in_path, unsigned int in_mode = 0755);

        /// "/".
        static talvo_wstring GetFileSeparator();
    };
}
}
