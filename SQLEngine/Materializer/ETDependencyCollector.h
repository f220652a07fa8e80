#pragma once
// Walks an algebra subtree for the relations and parameters it refers to, so that a caching
// execution node learns when its value may have changed.

#include "SQLEngine/ETree/ETCacheInvalidationListener.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class AEParameter;
    class AERelationalExpr;

    class ETDependencyCollector
    {
    public:
        /// Adds every algebra relation and parameter that the subtree under in_node refers to,
        /// leaving out in_self, each once.
        static void ExtractDependencies(AENode* in_node, AERelationalExpr* in_self,
                                        std::set<AERelationalExpr*>& io_relations,
                                        std::set<AEParameter*>& io_parameters);

        /// Adds the execution operator of every relation (other than in_self) and the execution
        /// parameter of every parameter the subtree refers to. The subtree must be materialized
        /// up to those nodes (assertion).
        static void CollectDependencies(AENode* in_node, AERelationalExpr* in_self,
                                        ETCacheDependencies& io_dependencies);

        /// Registers io_listener with what CollectDependencies finds.
        static void RegisterDependencies(ETCacheInvalidationListener& io_listener, AENode* in_node,
                                         AERelationalExpr* in_self);
    };
}
}
