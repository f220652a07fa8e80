#pragma once
// CREATE TABLE ... AS SELECT: refused when the table exists; otherwise the data engine begins the
// table and every row of the query is copied into the template it hands back.

#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace DSI
{
    class IMemoryContext;
    class ITableTemplate;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ETMemoryManager;
    class ETRelationalExpr;
    class TableSpecification;

    class ETCreateTableAsSelectStatement : public ETDDLStatement
    {
    public:
        /// The context (not owned) must not be null (assertion); a null specification, query or
        /// memory manager raises SEInvalidArgumentException. The query must deliver the
        /// specification's columns in their types (assertions). in_cancelSource (not owned) tells
        /// whether the statement was cancelled.
        ETCreateTableAsSelectStatement(DSIExtDataEngineContext* in_deContext,
                                       Support::SharedPtr<TableSpecification> in_tableSpecification,
                                       Support::AutoPtr<ETRelationalExpr> in_query,
                                       Support::AutoPtr<ETMemoryManager> in_memoryManager,
                                       const DSI::IMemoryContext& in_cancelSource);

        ~ETCreateTableAsSelectStatement() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CREATE_TABLE_STATEMENT; }

        Support::talvo_wstring GetLogString() const override;

        /// The rows the last execution inserted.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

    protected:
        /// SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS when the table exists, SE_ERR_CANNOT_CREATE_TABLE
        /// when the data engine gives no template. A failure once the table is begun drops the
        /// table again before the error leaves.
        void DoExecuteCurrentParamSet() override;

    private:
        void InsertInto(DSI::ITableTemplate& io_template);

        /// Drops the table the failed execution began, when the data store kept it.
        void DropUnfinishedTable();

        DSIExtDataEngineContext* m_deContext;
        Support::SharedPtr<TableSpecification> m_tableSpecification;
        Support::AutoPtr<ETRelationalExpr> m_relExp;
        Support::AutoVector<Support::DataRequest> m_dataRequests;
        const DSI::IMemoryContext& m_cancelSource;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
        talvo_uint64 m_rowCount;
    };
}
}
