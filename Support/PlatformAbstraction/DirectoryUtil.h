#pragma once
// Where the driver library lives.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class DirectoryUtil
    {
    public:
        /// The folder of the library that holds this code, without a trailing "/". Found once
        /// through the dynamic loader and kept.
        static talvo_wstring GetDirectoryPath();

        /// The full path of that library.
        static talvo_wstring GetBinaryPath();

        /// True unless in_path begins with "/".
        static bool IsPathRelative(const std::string& in_path);
    };
}
}
