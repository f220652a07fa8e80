/*
 * Tests a value against constants stored back to back in one byte buffer, using a single equality
 * node. For each stored value, Evaluate() selects its index on the shared ETPackedValueRead and
 * runs the equality, whose read of that node then fetches the selected bytes. NULLs are not
 * stored; they survive as a flag that sets the starting answer.
 */
#include "SQLEngine/ETree/Boolean/ETInValuesPredicate.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <limits>
#include <new>

namespace Talvo
{
namespace SQLEngine
{
void ETPackedValues::Append(Support::SqlData& in_data)
{
    TALVO_ASSERT(!in_data.IsNull());
    const size_t length = in_data.GetLength();
    // The end offsets are 32-bit, so the packed bytes may total at most 4294967295; a value that
    // would pass that is refused before anything changes.
    if (m_bytes.size() + length > std::numeric_limits<uint32_t>::max())
    {
        throw std::bad_alloc();
    }
    const size_t oldSize = m_bytes.size();
    const uint8_t* bytes = static_cast<const uint8_t*>(in_data.GetBuffer());
    try
    {
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
        m_ends.push_back(static_cast<uint32_t>(m_bytes.size()));
    }
    catch (...)
    {
        // When the insert succeeds but push_back throws, the added bytes are cut off again, which
        // keeps m_bytes and m_ends in step.
        m_bytes.resize(oldSize);
        throw;
    }
}

bool ETPackedValues::Retrieve(size_t in_index, Support::DataRequest& io_request) const
{
    TALVO_ASSERT(in_index < m_ends.size());
    // Values of 2, 0 and 3 bytes have ends 2, 2 and 5: index 2 starts at 2 and takes 3 bytes,
    // while index 1 starts and ends at 2, so it is empty.
    const uint32_t begin = (0 == in_index) ? 0 : m_ends[in_index - 1];
    Support::SqlData* data = io_request.GetSqlData();
    data->SetNull(false);
    if (begin == m_ends[in_index])
    {
        // An empty text, which no bytes would make NULL.
        data->SetLength(0);
        return false;
    }
    return SatisfyWith(io_request, m_bytes.data() + begin, m_ends[in_index] - begin);
}

void ETPackedValues::ShrinkToFit()
{
    try
    {
        m_bytes.shrink_to_fit();
        m_ends.shrink_to_fit();
    }
    catch (const std::bad_alloc&)
    {
    }
}

void ETPackedValueRead::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->DefaultVisit(this);
}

Support::talvo_wstring ETPackedValueRead::GetLogString() const
{
    return Support::talvo_wstring(L"ETPackedValueRead");
}

bool ETPackedValueRead::RetrieveData(Support::DataRequest& io_request)
{
    return m_values.Retrieve(m_index, io_request);
}

ETInValuesPredicate::ETInValuesPredicate(Support::SharedPtr<ETCachedValueExpr> in_cache,
                                         Support::SharedPtr<ETPackedValueRead> in_candidate,
                                         Support::AutoPtr<ETBooleanExpr> in_equality)
    : ETInChainPredicate(std::move(in_cache), std::move(in_equality)), m_candidate(std::move(in_candidate))
{
    if (m_candidate.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

Support::talvo_wstring ETInValuesPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"ETInValuesPredicate");
}

ETBoolean ETInValuesPredicate::Evaluate()
{
    // A new row, or the same row again after its inputs moved: read the value anew.
    GetCache().ClearCache();
    const ETPackedValues& values = m_candidate->GetValues();
    // For 5 IN (3, NULL) one value is stored, the start is UNKNOWN and 3 compares FALSE, so
    // UNKNOWN is returned.
    ETBoolean result = values.HasNull() ? ET_UNKNOWN : ET_FALSE;
    for (size_t i = 0; i < values.GetCount(); ++i)
    {
        m_candidate->Select(i);
        const ETBoolean answer = GetChain().Evaluate();
        if (ET_TRUE == answer)
        {
            return ET_TRUE;
        }
        if (ET_UNKNOWN == answer)
        {
            result = ET_UNKNOWN;
        }
    }
    return result;
}
}
}
