#pragma once
// Helpers the pass-down passes share: the table operands of relational nodes.

#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryRelationalExpr;
    class AERelationalExpr;
    class AETable;
    class DSIExtResultSet;

    /// in_node as a table; another node throws SEInvalidArgumentException, null fails an
    /// assertion.
    AETable* AEGetAsTable(AERelationalExpr* in_node);

    AETable* AEGetLeftOperandAsTable(AEBinaryRelationalExpr* in_node);
    AETable* AEGetRightOperandAsTable(AEBinaryRelationalExpr* in_node);

    /// The result set of that operand's table.
    Support::SharedPtr<DSIExtResultSet> AEGetLeftTableOperand(AEBinaryRelationalExpr* in_node);
    Support::SharedPtr<DSIExtResultSet> AEGetRightTableOperand(AEBinaryRelationalExpr* in_node);
}
}
