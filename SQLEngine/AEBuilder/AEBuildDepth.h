#pragma once
// The depth of nested builds on the calling thread. Chains (AND, OR, sums, FROM lists) are built
// in loops; what still nests (subqueries, CASE, functions, predicates used as values) counts one
// level per builder that is building, and a statement nested past the figure is refused before
// the builders' recursion could exhaust a 1 MiB stack.

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    /// The most builds nested on one thread.
    constexpr size_t AE_MAX_BUILD_DEPTH = 1500;

    /// One level for as long as it lives; past AE_MAX_BUILD_DEPTH the constructor raises
    /// "StatementNestedTooDeeply" (SQLSTATE 42000) with the figure.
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
