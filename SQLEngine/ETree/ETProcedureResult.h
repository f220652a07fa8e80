#pragma once
// The result set a stored procedure produced, read through the procedure operator of the call's
// execution tree.

#include "SQLEngine/ETree/ETResult.h"
#include "SQLEngine/ETree/ISourceTree.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETProcedure;
    class ETProcedureCall;

    class ETProcedureResult : public ETResult
    {
    public:
        /// Keeps what the call was built from and its execution tree for its own life. The
        /// procedure must be open and its current result a result set (assertions), and in_call
        /// not null.
        ETProcedureResult(Support::AutoPtr<ISourceTree> in_call,
                          Support::SharedPtr<ETProcedureCall> in_materialized);

        ~ETProcedureResult() override;

        /// Opens the procedure again when it was closed, then passes the type to the current result.
        void SetCursorType(DSI::DSICursorType in_cursorType) override;

        /// Closes the current result's cursor, then the procedure.
        void CloseCursor() override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        void MarkCell(talvo_uint16 in_column) override;

        bool HasRowCount() override;

        bool GetRowCount(talvo_uint64& out_count) override;

        DSI::IColumns* GetSelectColumns() override;

        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

        bool GetDataNeeded(talvo_uint16 in_column) override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        DSI::DSIResultType GetResultType() override { return DSI::DSI_RESULT_SET; }

        /// CALL.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override;

        ETProcedureResult* GetAsProcedureResult() override { return this; }

    private:
        ETProcedure& Procedure() const;

        Support::AutoPtr<ISourceTree> m_procedureCall;
        Support::SharedPtr<ETProcedureCall> m_materializedProcedureCall;
        DSI::IResult* m_procedureResult;
    };
}
}
