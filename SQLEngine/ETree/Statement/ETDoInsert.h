#pragma once
// The INSERT workers: ETDoInsert copies the rows of a source relation (a VALUES constructor or a
// query) into a table, cell by cell and chunk by chunk; ETDoInsertDefaults inserts one row of
// defaults per parameter set. The statement classes wrap one worker each.
//
// A DML batch spans every parameter set when m_coalesceParameterSets is set (opened by
// DoBeginExecution, closed by DoEndExecution); otherwise each set is its own batch. A batch's
// result, the modified rows, comes back exactly when columns were requested.

#include "DSI/Client/IColumns.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETTable.h"
#include "SQLEngine/ETree/Statement/ETDMLSupport.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
}

namespace SQLEngine
{
    class ETDoInsert : protected ETDMLWorker
    {
    public:
        struct Params : BatchParams
        {
            Support::AutoPtr<ETTable> m_table;
            /// The table's columns, whose types the values are written in.
            Support::AutoPtr<DSI::IColumns> m_columns;
            /// The listed columns; null without a column list.
            Support::AutoPtr<ETValueList> m_insertColumns;
            Support::AutoPtr<ETRelationalExpr> m_source;
            Support::AutoPtr<ETMemoryManager> m_memoryManager;
            /// Reads the statement's cancel flag; not owned.
            const DSI::IMemoryContext* m_memoryContext = nullptr;
            /// The source reads every row when it opens: the rows then go in whatever the cancel
            /// flag says, so that a cancel never leaves part of them.
            bool m_isSourceStaged = false;
        };

        /// Takes the table, columns, column list, source and memory manager. A missing one (the
        /// list aside), or a requested column beyond the table's, raises
        /// SEInvalidArgumentException.
        explicit ETDoInsert(Params& io_params);

        ~ETDoInsert();

        /// The table, the source, then the column list when there is one.
        size_t GetChildCount() const;
        ETNode* GetChild(size_t in_index);

        /// Rows inserted by the last parameter set.
        talvo_uint64 GetRowCount() const { return m_rowCount; }

    protected:
        void DoBeginExecution(size_t in_paramSetCount);
        Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
        Support::AutoPtr<DSI::IResult> DoEndExecution();

    private:
        // The request for one table column and the source column that feeds it.
        struct Slot
        {
            Support::AutoPtr<Support::DataRequest> m_request;
            talvo_uint16 m_sourceColumn = 0;
        };

        void InsertRows();

        // The row total a batch announces: in_paramSets times the source's count, or all bits
        // set when that is unknown.
        size_t ExpectedRows(size_t in_paramSets);

        Support::AutoPtr<ETTable> m_tableOperand;
        Support::AutoPtr<DSI::IColumns> m_columns;
        Support::AutoPtr<ETValueList> m_insertColumns;
        Support::AutoPtr<ETRelationalExpr> m_relExprOperand;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
        const DSI::IMemoryContext& m_memoryContext;
        const bool m_isSourceStaged;
        std::vector<Slot> m_dataRequests; // by table column; an empty slot takes the default
        talvo_uint64 m_rowCount;
        bool m_isExecuting;
    };

    class ETDoInsertDefaults : protected ETDMLWorker
    {
    public:
        struct Params : BatchParams
        {
            Support::AutoPtr<ETTable> m_table;
        };

        /// Takes the table; a missing one, or a requested column beyond the table's, raises
        /// SEInvalidArgumentException.
        explicit ETDoInsertDefaults(Params& io_params);

        ~ETDoInsertDefaults();

        size_t GetChildCount() const { return 1; }
        ETNode* GetChild(size_t in_index);

        talvo_uint64 GetRowCount() const { return 1; }

    protected:
        void DoBeginExecution(size_t in_paramSetCount);
        Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
        Support::AutoPtr<DSI::IResult> DoEndExecution();

    private:
        Support::AutoPtr<ETTable> m_tableOperand;
    };
}
}
