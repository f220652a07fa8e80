#pragma once
// The descriptors the parameter code reads, over a connection of the test store, and an executor
// of the data store's that the parameter code only passes on.

#include "DSI/Core/IQueryExecutor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/DescriptorTestSupport.h"

#include <sqlext.h>

#include <vector>

namespace TalvoTest
{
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

    /// An APD (DescriptorTest's) and an IPD of the statement double, with helpers for the
    /// parameter-array header fields.
    class ParameterDescriptorTest : public DescriptorTest
    {
    protected:
        void SetUp() override
        {
            DescriptorTest::SetUp();
            Talvo::DSI::IConnection* dsi = m_connection->GetDSIConnection();
            m_ipd.Attach(new Talvo::ODBC::ImplParamDescriptor(dsi->GetMessageSource().Get(), dsi->GetLog(), *m_statement));
        }

        void TearDown() override
        {
            m_ipd.Attach(nullptr);
            DescriptorTest::TearDown();
        }

        /// SQL_ATTR_PARAMSET_SIZE and SQL_ATTR_PARAM_OPERATION_PTR (null for an empty vector).
        void SetOperations(std::vector<talvo_uint16>& in_operations, talvo_uint64 in_arraySize)
        {
            m_apd->SetHeaderField(SQL_DESC_ARRAY_SIZE, &in_arraySize);
            m_apd->SetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, in_operations.empty() ? nullptr : in_operations.data());
        }

        /// SQL_ATTR_PARAM_STATUS_PTR.
        void SetStatusArray(talvo_uint16* in_statuses) { m_ipd->SetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, in_statuses); }

        Talvo::Support::AutoPtr<Talvo::ODBC::ImplParamDescriptor> m_ipd;
    };
}
