#pragma once
// The engine's value types, and swap files in a folder of the test's own while it lives.

#include "../../ETreeTestNodes.h"

#include "common/TempDirectory.h"

#include <cstdlib>

namespace JoinTest
{
    struct SwapFolder
    {
        SwapFolder()
        {
            ETreeTest::InstallValueTypes();
            ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1);
        }

        ~SwapFolder() { ::unsetenv("SWAPFILEPATH"); }

        TalvoTest::TempDirectory m_folder;
    };
}
