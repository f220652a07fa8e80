/*
 * Dispatches on the statement type and offers the relations and subqueries in the statement to
 * AERelationalExprHandler, putting any replacement into the slot the original came from.
 * Statements with a relational operand go through OfferOperand or, for a query, the same steps
 * written out; searched DELETE, UPDATE and UPSERT go to PassdownSearchedDml, which also offers the
 * condition to a filter on the target table. The tree is changed in place and nothing is returned.
 * The factory may be null, in which case the handler is still run for the rewrites that need no
 * store.
 */
#include "SQLEngine/AEOptimizer/AEPassdownOpOptimizer.h"

#include "SQLEngine/AEOptimizer/AEPassdownFilter.h"
#include "SQLEngine/AEOptimizer/AERelationalExprHandler.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedSetStatement.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/IBooleanExprHandler.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;

namespace
{
    /// The relation in the slot that in_take empties and in_set fills, offered; a replacement
    /// takes its place.
    template <typename NodeT, typename TakeT, typename SetT>
    void OfferOperand(DSIExtOperationHandlerFactory* in_factory, NodeT& io_node, AERelationalExpr* in_operand,
                      TakeT in_take, SetT in_set)
    {
        // A null replacement means that the operand stays, though it may have been changed inside.
        // Otherwise the old operand is taken out and cleared before the new one is set, so the
        // slot is empty when it is filled. The accessors come in as member pointers because each
        // statement class names its slot differently.
        AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(in_factory).Passdown(in_operand);
        if (!replacement.IsNull())
        {
            (io_node.*in_take)().Clear();
            (io_node.*in_set)(std::move(replacement));
        }
    }
}

void AEPassdownOpOptimizer::Optimize(AEStatement* io_node)
{
    TALVO_ASSERT_MSG(io_node, "%s", "io_node");
    const AENodeType type = io_node->GetNodeType();
    switch (type)
    {
        case AE_NT_STMT_CREATE_TABLE_AS_SELECT:
        {
            AECreateTableAsSelect& create = static_cast<AECreateTableAsSelect&>(*io_node);
            OfferOperand(m_factory, create, create.GetOperand(), &AECreateTableAsSelect::TakeOperand,
                         &AECreateTableAsSelect::SetOperand);
            return;
        }
        case AE_NT_STMT_CREATE_VIEW:
            SE_THROW_INVALID_OPR("Optimize");
        case AE_NT_STMT_INSERT:
        {
            AEInsert& insert = static_cast<AEInsert&>(*io_node);
            OfferOperand(m_factory, insert, insert.GetRightOperand(), &AEInsert::TakeRightOperand,
                         &AEInsert::SetRightOperand);
            return;
        }
        case AE_NT_STMT_MERGE:
        {
            AEMerge& merge = static_cast<AEMerge&>(*io_node);
            OfferOperand(m_factory, merge, merge.GetSecondOperand(), &AEMerge::TakeSecondOperand,
                         &AEMerge::SetSecondOperand);
            // The third to fifth operands may each be absent. They are not relations to be
            // replaced as a whole, so only the subqueries inside them are offered.
            if (nullptr != merge.GetThirdOperand())
            {
                AERelationalExprHandler::PassdownSubQueries(*merge.GetThirdOperand(), m_factory);
            }
            if (nullptr != merge.GetFourthOperand())
            {
                AERelationalExprHandler::PassdownSubQueries(*merge.GetFourthOperand(), m_factory);
            }
            if (nullptr != merge.GetFifthOperand())
            {
                AERelationalExprHandler::PassdownSubQueries(*merge.GetFifthOperand(), m_factory);
            }
            return;
        }
        case AE_NT_STMT_MODIFIED_ROWS:
        {
            AEStatement* wrapped = static_cast<AEModifiedRows*>(io_node)->GetRightOperand();
            TALVO_ASSERT(wrapped);
            // The wrapper has nothing of its own to offer; the statement inside it is handled by
            // its own type through the recursion.
            Optimize(wrapped);
            return;
        }
        case AE_NT_STMT_PROCEDURE_CALL:
        {
            AEProcedure* procedure = static_cast<AEProcedureCall*>(io_node)->GetOperand();
            if ((nullptr != procedure) && procedure->HasArguments())
            {
                AERelationalExprHandler::PassdownSubQueries(*procedure->GetArguments(), m_factory);
            }
            return;
        }
        case AE_NT_STMT_QUERY:
        {
            AEQuery& query = static_cast<AEQuery&>(*io_node);
            // A query operand that is not a relational expression is left as it is.
            if ((nullptr == query.GetOperand()) || !query.GetOperand()->IsRelationalExpr())
            {
                return;
            }
            AutoPtr<AERelationalExpr> replacement =
                AERelationalExprHandler(m_factory).Passdown(query.GetOperand()->GetAsRelationalExpr());
            if (!replacement.IsNull())
            {
                query.TakeOperand().Clear();
                // The query's slot holds an AEQueryOperation, so ownership is detached from one
                // pointer type and handed to the other.
                query.SetOperand(AutoPtr<AEQueryOperation>(replacement.Detach()));
            }
            return;
        }
        case AE_NT_STMT_SEARCHEDDELETE:
        case AE_NT_STMT_SEARCHEDUPDATE:
        case AE_NT_STMT_SEARCHEDUPSERT:
            PassdownSearchedDml(*io_node);
            return;
        // These types are listed one by one so that they return quietly, while a type the switch
        // does not know reaches the assertion in the default branch. A new statement type needs a
        // case here.
        case AE_NT_STMT_ALTER_TABLE:
        case AE_NT_STMT_CREATE_INDEX:
        case AE_NT_STMT_CREATE_TABLE:
        case AE_NT_STMT_DROP_INDEX:
        case AE_NT_STMT_DROP_TABLE:
        case AE_NT_STMT_DROP_VIEW:
        case AE_NT_STMT_GRANT:
        case AE_NT_STMT_INSERT_DEFAULTS:
        case AE_NT_STMT_REVOKE:
        case AE_NT_STMT_SET_CATALOG:
        case AE_NT_STMT_SET_SCHEMA:
            return;
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(type));
    }
}

void AEPassdownOpOptimizer::PassdownSearchedDml(AEStatement& io_node)
{
    const bool isDelete = (AE_NT_STMT_SEARCHEDDELETE == io_node.GetNodeType());
    AESearchedDelete* deletion = isDelete ? static_cast<AESearchedDelete*>(&io_node) : nullptr;
    AESearchedSetStatement* setting = isDelete ? nullptr : static_cast<AESearchedSetStatement*>(&io_node);
    // A DELETE keeps its condition in the right operand, the other two keep it in the third. One
    // of deletion and setting is null, so every access below is chosen by isDelete.
    AEBooleanExpr* current = isDelete ? deletion->GetRightOperand() : setting->GetThirdOperand();
    // No WHERE: nothing is offered, not even the subqueries of the SET clauses.
    if ((nullptr == current) || (AE_NT_BX_BOOLEAN_TRUE == current->GetNodeType()))
    {
        return;
    }
    AutoPtr<AEBooleanExpr> searchCond = isDelete ? deletion->TakeRightOperand() : setting->TakeThirdOperand();
    TALVO_ASSERT_MSG(!searchCond.IsNull(), "%s", "!searchCond.IsNull()");
    // Subqueries go first, so that the filter handler is given the condition with their
    // replacements already in it.
    AERelationalExprHandler::PassdownSubQueries(*searchCond, m_factory);
    AETable* target = isDelete ? deletion->GetLeftOperand() : setting->GetFirstOperand();
    if ((nullptr != m_factory) && (nullptr != target))
    {
        AutoPtr<IBooleanExprHandler> handler = m_factory->MakeFilterHandler(target->GetTable());
        if (!handler.IsNull())
        {
            // The pass-down leaves in searchCond what the store did not take. For "a AND b" with a
            // taken, the target table gets the narrowed result set and b remains as the condition;
            // with neither taken, the result is null and the condition is whole.
            SharedPtr<DSIExtResultSet> result = AEPassdownFilter(handler.Get()).Passdown(searchCond);
            TALVO_ASSERT_MSG(!result.IsNull() || !searchCond.IsNull(), "%s", "!searchCond.IsNull()");
            if (!result.IsNull())
            {
                target->SetTable(result);
            }
            if (searchCond.IsNull())
            {
                // When the store took everything, TRUE fills the slot, so the statement never goes
                // on with a null condition where it had one before. The narrowed target table now
                // does the filtering.
                searchCond.Attach(new AEBooleanTrue());
            }
        }
    }
    if (isDelete)
    {
        deletion->SetRightOperand(std::move(searchCond));
        return;
    }
    // The condition was taken out above and goes back on every normal path, including those
    // without a factory, target or handler.
    setting->SetThirdOperand(std::move(searchCond));
    if (nullptr != setting->GetSecondOperand())
    {
        AERelationalExprHandler::PassdownSubQueries(*setting->GetSecondOperand(), m_factory);
    }
}
