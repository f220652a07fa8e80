#pragma once
// Makes a DML worker a row-count statement: one batch spans every parameter set, no columns are
// returned, and the statement reports the rows the last set changed.

#include "DSI/Core/IResult.h"
#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETDMLStatementWrapper : public ETRowCountStatement, protected T
    {
    public:
        size_t GetChildCount() const override { return T::GetChildCount(); }

        ETNode* GetChild(size_t in_index) override { return T::GetChild(in_index); }

        bool GetRowCount(talvo_uint64& out_rowCount) override
        {
            out_rowCount = T::GetRowCount();
            return true;
        }

    protected:
        /// Coalescing on and no requested columns, whatever io_params held.
        explicit ETDMLStatementWrapper(typename T::Params& io_params) : T(RowCountParams(io_params)) {}

        /// Ends a running execution first; its error is dropped.
        ~ETDMLStatementWrapper() override
        {
            try
            {
                EndExecution();
            }
            catch (...)
            {
            }
        }

        void DoBeginExecution(size_t in_paramSetCount) override { T::DoBeginExecution(in_paramSetCount); }

        void DoExecuteCurrentParamSet() override
        {
            const Support::AutoPtr<DSI::IResult> result = T::DoExecuteCurrentParamSet();
            TALVO_ASSERT(result.IsNull());
        }

        void DoEndExecution() override
        {
            const Support::AutoPtr<DSI::IResult> result = T::DoEndExecution();
            TALVO_ASSERT(result.IsNull());
        }

    private:
        static typename T::Params& RowCountParams(typename T::Params& io_params)
        {
            io_params.m_coalesceParameterSets = true;
            io_params.m_requestedColumns.clear();
            return io_params;
        }
    };
}
}
