/*
 * Passes down the relation inside a subquery and puts the replacement into the tree, in place of
 * the whole subquery under a predicate or of just the operand in a value expression. A null
 * replacement leaves the node as it stands.
 */
#include "SQLEngine/AEOptimizer/AEPassdownSubQuery.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AEOptimizer/AERelationalExprHandler.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;

void AEPassdownSubQuery::Passdown(AESubQuery& io_subquery)
{
    TALVO_ASSERT(io_subquery.GetOperand());
    AutoPtr<AERelationalExpr> result =
        AERelationalExprHandler(io_subquery.IsCorrelated() ? nullptr : m_factory).Passdown(io_subquery.GetOperand());
    if (result.IsNull())
    {
        return;
    }
    if (AE_NT_RX_TABLE == result->GetNodeType())
    {
        AENode* parent = io_subquery.GetParent();
        TALVO_ASSERT(parent && parent->IsBooleanExpr());
        if (AE_NT_BX_EXISTS != parent->GetNodeType())
        {
            // A predicate such as IN compares one value, so the table's single column is marked as
            // needed; EXISTS asks only whether there are rows.
            TALVO_ASSERT(1 == result->GetColumnCount());
            result->SetDataNeeded(0, true);
        }
    }
    // After this io_subquery is out of the tree and is destroyed when replaced goes out of scope,
    // so the caller must not use it again.
    AutoPtr<AESubQuery> replaced = AETreeManipulator::ReplaceSubQueryNode(&io_subquery, std::move(result));
    TALVO_ASSERT(!replaced.IsNull());
}

void AEPassdownSubQuery::Passdown(AEValueSubQuery& io_subquery)
{
    TALVO_ASSERT(io_subquery.GetOperand());
    AutoPtr<AERelationalExpr> result =
        AERelationalExprHandler(io_subquery.IsCorrelated() ? nullptr : m_factory).Passdown(io_subquery.GetOperand());
    if (!result.IsNull())
    {
        io_subquery.TakeOperand().Clear();
        io_subquery.SetOperand(std::move(result));
    }
}
