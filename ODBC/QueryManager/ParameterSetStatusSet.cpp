/*
 * Records the outcome of each parameter set in a status array, either the application's own or an
 * internal one, and derives the processed count and the failure flag from it. Callers use 1-based
 * indexes that count only the sets to execute, while the array has an entry for every application
 * row, ignored ones included; ApplicationRowOf translates between the two. SetStatus looks up each
 * change in a transition table that yields the new entry and the counter changes together. The
 * counters and the highest row set must stay in step with the array, so entries should change
 * through SetStatus alone.
 */
#include "ODBC/QueryManager/ParameterSetStatusSet.h"

#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/CallbackException.h"

#include <sqlext.h>

#include <algorithm>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::DSI;

namespace
{
    // One row of the transition table: the new entry and the changes of the two counters.
    struct Transition
    {
        // KEEP here leaves the entry untouched.
        talvo_uint16 NewValue;
        // The deltas follow from the entry's old and new state. Going from unused to error is 0
        // and -1, because a failed set is counted neither as successful nor as unused.
        int SuccessfulDelta;
        int UnusedDelta;
    };

    // Marks a table cell that changes nothing; it differs from every status the table can store.
    constexpr talvo_uint16 KEEP = 0xFFFF;

    // Columns: current entry SQL_PARAM_SUCCESS or SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_SUCCESS_WITH_INFO,
    // SQL_PARAM_ERROR, SQL_PARAM_UNUSED. An error is final; success with info is never
    // downgraded to success; diagnostics-unavailable replaces either success.
    constexpr Transition s_transitions[5][4] = {
        /* DSI_PARAMSET_SUCCESS */
        {{SQL_PARAM_SUCCESS, 0, 0}, {KEEP, 0, 0}, {KEEP, 0, 0}, {SQL_PARAM_SUCCESS, 1, -1}},
        /* DSI_PARAMSET_SUCCESS_WITH_INFO */
        {{SQL_PARAM_SUCCESS_WITH_INFO, 0, 0}, {KEEP, 0, 0}, {KEEP, 0, 0}, {SQL_PARAM_SUCCESS_WITH_INFO, 1, -1}},
        /* DSI_PARAMSET_UNUSED */
        {{SQL_PARAM_UNUSED, -1, 1}, {SQL_PARAM_UNUSED, -1, 1}, {KEEP, 0, 0}, {KEEP, 0, 0}},
        /* DSI_PARAMSET_DIAG_UNAVAILABLE */
        {{SQL_PARAM_DIAG_UNAVAILABLE, 0, 0}, {SQL_PARAM_DIAG_UNAVAILABLE, 0, 0}, {KEEP, 0, 0}, {SQL_PARAM_DIAG_UNAVAILABLE, 1, -1}},
        /* DSI_PARAMSET_ERROR */
        {{SQL_PARAM_ERROR, -1, 0}, {SQL_PARAM_ERROR, -1, 0}, {KEEP, 0, 0}, {SQL_PARAM_ERROR, 0, -1}},
    };

    // SQL_PARAM_SUCCESS and SQL_PARAM_DIAG_UNAVAILABLE share a column because both count as
    // successful and react alike to each new status.
    int ColumnOf(talvo_uint16 in_current)
    {
        switch (in_current)
        {
            case SQL_PARAM_SUCCESS:
            case SQL_PARAM_DIAG_UNAVAILABLE:
                return 0;
            case SQL_PARAM_SUCCESS_WITH_INFO:
                return 1;
            case SQL_PARAM_ERROR:
                return 2;
            case SQL_PARAM_UNUSED:
                return 3;
            default:
                TALVO_ASSERT_MSG(false, "Should never happen.");
                return -1;
        }
    }

    void Apply(talvo_uint64& io_counter, int in_delta, const char* in_name)
    {
        if (in_delta < 0)
        {
            // The counters are unsigned, so taking one from 0 would wrap to a huge value and spoil
            // every sum built on them.
            TALVO_ASSERT_MSG(0 != io_counter, "%s", in_name);
            --io_counter;
        }
        else if (in_delta > 0)
        {
            ++io_counter;
        }
    }

    // The same header field serves both descriptors: on the IPD it points at the status array to
    // fill, on the APD at the operation array that marks rows to ignore. Null means the
    // application supplied none.
    talvo_uint16* GetStatusArrayOf(const Descriptor& in_descriptor)
    {
        talvo_uint16* array = nullptr;
        in_descriptor.GetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, &array, nullptr);
        return array;
    }
}

ParameterSetStatusSet::ParameterSetStatusSet(Statement& in_statement, IQueryExecutor& in_executor,
                                             const ParameterSets& in_paramSets) :
    ParameterSetStatusSet(*in_statement.GetIPD(), *in_statement.GetAPD(), in_executor, in_paramSets,
                          *Driver::GetDriver()->GetSemantics())
{
}

ParameterSetStatusSet::ParameterSetStatusSet(Descriptor& in_ipd, const AppDescriptor& in_apd, IQueryExecutor& in_executor,
                                             const ParameterSets& in_paramSets, ODBCSemantics& in_semantics) :
    m_statusArray(nullptr),
    m_paramSets(in_paramSets),
    m_highestSetSet(0),
    m_numSuccessfulSets(0),
    m_numUnusedSets(in_paramSets.GetNumParameterSets())
{
    talvo_uint16* ipdStatusArray = GetStatusArrayOf(in_ipd);
    talvo_uint16* apdOperationArray = GetStatusArrayOf(in_apd);
    const talvo_uint64 total = in_paramSets.GetTotalNumParameterSets();
    const bool dataStoreKeepsStatuses =
        in_semantics.HandleParameterSetStatuses(in_executor, ipdStatusArray, apdOperationArray, total);
    // When the data store handles the statuses itself, the application's array is left to it and
    // this object records in its own.
    if ((nullptr == ipdStatusArray) || dataStoreKeepsStatuses)
    {
        UseInternalArray();
    }
    else
    {
        m_statusArray = ipdStatusArray;
    }
    TALVO_ASSERT_MSG(nullptr != m_statusArray, "in_ipdArrayStatusPtr");
    // Ignored rows too: they are reported as unused.
    std::fill(m_statusArray, m_statusArray + total, static_cast<talvo_uint16>(SQL_PARAM_UNUSED));
}

void ParameterSetStatusSet::UseInternalArray()
{
    const talvo_uint64 total = m_paramSets.GetTotalNumParameterSets();
    // At least one entry, so an empty array of parameters still has an array to point at.
    const talvo_size_t length = static_cast<talvo_size_t>(std::max<talvo_uint64>(total, 1));
    // An array of the right length is reused with its entries intact; only a newly allocated one
    // is filled with unused.
    if (m_internalArray.GetLength() != length)
    {
        m_internalArray = Support::AutoArrayPtr<talvo_uint16>(length);
        std::fill(m_internalArray.Get(), m_internalArray.Get() + length, static_cast<talvo_uint16>(SQL_PARAM_UNUSED));
    }
    m_statusArray = m_internalArray.Get();
}

talvo_uint64 ParameterSetStatusSet::ApplicationRowOf(talvo_uint64 in_statusIndex) const
{
    TALVO_ASSERT_MSG(0 != in_statusIndex, "in_statusIndex is 1-based, and must be non-zero");
    // Beyond the sets there is no entry of the application's array to write.
    TALVO_ASSERT_MSG(in_statusIndex <= m_paramSets.GetNumParameterSets(),
                     "in_statusIndex %zu beyond the %zu parameter sets", static_cast<size_t>(in_statusIndex),
                     static_cast<size_t>(m_paramSets.GetNumParameterSets()));
    // With four rows of which row 1 is ignored, status index 2 is passed on as 1 and stands for
    // row 2, the second row that is executed.
    return m_paramSets.GetApplicationRowOfDSIIIndex(in_statusIndex - 1);
}

DSIParamSetStatus ParameterSetStatusSet::GetStatus(talvo_uint64 in_statusIndex)
{
    switch (m_statusArray[ApplicationRowOf(in_statusIndex)])
    {
        case SQL_PARAM_SUCCESS:
            return DSI_PARAMSET_SUCCESS;
        case SQL_PARAM_SUCCESS_WITH_INFO:
            return DSI_PARAMSET_SUCCESS_WITH_INFO;
        case SQL_PARAM_UNUSED:
            return DSI_PARAMSET_UNUSED;
        case SQL_PARAM_DIAG_UNAVAILABLE:
            return DSI_PARAMSET_DIAG_UNAVAILABLE;
        case SQL_PARAM_ERROR:
            return DSI_PARAMSET_ERROR;
        default:
            // The array may be the application's memory, so an entry can hold a value that is none
            // of the known statuses.
            TALVO_THROW(CallbackException(Support::ODBC_ERROR, "InvalidExecStatusCode"));
    }
}

void ParameterSetStatusSet::SetStatus(talvo_uint64 in_statusIndex, DSIParamSetStatus in_status)
{
    const talvo_uint64 row = ApplicationRowOf(in_statusIndex);
    // The status is used directly as the table's row index, so it has to be checked before the
    // lookup.
    if ((in_status < DSI_PARAMSET_SUCCESS) || (in_status > DSI_PARAMSET_ERROR))
    {
        TALVO_THROW(CallbackException(Support::ODBC_ERROR, "InvalidExecStatusCode"));
    }

    talvo_uint16& entry = m_statusArray[row];
    // Copied because entry is a reference and is overwritten below, while the old value is still
    // needed to see whether the set became used or unused.
    const talvo_uint16 before = entry;
    // Take three sets, all unused. Success on the first gives 1 successful and 2 unused; a later
    // error on the same set gives 0 and 2. A further success then hits KEEP, so the error stays.
    const Transition& transition = s_transitions[in_status][ColumnOf(before)];
    Apply(m_numSuccessfulSets, transition.SuccessfulDelta, "m_numSuccessfulSets");
    Apply(m_numUnusedSets, transition.UnusedDelta, "m_numUnusedSets");
    if (KEEP != transition.NewValue)
    {
        entry = transition.NewValue;
    }
    TALVO_ASSERT_MSG(m_numUnusedSets + m_numSuccessfulSets <= m_paramSets.GetNumParameterSets(),
                     "m_numUnusedSets + m_numSuccessfulSets <= m_paramSets.GetNumParameterSets()");

    if ((SQL_PARAM_UNUSED == before) && (SQL_PARAM_UNUSED != entry))
    {
        // Sets may be reported out of order, so the highest row only moves up here.
        m_highestSetSet = std::max(m_highestSetSet, row);
    }
    else if ((SQL_PARAM_UNUSED != before) && (SQL_PARAM_UNUSED == entry))
    {
        TALVO_ASSERT(row <= m_highestSetSet);
        if ((row == m_highestSetSet) && (0 != row))
        {
            talvo_uint64 lower = row;
            // Walks down to the next row still in use, passing ignored rows since they are marked
            // unused as well. If rows 0 and 3 were set and row 3 is withdrawn, the result is 0.
            // The loop stops at row 0, which keeps the unsigned index from wrapping.
            while ((0 != lower) && (SQL_PARAM_UNUSED == m_statusArray[lower]))
            {
                --lower;
            }
            m_highestSetSet = lower;
        }
    }
}

talvo_uint64 ParameterSetStatusSet::GetStatusSetCount()
{
    return m_paramSets.GetNumParameterSets();
}

bool ParameterSetStatusSet::IsEmpty()
{
    return 0 == GetStatusSetCount();
}

talvo_uint64 ParameterSetStatusSet::GetParamsProcessed() const
{
    const auto& chunks = m_paramSets.GetChunks();
    const talvo_uint64 total = m_paramSets.GetTotalNumParameterSets();
    if (chunks.empty())
    {
        // No chunks means there is no row to execute, so all rows count as processed.
        return total;
    }
    // The last row that is executed, as a 0-based application row; ignored rows may follow it.
    const talvo_uint64 last = chunks.back().StartOffset + chunks.back().Count - 1;
    if (m_highestSetSet != last)
    {
        // Execution has not reached the last set. The row is 0-based, so highest row 1 means 2
        // processed, ignored rows in between included.
        return m_highestSetSet + 1;
    }
    // Trailing ignored rows count as processed unless the last set failed.
    return (SQL_PARAM_ERROR == m_statusArray[last]) ? (last + 1) : total;
}

bool ParameterSetStatusSet::AnyFailed() const
{
    // Failed sets are in neither counter, so a sum below the number of sets reveals them. With 3
    // sets, 1 successful and 1 unused, one has failed.
    return m_numSuccessfulSets + m_numUnusedSets < m_paramSets.GetNumParameterSets();
}

// Only the array pointer is switched; the counters and the highest row carry on from before.
void ParameterSetStatusSet::UpdateStatusArrayPtr(Descriptor& in_ipd)
{
    talvo_uint16* ipdStatusArray = GetStatusArrayOf(in_ipd);
    if (nullptr != ipdStatusArray)
    {
        m_statusArray = ipdStatusArray;
    }
    else
    {
        UseInternalArray();
    }
}
