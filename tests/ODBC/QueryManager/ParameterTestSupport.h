#pragma once
// The descriptors the parameter code reads, over a connection of the test store.

#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/DescriptorTestSupport.h"
#include "common/ParameterStandIns.h"

#include <sqlext.h>

#include <vector>

namespace TalvoTest
{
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
