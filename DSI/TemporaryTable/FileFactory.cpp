/*
 * Picks the kind of file that swapped or spilled data goes to: strategy 1 gives a file in memory,
 * 2 and 3 a swap file, with a cipher layer over it when asked for. The shorter Create overloads
 * only fill in arguments from the manager and the settings and pass control on to the longest one.
 * That one makes the file and hands it through the wrapper when one is set, so wrapped and plain
 * files leave by the same path.
 */
#include "DSI/TemporaryTable/FileFactory.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryFile.h"
#include "DSI/Memory/MemoryManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    // Process-wide and held without a lock. Changing it does not touch files already handed out.
    FileFactory::FileWrapper s_fileWrapper = nullptr;

    Support::AutoPtr<Support::IFile> Make(Support::ILogger* in_log, talvo_uint16 in_strategy, bool in_encrypt,
                                          const Support::talvo_wstring& in_folder)
    {
        switch (in_strategy)
        {
            // The encryption switch and the folder have no effect here.
            case 1:
                return Support::AutoPtr<Support::IFile>(new MemoryFile(FileFactory::MEMORY_FILE_BLOCK_SIZE));
            case 2:
            case 3:
            {
                Support::AutoPtr<Support::IFile> file(new Support::SwapFile(in_folder, in_log));
                if (in_encrypt)
                {
                    // The cipher layer takes over the swap file, so the caller holds both through
                    // one pointer.
                    return Support::AutoPtr<Support::IFile>(new Support::EncryptedRandomAccessFile(std::move(file), in_log));
                }
                return file;
            }
            default:
                TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_strategy));
                return Support::AutoPtr<Support::IFile>();
        }
    }
}

Support::AutoPtr<Support::IFile> FileFactory::Create(Support::ILogger* in_log)
{
    return Create(in_log, MemoryManager::GetInstance());
}

Support::AutoPtr<Support::IFile> FileFactory::Create(Support::ILogger* in_log, MemoryManager& in_manager)
{
    return Create(in_log, in_manager.GetMemoryStrategy(), DSIDriverSingleton::m_encryptSwapFile,
                  Support::talvo_wstring(Support::TalvoSettingReader::GetSwapFilePath()));
}

Support::AutoPtr<Support::IFile> FileFactory::Create(Support::ILogger* in_log, talvo_uint16 in_strategy, bool in_encrypt,
                                                     const Support::talvo_wstring& in_folder)
{
    Support::AutoPtr<Support::IFile> file = Make(in_log, in_strategy, in_encrypt, in_folder);
    return (nullptr == s_fileWrapper) ? std::move(file) : s_fileWrapper(std::move(file));
}

void FileFactory::SetFileWrapper(FileWrapper in_wrapper)
{
    s_fileWrapper = in_wrapper;
}
}
}
