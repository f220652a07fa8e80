/*
 * Walks a relational tree bottom-up and offers each operation to the data store once its operands
 * have been reduced to tables. Passdown visits the node, the Visit method for its type passes the
 * operands down through new handlers, and a replacement is left in m_result, which Passdown
 * returns; null tells the caller to keep the node, which may have been changed inside. The caller
 * puts the replacement into its slot. Without a factory the same walk still expands common table
 * expressions, turns PIVOT into an aggregate and collapses derived tables over a table. Left-deep
 * chains of joins and set operations are handled in a loop instead of by recursion.
 */
#include "SQLEngine/AEOptimizer/AERelationalExprHandler.h"

#include "SQLEngine/AEManipulator/AEColumnRebinding.h"
#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AEOptimizer/AEPassdownFilter.h"
#include "SQLEngine/AEOptimizer/AEPassdownJoin.h"
#include "SQLEngine/AEOptimizer/AEPassdownSetOperation.h"
#include "SQLEngine/AEOptimizer/AEPassdownSubQuery.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/AEBuildDepth.h"
#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/IBooleanExprHandler.h"
#include "SQLEngine/DSIExt/IOperationHandlers.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    /// Nodes copied for references to common table expressions while one statement is passed
    /// down. A definition that names the one before it twice doubles the copies with each
    /// definition; past this many the statement is refused.
    constexpr size_t MAX_EXPANDED_NODES = 20000;

    /// The copy count of the outermost pass-down running on this thread.
    thread_local size_t* t_expandedNodes = nullptr;

    /// Opens a count on the thread unless an enclosing pass-down has one.
    class ExpansionCount
    {
    public:
        // The first instance on the thread publishes the address of its own counter; nested ones
        // find it set and add to the same total. Pass-downs that run one after another, not
        // nested, each start from zero.
        ExpansionCount() : m_isOwner(nullptr == t_expandedNodes)
        {
            if (m_isOwner)
            {
                t_expandedNodes = &m_count;
            }
        }

        ~ExpansionCount()
        {
            // Only the owner resets the pointer, also when an exception unwinds. Otherwise the
            // thread would keep the address of a counter that no longer exists.
            if (m_isOwner)
            {
                t_expandedNodes = nullptr;
            }
        }

        ExpansionCount(const ExpansionCount&) = delete;
        ExpansionCount& operator=(const ExpansionCount&) = delete;

        // Must run inside a Passdown call, which is what sets the pointer used here. The whole
        // copy is counted before the limit is tested, and a total of exactly 20000 still passes.
        // Copies of 20, 40, 80 nodes and so on add up to 10220 after nine doublings and to 20460
        // after ten, so the tenth is refused.
        static void Add(AENode* in_copy)
        {
            size_t nodes = 0;
            for (AETreeWalker walker(in_copy); walker.HasMore(); walker.GetNext())
            {
                ++nodes;
            }
            *t_expandedNodes += nodes;
            if (*t_expandedNodes > MAX_EXPANDED_NODES)
            {
                SERaiseNestedTooDeeply(*t_expandedNodes);
            }
        }

    private:
        const bool m_isOwner;
        size_t m_count = 0;
    };

    bool IsTable(const AENode* in_node)
    {
        return AE_NT_RX_TABLE == in_node->GetNodeType();
    }

    // A dummy table counts as finished because there is nothing beneath it to pass down, but
    // callers must tell it from a real table: it has no result set to give to a handler.
    bool IsTableOrDummy(const AENode* in_node)
    {
        return IsTable(in_node) || (AE_NT_RX_DUMMY_TABLE == in_node->GetNodeType());
    }

    /// Joins and set operations: the operations whose left-deep chains are passed down link by link.
    bool IsChainLink(const AENode* in_node)
    {
        switch (in_node->GetNodeType())
        {
            case AE_NT_RX_JOIN:
            case AE_NT_RX_CROSSJOIN:
            case AE_NT_RX_UNION:
            case AE_NT_RX_EXCEPT:
            case AE_NT_RX_INTERSECT:
                return true;
            default:
                return false;
        }
    }

    /// A replacement in the pointer type of the operand slot it goes to.
    template <typename PtrT>
    PtrT ToOperand(AutoPtr<AERelationalExpr> in_replacement);

    template <>
    AutoPtr<AERelationalExpr> ToOperand(AutoPtr<AERelationalExpr> in_replacement)
    {
        return in_replacement;
    }

    /// A replacement that is not named cannot be the operand of a PIVOT: it is not used.
    template <>
    AutoPtr<AENamedRelationalExpr> ToOperand(AutoPtr<AERelationalExpr> in_replacement)
    {
        // On the null return the parameter still owns the replacement and disposes of it, so the
        // PIVOT keeps the operand it has.
        if (!in_replacement->IsNamed())
        {
            return AutoPtr<AENamedRelationalExpr>();
        }
        return AutoPtr<AENamedRelationalExpr>(in_replacement.Detach()->GetAsNamedRelationalExpr());
    }

    void PassdownSubQueriesOf(AENode& io_node, DSIExtOperationHandlerFactory* in_factory)
    {
        // The subqueries first: passing one down changes the tree under the walker.
        std::vector<AENode*> subqueries;
        for (AETreeWalker walker(&io_node); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if ((AE_NT_RX_SUBQUERY == node->GetNodeType()) || (AE_NT_VX_VALUE_SUBQUERY == node->GetNodeType()))
            {
                // Subqueries nested in this one are not collected. They are reached when this one
                // is passed down, and by then a replacement may have removed them, which would
                // leave stale pointers in the list.
                walker.SkipCurSubTree();
                subqueries.push_back(node);
            }
        }
        AEPassdownSubQuery passdown(in_factory);
        for (AENode* subquery : subqueries)
        {
            if (AE_NT_RX_SUBQUERY == subquery->GetNodeType())
            {
                passdown.Passdown(*static_cast<AESubQuery*>(subquery));
            }
            else
            {
                passdown.Passdown(*static_cast<AEValueSubQuery*>(subquery));
            }
        }
    }

    /// The names to carry over to a new table: in_old's overridden names, padded with the new
    /// table's own or cut to its column count.
    void CarryColumnNames(AENamedRelationalExpr& in_old, AETable& io_new)
    {
        // Without overridden names the new table's own names stand and nothing is copied.
        if (!in_old.HasRenamedColumns())
        {
            return;
        }
        std::vector<talvo_wstring> names;
        in_old.GetColumnNames(names);
        const talvo_uint16 count = io_new.GetColumnCount();
        // With old names x, y, a new table of three columns gets x, y and its own third name, and
        // a table of one column gets just x. The override list is thus as long as the table is
        // wide.
        names.resize(std::min<size_t>(names.size(), count));
        for (talvo_uint16 i = static_cast<talvo_uint16>(names.size()); i < count; ++i)
        {
            talvo_wstring name;
            io_new.GetColumn(i)->GetName(name);
            names.push_back(name);
        }
        io_new.OverrideColumnNames(names);
    }
}

AERelationalExprHandler::AERelationalExprHandler(DSIExtOperationHandlerFactory* in_factory)
    : m_factory(in_factory), m_isLeftDone(false)
{
}

AERelationalExprHandler::~AERelationalExprHandler() {}

// Returns the replacement for io_queryOp, or null if the node is to stay. The node itself is not
// unlinked here; the caller does that when it gets a replacement.
AutoPtr<AERelationalExpr> AERelationalExprHandler::Passdown(AERelationalExpr* io_queryOp)
{
    TALVO_ASSERT_MSG(io_queryOp, "%s", "io_queryOp");
    TALVO_ASSERT_MSG(m_result.IsNull(), "%s", "m_result.IsNull()");
    // Each nesting costs a frame of handlers: refused while the stack still holds the refusal.
    AEBuildDepthGuard depth;
    ExpansionCount count;
    std::vector<AEBinaryRelationalExpr*> chain;
    // Collects the chain from the top down. For ((A join B) join C) join D the list holds the join
    // with D, the join with C, then the join of A and B. Only left operands are followed, so a
    // chain on the right side still nests.
    for (AERelationalExpr* link = io_queryOp; IsChainLink(link);
         link = link->GetAsBinaryRelationalExpr()->GetLeftOperand())
    {
        chain.push_back(link->GetAsBinaryRelationalExpr());
        TALVO_ASSERT_MSG(link->GetAsBinaryRelationalExpr()->GetLeftOperand(), "%s", "io_node->GetLeftOperand()");
    }
    // From the bottom link up, each link's replacement into the link above.
    for (size_t i = chain.size(); i > 1; --i)
    {
        AERelationalExprHandler link(m_factory);
        // The bottom link's left operand is no chain link and has not been visited, so only that
        // link passes its left side down itself.
        link.m_isLeftDone = (i < chain.size());
        chain[i - 1]->AcceptVisitor(link);
        if (!link.m_result.IsNull())
        {
            // The replaced link, chain[i - 1], is cleared here and its pointer is stale
            // afterwards; the loop goes on to the link above and does not read it again.
            chain[i - 2]->TakeLeftOperand().Clear();
            chain[i - 2]->SetLeftOperand(std::move(link.m_result));
        }
    }
    // The top link is visited by this handler so that its replacement lands in m_result. With a
    // single link or none the loop did not run, and the left side is still to be done.
    m_isLeftDone = (1 < chain.size());
    io_queryOp->AcceptVisitor(*this);
    m_isLeftDone = false;
    return std::move(m_result);
}

void AERelationalExprHandler::PassdownSubQueries(AEBooleanExpr& io_node, DSIExtOperationHandlerFactory* in_factory)
{
    PassdownSubQueriesOf(io_node, in_factory);
}

void AERelationalExprHandler::PassdownSubQueries(AEValueList& io_node, DSIExtOperationHandlerFactory* in_factory)
{
    PassdownSubQueriesOf(io_node, in_factory);
}

void AERelationalExprHandler::PassdownSubQueries(AESetClauseList& io_node, DSIExtOperationHandlerFactory* in_factory)
{
    PassdownSubQueriesOf(io_node, in_factory);
}

// Passes the operand of a one-operand node down and tells whether the node can now be offered:
// true when the operand is a table, or was a table or dummy table from the start. False covers an
// operand without a usable replacement and one replaced by something other than a table.
template <typename NodeT>
bool AERelationalExprHandler::PassdownOperand(NodeT* in_node, DSIExtOperationHandlerFactory* in_factory)
{
    TALVO_ASSERT_MSG(in_node, "%s", "in_node");
    TALVO_ASSERT_MSG(in_node->GetOperand(), "%s", "in_node->GetOperand()");
    if (IsTableOrDummy(in_node->GetOperand()))
    {
        return true;
    }
    AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(in_factory).Passdown(in_node->GetOperand());
    if (replacement.IsNull())
    {
        return false;
    }
    // The type returned by TakeOperand selects the ToOperand specialization, so a slot for named
    // relations gets the check for a name and the others take any replacement.
    auto operand = ToOperand<decltype(in_node->TakeOperand())>(std::move(replacement));
    if (nullptr == operand.Get())
    {
        return false;
    }
    in_node->ReplaceOperand(std::move(operand)).Clear();
    return IsTable(in_node->GetOperand());
}

// Passes both sides down and reports whether both are now tables, which the pass-down of joins and
// set operations requires. The right side is tried even if the left did not become a table,
// because it may hold parts that can be passed down alone.
bool AERelationalExprHandler::PassdownOperands(AEBinaryRelationalExpr* io_node)
{
    TALVO_ASSERT_MSG(io_node->GetLeftOperand(), "%s", "io_node->GetLeftOperand()");
    TALVO_ASSERT_MSG(io_node->GetRightOperand(), "%s", "io_node->GetRightOperand()");
    // In a chain the loop in Passdown has already been through the left side. Without this flag, a
    // left side the store refused would be offered again at every link above it.
    if (!m_isLeftDone && !IsTable(io_node->GetLeftOperand()))
    {
        AutoPtr<AERelationalExpr> left = AERelationalExprHandler(m_factory).Passdown(io_node->GetLeftOperand());
        if (!left.IsNull())
        {
            io_node->TakeLeftOperand().Clear();
            io_node->SetLeftOperand(std::move(left));
        }
    }
    if (!IsTable(io_node->GetRightOperand()))
    {
        AutoPtr<AERelationalExpr> right = AERelationalExprHandler(m_factory).Passdown(io_node->GetRightOperand());
        if (!right.IsNull())
        {
            io_node->TakeRightOperand().Clear();
            io_node->SetRightOperand(std::move(right));
        }
    }
    return IsTable(io_node->GetLeftOperand()) && IsTable(io_node->GetRightOperand());
}

// Passes the operand down and returns it if it is a table that can be offered. Null means that the
// caller has to stop: the operand is no table, or there is no factory. The factory is tested last
// so that the rewrites below the node take place without one.
template <typename NodeT>
AETable* AERelationalExprHandler::OfferedTable(NodeT* in_node)
{
    // A node over no table (a query without FROM) has nothing to offer.
    if (!PassdownOperand(in_node, m_factory) || (AE_NT_RX_DUMMY_TABLE == in_node->GetOperand()->GetNodeType()))
    {
        return nullptr;
    }
    TALVO_ASSERT_MSG(IsTable(in_node->GetOperand()), "%s", "AE_NT_RX_TABLE == io_node->GetOperand()->GetNodeType()");
    return (nullptr == m_factory) ? nullptr : in_node->GetOperand()->GetAsTable();
}

void AERelationalExprHandler::VisitAggregate(AEAggregate* in_node)
{
    AETable* operand = OfferedTable(in_node);
    if (nullptr == operand)
    {
        return;
    }
    AutoPtr<IAggregationHandler> handler = m_factory->MakeAggregateHandler(operand->GetTable());
    SharedPtr<DSIExtResultSet> result = handler.IsNull() ? SharedPtr<DSIExtResultSet>() : handler->Passdown(in_node);
    if (result.IsNull())
    {
        return;
    }
    // The aggregate table: the operand's overridden names go to the grouping columns first.
    AutoPtr<AETable> table(new AETable(result));
    AERelationalExpr* oldTable = in_node->GetOperand();
    TALVO_ASSERT_MSG(oldTable->IsNamed(), "%s", "oldTable->IsNamed()");
    // Names the user gave to the operand would be lost in the store's result set, so the grouping
    // columns take theirs from the grouping list. With two grouping expressions and three result
    // columns, names 0 and 1 come from the list and name 2 from the result. This counts on the
    // store returning the grouping columns first.
    if (oldTable->GetAsNamedRelationalExpr()->HasRenamedColumns() && in_node->HasGroupingList())
    {
        AEValueList* grouping = in_node->GetGroupingList();
        const talvo_uint16 groupCount = Support::talvo_number_cast<talvo_uint16>(grouping->GetChildCount());
        std::vector<talvo_wstring> names;
        for (talvo_uint16 i = 0; i < groupCount; ++i)
        {
            talvo_wstring name;
            grouping->GetChild(i)->GetAsValueExpr()->GetName(name);
            names.push_back(name);
        }
        for (talvo_uint16 i = groupCount; i < table->GetColumnCount(); ++i)
        {
            talvo_wstring name;
            table->GetColumn(i)->GetName(name);
            names.push_back(name);
        }
        table->OverrideColumnNames(names);
    }
    // The references are moved while the aggregate still has its operand; the operand is cleared
    // only after that, and the table becomes the result last.
    AEReplaceProxyColumns(in_node, table.Get());
    in_node->TakeOperand().Clear();
    m_result.Attach(table.Detach());
}

void AERelationalExprHandler::VisitDistinct(AEDistinct* in_node)
{
    AETable* operand = OfferedTable(in_node);
    if (nullptr == operand)
    {
        return;
    }
    AutoPtr<IDistinctHandler> handler = m_factory->MakeDistinctHandler();
    SharedPtr<DSIExtResultSet> result = handler.IsNull() ? SharedPtr<DSIExtResultSet>() : handler->Passdown(in_node);
    if (!result.IsNull())
    {
        // The operand is still owned by in_node at this point, so the new table has to be built
        // before the caller disposes of the node.
        m_result.Attach(new AETable(result, operand, SESortInfo()));
    }
}

void AERelationalExprHandler::VisitProject(AEProject* in_node)
{
    TALVO_ASSERT_MSG(in_node, "%s", "in_node");
    if (nullptr != in_node->GetProjectionList())
    {
        // Subqueries in the projection list are handled even if the operand later turns out not to
        // be a table.
        PassdownSubQueries(*in_node->GetProjectionList(), m_factory);
    }
    if (!PassdownOperand(in_node, m_factory) || (nullptr == m_factory))
    {
        return;
    }
    AERelationalExpr* operand = in_node->GetOperand();
    AutoPtr<IProjectionHandler> handler;
    switch (operand->GetNodeType())
    {
        // A projection without FROM can still be offered, through the factory call that takes no
        // table. This is why OfferedTable, which turns a dummy table away, is not used here.
        case AE_NT_RX_DUMMY_TABLE:
            handler = m_factory->MakeProjectHandler();
            break;
        case AE_NT_RX_TABLE:
            handler = m_factory->MakeProjectHandler(operand->GetAsTable()->GetTable());
            break;
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(operand->GetNodeType()));
    }
    if (!handler.IsNull())
    {
        // Unlike the handlers that return a result set to be wrapped, this one returns the
        // replacing expression itself, and null keeps the projection.
        m_result = handler->Passdown(in_node);
    }
}

void AERelationalExprHandler::VisitSelect(AESelect* in_node)
{
    TALVO_ASSERT_MSG(in_node, "%s", "in_node");
    TALVO_ASSERT_MSG(in_node->GetSelectCond(), "%s", "in_node->GetSelectCond()");
    // The condition's subqueries come first, so that the filter handler sees the condition with
    // their replacements in it.
    PassdownSubQueries(*in_node->GetSelectCond(), m_factory);
    AETable* table = OfferedTable(in_node);
    if (nullptr == table)
    {
        return;
    }
    AutoPtr<IBooleanExprHandler> handler = m_factory->MakeFilterHandler(table->GetTable());
    if (handler.IsNull())
    {
        return;
    }
    AutoPtr<AEBooleanExpr> condition = in_node->TakeSelectCond();
    SharedPtr<DSIExtResultSet> result = AEPassdownFilter(handler.Get()).Passdown(condition);
    if (!result.IsNull())
    {
        // The narrowed result set goes into the existing table node, so columns bound to that node
        // need no rebinding. For "a AND b" with a taken, the Select stays with b over the narrowed
        // table.
        table->SetTable(result);
    }
    if (!condition.IsNull())
    {
        in_node->SetSelectCond(std::move(condition));
        return;
    }
    // Nothing is left to test, so the Select gives way to its own operand.
    m_result = in_node->TakeOperand();
}

// Shared by both sort visitors. It returns the sorted table instead of setting m_result, because a
// sort with a row limit still has to be wrapped in a Top.
AutoPtr<AERelationalExpr> AERelationalExprHandler::PassdownSort(AESort* in_node)
{
    AETable* table = OfferedTable(in_node);
    AutoPtr<ISortHandler> handler;
    if (nullptr != table)
    {
        handler = m_factory->MakeSortHandler(table->GetTable());
    }
    if (handler.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    talvo_int32 sortState = -1;
    // The handler reports how many specifications it can honour and sets the sort state. For a
    // sort by two columns an answer of 1 is not enough, as the rows would come back only partly
    // ordered.
    const talvo_uint16 honoured = handler->CanSort(in_node, sortState);
    // State 1 declines; a store that honours only some specifications leaves the sort here.
    if ((1 == sortState) || (honoured != in_node->GetSortSpecs().size()))
    {
        return AutoPtr<AERelationalExpr>();
    }
    SharedPtr<DSIExtResultSet> result = handler->Sort();
    if (result.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    TALVO_ASSERT_MSG(table->IsNamed(), "%s", "io_node->GetOperand()->IsNamed()");
    // The state and the specifications are recorded on the new table, so the order of its rows
    // stays known after the sort node is gone.
    AutoPtr<AETable> sorted(new AETable(result, table, SESortInfo(sortState, in_node->GetSortSpecs())));
    CarryColumnNames(*table, *sorted);
    return AutoPtr<AERelationalExpr>(sorted.Detach());
}

void AERelationalExprHandler::VisitSort(AESort* in_node)
{
    m_result = PassdownSort(in_node);
}

// Splits a sort with a row limit in two: the store sorts first, then the limit is offered
// separately. If the sort is not taken, the node stays as it was and the limit is not offered
// alone, since cutting rows before sorting them would give other rows.
void AERelationalExprHandler::VisitTopNSort(AETopNSort* in_node)
{
    AutoPtr<AERelationalExpr> sorted = PassdownSort(in_node);
    if (sorted.IsNull())
    {
        return;
    }
    // A skip expression selects the form with skip and count; otherwise the percent flag is
    // carried over. The expressions are passed as shared pointers, so they outlive in_node.
    AutoPtr<AETop> top(in_node->GetSkipValueExpr()
                           ? new AETop(std::move(sorted), in_node->GetSkipValueExprSharedPtr(),
                                       in_node->GetTopValueExprSharedPtr())
                           : new AETop(std::move(sorted), in_node->GetTopValueExprSharedPtr(), in_node->IsPercent()));
    // The new Top is offered as any Top; it stays when the store takes no row limit.
    AERelationalExprHandler topHandler(m_factory);
    // The Top already stands on a table, so it is visited directly. A separate handler keeps its
    // answer apart: a null there means that the limit was refused, while the sort was still taken
    // and must be returned.
    top->AcceptVisitor(topHandler);
    m_result = topHandler.m_result.IsNull() ? AutoPtr<AERelationalExpr>(top.Detach()) : std::move(topHandler.m_result);
}

void AERelationalExprHandler::VisitTop(AETop* in_node)
{
    AETable* table = OfferedTable(in_node);
    if (nullptr == table)
    {
        return;
    }
    AutoPtr<ITopHandler> handler = m_factory->MakeTopHandler(table->GetTable());
    SharedPtr<DSIExtResultSet> result = handler.IsNull() ? SharedPtr<DSIExtResultSet>() : handler->Passdown(in_node);
    if (!result.IsNull())
    {
        // The limited result replaces the node, so this Top no longer has to cut rows itself.
        m_result.Attach(new AETable(result, table, SESortInfo()));
    }
}

void AERelationalExprHandler::VisitSubQuery(AESubQuery* in_node)
{
    TALVO_ASSERT_MSG(in_node, "%s", "in_node");
    // A correlated subquery depends on values of the outer row, so it is passed down without the
    // factory, as is one outside the FROM, PIVOT and UNPIVOT clauses.
    const bool offers = !in_node->IsCorrelated() &&
                        (in_node->IsInFromClause() || in_node->IsInPivotClause() || in_node->IsInUnpivotClause());
    if (!PassdownOperand(in_node, offers ? m_factory : nullptr) ||
        (AE_NT_RX_DUMMY_TABLE == in_node->GetOperand()->GetNodeType()))
    {
        return;
    }
    AETable* table = in_node->GetOperand()->GetAsTable();
    TALVO_ASSERT_MSG(table, "%s", "AE_NT_RX_TABLE == io_node->GetOperand()->GetNodeType()");
    // The table takes over the subquery's correlation name and column references before it is
    // lifted out, so the outer query can go on naming it as before. No store is needed: a derived
    // table over a plain table collapses here too.
    table->OverrideCorrelationSpec(in_node);
    AEUpdateColumns(in_node, table);
    m_result = in_node->TakeOperand();
}

void AERelationalExprHandler::VisitPivot(AEPivot* in_node)
{
    const bool isTable = PassdownOperand(in_node, m_factory);
    TALVO_ASSERT(AE_NT_RX_DUMMY_TABLE != in_node->GetOperand()->GetNodeType());
    AutoPtr<IPivotHandler> handler;
    if (isTable && (nullptr != m_factory))
    {
        handler = m_factory->MakePivotHandler(in_node->GetOperand()->GetAsTable()->GetTable());
    }
    SharedPtr<DSIExtResultSet> result = handler.IsNull() ? SharedPtr<DSIExtResultSet>() : handler->Passdown(in_node);
    if (result.IsNull())
    {
        // The pivot is gone from the tree after this.
        DSIExtOperationHandlerFactory* factory = m_factory;
        // The rewrite changes the tree in place, so m_result stays null and in_node must not be
        // used afterwards. The callback passes the relation it is given down with a new handler
        // and holds a copy of the factory pointer, not this object.
        AETreeManipulator::ConvertPivotToAggregate(*in_node, [factory](AERelationalExpr* in_derived) {
            return AERelationalExprHandler(factory).Passdown(in_derived);
        });
        return;
    }
    TALVO_ASSERT_MSG(m_result.IsNull(), "%s", "m_result.IsNull()");
    AutoPtr<AETable> table(new AETable(result));
    // Outer columns bound to the pivot are moved to the new table before the caller removes the
    // pivot.
    AEUpdateColumns(in_node, table.Get());
    m_result.Attach(table.Detach());
}

void AERelationalExprHandler::VisitUnpivot(AEUnpivot* in_node)
{
    AETable* operand = OfferedTable(in_node);
    if (nullptr == operand)
    {
        return;
    }
    AutoPtr<IUnpivotHandler> handler = m_factory->MakeUnpivotHandler(operand->GetTable());
    SharedPtr<DSIExtResultSet> result = handler.IsNull() ? SharedPtr<DSIExtResultSet>() : handler->Passdown(in_node);
    if (!result.IsNull())
    {
        AutoPtr<AETable> table(new AETable(result));
        AEUpdateColumns(in_node, table.Get());
        m_result.Attach(table.Detach());
    }
}

void AERelationalExprHandler::VisitCrossJoin(AECrossJoin* in_node)
{
    if (PassdownOperands(in_node) && (nullptr != m_factory))
    {
        m_result = AEPassdownJoin(*m_factory).Passdown(*in_node);
    }
}

void AERelationalExprHandler::VisitJoin(AEJoin* in_node)
{
    if (nullptr != in_node->GetJoinCond())
    {
        // The condition is offered together with the join further down, so its subqueries have to
        // be replaced before that.
        PassdownSubQueries(*in_node->GetJoinCond(), m_factory);
    }
    if (PassdownOperands(in_node) && (nullptr != m_factory))
    {
        m_result = AEPassdownJoin(*m_factory).Passdown(*in_node);
    }
}

template <typename NodeT, typename PassdownT>
void AERelationalExprHandler::PassdownSetOperation(NodeT* in_node)
{
    // Runs the operands down first, as the set operation pass-down asserts that both are tables.
    // Without a factory the operands are still rewritten and the operation stays.
    if (PassdownOperands(in_node) && (nullptr != m_factory))
    {
        m_result = PassdownT(*m_factory).Passdown(*in_node);
    }
}

void AERelationalExprHandler::VisitUnion(AEUnion* in_node)
{
    PassdownSetOperation<AEUnion, AEPassdownUnion>(in_node);
}

void AERelationalExprHandler::VisitExcept(AEExcept* in_node)
{
    PassdownSetOperation<AEExcept, AEPassdownExcept>(in_node);
}

void AERelationalExprHandler::VisitIntersect(AEIntersect* in_node)
{
    PassdownSetOperation<AEIntersect, AEPassdownIntersect>(in_node);
}

// Replaces a reference by its own copy of the definition, with or without a factory. The count is
// checked before the copy is used; if it is refused, the AutoPtr releases the copy. The copy then
// takes the reference's correlation name and columns.
void AERelationalExprHandler::VisitCommonTableExpr(AECommonTableExpr* in_node)
{
    AutoPtr<AERelationalExpr> expansion = AETreeManipulator::ExpandCommonTableExpressionReference(*in_node);
    ExpansionCount::Add(expansion.Get());
    AENamedRelationalExpr* named = expansion->GetAsNamedRelationalExpr();
    named->OverrideCorrelationSpec(in_node);
    AEUpdateColumns(in_node, named);
    m_result = std::move(expansion);
}

void AERelationalExprHandler::VisitCommonTableExprScope(AECommonTableExprScope* in_node)
{
    AEWithClause* definitions = in_node->GetLeftOperand();
    TALVO_ASSERT(definitions);
    // The definitions go before the body and in order, so references met in the body come after
    // all definitions have been passed down.
    for (size_t i = 0; i < definitions->GetChildCount(); ++i)
    {
        AENamedRelationalExpr* definition = definitions->GetChild(i)->GetAsRelationalExpr()->GetAsNamedRelationalExpr();
        AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(m_factory).Passdown(definition);
        if (replacement.IsNull())
        {
            continue;
        }
        TALVO_ASSERT(replacement->IsNamed());
        std::unique_ptr<AENamedRelationalExpr> named(replacement.Detach()->GetAsNamedRelationalExpr());
        // The replacement must answer to the definition's name, so the name is copied while the
        // old definition still exists; ReplaceNode then puts it at the same index, which keeps the
        // loop valid.
        named->OverrideCorrelationSpec(definition);
        definitions->ReplaceNode(i, std::move(named));
    }
    AERelationalExpr* body = in_node->GetRightOperand();
    TALVO_ASSERT_MSG(body, "%s", "operand");
    if (!IsTableOrDummy(body))
    {
        AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(m_factory).Passdown(body);
        if (replacement.IsNull())
        {
            return;
        }
        in_node->TakeRightOperand().Clear();
        in_node->SetRightOperand(std::move(replacement));
    }
    // A body that is just a table or dummy table no longer refers to a definition, so the scope
    // gives way to it. With any other body the scope stays and keeps its definitions.
    if (IsTableOrDummy(in_node->GetRightOperand()))
    {
        m_result = in_node->TakeRightOperand();
    }
}

void AERelationalExprHandler::VisitNativeRelationalExpr(AENativeRelationalExpr* in_node)
{
    // The parameter list is read only when there is one. An expression with a dynamic parameter in
    // it is not offered and stays in the tree.
    if ((in_node->HasParamsList() && in_node->GetParamList()->HasDynamicParameterExpr()) || (nullptr == m_factory))
    {
        return;
    }
    AutoPtr<INativeRelationalHandler> handler = m_factory->MakeNativeHandler();
    SharedPtr<DSIExtResultSet> result = handler.IsNull() ? SharedPtr<DSIExtResultSet>() : handler->Passdown(in_node);
    if (!result.IsNull())
    {
        m_result.Attach(new AETable(result));
    }
}

// The constructor itself is not offered; the subqueries among its values are, and m_result stays
// null.
void AERelationalExprHandler::VisitTableConstructor(AETableConstructor* in_node)
{
    PassdownSubQueriesOf(*in_node, m_factory);
}

void AERelationalExprHandler::VisitInsertionTable(AEInsertionTable* in_node)
{
    PassdownSubQueriesOf(*in_node, m_factory);
}

// A table is already the form the other visitors aim for. Passdown can still be called on one
// directly, and the null result then keeps it.
void AERelationalExprHandler::VisitTable(AETable*) {}
}
}
