#pragma once
// The first step of every materialization: the statement's kind picks the materializer operation
// that builds its execution statement, or refuses it. While it runs, the executor context knows
// the statement being materialized.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEStatement;
    class ETMaterializer;
    class ETStatement;

    class ETStatementMaterializer : public AENodeVisitor
    {
    public:
        /// A null materializer raises SEInvalidArgumentException.
        explicit ETStatementMaterializer(ETMaterializer* in_materializer);

        ~ETStatementMaterializer() override;

        /// The statement built; a null statement raises SEInvalidArgumentException. The record of
        /// the materializing statement is cleared however it ends.
        Support::SharedPtr<ETStatement> Materialize(AEStatement* in_statement);

        void VisitModifiedRows(AEModifiedRows* in_node) override;
        void VisitAlterTable(AEAlterTable* in_node) override;
        void VisitCreateIndex(AECreateIndex* in_node) override;
        void VisitCreateTable(AECreateTable* in_node) override;
        void VisitCreateTableAsSelect(AECreateTableAsSelect* in_node) override;
        void VisitCreateView(AECreateView* in_node) override;
        void VisitDropIndex(AEDropIndex* in_node) override;
        void VisitDropTable(AEDropTable* in_node) override;
        void VisitDropView(AEDropView* in_node) override;
        void VisitGrant(AEGrant* in_node) override;
        void VisitInsert(AEInsert* in_node) override;
        void VisitInsertDefaults(AEInsertDefaults* in_node) override;
        void VisitMerge(AEMerge* in_node) override;
        void VisitQuery(AEQuery* in_node) override;
        void VisitRevoke(AERevoke* in_node) override;
        void VisitSearchedDelete(AESearchedDelete* in_node) override;
        void VisitSearchedUpdate(AESearchedUpdate* in_node) override;
        void VisitSearchedUpsert(AESearchedUpsert* in_node) override;
        void VisitSetCatalog(AESetCatalog* in_node) override;
        void VisitSetSchema(AESetSchema* in_node) override;
        void VisitProcedureCall(AEProcedureCall* in_node) override;

    private:
        ETMaterializer* m_materializer;
        Support::SharedPtr<ETStatement> m_etStatement;
    };
}
}
