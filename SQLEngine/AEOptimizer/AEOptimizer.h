#pragma once
// The base of the optimizer and of each of its passes: one statement rewritten in place.

namespace Talvo
{
namespace SQLEngine
{
    class AEStatement;

    class AEOptimizer
    {
    public:
        virtual ~AEOptimizer() {}

        /// Rewrites the statement's tree in place.
        virtual void Optimize(AEStatement* io_node) = 0;
    };
}
}
