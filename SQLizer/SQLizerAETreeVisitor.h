#pragma once
// The generator's visitor: every node reaches DefaultVisit, which writes it as a correlation name,
// as the definition of a synthetic scope, or through the generator's handler for its kind.

#include "SQLEngine/AETree/AENodeVisitor.h"

#include <string>
#include <unordered_map>

namespace Talvo
{
namespace SQLizer
{
    class SQLizerBase;
    class SQLizerPropertyManager;
    class SQLizerQueryScopeManager;

    /// The stack a visit keeps free below its frame; deeper trees are refused, not overflowed.
    constexpr size_t SQLIZER_GENERATION_STACK_RESERVE = 128 * 1024;

    class SQLizerAETreeVisitor : public SQLEngine::AENodeVisitor
    {
    public:
        /// None of the arguments is owned.
        SQLizerAETreeVisitor(SQLizerBase* in_generator, SQLizerQueryScopeManager* in_scopes,
                             SQLizerPropertyManager* in_properties);

        ~SQLizerAETreeVisitor() override;

        void DefaultVisit(SQLEngine::AENode* in_node) override;

        /// A text written ahead for in_node by a visit of it: its next visit takes the text (and
        /// forgets it) instead of writing the node again. A handler of a long chain visits the
        /// links below it first, deepest first, so that no visit nests in another.
        void PrepareText(const SQLEngine::AENode* in_node, std::string in_text);
        bool HasPreparedText(const SQLEngine::AENode* in_node) const;

        /// Forgets every text written ahead.
        void ClearPreparedTexts() { m_preparedTexts.clear(); }

        /// The innermost node whose visit a refusal (SEInvalidOperationException) left since the
        /// last ForgetRefusedNode; null when none did.
        const SQLEngine::AENode* GetRefusedNode() const { return m_refusedNode; }
        void ForgetRefusedNode() { m_refusedNode = nullptr; }

        /// The text of the most recently visited node; empty before the first visit.
        const std::string& GetQueryString() const { return m_lastText; }

        /// The text of the most recently visited node, moved out; the visitor's is left empty.
        std::string TakeQueryString()
        {
            std::string text;
            text.swap(m_lastText);
            return text;
        }

        void VisitAnd(SQLEngine::AEAnd* in_node) override;
        void VisitBooleanTrue(SQLEngine::AEBooleanTrue* in_node) override;
        void VisitCastFn(SQLEngine::AECastFn* in_node) override;
        void VisitComparison(SQLEngine::AEComparison* in_node) override;
        void VisitExistsPredicate(SQLEngine::AEExistsPredicate* in_node) override;
        void VisitInPredicate(SQLEngine::AEInPredicate* in_node) override;
        void VisitLikePredicate(SQLEngine::AELikePredicate* in_node) override;
        void VisitNot(SQLEngine::AENot* in_node) override;
        void VisitNullPredicate(SQLEngine::AENullPredicate* in_node) override;
        void VisitOr(SQLEngine::AEOr* in_node) override;
        void VisitQuantifiedComparison(SQLEngine::AEQuantifiedComparison* in_node) override;
        void VisitAggregate(SQLEngine::AEAggregate* in_node) override;
        void VisitCrossJoin(SQLEngine::AECrossJoin* in_node) override;
        void VisitDistinct(SQLEngine::AEDistinct* in_node) override;
        void VisitExcept(SQLEngine::AEExcept* in_node) override;
        void VisitIntersect(SQLEngine::AEIntersect* in_node) override;
        void VisitJoin(SQLEngine::AEJoin* in_node) override;
        void VisitProject(SQLEngine::AEProject* in_node) override;
        void VisitSelect(SQLEngine::AESelect* in_node) override;
        void VisitSubQuery(SQLEngine::AESubQuery* in_node) override;
        void VisitTable(SQLEngine::AETable* in_node) override;
        void VisitTableConstructor(SQLEngine::AETableConstructor* in_node) override;
        void VisitTop(SQLEngine::AETop* in_node) override;
        void VisitTopNSort(SQLEngine::AETopNSort* in_node) override;
        void VisitUnion(SQLEngine::AEUnion* in_node) override;
        void VisitCreateIndex(SQLEngine::AECreateIndex* in_node) override;
        void VisitCreateTable(SQLEngine::AECreateTable* in_node) override;
        void VisitDropIndex(SQLEngine::AEDropIndex* in_node) override;
        void VisitDropTable(SQLEngine::AEDropTable* in_node) override;
        void VisitInsert(SQLEngine::AEInsert* in_node) override;
        void VisitInsertDefaults(SQLEngine::AEInsertDefaults* in_node) override;
        void VisitProcedure(SQLEngine::AEProcedure* in_node) override;
        void VisitProcedureCall(SQLEngine::AEProcedureCall* in_node) override;
        void VisitQuery(SQLEngine::AEQuery* in_node) override;
        void VisitSearchedDelete(SQLEngine::AESearchedDelete* in_node) override;
        void VisitSearchedUpdate(SQLEngine::AESearchedUpdate* in_node) override;
        void VisitSetClause(SQLEngine::AESetClause* in_node) override;
        void VisitSetClauseList(SQLEngine::AESetClauseList* in_node) override;
        void VisitAdd(SQLEngine::AEAdd* in_node) override;
        void VisitAggrFunction(SQLEngine::AEAggrFunction* in_node) override;
        void VisitColumn(SQLEngine::AEColumn* in_node) override;
        void VisitCountStarAggrFunction(SQLEngine::AECountStarAggrFunction* in_node) override;
        void VisitDefault(SQLEngine::AEDefault* in_node) override;
        void VisitDivide(SQLEngine::AEDivide* in_node) override;
        void VisitIntervalLiteral(SQLEngine::AEIntervalLiteral* in_node) override;
        void VisitLiteral(SQLEngine::AELiteral* in_node) override;
        void VisitMultiply(SQLEngine::AEMultiply* in_node) override;
        void VisitNegate(SQLEngine::AENegate* in_node) override;
        void VisitNull(SQLEngine::AENull* in_node) override;
        void VisitParameter(SQLEngine::AEParameter* in_node) override;
        void VisitProxyColumn(SQLEngine::AEProxyColumn* in_node) override;
        void VisitRename(SQLEngine::AERename* in_node) override;
        void VisitScalarFn(SQLEngine::AEScalarFn* in_node) override;
        void VisitSearchedCase(SQLEngine::AESearchedCase* in_node) override;
        void VisitSearchedWhenClause(SQLEngine::AESearchedWhenClause* in_node) override;
        void VisitSimpleCase(SQLEngine::AESimpleCase* in_node) override;
        void VisitSimpleWhenClause(SQLEngine::AESimpleWhenClause* in_node) override;
        void VisitSort(SQLEngine::AESort* in_node) override;
        void VisitSubtract(SQLEngine::AESubtract* in_node) override;
        void VisitValueList(SQLEngine::AEValueList* in_node) override;
        void VisitValueSubQuery(SQLEngine::AEValueSubQuery* in_node) override;

    private:
        /// Calls the generator's handler of in_node's kind; a kind without one throws.
        void Dispatch(SQLEngine::AENode* in_node, std::string& out_text);

        std::string m_lastText;
        std::unordered_map<const SQLEngine::AENode*, std::string> m_preparedTexts;
        const SQLEngine::AENode* m_refusedNode = nullptr;
        // Visits open on the thread's stack.
        size_t m_depth = 0;
        SQLizerBase* m_generator;
        SQLizerQueryScopeManager* m_scopes;
        // Kept for handlers of dialects; the frame does not consult it.
        [[maybe_unused]] SQLizerPropertyManager* m_properties;
    };
}
}
