#pragma once
// Visits execution-tree nodes by family. Each Visit operation that a subclass does not override
// hands the node to DefaultVisit, which every concrete visitor supplies.

#include "SQLEngine/ETree/ETNodeFamilies.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNode;
#define ET_DECLARE_NODE_CLASS(family, cls) class cls;
    ET_NODE_FAMILIES(ET_DECLARE_NODE_CLASS)
#undef ET_DECLARE_NODE_CLASS

    class ETNodeVisitor
    {
    public:
        virtual ~ETNodeVisitor() {}

#define ET_DECLARE_VISIT(family, cls) virtual void Visit##family(cls* in_node);
        ET_NODE_FAMILIES(ET_DECLARE_VISIT)
#undef ET_DECLARE_VISIT

        virtual void DefaultVisit(ETNode* in_node) = 0;
    };
}
}
