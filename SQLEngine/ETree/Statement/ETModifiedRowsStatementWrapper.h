#pragma once
// Makes a DML worker a modified-rows statement: the worker and the statement share the
// coalescing choice, and the worker's requested columns are the statement's returned columns.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Statement/ETModifiedRowsStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETModifiedRowsStatementWrapper : public ETModifiedRowsStatement, protected T
    {
    public:
        size_t GetChildCount() const override { return T::GetChildCount(); }

        ETNode* GetChild(size_t in_index) override { return T::GetChild(in_index); }

        const std::vector<talvo_uint16>& GetReturnedColumns() const override { return T::m_requestedColumns; }

    protected:
        /// in_returnedColumns: table column numbers, at least one (SEInvalidArgumentException).
        ETModifiedRowsStatementWrapper(typename T::Params& io_params, const std::vector<talvo_uint16>& in_returnedColumns,
                                       bool in_coalesceParameterSets)
            : ETModifiedRowsStatement(in_coalesceParameterSets),
              T(ModifiedRowsParams(io_params, in_returnedColumns, in_coalesceParameterSets))
        {
        }

        /// Ends a running execution first; its result and error are dropped.
        ~ETModifiedRowsStatementWrapper() override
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

        Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet() override { return T::DoExecuteCurrentParamSet(); }

        Support::AutoPtr<DSI::IResult> DoEndExecution() override { return T::DoEndExecution(); }

    private:
        static typename T::Params& ModifiedRowsParams(typename T::Params& io_params,
                                                      const std::vector<talvo_uint16>& in_returnedColumns,
                                                      bool in_coalesceParameterSets)
        {
            if (in_returnedColumns.empty())
            {
                SE_THROW_INVALID_ARG();
            }
            io_params.m_coalesceParameterSets = in_coalesceParameterSets;
            io_params.m_requestedColumns = in_returnedColumns;
            return io_params;
        }
    };
}
}
