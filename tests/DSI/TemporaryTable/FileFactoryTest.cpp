// The file factory: the file each memory strategy and the swap-encryption switch give.

#include "DSI/TemporaryTable/FileFactory.h"

#include "DSI/Memory/MemoryFile.h"
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "common/NarrowText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Asks the factory for a file under strategies 1 to 4 and checks the concrete type with
    // dynamic_cast. Strategy 1 gives a MemoryFile even with encryption switched on, 2 without
    // encryption a SwapFile, and 3 with encryption an EncryptedRandomAccessFile, which must also
    // take a ten-byte write and a flush. Strategy 4 throws std::runtime_error.
    TEST(FileFactoryTest, EachStrategyGetsItsFile)
    {
        Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
        TalvoTest::TempDirectory folder;
        const talvo_wstring path(folder.Path());
        {
            // The files live in this inner scope so that they are destroyed before
            // UninitializePlatform runs and before the temporary folder goes.
            AutoPtr<IFile> inMemory = FileFactory::Create(nullptr, 1, true, path);
            EXPECT_NE(nullptr, dynamic_cast<MemoryFile*>(inMemory.Get()));
            EXPECT_EQ("MemoryFile", TalvoTest::Narrow(inMemory->GetName()));
            AutoPtr<IFile> plain = FileFactory::Create(nullptr, 2, false, path);
            EXPECT_NE(nullptr, dynamic_cast<SwapFile*>(plain.Get()));
            AutoPtr<IFile> enciphered = FileFactory::Create(nullptr, 3, true, path);
            EXPECT_NE(nullptr, dynamic_cast<EncryptedRandomAccessFile*>(enciphered.Get()));
            ASSERT_EQ(10, enciphered->Write("0123456789", 10));
            EXPECT_TRUE(enciphered->Flush());
            EXPECT_THROW(FileFactory::Create(nullptr, 4, false, path), std::runtime_error);
        }
        Platform::UninitializePlatform();
    }
}
