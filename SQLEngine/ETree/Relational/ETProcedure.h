#pragma once
// Runs a data-source procedure with a call's argument values and exposes the procedure's
// current result as its rows.

#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/span.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class IResult;
}

namespace SQLEngine
{
    class DSIExtProcedure;

    class ETProcedure : public ETRelationalExpr
    {
    public:
        /// in_expectedArgMetadata has one type per formal parameter, the return value included;
        /// neither it nor the procedure is owned. in_hasReturnValue: the call was written with a
        /// return-value placeholder, its first argument. A null procedure or argument list raises
        /// SEInvalidArgumentException.
        ETProcedure(DSIExtProcedure* in_procedure,
                    talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> in_expectedArgMetadata,
                    Support::AutoPtr<ETValueList> in_arguments, bool in_hasReturnValue);

        ~ETProcedure() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_PROCEDURE; }

        /// The arguments.
        size_t GetChildCount() const override { return m_arguments->GetChildCount(); }

        ETNode* GetChild(size_t in_index) override { return m_arguments->GetChild(in_index); }

        Support::talvo_wstring GetLogString() const override;

        /// Closes the arguments and the procedure's cursors; the current result stays.
        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// Runs the procedure again.
        void Reset() override;

        /// Opens the arguments and runs the procedure once; open already does nothing.
        void Open(const Context& in_context) override;

        /// The column operations read the current result's columns; without one they raise
        /// SELogicErrorException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override;

        talvo_uint16 GetColumnCount() override;

        bool GetDataNeeded(talvo_uint16 in_column) override;

        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return false; }

        /// Without a current result: SEInvalidOperationException.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16 in_column) override;

        /// No bookmarks: SEInvalidOperationException.
        void GetBookmark(talvo_uint8* out_bookmark) override;

        talvo_uint16 GetBookmarkSize() override { return 0; }

        bool GotoBookmark(const talvo_uint8*) override { return false; }

        /// The result the last execution left current; before one, SELogicErrorException.
        DSI::IResult* GetCurrentResult() const;

        DSIExtProcedure* GetProcedure() const { return m_procedure; }

    protected:
        /// Without a current result: SEInvalidOperationException.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        void Execute();

        /// The current result, or SEInvalidOperationException naming in_operation.
        DSI::IResult& ResultFor(const char* in_operation);

        DSIExtProcedure* m_procedure;
        talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> m_expectedArgMetadata;
        Support::AutoPtr<ETValueList> m_arguments;
        DSI::IResult* m_currentResult;
        bool m_isOpen;
        bool m_hasReturnValue;
    };
}
}
