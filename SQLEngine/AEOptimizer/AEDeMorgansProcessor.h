#pragma once
// The first rewrite of an optimized statement: double negations cancel, and every NOT goes down
// through AND, OR and comparisons, so later passes see conjunctions of plain predicates.

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class DSIExtDataEngineContext;

    class AEDeMorgansProcessor
    {
    public:
        /// Rewrites the tree below in_root in place (in_root itself is never replaced): NOT NOT x
        /// becomes x, NOT (a AND b) becomes NOT a OR NOT b and NOT (a OR b) NOT a AND NOT b, a
        /// negated comparison takes the negated operator unless it compares approximate numbers,
        /// and any other negated predicate keeps its NOT. Operands of predicates under a NOT are
        /// left as they are. Both passes run from work lists, so chains and nesting of any depth
        /// take no stack. Errors of the manipulator pass through and leave the tree partly
        /// rewritten.
        static void apply(DSIExtDataEngineContext& in_context, AENode* in_root);
    };
}
}
