#pragma once
// A node that caches a value computed from other parts of the tree learns through this flag that
// a relation or parameter it depends on has moved on.

#include <set>

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class AEParameter;
    class AERelationalExpr;
    class ETParameter;
    class ETRelationalExpr;

    class ETCacheInvalidationListener
    {
    public:
        virtual ~ETCacheInvalidationListener() {}

        bool IsInvalidated() const { return m_isInvalidated; }

        void SetInvalidated(bool in_isInvalidated) { m_isInvalidated = in_isInvalidated; }

        /// Adds every algebra relation and parameter that the subtree under in_node refers to,
        /// leaving out in_self, each once.
        static void ExtractDependencies(AENode* in_node, AERelationalExpr* in_self,
                                        std::set<AERelationalExpr*>& io_relations,
                                        std::set<AEParameter*>& io_parameters);

        /// Registers this listener with the execution operator of every relation (other than
        /// in_self) and the execution parameter of every parameter the subtree refers to. The
        /// subtree must be materialized up to those nodes.
        void RegisterDependencies(AENode* in_node, AERelationalExpr* in_self);

    protected:
        explicit ETCacheInvalidationListener(bool in_isInvalidated) : m_isInvalidated(in_isInvalidated) {}

    private:
        bool m_isInvalidated;
    };
}
}
