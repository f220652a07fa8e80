#pragma once
// The refusal of an operation whose execution is not written yet, told apart from every other
// invalid operation by its second parameter.

namespace Talvo
{
namespace SQLEngine
{
    /// The second parameter of the refusal.
    constexpr const wchar_t* NOT_BUILT_YET_MARK = L"not built yet";

    /// Raises SEInvalidOperationException with the operation's name, NOT_BUILT_YET_MARK, and
    /// the calling source file and line.
    [[noreturn]] void ETThrowNotBuiltYet(const char* in_operation, const char* in_file = __builtin_FILE(),
                                         int in_line = __builtin_LINE());
}
}
