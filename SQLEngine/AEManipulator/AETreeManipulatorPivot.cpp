// The rewrites that pass-down makes without a data store: a PIVOT as a grouped aggregate under a
// derived table, and a common table expression's reference as a copy of its definition.

#include "SQLEngine/AEManipulator/AETreeManipulator.h"

#include "SQLEngine/AEManipulator/AEColumnRebinding.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Relational/AEPivotColumn.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Statement/AECloneValidator.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtAggregateFunction.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <map>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    // The clone lets one FOR column or entry value appear in several CASE expressions, while the
    // pivot's own lists keep their nodes.
    SharedPtr<AEValueExpr> Copy(AENode* in_value)
    {
        return SharedPtr<AEValueExpr>(in_value->GetAsValueExpr()->Clone());
    }

    // AEComparison takes a value list on either side, so a single value is wrapped in a list of
    // one.
    AutoPtr<AEValueList> ListOf(SharedPtr<AEValueExpr> in_value)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(std::move(in_value));
        return list;
    }

    /// FOR column k = value k of the entry, for every k, joined by AND.
    AutoPtr<AEBooleanExpr> EntryCondition(DSIExtDataEngineContext& in_context, AEValueList& in_forColumns,
                                          AEValueList& in_entry)
    {
        // Stays null for an entry without values. The entry's count bounds the loop, so
        // in_forColumns must hold at least as many children.
        AutoPtr<AEBooleanExpr> condition;
        for (talvo_uint16 k = 0; k < in_entry.GetChildCount(); ++k)
        {
            AutoPtr<AEBooleanExpr> comparison(new AEComparison(&in_context, SE_COMP_EQ,
                                                               ListOf(Copy(in_forColumns.GetChild(k))),
                                                               ListOf(Copy(in_entry.GetChild(k)))));
            // The AND grows to the left. FOR (a, b) with entry (1, 2) gives AND(a = 1, b = 2), and
            // a third pair c = 3 gives AND(AND(a = 1, b = 2), c = 3).
            condition = condition.IsNull() ? std::move(comparison)
                                           : AutoPtr<AEBooleanExpr>(new AEAnd(std::move(condition), std::move(comparison)));
        }
        return condition;
    }

    /// What the aggregate counts where the entry matches: its argument, or 1 for COUNT(*),
    /// which has none (NULL elsewhere, as the CASE has no ELSE).
    SharedPtr<AEValueExpr> MeasureArgument(AEValueExpr& in_aggregate)
    {
        if (AE_NT_VX_COUNTSTAR == in_aggregate.GetNodeType())
        {
            // Any non-null constant would do, as COUNT skips NULL: if 2 of 3 rows match the entry,
            // the CASE yields 1, 1 and NULL, and the count is 2.
            return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, talvo_wstring(L"1"), false, true));
        }
        return Copy(in_aggregate.GetChild(0));
    }

    /// The aggregate of the pivot's kind over the named CASE: COUNT(*) counts it as COUNT.
    SharedPtr<AEValueExpr> ConstructAggregationList(AEValueExpr& in_aggregate, SharedPtr<AEValueExpr> in_case)
    {
        switch (in_aggregate.GetNodeType())
        {
            case AE_NT_VX_AGGR_FN:
            {
                AEAggrFunction& function = static_cast<AEAggrFunction&>(in_aggregate);
                // The set quantifier is carried over, so a DISTINCT aggregate stays distinct over
                // the values its CASE lets through.
                return SharedPtr<AEValueExpr>(new AEAggrFunction(function.GetFunctionID(), function.GetSetQuantifier(),
                                                                 std::move(in_case), nullptr));
            }
            case AE_NT_VX_COUNTSTAR:
                // The quantifier has to be ALL: matching rows all yield the same 1, which DISTINCT
                // would count once.
                return SharedPtr<AEValueExpr>(new AEAggrFunction(SE_FUNCT_COUNT, SE_SQ_ALL, std::move(in_case), nullptr));
            case AE_NT_VX_CUSTOM_AGGR_FN:
                return SharedPtr<AEValueExpr>(new AECustomAggregateFn(
                    static_cast<AECustomAggregateFn&>(in_aggregate).GetDSICustomAggrFunction(), std::move(in_case)));
            default:
                TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_aggregate.GetNodeType()));
        }
        return SharedPtr<AEValueExpr>();
    }
}

// Builds one aggregate function for each pair of pivot aggregate and entry, groups the pivot's
// operand by its grouping columns, and puts the result in the pivot's place as a derived table,
// which in_passdown may then replace. On return the pivot has lost both its operand and its place
// in the tree, so callers must not go on using it.
void AETreeManipulator::ConvertPivotToAggregate(
    AEPivot& in_pivot, const std::function<AutoPtr<AERelationalExpr>(AERelationalExpr*)>& in_passdown)
{
    // A shared pointer of its own keeps the scope alive after the pivot has left the tree.
    SharedPtr<AEQueryScope> scope = in_pivot.GetQueryScope();
    TALVO_ASSERT(!scope.IsNull() && (nullptr != in_pivot.GetOperand()));
    AutoPtr<AEValueList> groupingList(new AEValueList());
    for (talvo_uint16 column : in_pivot.GetGroupbyColumnNumbers())
    {
        // The list gets what the scope hands back for the column, so that the scope and the
        // aggregate node work with the same grouping expression.
        groupingList->AddNode(SharedPtr<AEValueExpr>(
            scope->AddGroupingExpr(SharedPtr<AEValueExpr>(new AEColumn(in_pivot.GetOperand(), column, scope)))));
    }
    TALVO_ASSERT(nullptr != scope->GetDataEngine());
    DSIExtDataEngineContext& context = *scope->GetDataEngine()->GetContext();
    const size_t groupCount = in_pivot.GetGroupbyColumns().GetColumnCount();
    AEValueList& aggregates = *in_pivot.GetAggregationList();
    AEPivotColumnList& entries = *in_pivot.GetPivotColumnList();
    const size_t entryCount = entries.GetChildCount();
    for (talvo_uint16 i = 0; i < aggregates.GetChildCount(); ++i)
    {
        AEValueExpr* aggregate = aggregates.GetChild(i)->GetAsValueExpr();
        // An alias is stepped over, because the code below switches on the function's own node
        // type and the result names come from the pivot's columns.
        if (AE_NT_VX_RENAME == aggregate->GetNodeType())
        {
            aggregate = static_cast<AERename*>(aggregate)->GetOperand();
        }
        for (size_t j = 0; j < entryCount; ++j)
        {
            AEValueList& entry = *static_cast<AEPivotColumn*>(entries.GetChild(j))->GetOperand();
            AutoPtr<AEValueList> whens(new AEValueList());
            // SUM(x) FOR k IN (1, 2) becomes SUM(CASE WHEN k = 1 THEN x END) and SUM(CASE WHEN k =
            // 2 THEN x END). The null second argument of the CASE is its missing ELSE, so a row of
            // another entry yields NULL, which the standard aggregates skip.
            whens->AddNode(SharedPtr<AEValueExpr>(new AESearchedWhenClause(
                EntryCondition(context, *in_pivot.GetColumnReferenceList(), entry), MeasureArgument(*aggregate))));
            SharedPtr<AEValueExpr> measureCase(new AESearchedCase(
                std::move(whens), SharedPtr<AEValueExpr>(), context.GetCustomBehaviorProvider()->GetCoercionHandler()));
            talvo_wstring name;
            // The pivot's columns are the grouping columns, then all entries of the first
            // aggregate, then all of the second. With 2 grouping columns, 2 aggregates and 3
            // entries, i = 1 and j = 2 give 2 + 1 * 3 + 2 = 7, the last of 8 columns.
            in_pivot.GetColumn(static_cast<talvo_uint16>(groupCount + i * entryCount + j))->GetName(name);
            SharedPtr<AEValueExpr> measure =
                ConstructAggregationList(*aggregate, SharedPtr<AEValueExpr>(new AERename(measureCase, name)));
            measure->SetName(name);
            // The order of these calls follows the column index above, so the loops must not be
            // swapped. The scope collects the functions until TakeAggrList hands them to the
            // aggregate node.
            scope->AddAggrFunction(measure);
        }
    }
    // The operand changes owner here and not earlier, since the grouping columns above are built
    // on it through the pivot.
    AutoPtr<AERelationalExpr> aggregate(new AEAggregate(AutoPtr<AERelationalExpr>(in_pivot.TakeOperand().Detach()),
                                                        std::move(groupingList), std::map<unsigned long, unsigned long>(),
                                                        scope->TakeAggrList(), scope));
    // Has to run before the aggregate is moved into the derived table, after which this pointer is
    // empty.
    UpdateProxyColumns(*aggregate, *scope);
    talvo_wstring pivotName;
    in_pivot.GetTableName(pivotName);
    AutoPtr<AESubQuery> derived(new AESubQuery(std::move(aggregate), pivotName, false, AE_QS_PIVOT));
    // The plain pointer outlives the transfer of ownership below and is what the rebinding and the
    // pass-down work on.
    AESubQuery* subquery = derived.Get();
    // Rebinding needs both nodes, so it runs while the pivot still stands in the tree.
    AEUpdateColumns(&in_pivot, subquery);
    ReplaceNodeWithExpression(AutoPtr<AERelationalExpr>(derived.Detach()), in_pivot);
    // Called once the subquery is in the tree, so in_passdown sees it with its parent. A null
    // result means that the derived table stays.
    AutoPtr<AERelationalExpr> passedDown = in_passdown(subquery);
    if (!passedDown.IsNull())
    {
        ReplaceNodeWithExpression(std::move(passedDown), *subquery);
    }
}

// The definition stays where it is and the caller owns the copy, so several references can be
// expanded from one definition. Putting the copy in the reference's place is left to the caller.
AutoPtr<AERelationalExpr> AETreeManipulator::ExpandCommonTableExpressionReference(AECommonTableExpr& in_reference)
{
    AENamedRelationalExpr* definition = in_reference.GetCTERef().GetDefinition();
    TALVO_ASSERT(definition);
    AutoPtr<AERelationalExpr> copy(definition->Clone());
    AECloneValidator(false).Validate(copy.Get());
    return copy;
}

// The parent's type decides how the operand is exchanged. A node without a relational parent has
// no slot to fill and fails the assertion.
void AETreeManipulator::ReplaceNodeWithExpression(AutoPtr<AERelationalExpr> in_replacement, AERelationalExpr& in_old)
{
    AENode* parent = in_old.GetParent();
    TALVO_ASSERT(parent && parent->IsRelationalExpr());
    switch (parent->GetNodeType())
    {
        case AE_NT_RX_SUBQUERY:
            static_cast<AESubQuery*>(parent)->ReplaceOperand(std::move(in_replacement));
            return;
        case AE_NT_RX_PIVOT:
        {
            // A pivot's operand is held as a named expression, so this is checked before ownership
            // is given up for the conversion.
            TALVO_ASSERT(in_replacement->IsNamed());
            AutoPtr<AENamedRelationalExpr> named(in_replacement.Detach()->GetAsNamedRelationalExpr());
            static_cast<AEPivot*>(parent)->ReplaceOperand(std::move(named));
            return;
        }
        default:
            // The old node is passed along because a parent such as a join has two operands, and
            // the node tells which one is meant.
            ReplaceRelExprOperand(parent, &in_old, std::move(in_replacement));
    }
}
}
}
