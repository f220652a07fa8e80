/*
 * Gives checked access to the table held by a relational node or by either operand of a binary
 * one. The result set getters go through the operand getters, and these through one node type
 * test, so an operand of another kind, such as a join, ends in an exception before its table is
 * asked for.
 */
#include "SQLEngine/AEOptimizer/AEOptimizerUtils.h"

#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
AETable* AEGetAsTable(AERelationalExpr* in_node)
{
    TALVO_ASSERT(in_node);
    if (AE_NT_RX_TABLE != in_node->GetNodeType())
    {
        SE_THROW_INVALID_ARG();
    }
    // The cast checks nothing itself; the type test above must come first.
    return static_cast<AETable*>(in_node);
}

AETable* AEGetLeftOperandAsTable(AEBinaryRelationalExpr* in_node)
{
    TALVO_ASSERT(in_node);
    return AEGetAsTable(in_node->GetLeftOperand());
}

AETable* AEGetRightOperandAsTable(AEBinaryRelationalExpr* in_node)
{
    TALVO_ASSERT(in_node);
    return AEGetAsTable(in_node->GetRightOperand());
}

Support::SharedPtr<DSIExtResultSet> AEGetLeftTableOperand(AEBinaryRelationalExpr* in_node)
{
    return AEGetLeftOperandAsTable(in_node)->GetTable();
}

Support::SharedPtr<DSIExtResultSet> AEGetRightTableOperand(AEBinaryRelationalExpr* in_node)
{
    return AEGetRightOperandAsTable(in_node)->GetTable();
}
}
}
