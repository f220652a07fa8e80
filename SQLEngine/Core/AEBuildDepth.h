#pragma once
// The depth of nested builds on the calling thread. Chains (AND, OR, sums, FROM lists, set
// operations) are built in loops; what still nests (subqueries, CASE, function calls, predicates
// used as values) goes one level deeper per builder that is building, and each level first checks
// the thread's stack, so a statement nested deeper than the stack holds is refused, not overflowed.

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    /// Stack that a build leaves for the work below its deepest query.
    constexpr size_t AE_BUILD_STACK_RESERVE = 256 * 1024;

    /// One level for as long as it lives. Where less than AE_BUILD_STACK_RESERVE of the thread's
    /// stack is left, the constructor raises "StatementNestedTooDeeply" (SQLSTATE 42000) naming
    /// the levels already open.
    class AEBuildDepthGuard
    {
    public:
        AEBuildDepthGuard();
        ~AEBuildDepthGuard();

        AEBuildDepthGuard(const AEBuildDepthGuard&) = delete;
        AEBuildDepthGuard& operator=(const AEBuildDepthGuard&) = delete;

        /// The levels now open on the calling thread.
        static size_t GetDepth();
    };
}
}
