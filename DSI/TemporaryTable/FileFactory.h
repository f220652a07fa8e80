#pragma once
// The files that swap devices and the engine's spill files write to.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IFile;
    class ILogger;
}
namespace DSI
{
    class MemoryManager;

    /// Follows the memory strategy: everything in memory gives an in-memory file, swapping a
    /// swap file in SWAPFILEPATH, enciphered when EncryptSwapFile is 1.
    class FileFactory
    {
    public:
        /// The block size of in-memory files.
        static constexpr talvo_size_t MEMORY_FILE_BLOCK_SIZE = 16384;

        /// A new file for the process's memory strategy and settings.
        static Support::AutoPtr<Support::IFile> Create(Support::ILogger* in_log);

        /// As above under in_manager's strategy.
        static Support::AutoPtr<Support::IFile> Create(Support::ILogger* in_log, MemoryManager& in_manager);

        /// A new file for the given strategy (1 to 3; another fails an assertion), swap-file
        /// switch and folder.
        static Support::AutoPtr<Support::IFile> Create(Support::ILogger* in_log, talvo_uint16 in_strategy, bool in_encrypt,
                                                       const Support::talvo_wstring& in_folder);

        /// Takes each file Create makes and gives the file its caller gets.
        using FileWrapper = Support::AutoPtr<Support::IFile> (*)(Support::AutoPtr<Support::IFile> in_file);

        /// For tests, which put a file of their own over the real one; null (the default)
        /// hands files out as made. Not for use while files are being made.
        static void SetFileWrapper(FileWrapper in_wrapper);
    };
}
}
