#pragma once
// How much of the calling thread's stack is left, for the recursive walks over parse trees that
// refuse a tree deeper than the stack holds instead of overflowing it.

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    /// Bytes of the thread's stack below the caller's frame; SIZE_MAX where the stack's bounds
    /// cannot be told or the frame lies outside them.
    size_t SEStackLeft();

    /// Refuses a statement whose tree is deeper than in_levels, with the parser's
    /// "StatementNestedTooDeeply".
    [[noreturn]] void SERaiseNestedTooDeeply(size_t in_levels);
}
}
