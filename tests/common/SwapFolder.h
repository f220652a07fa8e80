#pragma once
// The platform started and swap files sent to a private folder for one test's lifetime.

#include "common/TempDirectory.h"

#include "Support/PlatformAbstraction/Platform.h"

#include <cstdlib>

namespace TalvoTest
{
    class SwapFolder
    {
    public:
        SwapFolder()
        {
            Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
            ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1);
        }

        ~SwapFolder()
        {
            ::unsetenv("SWAPFILEPATH");
            Talvo::Support::Platform::UninitializePlatform();
        }

        SwapFolder(const SwapFolder&) = delete;
        SwapFolder& operator=(const SwapFolder&) = delete;

    private:
        TempDirectory m_folder;
    };
}
