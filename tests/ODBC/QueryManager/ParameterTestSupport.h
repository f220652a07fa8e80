#pragma once
// Small stand-ins for the descriptors and the data store's executor that the parameter code reads.

#include "DSI/Core/IQueryExecutor.h"
#include "ODBC/Descriptor/Descriptor.h"

#include <sqlext.h>

namespace TalvoTest
{
    /// Keeps the header fields the parameter code reads: array size, status or operation array.
    class FakeDescriptor : public Talvo::ODBC::AppDescriptor
    {
    public:
        Talvo::ODBC::DiagManager* GetDiagManager() override { return nullptr; }

        void GetHeaderField(short in_field, void* out_value, int*) const override
        {
            if (SQL_DESC_ARRAY_SIZE == in_field)
            {
                *static_cast<talvo_uint64*>(out_value) = ArraySize;
            }
            else if (SQL_DESC_ARRAY_STATUS_PTR == in_field)
            {
                *static_cast<talvo_uint16**>(out_value) = StatusArray;
            }
        }

        void SetHeaderField(short, void*) override {}

        Talvo::ODBC::Connection* GetParentConnection() const override { return nullptr; }

        talvo_uint64 ArraySize = 1;
        talvo_uint16* StatusArray = nullptr;
    };

    /// An executor that does nothing; the parameter code only passes it on.
    class FakeQueryExecutor : public Talvo::DSI::IQueryExecutor
    {
    public:
        void CancelExecute() override {}
        void ClearCancel() override {}
        void PopulateParameters(Talvo::DSI::IParameterManager*) override {}
        void PushParamData(talvo_uint64, Talvo::DSI::IParameterSource*) override {}
        void FinalizePushedParamData() override {}
        void Execute(Talvo::Support::IWarningListener*, Talvo::DSI::IParameterSetIter*, Talvo::DSI::IParameterSetIter*,
                     Talvo::DSI::IParameterSetStatusSet*) override
        {
        }
        Talvo::DSI::IResults* GetResults() override { return nullptr; }
        talvo_uint16 GetNumParams() override { return 0; }
    };
}
