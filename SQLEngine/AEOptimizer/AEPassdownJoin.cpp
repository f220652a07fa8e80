/*
 * Replaces a join of two tables by a single table when the data store's join handler produces a
 * result set for it. Both Passdown overloads take the same path: get a handler from the factory,
 * run the condition through it, build a table over the result with CreateJoinTable, then move the
 * columns of both old tables onto it with ResolveColumns. A null return means that the join node
 * stays in the tree, with any condition it had back in place. The old tables must still hang in
 * the tree while columns are moved, because the search for references starts from their query
 * root.
 */
#include "SQLEngine/AEOptimizer/AEPassdownJoin.h"

#include "SQLEngine/AEManipulator/AEColumnRebinding.h"
#include "SQLEngine/AEOptimizer/AEOptimizerUtils.h"
#include "SQLEngine/AEOptimizer/AEPassdownFilter.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/IBooleanExprHandler.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <vector>

using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;

namespace
{
    // Run first by both overloads, since the code after it uses the operands as tables without
    // looking at their type again.
    void CheckTableOperands(AEBinaryRelationalExpr& in_node)
    {
        TALVO_ASSERT_MSG(in_node.GetLeftOperand(), "%s", "in_node.GetLeftOperand()");
        TALVO_ASSERT_MSG(in_node.GetRightOperand(), "%s", "in_node.GetRightOperand()");
        TALVO_ASSERT_MSG(AE_NT_RX_TABLE == in_node.GetLeftOperand()->GetNodeType(), "%s",
                         "AE_NT_RX_TABLE == in_node.GetLeftOperand()->GetNodeType()");
        TALVO_ASSERT_MSG(AE_NT_RX_TABLE == in_node.GetRightOperand()->GetNodeType(), "%s",
                         "AE_NT_RX_TABLE == in_node.GetRightOperand()->GetNodeType()");
    }

    /// The operand's overridden names, or, when it has none, the names of its columns.
    std::vector<talvo_wstring> NamesOf(AENamedRelationalExpr& in_operand)
    {
        std::vector<talvo_wstring> names;
        in_operand.GetColumnNames(names);
        if (names.empty())
        {
            for (talvo_uint16 i = 0; i < in_operand.GetColumnCount(); ++i)
            {
                talvo_wstring name;
                in_operand.GetColumn(i)->GetName(name);
                names.push_back(name);
            }
        }
        return names;
    }
}

AutoPtr<AERelationalExpr> AEPassdownJoin::Passdown(AECrossJoin& in_node)
{
    TALVO_ASSERT_MSG(AE_NT_RX_CROSSJOIN == in_node.GetNodeType(), "%s", "in_node.GetNodeType() == AE_NT_RX_CROSSJOIN");
    CheckTableOperands(in_node);
    AutoPtr<IBooleanExprHandler> handler =
        m_factory.MakeJoinHandler(AEGetLeftTableOperand(&in_node), AEGetRightTableOperand(&in_node), AE_INNER_JOIN);
    if (handler.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    // A cross join has no condition of its own, so a constant TRUE is sent through the same filter
    // path as an inner join. Only the result set matters afterwards; what is left of the TRUE is
    // dropped.
    AutoPtr<AEBooleanExpr> condition(new AEBooleanTrue());
    SharedPtr<DSIExtResultSet> result = AEPassdownFilter(handler.Get()).Passdown(condition);
    if (result.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    AutoPtr<AETable> table = CreateJoinTable(in_node, result);
    ResolveColumns(AEGetLeftOperandAsTable(&in_node), table.Get());
    ResolveColumns(AEGetRightOperandAsTable(&in_node), table.Get());
    return AutoPtr<AERelationalExpr>(table.Detach());
}

AutoPtr<AERelationalExpr> AEPassdownJoin::Passdown(AEJoin& in_node)
{
    CheckTableOperands(in_node);
    AutoPtr<IBooleanExprHandler> handler = m_factory.MakeJoinHandler(
        AEGetLeftTableOperand(&in_node), AEGetRightTableOperand(&in_node), in_node.GetJoinType());
    if (handler.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    SharedPtr<DSIExtResultSet> joinResult;
    if (AE_INNER_JOIN == in_node.GetJoinType())
    {
        // The condition is taken out so that the pass-down can consume it. For "a AND b" with only
        // a accepted, joinCond comes back as b and returns to the node; with both accepted it
        // comes back null and the node keeps no condition.
        AutoPtr<AEBooleanExpr> joinCond = in_node.TakeJoinCond();
        joinResult = AEPassdownFilter(handler.Get()).Passdown(joinCond);
        TALVO_ASSERT_MSG(!joinResult.IsNull() || !joinCond.IsNull(), "%s", "!joinResult.IsNull() || !joinCond.IsNull()");
        if (!joinCond.IsNull())
        {
            in_node.SetJoinCond(std::move(joinCond));
        }
    }
    else
    {
        // An outer join's condition is never split.
        if (handler->HandleCondition(in_node.GetJoinCond()))
        {
            joinResult = handler->TakeResult();
        }
        if (!joinResult.IsNull())
        {
            in_node.TakeJoinCond().Clear();
        }
    }
    if (joinResult.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    AutoPtr<AETable> table = CreateJoinTable(in_node, joinResult);
    // This must come before the leftover condition is taken from the node below: the condition is
    // still in the tree here, so the walk reaches its columns and moves them to the new table too.
    ResolveColumns(AEGetLeftOperandAsTable(&in_node), table.Get());
    ResolveColumns(AEGetRightOperandAsTable(&in_node), table.Get());
    if (nullptr == in_node.GetJoinCond())
    {
        return AutoPtr<AERelationalExpr>(table.Detach());
    }
    // What the join handler left goes to a filter on the new table.
    TALVO_ASSERT_MSG(!table->GetTable().IsNull(), "%s", "!in_table->GetTable().IsNull()");
    AutoPtr<AEBooleanExpr> condition = in_node.TakeJoinCond();
    // Without a filter handler the condition stays whole and goes into the Select below.
    AutoPtr<IBooleanExprHandler> filter = m_factory.MakeFilterHandler(table->GetTable());
    if (!filter.IsNull())
    {
        SharedPtr<DSIExtResultSet> filtered = AEPassdownFilter(filter.Get()).Passdown(condition);
        if (!filtered.IsNull())
        {
            // The filtered result set goes into the same table node, so the columns just resolved
            // to that node stay bound to it.
            table->SetTable(filtered);
        }
    }
    if (condition.IsNull())
    {
        return AutoPtr<AERelationalExpr>(table.Detach());
    }
    return AutoPtr<AERelationalExpr>(new AESelect(AutoPtr<AERelationalExpr>(table.Detach()), std::move(condition)));
}

AutoPtr<AETable> AEPassdownJoin::CreateJoinTable(AEBinaryRelationalExpr& in_join, SharedPtr<DSIExtResultSet> in_result)
{
    AutoPtr<AETable> table(new AETable(in_result));
    AETable* left = AEGetLeftOperandAsTable(&in_join);
    AETable* right = AEGetRightOperandAsTable(&in_join);
    // One renamed side is enough to need a full list, because the override covers the columns of
    // both sides. With left names x, y and an unrenamed right column c the list is x, y, c: left
    // first, then right, which is the column order the result set has to follow.
    if (left->HasRenamedColumns() || right->HasRenamedColumns())
    {
        std::vector<talvo_wstring> names = NamesOf(*left);
        const std::vector<talvo_wstring> rightNames = NamesOf(*right);
        names.insert(names.end(), rightNames.begin(), rightNames.end());
        table->OverrideColumnNames(names);
    }
    return table;
}

void AEPassdownJoin::ResolveColumns(AETable* in_oldTable, AETable* in_newTable)
{
    TALVO_ASSERT_MSG(in_oldTable, "%s", "in_oldTable");
    TALVO_ASSERT_MSG(in_newTable, "%s", "in_newTable");
    SharedPtr<DSIExtResultSet> oldDsiTable = in_oldTable->GetTable();
    SharedPtr<DSIExtResultSet> newDsiTable = in_newTable->GetTable();
    TALVO_ASSERT_MSG(!oldDsiTable.IsNull(), "%s", "!oldDsiTable.IsNull()");
    TALVO_ASSERT_MSG(!newDsiTable.IsNull(), "%s", "!newDsiTable.IsNull()");
    const auto move = [&](AEColumn* io_column) {
        // The new result set translates the old table's column number into its own. Column 0 of
        // the right table may become 2, for example, when two left columns come before it. A
        // negative answer means that there is no such column.
        const talvo_int32 column = newDsiTable->ResolveColumn(oldDsiTable.Get(), io_column->GetColumnNum());
        if (0 > column)
        {
            SE_THROW_LOGIC_ERROR();
        }
        io_column->SetNamedRelationalExpr(in_newTable);
        io_column->SetColumnNum(static_cast<talvo_uint16>(column));
    };
    // Found first: moving a column changes the lists the walk reads.
    std::vector<AEColumn*> columns(in_oldTable->GetReferencedColumns());
    // The walk from the query root adds columns bound to the old table that its own list of
    // references lacks.
    for (AETreeWalker walker(AEFindQueryRoot(in_oldTable)); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if ((AE_NT_VX_COLUMN == node->GetNodeType()) &&
            (in_oldTable == node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr()))
        {
            AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
            // A column must be listed once. Moved a second time, its number would already be one
            // of the new table but would be looked up as one of the old.
            if (columns.end() == std::find(columns.begin(), columns.end(), column))
            {
                columns.push_back(column);
            }
        }
    }
    for (AEColumn* column : columns)
    {
        move(column);
    }
}
