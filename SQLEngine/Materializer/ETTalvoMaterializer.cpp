/*
 * Turns the algebra tree of a statement (AE nodes) into the tree of operators and expressions that
 * runs it (ET nodes). A visitor method takes one algebra node, materializes its children through
 * the base class's dispatching calls and returns a new node that owns them. Relational methods
 * also pass a push-down container: sorts and filters are offered downwards in it, while marks of
 * what was answered and dependencies on outer relations come back up. A relation has to be
 * materialized before the expressions that read it, because column references are bound to the
 * operator recorded on the algebra node. Those records are plain pointers beside the ownership
 * that travels in the returned pointer. Long left-leaning chains are built by loops, and nested
 * subqueries are checked against the stack that is left.
 */
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Relational/ETAggregation.h"
#include "SQLEngine/Materializer/ETAggregateMaterializer.h"
#include "SQLEngine/ETree/Boolean/ETAnd.h"
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"
#include "SQLEngine/ETree/Boolean/ETExistsPredicate.h"
#include "SQLEngine/ETree/Boolean/ETLikePredicate.h"
#include "SQLEngine/ETree/Boolean/ETNot.h"
#include "SQLEngine/ETree/Boolean/ETNullPredicate.h"
#include "SQLEngine/ETree/Boolean/ETOr.h"
#include "SQLEngine/ETree/ETConvertFactory.h"
#include "SQLEngine/ETree/Relational/ETDistinctMove.h"
#include "SQLEngine/ETree/Relational/ETDummyTable.h"
#include "SQLEngine/ETree/Relational/ETNativeRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETProcedure.h"
#include "SQLEngine/ETree/Relational/ETProject.h"
#include "SQLEngine/ETree/Relational/ETRelationalCache.h"
#include "SQLEngine/ETree/Relational/ETRelationalConvert.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETSelect.h"
#include "SQLEngine/ETree/Relational/ETSort.h"
#include "SQLEngine/ETree/Relational/ETSubQuery.h"
#include "SQLEngine/ETree/Relational/ETTableConstructor.h"
#include "SQLEngine/ETree/Relational/ETTop.h"
#include "SQLEngine/ETree/Relational/ETUnionAll.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETCountHashAggrFn.h"
#include "SQLEngine/ETree/Value/ETAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETAggregateFn.h"
#include "SQLEngine/ETree/Value/ETBooleanValueExpr.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETDefault.h"
#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "SQLEngine/ETree/Value/ETNativeValueExpr.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/ETree/Value/ETSearchedCase.h"
#include "SQLEngine/ETree/Value/ETSimpleCase.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ETValueSubQuery.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCustomFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"
#include "SQLEngine/Materializer/ETArithmeticExprMaterializer.h"
#include "SQLEngine/Materializer/ETComparisonMaterializer.h"
#include "SQLEngine/Materializer/ETDmlMaterializer.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Materializer/ETLikeDescription.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "SQLEngine/Materializer/ETJoinMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETNativeNodeQuery.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "SQLEngine/Materializer/ETTableMaterializer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>
#include <set>

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Subqueries nest through their materialization; each level first checks that this much of
    // the thread's stack is left, so a tree nested deeper than the stack holds is refused.
    constexpr size_t ET_MATERIALIZE_STACK_RESERVE = 128 * 1024;

    // MaterializeSubQuery and MaterializeValueSubQuery hand this one counter to their nesting
    // guards, so a query that alternates between the two kinds is counted as a single nesting. It
    // is per thread because the stack being protected is per thread.
    thread_local size_t t_subqueryDepth = 0;
}

ETTalvoMaterializer::ETTalvoMaterializer(DSIExtExecutorContext* in_context) : ETMaterializer(in_context) {}

ETTalvoMaterializer::~ETTalvoMaterializer() {}

namespace
{
    // A chain of AEChainT down the left operands is built from its first operand on, each node
    // recorded on its own; the visitor records the outermost.
    template <typename AEChainT, typename ETChainT>
    ETBooleanExpr* MaterializeLeftChain(ETMaterializer& in_materializer, AEChainT* in_node, AENodeType in_type)
    {
        // Index 0 is the outermost node and the last entry the deepest. For ((a AND b) AND c) the
        // chain is [outer, inner]: a is built first, i = 1 joins it with b and records that on
        // inner, and i = 0 joins the result with c and returns it. Walking the left side in a loop
        // keeps the stack flat however many terms are strung together; right operands still go
        // through the recursive call.
        std::vector<AEChainT*> chain(1, in_node);
        while (in_type == chain.back()->GetLeftOperand()->GetNodeType())
        {
            // The cast is valid because the loop condition has just compared the node type with
            // in_type. The caller therefore has to pass the type constant that belongs to
            // AEChainT.
            chain.push_back(static_cast<AEChainT*>(chain.back()->GetLeftOperand()));
        }
        Support::AutoPtr<ETBooleanExpr> result(in_materializer.MaterializeBooleanExpr(chain.back()->GetLeftOperand()));
        // The test compares i with 0 before decrementing it, so the body sees size - 1 down to 0.
        // The unsigned wrap happens only on the test that ends the loop, when i is no longer read.
        for (size_t i = chain.size(); 0 < i--;)
        {
            Support::AutoPtr<ETBooleanExpr> right(in_materializer.MaterializeBooleanExpr(chain[i]->GetRightOperand()));
            // The new node takes over both operands. If building a later right operand throws, the
            // holder releases everything joined so far.
            result = Support::AutoPtr<ETBooleanExpr>(new ETChainT(std::move(result), std::move(right)));
            if (0 < i)
            {
                // Only a plain pointer is recorded here; ownership stays with result and passes to
                // the next node up on the following round.
                chain[i]->SetMaterializedExpr(result.Get());
            }
        }
        return result.Detach();
    }
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeAnd(AEAnd* in_node)
{
    TALVO_ASSERT(in_node);
    return MaterializeLeftChain<AEAnd, ETAnd>(*this, in_node, AE_NT_BX_AND);
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeBooleanValue(AEBooleanValueExpr* in_node)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETBooleanExpr> predicate(MaterializeBooleanExpr(in_node->GetChild(0)->GetAsBooleanExpr()));
    // The value node wraps the predicate, which lets a condition stand where a value is expected.
    return Support::SharedPtr<ETValueExpr>(new ETBooleanValueExpr(std::move(predicate)));
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeBooleanTrue(AEBooleanTrue* in_node)
{
    TALVO_ASSERT(in_node);
    return new ETBooleanTrue();
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeComparison(AEComparison* in_node)
{
    return ETComparisonMaterializer(this).Materialize(in_node);
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeExistsPredicate(AEExistsPredicate* in_node)
{
    TALVO_ASSERT(in_node);
    AERelationalExpr* operand = in_node->GetOperand()->GetAsRelationalExpr();
    // The null container means that no sort or filter is offered into the subquery from here. The
    // body is therefore built as it stands.
    Support::AutoPtr<ETRelationalExpr> subquery(MaterializeRelationalExpr(operand, nullptr));
    if (ET_NT_TABLE == subquery->GetNodeType())
    {
        // A bare table is read once per opening and its rows kept for every evaluation.
        DSIExtExecutorContext* context = GetExecutorContext();
        // The property is a 16-bit number read as a flag: zero turns compression of the cached
        // rows off and any other value turns it on.
        const bool compress =
            0 != context->GetDataEngineContext()->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
        // The move in the constructor argument empties the holder before Attach receives the
        // cache, so the table operator ends up owned by the cache and the cache by the holder. The
        // columns come from the algebra operand, as they describe the rows to be stored.
        subquery.Attach(new ETRelationalCache(std::move(subquery),
                                              Support::AutoPtr<DSI::IColumns>(operand->CreateResultSetColumns().Detach()),
                                              *context, compress));
    }
    return new ETExistsPredicate(std::move(subquery));
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeInPredicate(AEInPredicate* in_node)
{
    return ETComparisonMaterializer(this).Materialize(in_node);
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeLikePredicate(AELikePredicate* in_node)
{
    TALVO_ASSERT(in_node);
    // The value, the pattern and the escape are all read in the predicate's type.
    const Support::SqlTypeMetadata& type = *in_node->GetMetadata();
    Support::IWarningListener* warnings = GetExecutorContext()->GetWarningListener();
    Support::SharedPtr<ETValueExpr> value = MaterializeValueExpr(in_node->GetLeftOperand());
    Support::SharedPtr<ETValueExpr> pattern = MaterializeValueExpr(in_node->GetRightOperand());
    // The expression is passed by reference and may come back wrapped in a conversion, which is
    // why the results are read from the same variables below. The algebra operand goes along
    // because it carries the type being converted from.
    ETMaterializerUtils::AddConversionNode(in_node->GetLeftOperand(), type, value, warnings, false, GetConnection());
    ETMaterializerUtils::AddConversionNode(in_node->GetRightOperand(), type, pattern, warnings, false, GetConnection());
    const bool isEmptyStringNull = GetExecutorContext()->GetDataEngineContext()->IsEmptyStringNull();
    // Stays null when the predicate has no ESCAPE, and that null is what the predicate node then
    // receives.
    Support::SharedPtr<ETValueExpr> escape;
    if (in_node->HasEscapeCharacter())
    {
        escape = MaterializeValueExpr(in_node->GetEscapeCharacter());
        ETMaterializerUtils::AddConversionNode(in_node->GetEscapeCharacter(), type, escape, warnings, false,
                                               GetConnection());
    }
    return new ETLikePredicate(DescribeLikePredicate(*in_node), isEmptyStringNull, value, pattern,
                               escape);
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeNot(AENot* in_node)
{
    TALVO_ASSERT(in_node);
    // A chain of NOT is built from its innermost operand out, each node recorded on its own.
    std::vector<AENot*> chain(1, in_node);
    while (AE_NT_BX_NOT == chain.back()->GetOperand()->GetNodeType())
    {
        // Pairs of NOT are not cancelled: NOT NOT x becomes two ETNot nodes around x. Each algebra
        // node thus keeps an operator of its own that can be recorded on it.
        chain.push_back(static_cast<AENot*>(chain.back()->GetOperand()));
    }
    Support::AutoPtr<ETBooleanExpr> result(MaterializeBooleanExpr(chain.back()->GetOperand()));
    for (size_t i = chain.size(); 0 < i--;)
    {
        // Moves the expression built so far into its negation, from the innermost NOT outwards.
        // Index 0 is the node being visited, and its record is left to the caller, as in
        // MaterializeLeftChain.
        result = Support::AutoPtr<ETBooleanExpr>(new ETNot(std::move(result)));
        if (0 < i)
        {
            chain[i]->SetMaterializedExpr(result.Get());
        }
    }
    return result.Detach();
}

// IS NULL takes a single value; a row value of several columns is not supported.
ETBooleanExpr* ETTalvoMaterializer::MaterializeNullPredicate(AENullPredicate* in_node)
{
    TALVO_ASSERT(in_node);
    AEValueList* operand = in_node->GetOperand();
    // The operand is a list even for a single value. A count of 0 is refused together with the
    // larger ones, so GetChild(0) below has something to return.
    if (1 != operand->GetChildCount())
    {
        AE_THROW_INVALID_AET();
    }
    return new ETNullPredicate(*in_node->GetMetadata(), MaterializeValueExpr(operand->GetChild(0)->GetAsValueExpr()),
                               GetExecutorContext()->GetDataEngineContext()->IsEmptyStringNull());
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeOr(AEOr* in_node)
{
    TALVO_ASSERT(in_node);
    return MaterializeLeftChain<AEOr, ETOr>(*this, in_node, AE_NT_BX_OR);
}

ETBooleanExpr* ETTalvoMaterializer::MaterializeQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    return ETComparisonMaterializer(this).Materialize(in_node);
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeAggregate(AEAggregate* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    return ETAggregateMaterializer(*this, in_container).Materialize(*in_node);
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    return ETJoinMaterializer(*this).MaterializeCrossJoin(*in_node, in_container);
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer*)
{
    TALVO_ASSERT(in_node);
    return new ETDummyTable();
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeExcept(AEExcept* in_node, IPushDownContainer*)
{
    TALVO_ASSERT(in_node);
    // No return statement follows, so this call has to leave by an exception. If it ever returned,
    // control would run off the end of a function that owes a value. The same holds for INTERSECT
    // below.
    ETMaterializerUtils::RefuseSetOperation("EXCEPT", *in_node);
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeIntersect(AEIntersect* in_node, IPushDownContainer*)
{
    TALVO_ASSERT(in_node);
    ETMaterializerUtils::RefuseSetOperation("INTERSECT", *in_node);
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeJoin(AEJoin* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    return ETJoinMaterializer(*this).MaterializeJoin(*in_node, in_container);
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeProject(AEProject* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    // The caller's filters pass through unchanged; its sort does not.
    ETPushDownContainer local(in_container);
    // Declared at this level so that a sort placed in it stays alive while the operand is
    // materialized, which is when the container's sort is consulted.
    Support::AutoPtr<IPushDownSort> sortHolder;
    ETMaterializerUtils::PushDownThroughProject(in_node, in_container, &local, sortHolder);
    Support::AutoPtr<ETRelationalExpr> operand(MaterializeRelationalExpr(in_node->GetOperand(), &local));
    // Has to come after the operand. MaterializeColumn binds each column to the operator recorded
    // on its relation and raises a logic error when nothing is recorded yet.
    Support::AutoPtr<ETValueList> projection(MaterializeValueList(in_node->GetProjectionList()));
    Support::AutoPtr<ETProject> project(new ETProject(std::move(operand), std::move(projection),
                                                      *in_node->GetProjectionList()));
    in_node->SetMaterializedExpr(project.Get());
    AERelationalExpr* aeOperand = in_node->GetOperand();
    if (AE_NT_RX_JOIN == aeOperand->GetNodeType())
    {
        // A column of one of the join's operands reads the join's row, at that operand's place;
        // an outer reference stays as it is.
        ETValueList& items = *project->GetProjectList();
        for (size_t i = 0; i < items.GetChildCount(); ++i)
        {
            ETValueExpr* item = items.GetValue(i);
            // Looks at the list's own items only. An item that is a larger expression is left with
            // the bindings its columns were given when the list was built.
            if (ET_NT_COLUMN_REF != item->GetNodeType())
            {
                continue;
            }
            ETColumnRef* column = item->GetAsColumnRef();
            talvo_uint16 offset = 0;
            // Returns false when the column's relation is not found under the join, as with an
            // outer reference, and the column then keeps its binding. Otherwise offset is that
            // operand's starting place in the joined row.
            if (ETMaterializerUtils::GetColumnOffset(aeOperand, column->GetRelationalExpr(), offset))
            {
                // Relation and number change together, since the new number has meaning only in
                // the join's row. With an offset of 3, column 1 of the operand becomes column 4 of
                // the join. The sum is computed as an int, hence the cast back to 16 bits.
                column->Rebind(ETRelationOf(aeOperand->GetMaterializedExpr()),
                               static_cast<talvo_uint16>(column->GetColumnNumber() + offset));
            }
        }
    }
    return project.Detach();
}

// The container is ignored: nothing is offered to a native query.
ETRelationalExpr* ETTalvoMaterializer::MaterializeNativeRelationalExpr(AENativeRelationalExpr* in_node,
                                                                       IPushDownContainer*)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETValueList> parameters;
    if (in_node->HasParamsList())
    {
        // Must run before the types are fetched on the next line, so that the arguments are
        // converted to the updated types and not to earlier ones.
        in_node->UpdateParameterMetadata();
        const talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> expected = in_node->GetParamMetadata();
        parameters.Attach(ETMaterializerUtils::MaterializeConvertedValueList(
            this, in_node->GetParamList(), std::vector<const Support::SqlTypeMetadata*>(expected.begin(), expected.end())));
    }
    else
    {
        // A query without parameters gets an empty list and not a null one, so the native node has
        // a list to work with in both cases.
        parameters.Attach(new ETValueList());
    }
    Support::AutoPtr<ETNativeRelationalExpr> native(new ETNativeRelationalExpr(
        Support::AutoPtr<INativeQuery>(new ETNativeNodeQuery(*in_node)), std::move(parameters)));
    // False means that the result columns need no conversion, and the native node is returned
    // bare. True means that the node now holds expected column types, and the rows are passed
    // through a converting operator.
    if (!native->UpdateColMetadata())
    {
        return native.Detach();
    }
    // Fetched while the holder still has the derived type; after Detach the converting operator
    // sees only an ETRelationalExpr. The span points at types held elsewhere, so it is copied into
    // the vector that the operator receives.
    const talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> columns = native->GetExpectedColMetadata();
    return new ETRelationalConvert(std::vector<const Support::SqlTypeMetadata*>(columns.begin(), columns.end()),
                                   Support::AutoPtr<ETRelationalExpr>(native.Detach()),
                                   GetExecutorContext()->GetWarningListener(), GetConnection());
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeSelect(AESelect* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    // The caller's sort and filters are offered below too, ahead of this selection's conjuncts.
    ETPushDownContainer local(in_container);
    if (nullptr != in_container)
    {
        if (nullptr != in_container->GetSort())
        {
            // The parent's sort object is passed on by pointer, not copied. If an operator below
            // fulfils it, the mark lands on the parent's own object, and the parent sees it with
            // nothing more to do here. Filtering rows out does not disturb their order, which
            // makes the offer valid.
            local.SetSort(in_container->GetSort());
        }
        AddFilters(local, *in_container);
    }
    // Owns the conjunct filters, while the container borrows them. They have to live until the
    // loop over GetFilters below has read their marks.
    Support::AutoVector<IPushDownFilter> conjuncts;
    ETMaterializerUtils::SplitFilterForPushDown(in_node->GetSelectCond(), conjuncts);
    for (IPushDownFilter* conjunct : conjuncts)
    {
        local.AddFilter(conjunct);
    }
    // Marks on the filters are set during this call, so nothing about what was pushed down may be
    // read before it. It also has to precede the predicate, whose columns bind to this operand.
    Support::AutoPtr<ETRelationalExpr> operand(MaterializeRelationalExpr(in_node->GetOperand(), &local));
    std::set<AEBooleanExpr*> kept;
    // Collects inherited filters as well as this node's own conjuncts. For WHERE a = 1 AND b = 2
    // over an index that fully answers a = 1, only b = 2 is kept, and the predicate built below
    // has that single conjunct.
    for (IPushDownFilter* filter : local.GetFilters())
    {
        if (!filter->WasPushedDown())
        {
            kept.insert(filter->GetFilter());
        }
    }
    if (kept.empty())
    {
        // No selection operator is needed, so the operand is recorded under this node as well.
        // Columns that name the selection as their relation then bind straight to the operand.
        in_node->SetMaterializedExpr(operand.Get());
        return operand.Detach();
    }
    // Inherited filters left here stay unmarked: the selection that offered them evaluates them.
    Support::AutoPtr<ETBooleanExpr> predicate(MaterializeBooleanExpr(in_node->GetSelectCond(), kept));
    Support::AutoPtr<ETSelect> select(new ETSelect(std::move(operand), std::move(predicate)));
    // The operator gets the address of the engine's flag and not its present value, so a cancel
    // raised during execution is seen. The flag has to outlive the operator.
    select->SetCancelFlag(&GetExecutorContext()->GetDataEngineContext()->GetCancelFlag());
    in_node->SetMaterializedExpr(select.Get());
    return select.Detach();
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeSubQuery(AESubQuery* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    // Must stand before any work on the body, as the check only helps while stack is left. The
    // guard lives to the end of the method, and so covers the nested materialization.
    SENestingGuard depth(ET_MATERIALIZE_STACK_RESERVE, t_subqueryDepth);
    const bool isCorrelated = in_node->IsCorrelated();
    const bool isDerivedTable = in_node->IsInFromClause() || in_node->IsInPivotClause() || in_node->IsInUnpivotClause();
    if (isCorrelated)
    {
        // The body's memory is handed out each time the subquery opens, apart from the outer query's.
        GetMaterializerContext()->AddSubScope();
    }
    ETPushDownContainer local(in_container);
    // Holds filters that were rewritten for the body's own columns. It has to stay alive until the
    // body is built, because the container refers to them.
    Support::AutoVector<IPushDownFilter> rewritten;
    ETMaterializerUtils::PushDownThroughSubquery(this, in_node, in_container, &local, rewritten);
    Support::AutoPtr<ETRelationalExpr> body(
        MaterializeRelationalExpr(in_node->GetChild(0)->GetAsRelationalExpr(), &local));
    // Three things rule the cache out: correlation, use as a derived table, and a dependency on an
    // outer relation that the body reported through the container. The last can be known only
    // after the body is built, so the test cannot move above it. Caching in spite of such a
    // dependency would replay rows that belong to an earlier outer row.
    if (!isCorrelated && !isDerivedTable && local.GetSubTreeDependencies().empty())
    {
        // Depending on no outer row, the body runs once per opening and its rows are read again
        // from a cache.
        DSIExtExecutorContext* context = GetExecutorContext();
        const bool compress =
            0 != context->GetDataEngineContext()->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
        Support::AutoPtr<ETRelationalExpr> cache(
            new ETRelationalCache(std::move(body), Support::AutoPtr<DSI::IColumns>(in_node->CreateResultSetColumns().Detach()),
                                  *context, compress));
        in_node->SetMaterializedExpr(cache.Get());
        return cache.Detach();
    }
    // Null for an uncorrelated subquery, for which no sub-scope was opened above. Passing a
    // manager in that case would hand over a scope belonging to the surrounding query.
    MemScopeManager* scope = isCorrelated ? GetMaterializerContext()->GetScopeManager() : nullptr;
    Support::AutoPtr<ETSubQuery> subquery(
        new ETSubQuery(std::move(body), isCorrelated, in_node->IsOuterJoinExpr(), isDerivedTable, scope));
    in_node->SetMaterializedExpr(subquery.Get());
    return subquery.Detach();
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeTable(AETable* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    return ETTableMaterializer(this).Materialize(*in_node, in_container);
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeTableConstructor(AETableConstructor* in_node, IPushDownContainer*)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETTableConstructor> rows(
        new ETTableConstructor(Support::AutoPtr<DSI::IColumns>(in_node->CreateResultSetColumns().Detach())));
    // The constructor exists before its row because the row builder is given the constructor's
    // columns. The columns come from the algebra node, so their number and types are fixed before
    // any value is materialized.
    rows->AddRow(ETMaterializerUtils::MaterializeTableConstructorRow(*this, *in_node->GetOperand(),
                                                                     *rows->GetColumns()));
    in_node->SetMaterializedExpr(rows.Get());
    return rows.Detach();
}

namespace
{
    // Wraps the operand in a conversion where a column's type differs from the union's.
    void ConvertToUnionTypes(ETMaterializer& in_materializer, AEUnion* in_union, AERelationalExpr* in_operand,
                             Support::AutoPtr<ETRelationalExpr>& io_operand)
    {
        std::vector<const Support::SqlTypeMetadata*> types;
        for (talvo_uint16 i = 0; i < in_union->GetColumnCount(); ++i)
        {
            // Types are matched by position: column i of the operand is compared with column i of
            // the union, whatever the two are called.
            types.push_back(in_union->GetColumn(i)->GetMetadata());
        }
        ETMaterializerUtils::AddConversionNode(types, in_operand, io_operand,
                                               in_materializer.GetExecutorContext()->GetWarningListener(), false,
                                               in_materializer.GetConnection());
    }

    // Nothing is offered below a union: the operand's own container only passes its
    // dependencies up.
    Support::AutoPtr<ETRelationalExpr> MaterializeUnionOperand(ETMaterializer& in_materializer, AEUnion* in_union,
                                                               AERelationalExpr* in_operand,
                                                               IPushDownContainer* in_parent)
    {
        // Neither the parent's sort nor its filters are copied into this container. A filter from
        // above therefore stays unmarked here, and whoever offered it evaluates it over the
        // combined rows.
        ETPushDownContainer local(in_parent);
        Support::AutoPtr<ETRelationalExpr> operand(in_materializer.MaterializeRelationalExpr(in_operand, &local));
        ConvertToUnionTypes(in_materializer, in_union, in_operand, operand);
        return operand;
    }
}

namespace
{
    // A chain of unions down the left operands is built from its first operand on, without
    // recursion, each union recorded on its own. Under a UNION ALL the chain takes only more
    // UNION ALLs; under a UNION it takes any union, since the duplicates go above it anyway.
    Support::AutoPtr<ETRelationalExpr> MaterializeUnionChain(ETMaterializer& in_materializer, AEUnion* in_node,
                                                             IPushDownContainer* in_container)
    {
        // For (A UNION ALL B) UNION ALL C the chain is [outer, inner]. For (A UNION B) UNION ALL C
        // it stops at the outer node, so A UNION B is built as an ordinary operand and loses its
        // duplicates before C is added. For (A UNION B) UNION C the inner node joins the chain
        // without a duplicate removal of its own, since the one above the chain covers all three.
        const bool takesAny = !in_node->IsAllOptPresent();
        std::vector<AEUnion*> chain(1, in_node);
        for (AERelationalExpr* left = in_node->GetLeftOperand();
             (AE_NT_RX_UNION == left->GetNodeType()) && (takesAny || static_cast<AEUnion*>(left)->IsAllOptPresent());
             left = chain.back()->GetLeftOperand())
        {
            chain.push_back(static_cast<AEUnion*>(left));
        }
        // The deepest union's first operand starts the chain. It is already converted to that
        // union's column types when it comes back, which is why the loop leaves out the conversion
        // on its first round.
        Support::AutoPtr<ETRelationalExpr> result =
            MaterializeUnionOperand(in_materializer, chain.back(), chain.back()->GetLeftOperand(), in_container);
        for (size_t i = chain.size(); 0 < i--;)
        {
            AEUnion* node = chain[i];
            // From the second round on, result is the union one level down, with that union's
            // column types. These may differ from this union's: if the inner one yields integers
            // and the outer one doubles, the inner rows are converted before they are joined.
            if (i + 1 < chain.size())
            {
                ConvertToUnionTypes(in_materializer, node, node->GetLeftOperand(), result);
            }
            Support::AutoPtr<ETRelationalExpr> right(
                MaterializeUnionOperand(in_materializer, node, node->GetRightOperand(), in_container));
            result = Support::AutoPtr<ETRelationalExpr>(
                new ETUnionAll(std::move(result), std::move(right),
                               Support::AutoPtr<DSI::IColumns>(node->CreateResultSetColumns().Detach())));
            // Index 0 is recorded here too, unlike in MaterializeLeftChain, so the UNION ALL
            // caller has nothing left to record. For a plain UNION the caller later replaces this
            // record with the distinct operator.
            node->SetMaterializedExpr(result.Get());
        }
        return result;
    }

    // Whether in_prefix leads in_sort, column and direction alike.
    bool IsPrefix(const std::vector<SESortSpec>& in_prefix, const std::vector<SESortSpec>& in_sort)
    {
        // The size test comes first and guards the comparison, which would otherwise read past the
        // end of a shorter in_sort. An empty prefix leads every sort. The list [2 asc] leads [2
        // asc, 0 desc] but not [2 desc], nor [0 desc, 2 asc].
        return (in_prefix.size() <= in_sort.size()) &&
            std::equal(in_prefix.begin(), in_prefix.end(), in_sort.begin(), [](const SESortSpec& a, const SESortSpec& b) {
                   return (a.m_column == b.m_column) && (a.m_isAscending == b.m_isAscending);
               });
    }

    // The relation in the order io_specs asks for: io_specs is offered below, extended to the
    // parent's order when it leads that (so one sort serves both), and to every column when it
    // came empty; an ETSort is added only when nothing below promised the order. On return
    // io_specs holds the order applied.
    Support::AutoPtr<ETRelationalExpr> MaterializeSortHelper(ETMaterializer& in_materializer, IPushDownContainer* in_parent,
                                                             AERelationalExpr* in_relation, std::vector<SESortSpec>& io_specs,
                                                             talvo_uint16 in_visibleColumnCount, bool in_relationIsUnion)
    {
        // Remembered now because an empty list counts as a prefix of the parent's order and may be
        // filled from it below. The list must still be extended to every column afterwards.
        const bool wasEmpty = io_specs.empty();
        // A repeated column cannot decide between rows that its first occurrence left equal.
        // Dropping repeats also keeps the list fit for the duplicate check made on a parent's sort
        // further down.
        DeduplicateSortSpecs(io_specs);
        ETPushDownContainer local(in_parent);
        IPushDownSort* parentSort = nullptr;
        if (nullptr != in_parent)
        {
            // The parent's filters go below the sort, since removing rows earlier leaves the order
            // of the others unchanged. Their marks are set on the parent's own objects.
            AddFilters(local, *in_parent);
            parentSort = in_parent->GetSort();
            if (nullptr != parentSort)
            {
                TALVO_ASSERT_MSG(!ETSort::hasDuplicateSortKeys(parentSort->GetSortSpecs()),
                                 "!hasDuplicateSortKeys(parentSortSpecs)");
                if (IsPrefix(io_specs, parentSort->GetSortSpecs()))
                {
                    // The longer order satisfies both requests. If this node asks for [0 asc] and
                    // the parent for [0 asc, 1 desc], sorting by the latter is still in order for
                    // the former. If neither order leads the other, the list stays as it is and
                    // the parent receives no promise.
                    io_specs = parentSort->GetSortSpecs();
                }
            }
        }
        const talvo_uint16 columnCount = in_relation->GetColumnCount();
        if (wasEmpty)
        {
            for (talvo_uint16 i = 0; i < columnCount; ++i)
            {
                // Columns taken over from the parent keep their place and direction, and the rest
                // follow ascending. With three columns and a parent order of [2 desc], the list
                // grows to [2 desc, 0 asc, 1 asc, 2 asc], and removing the repeat leaves [2 desc,
                // 0 asc, 1 asc]. Distinct rows thus come out in the order the parent wants.
                io_specs.push_back(SESortSpec(i, true));
            }
            DeduplicateSortSpecs(io_specs);
        }
        ETPushDownSort sort(io_specs, false, false);
        // The container borrows a sort object that lives on this stack frame. Operators below
        // report through it during materialization, and it is read again right after.
        local.SetSort(&sort);
        for (talvo_uint16 i = 0; i < columnCount; ++i)
        {
            // Every column is marked, not just the sort keys, because the sort operator is
            // described by all of the relation's columns. The marks have to be set before the
            // relation is materialized.
            in_relation->SetDataNeeded(i, true);
        }
        Support::AutoPtr<ETRelationalExpr> operand;
        if (in_relationIsUnion)
        {
            TALVO_ASSERT_MSG(AE_NT_RX_UNION == in_relation->GetNodeType(),
                             "AE_NT_RX_UNION == in_relationToSort->GetNodeType()");
            // Goes to the chain builder directly. The union being sorted is the very node
            // MaterializeUnion is working on, so sending it through the dispatching call would
            // lead back there without end.
            operand = MaterializeUnionChain(in_materializer, static_cast<AEUnion*>(in_relation), &local);
        }
        else
        {
            operand = Support::AutoPtr<ETRelationalExpr>(in_materializer.MaterializeRelationalExpr(in_relation, &local));
        }
        // An operator below has promised the order, so its rows are returned as they are and no
        // sort operator is built. The caller then records the operand under its own node.
        if (sort.WasFullyPushedDown())
        {
            // The parent is told only when the order actually delivered begins with the one it
            // asked for. A delivered [2 desc, 0 asc] satisfies a parent that wants [2 desc]. The
            // parent then skips its own sort for the same reason as here.
            if ((nullptr != parentSort) && IsPrefix(parentSort->GetSortSpecs(), *sort.GetPushedDownSort()))
            {
                parentSort->SetPushedDownSort(*sort.GetPushedDownSort());
            }
            return operand;
        }
        // Makes the same promise on behalf of the sort operator created below. It holds because
        // that operator sorts by io_specs, so the list must not change between this point and the
        // constructor.
        if ((nullptr != parentSort) && IsPrefix(parentSort->GetSortSpecs(), io_specs))
        {
            parentSort->SetPushedDownSort(io_specs);
        }
        DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
        DSIExtDataEngineContext* engineContext = context->GetDataEngineContext();
        // The operator is kept in its concrete type until the end of the method because it has to
        // be registered as a listener below. The visible column count is passed through as given,
        // with 0 standing for all columns.
        Support::AutoPtr<ETSort> sorted(new ETSort(
            *context->GetMemoryContext(), std::move(operand),
            Support::AutoPtr<DSI::IColumns>(in_relation->CreateResultSetColumns().Detach()), io_specs,
            in_visibleColumnCount, engineContext->GetCancelFlag(), engineContext));
        // The stored rows go stale whenever an outer relation they depend on moves on.
        for (AERelationalExpr* current : local.GetSubTreeDependencies())
        {
            TALVO_ASSERT_MSG(current, "curr");
            // A dependency is a relation outside the sorted one, and its operator must already be
            // recorded by now. The assertion below catches an outer relation that was not built
            // first.
            ETRelationalExpr* materialized = ETRelationOf(current->GetMaterializedExpr());
            TALVO_ASSERT_MSG(materialized, "currMaterialized");
            // The outer operator is handed a plain pointer to the sort while the holder keeps
            // ownership. The registration has to be made on the final object, so wrapping or
            // replacing the sort later would leave the wrong one listening.
            materialized->RegisterCacheInvalidationListener(sorted.Get());
        }
        return Support::AutoPtr<ETRelationalExpr>(sorted.Detach());
    }

    // One row per distinct combination of the sorted relation's spec columns.
    Support::AutoPtr<ETRelationalExpr> MakeDistinct(ETMaterializer& in_materializer, AERelationalExpr* in_node,
                                                    Support::AutoPtr<ETRelationalExpr> in_sorted,
                                                    const std::vector<SESortSpec>& in_specs, const char* in_operation)
    {
        // The specs carry no repeated column, so a count equal to the node's column count means
        // that each column takes part in the comparison. With fewer, rows differing only in an
        // uncovered column would be taken for duplicates.
        if (in_specs.size() != in_node->GetColumnCount())
        {
            SE_THROW_INVALID_OPR(in_operation);
        }
        std::vector<talvo_uint16> columns;
        for (const SESortSpec& spec : in_specs)
        {
            // The columns keep the order of the sort, not that of the relation: [2 desc, 0 asc, 1
            // asc] gives [2, 0, 1]. Sorting on every column places equal rows next to each other,
            // and the same list describes the columns of the result.
            columns.push_back(spec.m_column);
        }
        return Support::AutoPtr<ETRelationalExpr>(
            new ETDistinctMove(std::move(in_sorted), Support::AutoPtr<DSI::IColumns>(in_node->CreateResultSetColumns(columns).Detach()),
                               columns, *in_materializer.GetExecutorContext()->GetDataEngineContext(), false));
    }

    // in_value converted to a new type of in_sqlType.
    Support::SharedPtr<ETValueExpr> MaterializeCount(ETMaterializer& in_materializer, AEValueExpr* in_value,
                                                     talvo_int16 in_sqlType)
    {
        // The conversion wraps the expression and not a number computed here, so a count given as
        // a parameter works as well as a literal one.
        Support::SharedPtr<ETValueExpr> value = in_materializer.MaterializeValueExpr(in_value);
        Support::AutoPtr<Support::SqlTypeMetadata> type =
            in_materializer.GetConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_sqlType);
        ETMaterializerUtils::AddConversionNode(in_value, *type, value,
                                               in_materializer.GetExecutorContext()->GetWarningListener(), false,
                                               in_materializer.GetConnection());
        return value;
    }

    // TOP over the relation, sorted first when in_specs are given. A filter from above is not
    // offered below a TOP, which would change the rows it counts; a sort from above is, when
    // the TOP brings no order of its own.
    Support::AutoPtr<ETRelationalExpr> MaterializeTopHelper(ETMaterializer& in_materializer, IPushDownContainer* in_parent,
                                                            AERelationalExpr* in_relation, AEValueExpr* in_skip,
                                                            AEValueExpr* in_count, bool in_isPercent,
                                                            const std::vector<SESortSpec>* in_specs,
                                                            talvo_uint16 in_visibleColumnCount)
    {
        // Linked to the parent so that dependencies still reach it, but given none of its filters.
        // If TOP 5 stood under a filter x = 1 and the filter were pushed down, the five rows would
        // be counted among those with x = 1, and not taken first and filtered afterwards.
        ETPushDownContainer local(in_parent);
        if ((nullptr != in_parent) && (nullptr == in_specs) && (nullptr != in_parent->GetSort()))
        {
            // Allowed because a TOP without an order of its own does not say which rows it takes.
            // When the TOP does have an order, the sort from above is held back, since sorting by
            // it first would select other rows.
            local.SetSort(in_parent->GetSort());
        }
        Support::AutoPtr<ETRelationalExpr> input;
        if (nullptr != in_specs)
        {
            // A working copy: the sort helper removes repeats from the list and may extend it, and
            // the algebra node's own specs must not change with it.
            std::vector<SESortSpec> specs(*in_specs);
            // The helper gets the local container as its parent. That container holds neither a
            // sort nor filters in this branch, so the input is ordered by the TOP's own keys and
            // nothing else is pushed past it.
            input = MaterializeSortHelper(in_materializer, &local, in_relation, specs, in_visibleColumnCount, false);
        }
        else
        {
            input = Support::AutoPtr<ETRelationalExpr>(in_materializer.MaterializeRelationalExpr(in_relation, &local));
        }
        // A percentage may have a fraction, as in TOP 12.5 PERCENT, which an integer type would
        // lose; a row count is read as a 64-bit integer.
        Support::SharedPtr<ETValueExpr> count = MaterializeCount(in_materializer, in_count, in_isPercent ? SQL_DOUBLE : SQL_BIGINT);
        DSI::IStatement& statement = *in_materializer.GetExecutorContext()->GetDataEngineContext()->GetStatement();
        if (nullptr != in_skip)
        {
            Support::SharedPtr<ETValueExpr> skip = MaterializeCount(in_materializer, in_skip, SQL_BIGINT);
            return Support::AutoPtr<ETRelationalExpr>(new ETTop(statement, std::move(input), skip, count));
        }
        return Support::AutoPtr<ETRelationalExpr>(new ETTop(statement, std::move(input), count, in_isPercent));
    }

    // The sort's count of visible columns: 0 when it shows all of its operand's.
    talvo_uint16 VisibleColumnCount(AESort* in_sort)
    {
        const talvo_uint16 count = in_sort->GetColumnCount();
        // An operand of 4 columns under a sort that shows 3 yields 3, so the extra column can be
        // sorted on without appearing in the result. Equal counts yield 0, which tells the sort
        // operator to show them all.
        return (count < in_sort->GetOperand()->GetColumnCount()) ? count : 0;
    }
}

// Keeps the first spec of each column and the order of those kept, ignoring direction when it
// looks for repeats: [1 asc, 0 asc, 1 desc] becomes [1 asc, 0 asc]. An empty list stays empty.
void DeduplicateSortSpecs(std::vector<SESortSpec>& io_specs)
{
    std::set<talvo_uint16> columns;
    // The insertion reports false for a column already in the set, which is what marks a spec for
    // removal. The set is captured by reference because remove_if may copy its predicate, and the
    // copies have to share what was seen.
    io_specs.erase(std::remove_if(io_specs.begin(), io_specs.end(),
                                  [&columns](const SESortSpec& in_spec) { return !columns.insert(in_spec.m_column).second; }),
                   io_specs.end());
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeSort(AESort* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    // Copied because the helper rewrites the list it is given, while the algebra node keeps the
    // order as it was written.
    std::vector<SESortSpec> specs(in_node->GetSortSpecs());
    Support::AutoPtr<ETRelationalExpr> result =
        MaterializeSortHelper(*this, in_container, in_node->GetOperand(), specs, VisibleColumnCount(in_node), false);
    // This may be the operand itself, when something below already delivers the order. Columns
    // that refer to the sort node then bind to that operator.
    in_node->SetMaterializedExpr(result.Get());
    return result.Detach();
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeDistinct(AEDistinct* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    // Left empty on purpose of the call below: an empty list makes the helper sort on every
    // column, beginning with the parent's order if there is one. The helper fills it in place, and
    // MakeDistinct needs the filled list.
    std::vector<SESortSpec> specs;
    Support::AutoPtr<ETRelationalExpr> sorted =
        MaterializeSortHelper(*this, in_container, in_node->GetOperand(), specs, 0, false);
    Support::AutoPtr<ETRelationalExpr> result = MakeDistinct(*this, in_node, std::move(sorted), specs, "MaterializeDistinct");
    in_node->SetMaterializedExpr(result.Get());
    return result.Detach();
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeTop(AETop* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETRelationalExpr> result =
        MaterializeTopHelper(*this, in_container, in_node->GetOperand(), in_node->GetSkipValueExpr(),
                             in_node->GetTopValueExpr(), in_node->IsPercent(), nullptr, 0);
    in_node->SetMaterializedExpr(result.Get());
    return result.Detach();
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeTopNSort(AETopNSort* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETRelationalExpr> result =
        MaterializeTopHelper(*this, in_container, in_node->GetOperand(), in_node->GetSkipValueExpr(),
                             in_node->GetTopValueExpr(), in_node->IsPercent(), &in_node->GetSortSpecs(),
                             VisibleColumnCount(in_node));
    in_node->SetMaterializedExpr(result.Get());
    return result.Detach();
}

// UNION is DISTINCT over the UNION ALL of its operands, sorted on every column.
ETRelationalExpr* ETTalvoMaterializer::MaterializeUnion(AEUnion* in_node, IPushDownContainer* in_container)
{
    TALVO_ASSERT(in_node);
    if (in_node->IsAllOptPresent())
    {
        // Nothing is recorded here because the chain builder has already recorded each union it
        // took in, this node included.
        return MaterializeUnionChain(*this, in_node, in_container).Detach();
    }
    std::vector<SESortSpec> specs;
    // The union itself is passed as the relation to sort, with the flag that sends it to the chain
    // builder. The list comes back holding every column, as MakeDistinct requires.
    Support::AutoPtr<ETRelationalExpr> sorted = MaterializeSortHelper(*this, in_container, in_node, specs, 0, true);
    Support::AutoPtr<ETRelationalExpr> result = MakeDistinct(*this, in_node, std::move(sorted), specs, "MaterializeUnion");
    // Replaces the record that the chain builder left on this node. Without it, columns above
    // would bind to the UNION ALL beneath the duplicate removal and not to the operator that
    // delivers the rows.
    in_node->SetMaterializedExpr(result.Get());
    return result.Detach();
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeUnpivot(AEUnpivot* in_node)
{
    return ETUnpivotMaterializer(*this).Materialize(in_node);
}

// Every row of INSERT ... VALUES goes into one constructor; the node records nothing.
ETRelationalExpr* ETTalvoMaterializer::MaterializeInsertionTable(AEInsertionTable* in_node, IPushDownContainer*)
{
    TALVO_ASSERT(in_node);
    TALVO_ASSERT((in_node->GetChildCount() >= 1) && (in_node->GetColumnCount() >= 1));
    Support::AutoPtr<ETTableConstructor> rows(
        new ETTableConstructor(Support::AutoPtr<DSI::IColumns>(in_node->CreateResultSetColumns().Detach())));
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        // Each child is one parenthesized row of VALUES. All rows are built against the same
        // columns, so they agree in number and type whichever way each one was written.
        rows->AddRow(ETMaterializerUtils::MaterializeTableConstructorRow(
            *this, *in_node->GetChild(i)->GetAsValueList(), *rows->GetColumns()));
    }
    return rows.Detach();
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeAdd(AEAdd* in_node)
{
    TALVO_ASSERT(in_node);
    return ETArithmeticExprMaterializer(this).Materialize(in_node, SE_ARITH_ADDITION);
}

// MIN and MAX over DISTINCT values are their plain forms.
Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeAggrFunction(AEAggrFunction* in_node)
{
    TALVO_ASSERT(in_node);
    AEValueExpr* argument = in_node->GetOperand();
    Support::SharedPtr<ETValueExpr> operand = MaterializeValueExpr(argument);
    const SEAggrFunctionID function = in_node->GetFunctionID();
    const SESetQuantifier quantifier = in_node->GetSetQuantifier();
    // Repeated values cannot change an extreme: for 3, 3, 5 the maximum is 5 with or without
    // DISTINCT. These calls, like all those without DISTINCT, go to the hash aggregate factory.
    // Other functions over DISTINCT values, such as a COUNT, go to the second factory, which also
    // receives the cancel flag and the executor context.
    if ((SE_SQ_DISTINCT != quantifier) || (SE_FUNCT_MAX == function) || (SE_FUNCT_MIN == function))
    {
        return Support::SharedPtr<ETValueExpr>(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
            function, quantifier, *argument->GetMetadata(), *in_node, std::move(operand)));
    }
    DSIExtExecutorContext& context = *GetExecutorContext();
    return Support::SharedPtr<ETValueExpr>(ETAggrFnFactory::MakeNewAggrFn(function, quantifier, *argument->GetMetadata(),
                                                                          *in_node, std::move(operand),
                                                                          context.GetDataEngineContext()->GetCancelFlag(),
                                                                          context));
}

namespace
{
    // A reference to column in_column of in_relation, which must have been materialized.
    Support::SharedPtr<ETValueExpr> MakeColumnRef(ETRelationalExpr* in_relation, talvo_uint16 in_column,
                                                  bool in_isOuterRef)
    {
        TALVO_ASSERT(in_column != SE_INVALID_COLUMN_NUMBER);
        // A null relation means that the reference is being built before the relation it reads.
        // Raising the error here is better than a column node that would read through a null
        // pointer at execution.
        if (nullptr == in_relation)
        {
            SE_THROW_LOGIC_ERROR();
        }
        return Support::SharedPtr<ETValueExpr>(new ETColumnRef(in_relation, in_column, in_isOuterRef));
    }
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeColumn(AEColumn* in_node)
{
    TALVO_ASSERT(in_node);
    TALVO_ASSERT((NULL != in_node->GetNamedRelationalExpr()) || (NULL != in_node->GetMaterializedRelationalExpr()));
    // An operator set on the column itself takes precedence over the one recorded on the relation
    // it names. The second lookup is made only when the first gives null, and then the assertion
    // above guarantees that a named relation exists.
    ETRelationalExpr* relation = ETRelationOf(in_node->GetMaterializedRelationalExpr());
    if (nullptr == relation)
    {
        relation = ETRelationOf(in_node->GetNamedRelationalExpr()->GetMaterializedExpr());
    }
    return MakeColumnRef(relation, in_node->GetColumnNum(), in_node->IsOuterRef());
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeCountStarAggrFunction(AECountStarAggrFunction*)
{
    // There is no argument to evaluate, so both the argument type and the operand are null. Rows
    // are counted whatever values they hold, and nothing may dereference either of the two.
    return Support::SharedPtr<ETValueExpr>(new ETHashAggrFnWrapper(
        Support::AutoPtr<ETHashAggregateFn>(new ETCountHashAggrFn(nullptr, SE_FUNCT_COUNT_STAR, SE_SQ_ALL)),
        Support::SharedPtr<ETValueExpr>()));
}

// The engine never runs a data store's own aggregate.
Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeCustomAggregateFn(AECustomAggregateFn* in_node)
{
    TALVO_ASSERT(in_node);
    if (!in_node->HasDynamicParameter())
    {
        // Runs before the refusal below, so an exception raised while the argument types are being
        // checked takes precedence over the message that the function is unsupported.
        in_node->UpdateMetadata(*GetExecutorContext()->GetDataEngineContext());
    }
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CUSTOM_SET_FN_UNSUPP), {in_node->GetAggrFnName()}));
}

namespace
{
    // A function's arguments, each converted to the type the function reads.
    Support::AutoPtr<ETValueList> ConvertedArguments(
        ETTalvoMaterializer& io_materializer, AEValueList& in_arguments,
        talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> in_expected)
    {
        return Support::AutoPtr<ETValueList>(ETMaterializerUtils::MaterializeConvertedValueList(
            &io_materializer, &in_arguments,
            std::vector<const Support::SqlTypeMetadata*>(in_expected.begin(), in_expected.end())));
    }

    // What the scalar-function factory reads of a call: LENGTH also reads its argument's type as
    // written, EXTRACT the field's text.
    ETScalarFnFactory::Call ScalarFnCallOf(AEScalarFn& in_node)
    {
        // The last two fields start out empty, and only the two functions handled below fill one
        // of them. The argument types given here are the ones the arguments are converted to.
        ETScalarFnFactory::Call call = {in_node.GetScalarFnID(), in_node.GetMetadata(),
                                        in_node.GetExpectedArgMetadata(), nullptr, Support::talvo_wstring()};
        // Null when the call has no arguments. Most functions accept that; LENGTH and EXTRACT
        // assert that a first argument exists.
        AEValueExpr* first = (in_node.HasArguments() && (in_node.GetArguments()->GetChildCount() > 0))
                                 ? in_node.GetArguments()->GetChild(0)->GetAsValueExpr()
                                 : nullptr;
        if (SE_FN_LENGTH == call.m_id)
        {
            TALVO_ASSERT(first);
            // Taken from the algebra node because the materialized argument may already be wrapped
            // in a conversion to the expected type, which would hide the type it was written with.
            call.m_firstArgumentAsWritten = first->GetMetadata();
        }
        else if (SE_FN_EXTRACT == call.m_id)
        {
            TALVO_ASSERT(first);
            // The field has to be a literal, since its text is read now, while the tree is being
            // built, and not row by row.
            call.m_extractField = first->GetAsLiteral()->GetLiteralValue();
        }
        return call;
    }
}

// The data engine's function is told its arguments' types again unless a parameter's type
// is still to come, and reads each argument converted to the type it expects.
Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeCustomScalarFn(AECustomScalarFn* in_node)
{
    TALVO_ASSERT(in_node);
    if (!in_node->HasDynamicParameter())
    {
        // Must come before the expected argument types are read below, since the arguments are
        // converted to whatever types are in force after this call.
        in_node->UpdateMetadata(*GetExecutorContext()->GetDataEngineContext());
    }
    Support::AutoPtr<ETValueList> arguments =
        in_node->HasArguments()
            ? ConvertedArguments(*this, *in_node->GetArguments(), in_node->GetExpectedArgMetadata())
            : Support::AutoPtr<ETValueList>(new ETValueList());
    return Support::SharedPtr<ETValueExpr>(new ETCustomFn(in_node->GetScalarFunction(), std::move(arguments)));
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeDefault(AEDefault* in_node)
{
    TALVO_ASSERT(in_node);
    Support::SharedPtr<ETValueExpr> result(new ETDefault());
    in_node->SetMaterializedValueExpr(result.Get());
    return result;
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeDivide(AEDivide* in_node)
{
    TALVO_ASSERT(in_node);
    return ETArithmeticExprMaterializer(this).Materialize(in_node, SE_ARITH_DIVISION);
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeLiteral(AELiteral* in_node)
{
    TALVO_ASSERT(in_node);
    // The value is passed as its literal text together with the node's type, and the factory
    // chooses the literal node from the two. Interval literals take the same path.
    return ETLiteralFactory::MakeNewLiteral(in_node->GetLiteralValue(), *in_node->GetMetadata());
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeIntervalLiteral(AEIntervalLiteral* in_node)
{
    TALVO_ASSERT(in_node);
    return ETLiteralFactory::MakeNewLiteral(in_node->GetLiteralValue(), *in_node->GetMetadata());
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeMultiply(AEMultiply* in_node)
{
    TALVO_ASSERT(in_node);
    return ETArithmeticExprMaterializer(this).Materialize(in_node, SE_ARITH_MULTIPLICATION);
}

// The data engine completes the passed values' types while a parameter's type is still to come;
// the node reads each value converted to its type, and its result is converted to the declared
// type when the data engine returns another.
Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeNativeValue(AENativeValueExpr* in_node)
{
    TALVO_ASSERT(in_node);
    // A reference into the algebra node, not a copy. Types completed by the data engine below are
    // therefore stored there and seen by every later use in this method.
    Support::AutoVector<Support::SqlTypeMetadata>& types = in_node->GetParamMetadata();
    Support::AutoPtr<ETValueList> arguments;
    if (in_node->HasParamsList())
    {
        if (in_node->GetParamList()->HasDynamicParameterExpr())
        {
            in_node->GetNativeValue()->SetParameterMetadata(types, false);
        }
        // Each value needs a target type for its conversion. A type still missing after the data
        // engine had its chance ends the materialization here, before the conversion would
        // dereference it.
        if (types.end() != std::find(types.begin(), types.end(), nullptr))
        {
            SE_THROW_INVALID_OPR("ETTalvoMaterializer::MaterializeNativeValue");
        }
        arguments.Attach(ETMaterializerUtils::MaterializeConvertedValueList(
            this, in_node->GetParamList(), std::vector<const Support::SqlTypeMetadata*>(types.begin(), types.end())));
    }
    else
    {
        arguments.Attach(new ETValueList());
    }
    // The node reads the types where the algebra node keeps them.
    const Support::SqlTypeMetadata* const* passingTypes = types.empty() ? nullptr : &*types.begin();
    // An empty type list is passed as a null pointer with a count of 0, because taking the address
    // of the first element of an empty list is not allowed. The node reads the types in place, so
    // the algebra node has to outlive it.
    Support::SharedPtr<ETNativeValueExpr> native(new ETNativeValueExpr(
        in_node->GetNativeValue(), passingTypes, types.size(), in_node->GetParamNames(), std::move(arguments)));
    const Support::SqlTypeMetadata& declared = *in_node->GetMetadata();
    // False means that the data engine raised no other type, and the value is used as it is. The
    // expected returning type below may be read only after this call has answered true.
    if (!native->UpdateReturningMetadata(declared))
    {
        return native;
    }
    const Support::SqlTypeMetadata* returned = native->GetExpectedReturningMetadata();
    TALVO_ASSERT(returned);
    // Even when a type was announced it can equal the declared one. Comparing them avoids a
    // conversion that would change nothing.
    if (ETMaterializerUtils::IsMetadataEqual(*returned, declared, false))
    {
        return native;
    }
    // A second shared pointer is made from the raw pointer while native still holds the first.
    // This depends on the reference count being kept in the object itself, so that both pointers
    // share one count.
    return ETConvertFactory::MakeNewConvertNode(declared, Support::SharedPtr<ETValueExpr>(native.Get()), *returned,
                                                *GetExecutorContext()->GetWarningListener(), *GetConnection());
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeNegate(AENegate* in_node)
{
    TALVO_ASSERT(in_node);
    return ETArithmeticExprMaterializer(this).Materialize(in_node);
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeNull(AENull* in_node)
{
    TALVO_ASSERT(in_node);
    return Support::SharedPtr<ETValueExpr>(new ETNull());
}

// Every reference to one parameter reads the one data object the result factory fills.
Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeParameter(AEParameter* in_node)
{
    TALVO_ASSERT(in_node);
    // A parameter marked this way stands for DEFAULT and has no data object. It is settled before
    // the statement is asked for, so no such object is created for it.
    if (in_node->IsStaticDefault())
    {
        return Support::SharedPtr<ETValueExpr>(new ETDefault());
    }
    // The statement is the place where parameter data is looked up by parameter, so it has to be
    // set on the context before any expression with parameters is materialized.
    AEStatement* statement = GetExecutorContext()->GetCurrentlyMaterializingStatement();
    TALVO_ASSERT(statement);
    return Support::SharedPtr<ETValueExpr>(
        new ETParameter(ETGetOrCreateParameterData(*statement, in_node)));
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeProxyColumn(AEProxyColumn* in_node)
{
    TALVO_ASSERT(in_node);
    TALVO_ASSERT(NULL != in_node->GetMaterializedRelationalExpr() || NULL != in_node->GetRelationalExpr());
    // Resolves its relation in the same two steps as MaterializeColumn, but the reference is built
    // as a local one in every case: a proxy column is not marked as an outer reference.
    ETRelationalExpr* relation = ETRelationOf(in_node->GetMaterializedRelationalExpr());
    if (nullptr == relation)
    {
        relation = ETRelationOf(in_node->GetRelationalExpr()->GetMaterializedExpr());
    }
    return MakeColumnRef(relation, in_node->GetColumnNum(), false);
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeRename(AERename* in_node)
{
    TALVO_ASSERT(in_node);
    // A new name changes nothing about how the value is computed, so no node is built for it and
    // the operand's own node is returned.
    return MaterializeValueExpr(in_node->GetOperand());
}

// CONVERT and CAST become a conversion, or nothing when the argument already has the type;
// the other functions are built by the factory over their arguments, each converted to the
// type the function reads.
Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeScalarFn(AEScalarFn* in_node)
{
    TALVO_ASSERT(in_node);
    if ((SE_FN_CONVERT != in_node->GetScalarFnID()) && (SE_FN_CAST != in_node->GetScalarFnID()))
    {
        // Stays null for a call without arguments, unlike the empty list that a data engine's
        // function is given.
        Support::AutoPtr<ETValueList> arguments;
        if (in_node->HasArguments())
        {
            arguments = ConvertedArguments(*this, *in_node->GetArguments(), in_node->GetExpectedArgMetadata());
        }
        return ETScalarFnFactory::MakeNewScalarFn(ScalarFnCallOf(*in_node), *GetExecutorContext(),
                                                  arguments);
    }
    AEValueExpr* argument = in_node->GetArguments()->GetChild(0)->GetAsValueExpr();
    const Support::SqlTypeMetadata& source = *argument->GetMetadata();
    // For CONVERT and CAST the first expected type is the target of the conversion, not merely the
    // type the argument is read in.
    const Support::SqlTypeMetadata& target = *in_node->GetExpectedArgMetadata()[0];
    Support::SharedPtr<ETValueExpr> value = MaterializeValueExpr(argument);
    // Equal SQL types are enough only when no type parameter was given. With one, the whole
    // description has to match too, because two types can share an SQL type and still differ in
    // detail. The argument's node is then returned with nothing around it.
    if ((source.GetSqlType() == target.GetSqlType()) &&
        (!in_node->HasConvertTypeParameter() || ETMaterializerUtils::IsMetadataEqual(source, target, true)))
    {
        return value;
    }
    // An explicit cast gets a cast node, whereas the implicit conversions elsewhere in this class
    // get convert nodes. The two come from different factory calls and should not be exchanged.
    return ETConvertFactory::MakeNewCastNode(target, value, source, *GetExecutorContext()->GetWarningListener(),
                                             *GetConnection());
}

namespace
{
    // The type of the CASE that owns a WHEN clause: the clause sits in the CASE's WHEN list.
    const Support::SqlTypeMetadata& OwningCaseType(AEValueExpr* in_clause)
    {
        // The path is clause, then WHEN list, then CASE. It works only while the clause is
        // attached to its tree, so a clause cannot be materialized on its own.
        AENode* list = in_clause->GetParent();
        TALVO_ASSERT(list);
        TALVO_ASSERT(list->GetParent());
        return *list->GetParent()->GetAsValueExpr()->GetMetadata();
    }

    // The ELSE value converted to the CASE's type, or null without an ELSE.
    template <typename CaseT>
    Support::SharedPtr<ETValueExpr> MaterializeElse(ETTalvoMaterializer& io_materializer, CaseT* in_node)
    {
        // Remains null without an ELSE, and the CASE node receives that null. A later change must
        // keep testing for it before use.
        Support::SharedPtr<ETValueExpr> elseValue;
        if (in_node->HasElseClause())
        {
            elseValue = io_materializer.MaterializeValueExpr(in_node->GetElseClause());
            ETMaterializerUtils::AddConversionNode(in_node->GetElseClause(), *in_node->GetMetadata(), elseValue,
                                                   io_materializer.GetExecutorContext()->GetWarningListener(), false,
                                                   io_materializer.GetConnection());
        }
        return elseValue;
    }

    // The THEN value converted to the owning CASE's type.
    template <typename ClauseT>
    Support::SharedPtr<ETValueExpr> MaterializeThen(ETTalvoMaterializer& io_materializer, ClauseT* in_clause)
    {
        AEValueExpr* then = in_clause->GetRightOperand();
        Support::SharedPtr<ETValueExpr> result = io_materializer.MaterializeValueExpr(then);
        // Each THEN is converted to the one type of the whole CASE, so the result has the same
        // type whichever branch is taken. With one branch an integer and another a double under a
        // CASE of type double, the integer branch is converted.
        ETMaterializerUtils::AddConversionNode(then, OwningCaseType(in_clause), result,
                                               io_materializer.GetExecutorContext()->GetWarningListener(), false,
                                               io_materializer.GetConnection());
        return result;
    }
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeSearchedCase(AESearchedCase* in_node)
{
    TALVO_ASSERT(in_node);
    // Materializing the list visits each WHEN clause, which brings control to
    // MaterializeSearchedWhenClause. Those calls find the CASE's type through their parents and
    // need nothing passed down.
    Support::AutoPtr<ETValueList> whenClauses(MaterializeValueList(in_node->GetWhenClauseList()));
    Support::SharedPtr<ETValueExpr> elseValue = MaterializeElse(*this, in_node);
    return Support::SharedPtr<ETValueExpr>(new ETSearchedCase(std::move(whenClauses), elseValue));
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeSearchedWhenClause(AESearchedWhenClause* in_node)
{
    TALVO_ASSERT(in_node);
    // In a searched CASE the left operand is a full condition, so it is built as a boolean
    // expression and takes no conversion; only the THEN value is converted.
    Support::AutoPtr<ETBooleanExpr> condition(MaterializeBooleanExpr(in_node->GetLeftOperand()));
    Support::SharedPtr<ETValueExpr> result = MaterializeThen(*this, in_node);
    return Support::SharedPtr<ETValueExpr>(new ETSearchedWhenClause(std::move(condition), result));
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeSimpleCase(AESimpleCase* in_node)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETValueList> whenClauses(MaterializeValueList(in_node->GetWhenClauseList()));
    AEValueExpr* operand = in_node->GetCaseOperand();
    // The operand is built once for the whole CASE and not once per WHEN. It is left in its own
    // type here; that type and the comparison type both go to the node.
    Support::SharedPtr<ETValueExpr> caseOperand = MaterializeValueExpr(operand);
    Support::SharedPtr<ETValueExpr> elseValue = MaterializeElse(*this, in_node);
    // The factory is dereferenced for the context just below, so it has to be set on the
    // materializer before any simple CASE is reached.
    TALVO_ASSERT(GetFunctorFactory());
    const ETSimpleCaseContext context{*GetConnection(), *GetExecutorContext()->GetWarningListener(),
                                      *GetFunctorFactory(),
                                      GetExecutorContext()->GetDataEngineContext()->IsEmptyStringNull()};
    return Support::SharedPtr<ETValueExpr>(new ETSimpleCase(caseOperand, std::move(whenClauses), elseValue, context,
                                                            *operand->GetMetadata(), in_node->GetComparisonMetadata(),
                                                            in_node->GetComparisonColumnMetadata()));
}

// A NULL WHEN value keeps its own node: no conversion applies to it.
Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeSimpleWhenClause(AESimpleWhenClause* in_node)
{
    TALVO_ASSERT(in_node);
    AEValueExpr* when = in_node->GetLeftOperand();
    Support::SharedPtr<ETValueExpr> whenValue = MaterializeValueExpr(when);
    Support::SharedPtr<ETValueExpr> result = MaterializeThen(*this, in_node);
    if (ET_NT_NULL != whenValue->GetNodeType())
    {
        // The WHEN value takes the type used for comparing and the THEN value that of the CASE. In
        // CASE n WHEN 1 THEN 'x' END the 1 is converted for comparison with n, while 'x' is
        // converted to the character type of the result.
        ETMaterializerUtils::AddConversionNode(when, *in_node->GetComparisonMetadata(), whenValue,
                                               GetExecutorContext()->GetWarningListener(), false, GetConnection());
    }
    return Support::SharedPtr<ETValueExpr>(new ETSimpleWhenClause(whenValue, result));
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeSubtract(AESubtract* in_node)
{
    TALVO_ASSERT(in_node);
    return ETArithmeticExprMaterializer(this).Materialize(in_node, SE_ARITH_SUBTRACTION);
}

Support::SharedPtr<ETValueExpr> ETTalvoMaterializer::MaterializeValueSubQuery(AEValueSubQuery* in_node)
{
    TALVO_ASSERT(in_node);
    SENestingGuard depth(ET_MATERIALIZE_STACK_RESERVE, t_subqueryDepth);
    const bool isCorrelated = in_node->IsCorrelated();
    if (isCorrelated)
    {
        // The body's memory is handed out each time it runs, apart from the outer query's.
        GetMaterializerContext()->AddSubScope();
    }
    AERelationalExpr* aeSubquery = in_node->GetOperand();
    TALVO_ASSERT_MSG(1 == aeSubquery->GetColumnCount(), "1 == valueSubquery.GetColumnCount()");
    // The single column is what the subquery returns as its value, so it has to be marked as
    // needed before the body is materialized.
    aeSubquery->SetDataNeeded(0, true);
    // The body is built by a second materializer inside the same scope tree. On failure the
    // borrowed context goes with it: the statement fails as a whole.
    Support::AutoPtr<ETMaterializer> borrower = GetExecutorContext()->CreateMaterializer();
    // Moves the context, with the sub-scope opened above, to the second materializer. Until it is
    // taken back, this materializer must not use its own context.
    borrower->TakeMaterializerContext(this);
    Support::AutoPtr<ETRelationalExpr> subquery(borrower->MaterializeRelationalExpr(aeSubquery, nullptr));
    // Has to happen before the scope manager is fetched on the next line, and before the borrower
    // is destroyed at the end of the method. What the body registered in the scope tree comes back
    // with the context.
    TakeMaterializerContext(borrower.Get());
    // Only a correlated subquery opened a scope of its own, so only it gets a manager; otherwise
    // the node receives null, as in MaterializeSubQuery.
    MemScopeManager* scope = isCorrelated ? GetMaterializerContext()->GetScopeManager() : nullptr;
    Support::SharedPtr<ETValueExpr> result(
        new ETValueSubQuery(std::move(subquery), *in_node->GetMetadata(), isCorrelated, scope));
    in_node->SetMaterializedValueExpr(result.Get());
    return result;
}

ETRelationalExpr* ETTalvoMaterializer::MaterializeProcedure(AEProcedure* in_node)
{
    TALVO_ASSERT(in_node);
    // Used twice: as the target types of the argument conversions and as the description handed to
    // the procedure node. Both must come from the same list so that the values passed match the
    // types announced.
    const talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> expected = in_node->GetExpectedArgMetadata();
    Support::AutoPtr<ETValueList> arguments;
    if (in_node->HasArguments())
    {
        arguments.Attach(ETMaterializerUtils::MaterializeConvertedValueList(
            this, in_node->GetArguments(), std::vector<const Support::SqlTypeMetadata*>(expected.begin(), expected.end())));
    }
    else
    {
        // A call without arguments still gets a list, an empty one, so the procedure node has no
        // null case to handle.
        arguments.Attach(new ETValueList());
    }
    return new ETProcedure(in_node->GetProcedure(), expected, std::move(arguments), in_node->HasReturnValue());
}

ETSetClause* ETTalvoMaterializer::MaterializeSetClause(AESetClause* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDmlMaterializer(*this).Materialize(*in_node);
}

}
}
