/*
 * Keeps the largest or smallest string of a group as a handle and a length, with the bytes held in
 * an allocator. The function owns one collator, built from the column, and lends it to its
 * managers and updaters, so updates and merges order strings alike. Updates replace the stored
 * bytes when a new value wins; merges pick one of two states and move its bytes to the result's
 * allocator. Handle 0 means that no value has been seen yet, and every method tests for it before
 * touching bytes. A handle has meaning only together with the allocator that issued it.
 */
#include "SQLEngine/ETree/Value/AggregateFunctions/ETExtremeCharHashAggrFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"

#include "DSI/Client/ICollation.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Tables/ETAllocator.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    typedef ETHashAggregateFn::VariableLengthState State;

    State& StateOf(void* in_state)
    {
        return *static_cast<State*>(in_state);
    }

    /// True when a value comparing as in_compare against the current extreme replaces it.
    bool Wins(SEAggrFunctionID in_functionID, int in_compare)
    {
        switch (in_functionID)
        {
            case SE_FUNCT_MAX:
                return in_compare > 0;
            case SE_FUNCT_MIN:
                return in_compare < 0;
            // Any other function lets no value win, so the stored extreme stays.
            default:
                TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_functionID));
                return false;
        }
    }

    // Needs a state with a nonzero handle. Callers fetch the pointer anew after Create or Resize
    // instead of keeping an earlier one.
    const unsigned char* BytesOf(ETAllocator& in_allocator, const State& in_state)
    {
        return static_cast<const unsigned char*>(in_allocator.GetAllocation(in_state.m_handle));
    }

    // The collator is made for the column's encoding because it is later given raw bytes and byte
    // lengths. A column without a collation fails here, while the function is being constructed.
    Support::AutoPtr<DSI::ICollator> MakeCollator(const DSI::IColumn& in_column)
    {
        Support::SharedPtr<DSI::ICollation> collation = in_column.GetCollation();
        if (collation.IsNull())
        {
            ::Talvo::Support::Impl::throw_assertion_exception("CreateCollator", __FILE__, __LINE__, "%s",
                                                               "!collation.IsNull()");
        }
        return collation->CreateCollator(in_column.GetMetadata()->GetEncoding());
    }
}

ETExtremeCharHashAggrFn::ETExtremeCharHashAggrFn(SEAggrFunctionID in_functionID, const DSI::IColumn& in_column) :
    ETHashAggregateFn(in_column.GetMetadata(), in_functionID, SE_SQ_ALL, true),
    m_collator(MakeCollator(in_column))
{
    TALVO_ASSERT((SE_FUNCT_MAX == in_functionID) || (SE_FUNCT_MIN == in_functionID));
    TALVO_ASSERT(!m_collator.IsNull());
}

Support::talvo_wstring ETExtremeCharHashAggrFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETExtremeCharHashAggrFn");
}

Support::AutoPtr<ETHashAggregateFn::AggrFnStateManager> ETExtremeCharHashAggrFn::CreateStateManager()
{
    return Support::AutoPtr<AggrFnStateManager>(
        new ExtremeCharAggrFnStateManager(GetMetadata(), GetAggregationType(), m_collator.Get()));
}

Support::AutoPtr<ETHashAggregateFn::AggrFnStateUpdater> ETExtremeCharHashAggrFn::CreateStateUpdater(
    Support::SharedPtr<ETValueExpr> in_operand)
{
    return Support::AutoPtr<AggrFnStateUpdater>(
        new ExtremeCharAggrFnStateUpdater(std::move(in_operand), *GetMetadata(), GetAggregationType(), *m_collator));
}

ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateManager::ExtremeCharAggrFnStateManager(
    const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_functionID, DSI::ICollator* in_collator) :
    AggrFnStateManager(in_metadata),
    m_functionID(in_functionID),
    m_collator(in_collator)
{
}

// Treats the memory as raw and overwrites it without freeing anything. A state that already holds
// a value must go through ResetState, or its block is lost.
void ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateManager::ConstructState(void* io_state)
{
    TALVO_ASSERT(io_state);
    StateOf(io_state) = State{0, 0};
}

void ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateManager::DestroyState(ETAllocator& in_allocator, void* io_state)
{
    TALVO_FATAL_ASSERT(io_state);
    // The handle is not cleared after the free, so the state must be constructed again before
    // further use.
    if (0 != StateOf(io_state).m_handle)
    {
        in_allocator.Free(StateOf(io_state).m_handle);
    }
}

// Works in two steps: choose the winning side, then bring its bytes under the result's allocator,
// by handing over the handle or by copying. The result may be one of the inputs or a third state
// with an old value of its own.
void ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateManager::MergeState(ETAllocator& in_leftAllocator,
                                                                         void* in_leftState,
                                                                         ETAllocator& in_rightAllocator,
                                                                         void* in_rightState,
                                                                         ETAllocator& in_resultAllocator,
                                                                         void* io_resultState)
{
    TALVO_ASSERT(in_leftState);
    TALVO_ASSERT(in_rightState);
    TALVO_ASSERT(io_resultState);
    // Copies, not references: the result may be one of these states, and writing it must not
    // change the source still being read.
    const State left = StateOf(in_leftState);
    const State right = StateOf(in_rightState);
    bool takeLeft;
    // An empty side loses without a comparison, since it has no bytes to compare. If both are
    // empty the right one is taken, and the result becomes empty too.
    if (0 == left.m_handle)
    {
        takeLeft = false;
    }
    else if (0 == right.m_handle)
    {
        takeLeft = true;
    }
    else
    {
        const int compare = m_collator->Compare(BytesOf(in_leftAllocator, left), left.m_length,
                                                BytesOf(in_rightAllocator, right), right.m_length);
        // Left is the first argument of the comparison, so this asks whether left beats right.
        // Strings that compare equal give 0, which does not win, and the right one is taken.
        takeLeft = Wins(m_functionID, compare);
    }
    const State source = takeLeft ? left : right;
    ETAllocator& sourceAllocator = takeLeft ? in_leftAllocator : in_rightAllocator;
    State& result = StateOf(io_resultState);
    // Handles can be handed over only within one allocator, so the allocators are compared by
    // address.
    if (&sourceAllocator == &in_resultAllocator)
    {
        // When the result is itself the winning state both handles are equal, and freeing would
        // release the very block being kept. Otherwise the result's old block is freed before its
        // handle is overwritten.
        if ((result.m_handle != source.m_handle) && (0 != result.m_handle))
        {
            in_resultAllocator.Free(result.m_handle);
        }
        result = source;
        return;
    }
    // Reached only when both inputs are empty, as a side with a value beats an empty one. A third
    // state used as the result may still hold an old block, which is released.
    if (0 == source.m_handle)
    {
        if (0 != result.m_handle)
        {
            in_resultAllocator.Free(result.m_handle);
        }
        result = State{0, 0};
        return;
    }
    // An existing block of the result is reused. If the result is the left state holding 2 bytes
    // and a 3-byte right value wins, the block is resized to 3, filled from the right and the
    // right block is freed.
    if (0 == result.m_handle)
    {
        result.m_handle = in_resultAllocator.Create(source.m_length);
    }
    else
    {
        in_resultAllocator.Resize(result.m_handle, source.m_length);
    }
    std::memcpy(in_resultAllocator.GetAllocation(result.m_handle), BytesOf(sourceAllocator, source), source.m_length);
    result.m_length = source.m_length;
    // Freed only after the copy has read it. The source state itself is not cleared, so its handle
    // no longer names a live block.
    sourceAllocator.Free(source.m_handle);
}

void ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateManager::ResetState(ETAllocator& in_allocator, void* io_state)
{
    TALVO_ASSERT(io_state);
    State& state = StateOf(io_state);
    if (0 != state.m_handle)
    {
        in_allocator.Free(state.m_handle);
    }
    // Clearing the handle makes the next update take its value as the first one, without comparing
    // it to freed bytes.
    state = State{0, 0};
}

bool ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateManager::RetrieveDataFromState(ETAllocator& in_allocator,
                                                                                    Support::DataRequest& io_request,
                                                                                    void* in_state)
{
    TALVO_ASSERT(in_state);
    const State& state = StateOf(in_state);
    Support::SqlData* result = io_request.GetSqlData();
    // Tests the handle and not the length, because length 0 with a handle is an empty string and
    // must not be read as NULL.
    if (0 == state.m_handle)
    {
        result->SetNull(true);
        return false;
    }
    // The reader's value may have no buffer yet, and may ask for a piece at an offset.
    result->SetNull(false);
    return SatisfyWith(io_request, BytesOf(in_allocator, state), state.m_length);
}

ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateUpdater::ExtremeCharAggrFnStateUpdater(
    Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
    SEAggrFunctionID in_functionID, DSI::ICollator& in_collator) :
    AggrFnStateUpdater(std::move(in_operand), &in_metadata),
    m_functionID(in_functionID),
    m_collator(in_collator)
{
}

// A NULL operand leaves the state alone, so a group of NULLs keeps handle 0 and is later read as
// NULL.
void ETExtremeCharHashAggrFn::ExtremeCharAggrFnStateUpdater::UpdateState(ETAllocator& in_allocator, void* io_state)
{
    TALVO_ASSERT(io_state);
    if (RetrieveOperandIsNull())
    {
        return;
    }
    Support::SqlData* value = m_request->GetSqlData();
    const talvo_uint32 length = value->GetLength();
    // An empty value may come without a buffer; collators refuse a null one.
    static const unsigned char s_empty = 0;
    const unsigned char* bytes = (0 == length) ? &s_empty : static_cast<const unsigned char*>(value->GetBuffer());
    State& state = StateOf(io_state);
    // The first value is stored without a comparison. Create must give a nonzero handle for length
    // 0 as well, or an empty string would look like no value.
    if (0 == state.m_handle)
    {
        state.m_handle = in_allocator.Create(length);
    }
    else
    {
        // The new value is the first argument, so a positive result means it sorts after the
        // stored one. For MAX with "apple" stored, "pear" compares positive under a collation that
        // puts it later and replaces it; for MIN it is dropped.
        const int compare = m_collator.Compare(bytes, length, BytesOf(in_allocator, state), state.m_length);
        if (!Wins(m_functionID, compare))
        {
            return;
        }
        // Resized only after the comparison, which still needs the old bytes and the old length.
        in_allocator.Resize(state.m_handle, length);
    }
    state.m_length = length;
    std::memcpy(in_allocator.GetAllocation(state.m_handle), bytes, length);
}
}
}
