#include "SQLEngine/ETree/Value/ETNativeValueExpr.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
ETNativeValueExpr::ETNativeValueExpr(Support::SharedPtr<DSIExtNativeValueExpression> in_expr,
                                     const Support::SqlTypeMetadata* const* in_passingMetadata, size_t in_passingCount,
                                     std::vector<Support::talvo_wstring> in_passingNames,
                                     Support::AutoPtr<ETValueList> in_passingValues)
    : m_nativeExpr(std::move(in_expr)),
      m_passingMetadata(in_passingMetadata),
      m_passingCount(in_passingCount),
      m_passingNames(std::move(in_passingNames)),
      m_passingValues(std::move(in_passingValues)),
      m_isOpen(false)
{
    if (m_nativeExpr.IsNull() || m_passingValues.IsNull() || (m_passingNames.size() != m_passingCount))
    {
        SE_THROW_INVALID_ARG();
    }
}

ETNativeValueExpr::~ETNativeValueExpr() {}

void ETNativeValueExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitNativeValueExpr(this);
}

size_t ETNativeValueExpr::GetChildCount() const
{
    return m_passingValues->GetChildCount();
}

ETNode* ETNativeValueExpr::GetChild(size_t in_index)
{
    return m_passingValues->GetChild(in_index);
}

Support::talvo_wstring ETNativeValueExpr::GetLogString() const
{
    return Support::talvo_wstring(L"ETNativeValueExpr");
}

void ETNativeValueExpr::Open()
{
    if (m_isOpen)
    {
        SE_THROW_LOGIC_ERROR();
    }
    m_passingValues->Open();
    try
    {
        TALVO_ASSERT(m_passingValues->GetChildCount() >= m_passingCount);
        std::vector<DSIExtNamedInputParameterValue> values;
        values.reserve(m_passingCount);
        for (size_t i = 0; i < m_passingCount; ++i)
        {
            TALVO_ASSERT(m_passingMetadata[i]);
            values.emplace_back(m_passingNames[i], *m_passingMetadata[i], m_passingValues->GetValue(i));
        }
        m_result = m_nativeExpr->Execute(values);
    }
    catch (...)
    {
        m_passingValues->Close();
        throw;
    }
    m_isOpen = true;
}

void ETNativeValueExpr::Close()
{
    m_passingValues->Close();
    m_isOpen = false;
}

void ETNativeValueExpr::Reset()
{
    m_passingValues->Reset();
}

bool ETNativeValueExpr::RetrieveData(Support::DataRequest& io_request)
{
    TALVO_ASSERT(!m_result.IsNull());
    return m_result->RetrieveData(io_request);
}

bool ETNativeValueExpr::UpdateReturningMetadata(const Support::SqlTypeMetadata& in_metadata)
{
    return m_nativeExpr->UpdateReturningMetadata(in_metadata, m_expectedMetadata);
}
}
}
