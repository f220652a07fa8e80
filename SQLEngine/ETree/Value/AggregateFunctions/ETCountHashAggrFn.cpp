/*
 * Counts rows, non-NULL values or distinct values in an unsigned 64-bit integer. In the hashed
 * form the updater raises the count per row, and the manager starts, merges, resets and reads it
 * in memory the caller provides. Null metadata is the mark of COUNT(*): it passes from the
 * function to the updater, which then skips the operand. The DISTINCT form keeps no such state and
 * counts the steps of its base class's iteration.
 */
#include "SQLEngine/ETree/Value/AggregateFunctions/ETCountHashAggrFn.h"

#include "SQLEngine/ETree/Value/ETNull.h"

#include <limits>
#include <stdexcept>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The state memory holds the bare integer, which is why its size and alignment are reported as
    // those of talvo_uint64.
    talvo_uint64& CountOf(void* in_state)
    {
        return *static_cast<talvo_uint64*>(in_state);
    }

    void CheckedIncrement(talvo_uint64& io_count)
    {
        // The test comes before the increment because an unsigned count would silently wrap to 0.
        if (std::numeric_limits<talvo_uint64>::max() == io_count)
        {
            TALVO_THROW(std::runtime_error("ETCountHashAggrFn: Overflow on increment!"));
        }
        ++io_count;
    }
}

ETCountHashAggrFn::ETCountHashAggrFn(const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_functionID,
                                     SESetQuantifier in_setQuantifier) :
    ETHashAggregateFn(in_metadata, in_functionID, in_setQuantifier, false)
{
}

Support::talvo_wstring ETCountHashAggrFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCountHashAggrFn");
}

Support::AutoPtr<ETHashAggregateFn::AggrFnStateManager> ETCountHashAggrFn::CreateStateManager()
{
    return Support::AutoPtr<AggrFnStateManager>(new CountAggrFnStateManager(GetMetadata()));
}

Support::AutoPtr<ETHashAggregateFn::AggrFnStateUpdater> ETCountHashAggrFn::CreateStateUpdater(
    Support::SharedPtr<ETValueExpr> in_operand)
{
    return Support::AutoPtr<AggrFnStateUpdater>(new CountAggrFnStateUpdater(std::move(in_operand), GetMetadata()));
}

void ETCountHashAggrFn::CountAggrFnStateManager::ConstructState(void* io_state)
{
    TALVO_ASSERT(io_state);
    CountOf(io_state) = 0;
}

void ETCountHashAggrFn::CountAggrFnStateManager::DestroyState(ETAllocator&, void* io_state)
{
    // The count owns nothing in the allocator, so there is nothing to free.
    TALVO_FATAL_ASSERT(io_state);
}

void ETCountHashAggrFn::CountAggrFnStateManager::MergeState(ETAllocator&, void* in_leftState, ETAllocator&,
                                                           void* in_rightState, ETAllocator&, void* io_resultState)
{
    TALVO_ASSERT(in_leftState);
    TALVO_ASSERT(in_rightState);
    TALVO_ASSERT(io_resultState);
    // Both inputs are read before the result is written, so the result may be the same state as
    // either input.
    const talvo_uint64 right = CountOf(in_rightState);
    const talvo_uint64 sum = CountOf(in_leftState) + right;
    // An unsigned sum is smaller than an addend exactly when it wrapped: 2^64 - 1 plus 2 gives 1,
    // which is less than 2.
    if (sum < right)
    {
        TALVO_THROW(std::runtime_error("ETCountHashAggrFn<>::CountAggrFnStateManager::MergeState(): Overflow during merge!"));
    }
    CountOf(io_resultState) = sum;
}

void ETCountHashAggrFn::CountAggrFnStateManager::ResetState(ETAllocator&, void* io_state)
{
    TALVO_ASSERT(io_state);
    CountOf(io_state) = 0;
}

// A count of 0 is written like any other and the data is not set to NULL, unlike the other
// aggregates over an empty group.
bool ETCountHashAggrFn::CountAggrFnStateManager::RetrieveDataFromState(ETAllocator&, Support::DataRequest& io_request,
                                                                      void* in_state)
{
    TALVO_ASSERT(in_state);
    *static_cast<talvo_uint64*>(io_request.GetSqlData()->GetBuffer()) = CountOf(in_state);
    return false;
}

ETCountHashAggrFn::CountAggrFnStateUpdater::CountAggrFnStateUpdater(Support::SharedPtr<ETValueExpr> in_operand,
                                                                   const Support::SqlTypeMetadata* in_metadata) :
    AggrFnStateUpdater(std::move(in_operand), in_metadata),
    m_null(new ETNull())
{
}

// Defined here, where ETNull is a complete type; the header only forward-declares it, and
// destroying m_null may need the full definition.
ETCountHashAggrFn::CountAggrFnStateUpdater::~CountAggrFnStateUpdater() {}

void ETCountHashAggrFn::CountAggrFnStateUpdater::UpdateState(ETAllocator&, void* io_state)
{
    TALVO_ASSERT(io_state);
    // The metadata test must come first: its short circuit keeps COUNT(*) from evaluating the
    // operand. For the rows 5, NULL, 7 the count of the argument is 2 and COUNT(*) is 3.
    if ((nullptr != m_metadata) && RetrieveOperandIsNull())
    {
        return;
    }
    CheckedIncrement(CountOf(io_state));
}

ETValueExpr* ETCountHashAggrFn::CountAggrFnStateUpdater::GetOperand()
{
    return (nullptr == m_metadata) ? m_null.Get() : m_operand.Get();
}

ETCountDistinctAggrFn::ETCountDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand,
                                             const Support::SqlTypeMetadata& in_metadata,
                                             const std::atomic<bool>& in_cancelFlag, DSIExtExecutorContext& in_context) :
    ETDistinctAggregateFn(std::move(in_operand), in_metadata, SE_FUNCT_COUNT, in_cancelFlag, in_context)
{
}

Support::talvo_wstring ETCountDistinctAggrFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCountDistinctAggrFn");
}

// Only advances and never fetches a value, so the argument's type does not matter. The values 3,
// 3, NULL, 5 give 2. False is returned even for 0, as a count is not NULL.
bool ETCountDistinctAggrFn::CalculateValue(talvo_uint64& io_result)
{
    io_result = 0;
    while (MoveToNextDistinctValue())
    {
        ++io_result;
    }
    return false;
}
}
}
