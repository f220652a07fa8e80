#pragma once
// Turns an algebra data-manipulation statement (INSERT, INSERT DEFAULT VALUES, searched DELETE,
// UPDATE and UPSERT) into its execution statement, and one SET clause into its execution form.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AERowCountStatement;
    class AESearchedSetStatement;
    class AEValueList;
    class ETBooleanExpr;
    class IPushDownFilter;
    class ETMaterializer;
    class ETPushDownContainer;
    class ETRelationalExpr;
    class ETSetClause;
    class ETStatement;
    class ETUpdatableRelationalExpr;

    class ETDmlMaterializer : public AENodeVisitor
    {
    public:
        /// Not owned.
        explicit ETDmlMaterializer(ETMaterializer& in_materializer);

        ~ETDmlMaterializer() override;

        /// The row-count statement built for in_statement, owned by the caller.
        ETStatement* Materialize(AERowCountStatement& in_statement);

        /// The modified-rows statement built for in_request's statement, owned by the caller.
        ETStatement* Materialize(AEModifiedRows& in_request);

        /// The clause's value, converted to its column's type when the types differ.
        ETSetClause* Materialize(AESetClause& in_clause);

        /// The part of in_condition that no filter of in_container took over; TRUE when nothing
        /// is left. Owned by the caller.
        ETBooleanExpr* MaterializeCondition(AEBooleanExpr& in_condition, ETPushDownContainer& in_container);

        void VisitInsert(AEInsert* in_node) override;
        void VisitInsertDefaults(AEInsertDefaults* in_node) override;
        void VisitSearchedDelete(AESearchedDelete* in_node) override;
        void VisitSearchedUpdate(AESearchedUpdate* in_node) override;
        void VisitSearchedUpsert(AESearchedUpsert* in_node) override;

    private:
        // The INSERT's source, its columns converted to the target's types.
        ETRelationalExpr* MaterializeInsertValues(AEInsert& in_node);

        // The target of a searched statement, offered the filters of its condition, which
        // io_filters keeps for io_container.
        Support::AutoPtr<ETUpdatableRelationalExpr> MaterializeTarget(AETable& in_table, AEBooleanExpr& in_condition,
                                                                       Support::AutoVector<IPushDownFilter>& io_filters,
                                                                       ETPushDownContainer& io_container);

        void MaterializeETSearchedUpdate(AESearchedSetStatement& in_node);

        // The returned columns' table column numbers.
        std::vector<talvo_uint16> ReturnedColumns() const;

        // Whether a modified-rows statement returns one result for all parameter sets.
        bool CoalescesParameterSets() const;

        ETMaterializer& m_materializer;
        Support::AutoPtr<ETStatement> m_etDmlStatement;
        // The columns a modified-rows request returns; null for a row-count statement.
        AEValueList* m_returnedColumns;
    };
}
}
