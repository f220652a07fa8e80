#pragma once
// Raises shared by the memory manager, the in-memory files and the row stores.

namespace Talvo
{
namespace DSI
{
    /// DSIException, DIAG_GENERAL_ERROR, key "DSIMemAllocErr" of DSI_ERROR.
    [[noreturn]] void ThrowMemAllocError();

    /// InvalidArgumentException QV_ERR_INVALID_ARG with the source file's name and line.
    [[noreturn]] void ThrowInvalidArgument(const char* in_file, int in_line);

    /// InvalidOperationException QV_ERR_INVALID_OPR with the method, the source file's name and
    /// line.
    [[noreturn]] void ThrowInvalidOperation(const char* in_function, const char* in_file, int in_line);
}
}
