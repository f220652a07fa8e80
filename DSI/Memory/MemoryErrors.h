#pragma once
// Raises shared by the memory manager and the in-memory files.

namespace Talvo
{
namespace DSI
{
    /// DSIException, DIAG_GENERAL_ERROR, key "DSIMemAllocErr" of DSI_ERROR.
    [[noreturn]] void ThrowMemAllocError();

    /// InvalidArgumentException QV_ERR_INVALID_ARG with the source file's name and line.
    [[noreturn]] void ThrowInvalidArgument(const char* in_file, int in_line);
}
}
