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

    /// Bytes of the calling thread's whole stack; 0 where it cannot be told.
    size_t SEStackSize();

    /// Refuses a statement whose tree is deeper than in_levels, with the parser's
    /// "StatementNestedTooDeeply".
    [[noreturn]] void SERaiseNestedTooDeeply(size_t in_levels);

    /// Refuses to open one more level of a walk, in_levels already open, where less than
    /// in_reserve bytes of the stack are left: "StatementNestedTooDeeply", or, where the thread's
    /// stack is to blame (no level open yet, or a stack smaller than two reserves), HY000
    /// "ThreadStackTooSmall" naming the stack the engine needs and what is left.
    [[noreturn]] void SERefuseLevel(size_t in_levels, size_t in_reserve);

    /// One level of a recursive walk: refuses with "StatementNestedTooDeeply" (the levels
    /// counted in io_depth) when less than in_reserve bytes of the stack are left, else counts
    /// the level until the guard goes.
    class SENestingGuard
    {
    public:
        SENestingGuard(size_t in_reserve, size_t& io_depth) : m_depth(io_depth)
        {
            if (SEStackLeft() < in_reserve)
            {
                SERefuseLevel(m_depth, in_reserve);
            }
            ++m_depth;
        }

        ~SENestingGuard() { --m_depth; }

        SENestingGuard(const SENestingGuard&) = delete;
        SENestingGuard& operator=(const SENestingGuard&) = delete;

    private:
        size_t& m_depth;
    };
}
}
