/*
 * Supports the step that turns a statement's AE tree into its executable ET tree. The
 * AddConversionNode overloads wrap a built value or relation when its type differs from the wanted
 * one, and the builders of value lists, table rows and IN chains rely on them. The push-down
 * functions split a filter into conjuncts and offer these to the operand below a projection or
 * subquery, rewriting columns where the subquery hides them. The remaining functions repoint
 * columns and proxy columns at relations that have been chosen or built. AE values copied or
 * replaced on the way go into the current statement's cache, which keeps them alive after the
 * local pointers are gone.
 */
#include "SQLEngine/Materializer/ETMaterializerUtils.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AECloneValidator.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "SQLEngine/ETree/Boolean/ETInChainPredicate.h"
#include "SQLEngine/ETree/Boolean/ETOr.h"
#include "SQLEngine/ETree/ETConvertFactory.h"
#include "SQLEngine/ETree/ETMetadataEquality.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
// Ends in a throw, and TopMostReferenceableOperand depends on that. With the ALL option present,
// "EXCEPT" is reported as "EXCEPT ALL".
void ETMaterializerUtils::RefuseSetOperation(const char* in_operation,
                                             const AESetOperation& in_node)
{
    const std::string name(in_operation);
    SEThrowNotSupported((in_node.IsAllOptPresent() ? name + " ALL" : name).c_str());
}

bool ETMaterializerUtils::IsMetadataEqual(const Support::SqlTypeMetadata& in_first,
                                          const Support::SqlTypeMetadata& in_second, bool in_compareLength)
{
    return ETIsMetadataEqual(in_first, in_second, in_compareLength);
}

// The source type comes from the AE node, not from io_expr, so in_aeValueExpr must be the node
// that io_expr was built from. On a mismatch io_expr is replaced by a convert node around the old
// expression; otherwise it is left alone.
void ETMaterializerUtils::AddConversionNode(AEValueExpr* in_aeValueExpr, const Support::SqlTypeMetadata& in_target,
                                            Support::SharedPtr<ETValueExpr>& io_expr,
                                            Support::IWarningListener* in_warningListener, bool in_compareLength,
                                            DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeValueExpr);
    TALVO_ASSERT(in_warningListener);
    const Support::SqlTypeMetadata& source = *in_aeValueExpr->GetMetadata();
    if (IsMetadataEqual(in_target, source, in_compareLength))
    {
        return;
    }
    // Checked only once a conversion is needed, so a null connection goes unnoticed while the
    // types match.
    TALVO_ASSERT(in_connection);
    io_expr = ETConvertFactory::MakeNewConvertNode(in_target, io_expr, source, *in_warningListener, *in_connection);
}

// Looks at column 0 alone, so it suits relations that are read for a single value. Length is left
// out of the comparison.
void ETMaterializerUtils::AddConversionNode(const Support::SqlTypeMetadata& in_expected, AERelationalExpr* in_aeRelationalExpr,
                                            Support::AutoPtr<ETRelationalExpr>& io_relation,
                                            Support::IWarningListener* in_listener, DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeRelationalExpr);
    const Support::SqlTypeMetadata& column = *in_aeRelationalExpr->GetColumn(0)->GetMetadata();
    if (!IsMetadataEqual(column, in_expected, false))
    {
        io_relation =
            ETConvertFactory::MakeNewRelationalConvertNode(column, std::move(io_relation), in_listener, in_connection);
    }
}

// Compares column by column but wraps the relation at most once. If only the second of three
// columns differs, the convert node receives the list null, type, null; if none differs,
// io_relation is untouched.
void ETMaterializerUtils::AddConversionNode(const std::vector<const Support::SqlTypeMetadata*>& in_expectedMetadata,
                                            AERelationalExpr* in_aeRelationalExpr,
                                            Support::AutoPtr<ETRelationalExpr>& io_relation,
                                            Support::IWarningListener* in_listener, bool in_compareLength,
                                            DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeRelationalExpr);
    // The loop indexes the relation's columns by the positions of the expected list, so both must
    // have the same count.
    TALVO_ASSERT(in_expectedMetadata.size() == in_aeRelationalExpr->GetColumnCount());
    std::vector<const Support::SqlTypeMetadata*> readTypes(in_expectedMetadata.size(), nullptr);
    bool isAnyConverted = false;
    for (size_t i = 0; i < in_expectedMetadata.size(); ++i)
    {
        TALVO_ASSERT(in_expectedMetadata[i]);
        const Support::SqlTypeMetadata* column =
            in_aeRelationalExpr->GetColumn(static_cast<talvo_uint16>(i))->GetMetadata();
        if (!IsMetadataEqual(*column, *in_expectedMetadata[i], in_compareLength))
        {
            // Entries that stay null stand for columns whose type already matches.
            readTypes[i] = column;
            isAnyConverted = true;
        }
    }
    if (isAnyConverted)
    {
        io_relation =
            ETConvertFactory::MakeNewRelationalConvertNode(readTypes, std::move(io_relation), in_listener, in_connection);
    }
}

namespace
{
    // The formal parameter that the argument at in_position of a procedure call is passed to, as
    // the call's validation pairs them; false for a return-value placeholder of a procedure that
    // returns nothing, which is passed to none.
    bool FormalParameterOf(const AEProcedure& in_procedure, size_t in_position, size_t& out_number)
    {
        // The call and the procedure can disagree about a return value, and the formal list counts
        // the return value as number 0. When both have one, or neither does, positions and numbers
        // coincide.
        const bool written = in_procedure.HasReturnValue();
        const bool returns = in_procedure.GetProcedure()->HasReturnValue();
        out_number = in_position;
        if (written && !returns)
        {
            if (0 == in_position)
            {
                return false;
            }
            // The placeholder took position 0 of the call, so every real argument sits one too far
            // right: position 2 is formal parameter 1.
            --out_number;
        }
        else if (returns && !written)
        {
            // The call leaves out a return value that the formal list has, so the first argument,
            // position 0, is formal parameter 1.
            ++out_number;
        }
        return true;
    }
}

// Builds the items in order and converts each to the type expected at its number. Below a
// procedure call that number comes from FormalParameterOf; under another parent, or none, it is
// simply the position. The caller owns the returned list.
ETValueList* ETMaterializerUtils::MaterializeConvertedValueList(ETMaterializer* in_materializer, AEValueList* in_list,
                                                                const std::vector<const Support::SqlTypeMetadata*>& in_expected)
{
    TALVO_ASSERT(in_materializer);
    TALVO_ASSERT(in_list);
    const AENode* parent = in_list->GetParent();
    const AEProcedure* procedure = ((nullptr != parent) && (AE_NT_RX_PROCEDURE == parent->GetNodeType()))
                                       ? static_cast<const AEProcedure*>(parent->GetAsRelationalExpr())
                                       : nullptr;
    DSIExtExecutorContext* context = in_materializer->GetExecutorContext();
    Support::AutoPtr<ETValueList> values(new ETValueList());
    for (size_t position = 0; position < in_list->GetChildCount(); ++position)
    {
        AEValueExpr* item = in_list->GetChild(position)->GetAsValueExpr();
        Support::SharedPtr<ETValueExpr> value = in_materializer->MaterializeValueExpr(item);
        size_t number = position;
        const bool isPassed = (nullptr == procedure) || FormalParameterOf(*procedure, position, number);
        // An item without a counterpart, such as an unpaired return placeholder or one past the
        // end of in_expected, skips the conversion but is still appended. The result therefore has
        // as many entries as in_list.
        if (isPassed && (number < in_expected.size()))
        {
            TALVO_ASSERT(in_expected[number]);
            AddConversionNode(item, *in_expected[number], value, context->GetWarningListener(), false,
                              in_materializer->GetConnection());
        }
        values->AppendNode(value);
    }
    return values.Detach();
}

// Builds one row of a table constructor, pairing the value at each position with the column at the
// same position. The equal counts asserted first are what make indexing in_row by column number
// valid.
std::vector<Support::SharedPtr<ETValueExpr>> ETMaterializerUtils::MaterializeTableConstructorRow(
    ETMaterializer& in_materializer, AEValueList& in_row, DSI::IColumns& in_columns)
{
    TALVO_ASSERT(in_row.GetChildCount() == in_columns.GetColumnCount());
    std::vector<Support::SharedPtr<ETValueExpr>> row;
    for (talvo_uint16 column = 0; column < in_columns.GetColumnCount(); ++column)
    {
        AEValueExpr* value = static_cast<AEValueExpr*>(in_row.GetChild(column));
        Support::SharedPtr<ETValueExpr> built = in_materializer.MaterializeValueExpr(value);
        const ETNodeType type = built->GetNodeType();
        // DEFAULT and NULL entries stay exactly as built. The test is on the type of the built ET
        // node, so it has to come after MaterializeValueExpr.
        if ((ET_NT_DEFAULT != type) && (ET_NT_NULL != type))
        {
            AddConversionNode(value, *in_columns.GetColumn(column)->GetMetadata(), built,
                              in_materializer.GetExecutorContext()->GetWarningListener(), false,
                              in_materializer.GetConnection());
        }
        row.push_back(built);
    }
    return row;
}

namespace
{
    // Whether in_value holds a relational node, such as the table of a subquery.
    bool HoldsRelation(AENode* in_value)
    {
        // Stops at the first relational node found; the walk starts at in_value, so nesting depth
        // does not matter.
        for (AETreeWalker walker(in_value); walker.HasMore();)
        {
            if (walker.GetNext()->IsRelationalExpr())
            {
                return true;
            }
        }
        return false;
    }

    // A validated copy of in_value that in_statement keeps as long as the tree built from it.
    AEValueExpr* KeptCopy(AEValueExpr* in_value, AEStatement& in_statement)
    {
        // The value reads relations outside itself: its copy keeps those references.
        Support::SharedPtr<AEValueExpr> copy(in_value->Clone());
        AECloneValidator(false).Validate(copy.Get());
        // The cache shares ownership of the copy, which lets the raw pointer returned below
        // outlive the local shared pointer.
        in_statement.CacheValueExpr(copy);
        return copy.Get();
    }
}

// Gives a value that can be materialized apart from in_value's own build. Relational nodes carry a
// link to the ET relation built from them, so a value holding one is copied to get nodes of its
// own, while a value without one is returned as it is. The caller owns neither result.
AEValueExpr* ETMaterializerUtils::SeparateBuildOf(ETMaterializer* in_materializer, AEValueExpr* in_value)
{
    TALVO_ASSERT(in_materializer);
    TALVO_ASSERT(in_value);
    if (!HoldsRelation(in_value))
    {
        return in_value;
    }
    // Needed only on the copying path, so a value without relations can be handled while no
    // statement is current.
    AEStatement* statement = in_materializer->GetExecutorContext()->GetCurrentlyMaterializingStatement();
    TALVO_ASSERT(statement);
    return KeptCopy(in_value, *statement);
}

// Turns a tested value and its list into a left-deep chain of equalities: x IN (1, 2, 3) becomes
// ((x = 1 OR x = 2) OR x = 3). Both sides of each equality are first brought to in_metadata. A
// list of one gives a bare comparison without an OR. The caller owns the returned predicate.
ETBooleanExpr* ETMaterializerUtils::ChainOrComparisons(ETMaterializer* in_materializer, AENode* in_valueList,
                                                       AEValueExpr* in_left,
                                                       const Support::SqlTypeMetadata& in_metadata,
                                                       const DSI::DSIColumnMetadata& in_columnMetadata)
{
    TALVO_ASSERT(in_materializer);
    TALVO_ASSERT(in_valueList);
    TALVO_ASSERT(in_left);
    const size_t count = in_valueList->GetChildCount();
    if (0 == count)
    {
        // Without this exit an empty list would pass through the loop untouched and give the
        // predicate a null chain.
        AE_THROW_INVALID_AET();
    }
    DSIExtExecutorContext* context = in_materializer->GetExecutorContext();
    const bool isEmptyStringNull = context->GetDataEngineContext()->IsEmptyStringNull();
    TALVO_ASSERT(in_materializer->GetFunctorFactory());
    // One build of the tested value, converted once, read by every equality through one cache.
    Support::SharedPtr<ETValueExpr> left = in_materializer->MaterializeValueExpr(in_left);
    AddConversionNode(in_left, in_metadata, left, context->GetWarningListener(), false, in_materializer->GetConnection());
    Support::SharedPtr<ETCachedValueExpr> cache(new ETCachedValueExpr(std::move(left)));
    // The read is made from the cache object itself, so the cache has to stay with the
    // comparisons; both are handed to the same predicate at the end.
    const Support::SharedPtr<ETValueExpr> read(new ETCachedValueRead(*cache));
    Support::AutoPtr<ETBooleanExpr> chain;
    for (size_t position = 0; position < count; ++position)
    {
        AEValueExpr* item = in_valueList->GetChild(position)->GetAsValueExpr();
        Support::SharedPtr<ETValueExpr> value = in_materializer->MaterializeValueExpr(item);
        AddConversionNode(item, in_metadata, value, context->GetWarningListener(), false, in_materializer->GetConnection());
        Support::AutoPtr<ETBooleanExpr> comparison =
            ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, in_metadata, in_columnMetadata, read, value,
                                                   *in_materializer->GetFunctorFactory(), isEmptyStringNull);
        // The first comparison has nothing to be joined to, so it becomes the chain as it stands.
        if (chain.IsNull())
        {
            chain = std::move(comparison);
            continue;
        }
        // The chain so far moves into the new OR as its left operand, and only then does the
        // emptied pointer take over that OR.
        chain.Attach(new ETOr(std::move(chain), std::move(comparison)));
    }
    return new ETInChainPredicate(std::move(cache), std::move(chain));
}

Support::AutoPtr<AEBooleanExpr> ETMaterializerUtils::CloneBooleanExpr(AEBooleanExpr* in_subtree)
{
    TALVO_ASSERT(in_subtree);
    TALVO_ASSERT(!in_subtree->IsStatement());
    Support::AutoPtr<AEBooleanExpr> copy(in_subtree->Clone());
    // A piece of a tree: its columns of relations outside it keep pointing at them.
    AECloneValidator(false).Validate(copy.Get());
    return copy;
}

// Finds where the columns of in_relation start in the rows of in_node. Take A with 3 columns
// joined to (B with 2 columns joined to C): the right side gets base 3, and inside it C gets 3 + 2
// = 5. On a false return io_offset keeps its value.
bool ETMaterializerUtils::GetColumnOffset(AENode* in_node, ETRelationalExpr* in_relation, talvo_uint16& io_offset)
{
    // Left operands first, from a work list: a chain of joins does not deepen the stack.
    std::vector<std::pair<AENode*, talvo_uint16>> pending(1, std::make_pair(in_node, talvo_uint16(0)));
    while (!pending.empty())
    {
        AENode* node = pending.back().first;
        const talvo_uint16 base = pending.back().second;
        pending.pop_back();
        // Tested before the node kind, so a relation of any kind can be the match, including
        // in_node itself with offset 0.
        if (node->IsRelationalExpr() && (in_relation == node->GetAsRelationalExpr()->GetMaterializedExpr()))
        {
            // Added to the caller's value instead of replacing it, so a caller that wants the
            // plain offset has to start from 0, as UpdateColumnReferences does.
            io_offset = static_cast<talvo_uint16>(io_offset + base);
            return true;
        }
        switch (node->GetNodeType())
        {
        case AE_NT_RX_SELECT:
            // A selection keeps the column numbers of its operand, so the base does not change.
            pending.emplace_back(static_cast<AEUnaryRelationalExpr*>(node)->GetOperand(), base);
            break;
        case AE_NT_RX_JOIN:
        case AE_NT_RX_CROSSJOIN:
        {
            AEBinaryRelationalExpr* join = static_cast<AEBinaryRelationalExpr*>(node);
            // Columns of the right operand follow those of the left one in a joined row. It is
            // pushed first so that the left operand is popped first.
            pending.emplace_back(join->GetRightOperand(),
                                 static_cast<talvo_uint16>(base + join->GetLeftOperand()->GetColumnCount()));
            pending.emplace_back(join->GetLeftOperand(), base);
            break;
        }
        default:
            // Other relations are not searched below. A match hidden under a projection, for
            // example, is not found, as its columns need not keep their numbers there.
            break;
        }
    }
    return false;
}

// Breaks nested ANDs into separate filters and keeps any other node whole. For a AND (b AND c),
// the first step pushes (b AND c) and then a; a is emitted, the inner AND is split in the same
// way, and the output is a, b, c. The filter objects belong to out_filters, which is appended to,
// not cleared.
void ETMaterializerUtils::SplitFilterForPushDown(AEBooleanExpr* in_filter, Support::AutoVector<IPushDownFilter>& out_filters)
{
    TALVO_ASSERT(in_filter);
    // The right operand waits below the left one, so the conjuncts come out left to right.
    std::vector<AEBooleanExpr*> pending(1, in_filter);
    while (!pending.empty())
    {
        AEBooleanExpr* node = pending.back();
        pending.pop_back();
        if (AE_NT_BX_AND == node->GetNodeType())
        {
            AEAnd* conjunction = static_cast<AEAnd*>(node);
            pending.push_back(conjunction->GetRightOperand());
            pending.push_back(conjunction->GetLeftOperand());
            continue;
        }
        out_filters.push_back(new ETPushDownFilter(node));
    }
}

// Hands the outer filters on as the same objects, in the same order, so marking one as pushed down
// below is seen by whoever offered it. A null in_outer means there is nothing to offer. The sort
// is not passed on here, unlike in PushDownThroughSubquery.
void ETMaterializerUtils::PushDownThroughProject(AEProject*, IPushDownContainer* in_outer, ETPushDownContainer* in_inner,
                                                 Support::AutoPtr<IPushDownSort>&)
{
    if (nullptr == in_outer)
    {
        return;
    }
    for (IPushDownFilter* curr : in_outer->GetFilters())
    {
        TALVO_ASSERT(curr);
        in_inner->AddFilter(curr);
    }
}

namespace
{
    // A filter rewritten to fit below a subquery; being pushed down marks the filter it stands for.
    class PushDownFilterWrapper : public IPushDownFilter
    {
    public:
        PushDownFilterWrapper(IPushDownFilter* in_wrapped, Support::AutoPtr<AEBooleanExpr> in_rewritten)
            : m_wrapped(in_wrapped), m_rewritten(std::move(in_rewritten))
        {
        }

        AEBooleanExpr* GetFilter() override { return m_rewritten.Get(); }

        // Forwarded because the outer side holds the wrapped filter and never sees this wrapper; a
        // mark kept here would be lost to it.
        void SetIsPushedDown() override { m_wrapped->SetIsPushedDown(); }

        bool WasPushedDown() override { return m_wrapped->WasPushedDown(); }

    private:
        // Not owned, so the wrapped filter has to live at least as long as this wrapper.
        IPushDownFilter* m_wrapped;
        // Owned here: the pointer that GetFilter returns is valid only while the wrapper exists.
        Support::AutoPtr<AEBooleanExpr> m_rewritten;
    };

    // The operand below in_subQueryNode that filters can be offered to.
    AERelationalExpr* TopMostReferenceableOperand(AESubQuery* in_subQueryNode)
    {
        AERelationalExpr* topMostReferenceableOperand = in_subQueryNode->GetOperand();
        // Each pass either steps one operand down or leaves by return or throw, so the loop ends
        // at the first node that is not passed through.
        while (true)
        {
            TALVO_ASSERT(topMostReferenceableOperand);
            switch (topMostReferenceableOperand->GetNodeType())
            {
            case AE_NT_RX_COMMON_TABLE_EXPR_SCOPE:
                topMostReferenceableOperand =
                    static_cast<AECommonTableExprScope*>(topMostReferenceableOperand)->GetRightOperand();
                break;
            case AE_NT_RX_DISTINCT:
            case AE_NT_RX_TOP:
            case AE_NT_RX_SORT:
            case AE_NT_RX_TOPNSORT:
                topMostReferenceableOperand = static_cast<AEUnaryRelationalExpr*>(topMostReferenceableOperand)->GetOperand();
                break;
            case AE_NT_RX_COMMON_TABLE_EXPR:
            case AE_NT_RX_NATIVE:
            case AE_NT_RX_PROJECT:
            case AE_NT_RX_TABLE:
            // A list of rows takes no filter: the selection above keeps them.
            case AE_NT_RX_TABLE_CONSTRUCTOR:
            case AE_NT_RX_UNION:
                return topMostReferenceableOperand;
            case AE_NT_RX_AGGREGATE:
                // An aggregate is accepted only under a pivot clause; PushDownThroughSubquery
                // asserts the same condition on the result.
                if (in_subQueryNode->IsInPivotClause())
                {
                    return topMostReferenceableOperand;
                }
                SE_THROW_INVALID_OPR("PushDownThroughSubquery");
            // Refused here as its materializer would refuse it.
            case AE_NT_RX_EXCEPT:
                // There is no break because this call does not return. If it did, control would
                // run on into the INTERSECT case.
                ETMaterializerUtils::RefuseSetOperation(
                    "EXCEPT", *static_cast<AESetOperation*>(topMostReferenceableOperand));
            case AE_NT_RX_INTERSECT:
                ETMaterializerUtils::RefuseSetOperation(
                    "INTERSECT", *static_cast<AESetOperation*>(topMostReferenceableOperand));
            default:
                SE_THROW_INVALID_OPR("PushDownThroughSubquery");
            }
        }
    }

    // in_filter with every column of in_subQueryNode replaced by the projection's item of its
    // number; the replaced columns are kept alive by in_statement.
    Support::AutoPtr<AEBooleanExpr> RewriteBelowSubquery(AEBooleanExpr* in_filter, AESubQuery* in_subQueryNode,
                                                         AEProject& in_project, AEStatement& in_statement)
    {
        // The conjunct reads relations outside itself, the subquery first: its copy keeps those
        // references, so the check cannot be strict.
        Support::AutoPtr<AEBooleanExpr> rewritten(in_filter->Clone());
        AECloneValidator(false).Validate(rewritten.Get());
        AEValueList& projection = *in_project.GetProjectionList();
        bool isReplaced = true;
        while (isReplaced)
        {
            // A replacement changes the tree under the walk: walk again from the root.
            isReplaced = false;
            for (AETreeWalker walker(rewritten.Get()); walker.HasMore();)
            {
                AENode* node = walker.GetNext();
                // Columns of other relations are left alone, as they mean the same below the
                // subquery as above it.
                if ((AE_NT_VX_COLUMN != node->GetNodeType()) ||
                    (static_cast<AEColumn*>(node)->GetNamedRelationalExpr() != in_subQueryNode))
                {
                    continue;
                }
                AEColumn* column = static_cast<AEColumn*>(node);
                // The column number indexes the projection list: with the list (a, b + 1), the
                // filter q.1 > 5 becomes b + 1 > 5. The item is cloned because the projection
                // keeps its own and several columns may need the same one.
                Support::SharedPtr<AEValueExpr> item(projection.GetChild(column->GetColumnNum())->GetAsValueExpr()->Clone());
                in_statement.CacheValueExpr(AETreeManipulator::ReplaceValueExpr(column, item));
                isReplaced = true;
                // Leaves the walk at once, since its position belongs to the tree before the
                // change. Two matching columns thus take three walks, the last one finding nothing
                // and ending the outer loop.
                break;
            }
        }
        return rewritten;
    }
}

// Offers the outer filters to the operand below a subquery. Only a projection receives them,
// because its list tells what each subquery column stands for. For the other accepted operands the
// filters are not handed on and stay unmarked.
void ETMaterializerUtils::PushDownThroughSubquery(ETMaterializer* in_materializer, AESubQuery* in_subQueryNode,
                                                  IPushDownContainer* in_outer, ETPushDownContainer* in_inner,
                                                  Support::AutoVector<IPushDownFilter>& io_ownedFilters)
{
    TALVO_ASSERT(in_materializer);
    TALVO_ASSERT(in_subQueryNode);
    if (nullptr == in_outer)
    {
        return;
    }
    // Runs before the filters are looked at, so an operand it refuses throws even when the outer
    // container holds no filter.
    AERelationalExpr* topMostReferenceableOperand = TopMostReferenceableOperand(in_subQueryNode);
    if (AE_NT_RX_PROJECT == topMostReferenceableOperand->GetNodeType())
    {
        AEProject& project = *static_cast<AEProject*>(topMostReferenceableOperand);
        for (IPushDownFilter* currFilter : in_outer->GetFilters())
        {
            TALVO_ASSERT(currFilter);
            TALVO_ASSERT(!currFilter->WasPushedDown());
            AEBooleanExpr* expression = currFilter->GetFilter();
            if (!AETreeSearcher::IsRelationReferencedInSubTree(in_subQueryNode, expression))
            {
                // A filter that does not mention the subquery needs no rewriting, so the original
                // object is passed on without a wrapper.
                in_inner->AddFilter(currFilter);
                continue;
            }
            AEStatement* statement = in_materializer->GetExecutorContext()->GetCurrentlyMaterializingStatement();
            TALVO_ASSERT(statement);
            // The wrapper belongs to io_ownedFilters while in_inner receives only its pointer, so
            // the caller has to keep that vector for as long as it uses the inner container.
            io_ownedFilters.push_back(new PushDownFilterWrapper(
                currFilter, RewriteBelowSubquery(expression, in_subQueryNode, project, *statement)));
            in_inner->AddFilter(io_ownedFilters.back());
        }
    }
    else
    {
        const AENodeType type = topMostReferenceableOperand->GetNodeType();
        TALVO_ASSERT((AE_NT_RX_TABLE == type) || (AE_NT_RX_COMMON_TABLE_EXPR == type) || (AE_NT_RX_UNION == type) ||
                     (AE_NT_RX_TABLE_CONSTRUCTOR == type) || (AE_NT_RX_NATIVE == type) || (AE_NT_RX_AGGREGATE == type && in_subQueryNode->IsInPivotClause()));
    }
    // Reached for every accepted operand kind, not just for projections.
    if (nullptr != in_outer->GetSort())
    {
        in_inner->SetSort(in_outer->GetSort());
    }
}

// Redirects columns that read from relations built inside in_relation so that they read from
// in_target, which delivers those columns instead. The first walk collects the ET relations built
// under in_relation; the second visits in_subtree and changes the columns whose source is among
// them. in_relation must therefore be materialized already, since nodes without a built relation
// are not collected.
void ETMaterializerUtils::UpdateColumnReferences(AENode* in_subtree, AENode* in_excluded, AERelationalExpr* in_relation,
                                                 ETRelationalExpr* in_target)
{
    TALVO_ASSERT(in_subtree);
    TALVO_ASSERT(in_relation);
    std::vector<ETRelationalExpr*> supplied;
    for (AETreeWalker walker(in_relation); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr() && (nullptr != node->GetAsRelationalExpr()->GetMaterializedExpr()))
        {
            supplied.push_back(ETRelationOf(node->GetAsRelationalExpr()->GetMaterializedExpr()));
        }
    }
    // Required by the binary_search below, which works only on a sorted range.
    std::sort(supplied.begin(), supplied.end());
    for (AETreeWalker walker(in_subtree); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node == in_excluded)
        {
            // Keeps the whole excluded subtree as it is, not only its top node.
            walker.SkipCurSubTree();
            continue;
        }
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEColumn* column = static_cast<AEColumn*>(node);
        ETRelationalExpr* read = ETRelationOf(column->GetMaterializedRelationalExpr());
        // The column's own link wins. The relation it names is asked only when the column has no
        // link yet.
        if ((nullptr == read) && (nullptr != column->GetNamedRelationalExpr()))
        {
            read = ETRelationOf(column->GetNamedRelationalExpr()->GetMaterializedExpr());
        }
        // Columns with no built source, or with one from outside in_relation, keep their link and
        // number.
        if ((nullptr == read) || !std::binary_search(supplied.begin(), supplied.end(), read))
        {
            continue;
        }
        const talvo_uint16 number = column->GetColumnNum();
        column->SetMaterializedRelationalExpr(in_target);
        talvo_uint16 offset = 0;
        if (GetColumnOffset(in_relation, read, offset))
        {
            // If in_relation is A with 3 columns joined to B, column 1 of B becomes column 3 + 1 =
            // 4 of the target. When no offset is found, the number stays and only the link has
            // changed.
            column->SetColumnNum(static_cast<talvo_uint16>(number + offset));
        }
    }
}

namespace
{
    // The proxy columns among the leaves of in_subtree, each resolved in in_queryScope.
    std::vector<AEProxyColumn*> ProxyLeaves(AENode* in_subtree, AEQueryScope& in_queryScope)
    {
        // Gathered in full before either caller sets a link, so the walk is over by the time the
        // nodes are modified.
        std::vector<AEProxyColumn*> proxies;
        for (AETreeWalker walker(in_subtree); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if ((0 == node->GetChildCount()) && (AE_NT_VX_PROXY_COLUMN == node->GetNodeType()))
            {
                AEProxyColumn& proxyCol = *static_cast<AEProxyColumn*>(node);
                // Each proxy found must belong to the caller's query scope; one from another scope
                // would be tied to the wrong relation.
                TALVO_ASSERT(&in_queryScope == proxyCol.GetQueryScopeResolved().Get());
                proxies.push_back(&proxyCol);
            }
        }
        return proxies;
    }
}

// Links the proxies to an AE relation. The assertion requires each proxy to be unlinked, so a
// second call over the same subtree fails instead of silently replacing the relation.
void ETMaterializerUtils::UpdateProxyColRefs(AENode* in_subtree, AERelationalExpr* in_relation, AEQueryScope& in_queryScope)
{
    for (AEProxyColumn* proxy : ProxyLeaves(in_subtree, in_queryScope))
    {
        AEProxyColumn& proxyCol = *proxy;
        TALVO_ASSERT(!proxyCol.GetRelationalExpr());
        proxyCol.SetRelationalExpr(in_relation);
    }
}

// Does the same with a relation already built. It checks and sets a different link, so having an
// AE relation does not stop a proxy from getting this one.
void ETMaterializerUtils::UpdateProxyColRefs(AENode* in_subtree, ETRelationalExpr& in_relation, AEQueryScope& in_queryScope)
{
    for (AEProxyColumn* proxy : ProxyLeaves(in_subtree, in_queryScope))
    {
        AEProxyColumn& proxyCol = *proxy;
        TALVO_ASSERT(!proxyCol.GetMaterializedRelationalExpr());
        proxyCol.SetMaterializedRelationalExpr(&in_relation);
    }
}
}
}
