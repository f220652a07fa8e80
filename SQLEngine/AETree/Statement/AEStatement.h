#pragma once
// The base of statement nodes, each the root of one algebra tree. Besides the tree it holds what
// belongs to the statement as a whole: the execution parameter data by parameter index, the
// expressions the materializer hands it to keep, and the named relations with referenced columns.

#include "DSI/Core/ExecutedSQLInfo.h"
#include "SQLEngine/AETree/AENode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <functional>
#include <map>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class AEAlterTable;
    class AECreateIndex;
    class AECreateTable;
    class AECreateTableAsSelect;
    class AECreateView;
    class AEDropIndex;
    class AEDropTable;
    class AEDropView;
    class AEGrant;
    class AEInsert;
    class AEInsertDefaults;
    class AEMerge;
    class AEModifiedRows;
    class AENamedRelationalExpr;
    class AEParameter;
    class AEProcedureCall;
    class AEQuery;
    class AERevoke;
    class AERowCountStatement;
    class AESearchedDelete;
    class AESearchedUpdate;
    class AESearchedUpsert;
    class AESetCatalog;
    class AESetSchema;
    class SEParameterDataHandle;

    class AEStatement : public AENode
    {
    public:
        typedef std::map<talvo_uint16, Support::SharedPtr<SEParameterDataHandle>> ParameterDataMap;

        /// Makes a parameter's data for the execution trees from its input (null for NULL), the
        /// input's length, its default-value flag and its output data (not owned).
        typedef std::function<Support::SharedPtr<SEParameterDataHandle>(
            const void*, talvo_uint32, bool, Support::SqlData*)>
            ParameterDataMaker;

        /// Releases the parameter data, then the cached value and boolean expressions.
        ~AEStatement() override;

        bool IsStatement() const override { return true; }

        AEStatement* GetAsStatement() override { return this; }
        const AEStatement* GetAsStatement() const override { return this; }

        /// Each throws SEInvalidOperationException unless the node is of that class.
        virtual AEAlterTable* GetAsAlterTable();
        virtual const AEAlterTable* GetAsAlterTable() const;
        virtual AECreateIndex* GetAsCreateIndex();
        virtual const AECreateIndex* GetAsCreateIndex() const;
        virtual AECreateTable* GetAsCreateTable();
        virtual const AECreateTable* GetAsCreateTable() const;
        virtual AECreateTableAsSelect* GetAsCreateTableAsSelect();
        virtual const AECreateTableAsSelect* GetAsCreateTableAsSelect() const;
        virtual AECreateView* GetAsCreateView();
        virtual const AECreateView* GetAsCreateView() const;
        virtual AEDropIndex* GetAsDropIndex();
        virtual const AEDropIndex* GetAsDropIndex() const;
        virtual AEDropTable* GetAsDropTable();
        virtual const AEDropTable* GetAsDropTable() const;
        virtual AEDropView* GetAsDropView();
        virtual const AEDropView* GetAsDropView() const;
        virtual AEGrant* GetAsGrant();
        virtual const AEGrant* GetAsGrant() const;
        virtual AEInsert* GetAsInsert();
        virtual const AEInsert* GetAsInsert() const;
        virtual AEInsertDefaults* GetAsInsertDefaults();
        virtual const AEInsertDefaults* GetAsInsertDefaults() const;
        virtual AEMerge* GetAsMerge();
        virtual const AEMerge* GetAsMerge() const;
        virtual AEModifiedRows* GetAsModifiedRows();
        virtual const AEModifiedRows* GetAsModifiedRows() const;
        virtual AEProcedureCall* GetAsProcedureCall();
        virtual const AEProcedureCall* GetAsProcedureCall() const;
        virtual AEQuery* GetAsQuery();
        virtual const AEQuery* GetAsQuery() const;
        virtual AERevoke* GetAsRevoke();
        virtual const AERevoke* GetAsRevoke() const;
        virtual AERowCountStatement* GetAsRowCountStatement();
        virtual const AERowCountStatement* GetAsRowCountStatement() const;
        virtual AESearchedDelete* GetAsSearchedDelete();
        virtual const AESearchedDelete* GetAsSearchedDelete() const;
        virtual AESearchedUpdate* GetAsSearchedUpdate();
        virtual const AESearchedUpdate* GetAsSearchedUpdate() const;
        virtual AESearchedUpsert* GetAsSearchedUpsert();
        virtual const AESearchedUpsert* GetAsSearchedUpsert() const;
        virtual AESetCatalog* GetAsSetCatalog();
        virtual const AESetCatalog* GetAsSetCatalog() const;
        virtual AESetSchema* GetAsSetSchema();
        virtual const AESetSchema* GetAsSetSchema() const;

        /// The statement kind as the ODBC layer reports it.
        virtual const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const = 0;

        /// Keeps in_expr until the next Reset; a null one is ignored.
        void CacheBooleanExpr(Support::AutoPtr<AEBooleanExpr> in_expr);

        /// Keeps a reference to in_expr until the next Reset.
        void CacheValueExpr(Support::SharedPtr<AEValueExpr> in_expr);

        /// The data of the parameter's index, made by in_make from the parameter on the first
        /// request for that index; a null parameter fails an assertion. When the parameter
        /// throws, the map is left without an entry for the index.
        Support::SharedPtr<SEParameterDataHandle> GetOrCreateParameterData(
            AEParameter* in_parameter, const ParameterDataMaker& in_make);

        const ParameterDataMap& GetParameterDatas() const { return m_parameterDatas; }

        /// Rebuilt on every call: the named relations of the tree with referenced columns, in
        /// walk order.
        std::vector<AENamedRelationalExpr*>& GetReferencedNamedRelations();

        /// Prepares a new materialization: drops the caches and the parameter data, and clears
        /// every link of the tree to execution nodes: those of value and relational nodes, a
        /// column's materialized relation and column number there, a proxy's materialized
        /// relation.
        void Reset();

    protected:
        AEStatement();

        /// A copy starts with empty caches and no parameter data.
        AEStatement(const AEStatement& in_other);

    private:
        Support::AutoVector<AEBooleanExpr> m_cachedBooleanExprs;
        std::vector<Support::SharedPtr<AEValueExpr>> m_cachedValueExprs;
        ParameterDataMap m_parameterDatas;
        std::vector<AENamedRelationalExpr*> m_referencedNamedRelations;
    };
}
}
