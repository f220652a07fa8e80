#pragma once
// Makes a freshly copied tree self-contained: every reference that still points at a node of the
// source moves to the copy of that node. Column references move to the copies of their named
// relations, proxies to the copies of their relational nodes, and common-table-expression
// references to the copies of their WITH clauses. In strict mode (whole statements) a reference
// to a node outside the copy is an error; in lenient mode (a piece of a tree) it stays as it is.
// Both walks are iterative.

#include "SQLEngine/AETree/AENode.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECloneValidator
    {
    public:
        explicit AECloneValidator(bool in_isStrict) : m_isStrict(in_isStrict) {}

        /// Walks the copy under io_node; a null node fails an assertion. A relational node or
        /// WITH clause that is not a copy throws SEInvalidArgumentException; a column without
        /// named relation, a proxy without relational node or a reference without WITH clause
        /// AEInvalidAetException; in strict mode a reference to a node outside the copy
        /// SELogicErrorException.
        void Validate(AENode* io_node);

    private:
        bool m_isStrict;
    };
}
}
