/*
 * Deletes or rewrites the rows of an updatable target that satisfy a condition, one parameter set
 * at a time. DoBeginExecution opens the target for the whole execution, and each set then resets
 * it, starts its batch, scans and finishes the batch. Both workers share the scan helpers at the
 * top, which treat a constant TRUE condition as no condition at all. The condition and the SET
 * list are open only while a set runs, and local guards close them even when a row raises an
 * error.
 */
#include "SQLEngine/ETree/Statement/ETDoSearched.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Called from the constructors' initializer lists on the member m_condition, so that member
    // has to be declared before m_hasCondition. A null condition raises here, before its node type
    // is read.
    bool HasCondition(const Support::AutoPtr<ETBooleanExpr>& in_condition)
    {
        if (in_condition.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        return ET_NT_BOOLEAN_TRUE != in_condition->GetNodeType();
    }

    // Moves the target to its next row where the condition is TRUE; false past the last row.
    bool NextMatchingRow(ETUpdatableRelationalExpr& io_target, ETBooleanExpr& io_condition, bool in_hasCondition)
    {
        const ETMoveRequest next;
        while (io_target.Move(next))
        {
            // A row counts only on ET_TRUE, so a condition that is false or, as with a comparison
            // to NULL, unknown skips the row.
            if (!in_hasCondition || (ET_TRUE == io_condition.Evaluate()))
            {
                return true;
            }
        }
        return false;
    }

    // Runs in_scan with the condition open, closing it however the scan ends.
    template <typename ScanT>
    void ScanWithCondition(ETBooleanExpr& io_condition, bool in_hasCondition, ScanT in_scan)
    {
        // A constant TRUE condition is neither opened, evaluated nor closed; NextMatchingRow must
        // therefore be given the same flag as this function.
        if (!in_hasCondition)
        {
            in_scan();
            return;
        }
        // Opened before the guard exists, so Close runs only after an Open that returned.
        io_condition.Open();
        struct Closer
        {
            ETBooleanExpr& m_condition;
            ~Closer() { m_condition.Close(); }
        } closer{io_condition};
        in_scan();
    }
}

// The base class is initialized first, so the column count is read from io_params.m_target while
// it still holds the target; the members take the pointers afterwards.
ETDoSearchedDelete::ETDoSearchedDelete(Params& io_params)
    : ETDMLWorker(io_params, ETTargetColumnCount(io_params.m_target.Get())),
      m_target(std::move(io_params.m_target)),
      m_condition(std::move(io_params.m_condition)),
      m_memoryManager(std::move(io_params.m_memoryManager)),
      m_hasCondition(HasCondition(m_condition)),
      m_rowCount(0),
      m_isExecuting(false)
{
    if (m_memoryManager.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETDoSearchedDelete::~ETDoSearchedDelete() {}

ETNode* ETDoSearchedDelete::GetChild(size_t in_index)
{
    switch (in_index)
    {
        case 0:
            return m_target.Get();
        case 1:
            return m_condition.Get();
        default:
            SE_THROW_INVALID_ARG();
    }
}

void ETDoSearchedDelete::DoBeginExecution(size_t)
{
    ETOpenDMLTarget(*m_target, m_coalesceParameterSets, DML_DELETE, ET_UNKNOWN_ROW_COUNT, m_requestedColumns);
    // Set after the open, so an open that throws does not mark the worker as executing.
    m_isExecuting = true;
}

Support::AutoPtr<DSI::IResult> ETDoSearchedDelete::DoExecuteCurrentParamSet()
{
    m_target->Reset();
    ETMemoryHold memory(*m_memoryManager);
    StartSetBatch(*m_target, DML_DELETE, ET_UNKNOWN_ROW_COUNT);
    // Restarts for each set: after sets that delete 3 and then 2 rows, GetRowCount gives 2, not 5.
    m_rowCount = 0;
    ScanWithCondition(*m_condition, m_hasCondition, [this] {
        while (NextMatchingRow(*m_target, *m_condition, m_hasCondition))
        {
            m_target->DeleteRow();
            ++m_rowCount;
        }
    });
    return FinishSetBatch(*m_target);
}

Support::AutoPtr<DSI::IResult> ETDoSearchedDelete::DoEndExecution()
{
    return EndTargetExecution(*m_target, m_isExecuting);
}

// The row count starts with all bits set, not 0, and keeps that value until the first parameter
// set runs.
ETDoSearchedUpdate::ETDoSearchedUpdate(Params& io_params)
    : ETDMLWorker(io_params, ETTargetColumnCount(io_params.m_target.Get())),
      m_target(std::move(io_params.m_target)),
      m_setClauses(std::move(io_params.m_setClauses)),
      m_condition(std::move(io_params.m_condition)),
      m_memoryManager(std::move(io_params.m_memoryManager)),
      m_hasCondition(HasCondition(m_condition)),
      m_isUpsert(io_params.m_isUpsert),
      m_rowCount(static_cast<talvo_uint64>(-1)),
      m_isExecuting(false)
{
    if (m_setClauses.IsNull() || m_memoryManager.IsNull() || io_params.m_columns.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    const DSI::IColumns& columns = *io_params.m_columns;
    const talvo_uint16 columnCount = columns.GetColumnCount();
    TALVO_ASSERT(columnCount);
    // One slot per table column, left null where no SET clause names the column. With 4 columns
    // and SET on columns 2 and 0, slots 0 and 2 get requests and m_columnsNotUpdated becomes 1, 3.
    m_dataRequests.resize(columnCount);
    for (size_t i = 0; i < m_setClauses->GetChildCount(); ++i)
    {
        const talvo_uint16 column = m_setClauses->GetClause(i).GetColumnIndex();
        // Keeps the clause's column index within m_dataRequests before it is used as a subscript.
        if (column >= columnCount)
        {
            SE_THROW_INVALID_ARG();
        }
        m_dataRequests[column] = ETMakeColumnRequest(*columns.GetColumn(column)->GetMetadata());
    }
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        if (m_dataRequests[column].IsNull())
        {
            m_columnsNotUpdated.push_back(column);
        }
    }
}

ETDoSearchedUpdate::~ETDoSearchedUpdate() {}

ETNode* ETDoSearchedUpdate::GetChild(size_t in_index)
{
    switch (in_index)
    {
        case 0:
            return m_target.Get();
        case 1:
            return m_setClauses.Get();
        case 2:
            return m_condition.Get();
        default:
            SE_THROW_INVALID_ARG();
    }
}

void ETDoSearchedUpdate::DoBeginExecution(size_t)
{
    ETOpenDMLTarget(*m_target, m_coalesceParameterSets, GetDMLType(), ET_UNKNOWN_ROW_COUNT, m_requestedColumns);
    m_isExecuting = true;
}

Support::AutoPtr<DSI::IResult> ETDoSearchedUpdate::DoExecuteCurrentParamSet()
{
    m_rowCount = 0;
    m_target->Reset();
    ETMemoryHold memory(*m_memoryManager);
    StartSetBatch(*m_target, GetDMLType(), ET_UNKNOWN_ROW_COUNT);
    m_setClauses->Open();
    // Declared after the memory hold and therefore destroyed before it: the SET list stays open
    // through FinishSetBatch and is closed while the hold still exists.
    struct Closer
    {
        ETSetClauseList& m_list;
        ~Closer() { m_list.Close(); }
    } closer{*m_setClauses};
    UpdateRows();
    return FinishSetBatch(*m_target);
}

// Rewrites the matching rows in place. Columns outside the SET list are not written, so only the
// upsert's new row has to deal with them.
void ETDoSearchedUpdate::UpdateRows()
{
    ScanWithCondition(*m_condition, m_hasCondition, [this] {
        while (NextMatchingRow(*m_target, *m_condition, m_hasCondition))
        {
            m_target->OnStartRowUpdate();
            WriteSetValues();
            m_target->OnFinishRowUpdate();
            ++m_rowCount;
        }
    });
    // Relies on the count having been zeroed for this set; a count left from an earlier set would
    // suppress the insert. The scan is over and the condition closed by now.
    if (m_isUpsert && (0 == m_rowCount))
    {
        m_target->AppendRow();
        WriteSetValues();
        // A new row has no earlier values to keep, so each column without a SET clause is written
        // as its default, with no data.
        for (const talvo_uint16 column : m_columnsNotUpdated)
        {
            m_target->WriteData(column, nullptr, 0, true);
        }
        m_target->OnFinishRowUpdate();
        m_rowCount = 1;
    }
}

// Streams each SET value through the request of its column. The requests are reused from row to
// row, which is why the null mark is cleared before each value.
void ETDoSearchedUpdate::WriteSetValues()
{
    for (size_t i = 0; i < m_setClauses->GetChildCount(); ++i)
    {
        ETSetClause& clause = m_setClauses->GetClause(i);
        const talvo_uint16 column = clause.GetColumnIndex();
        Support::DataRequest& request = *m_dataRequests[column];
        Support::SqlData* data = request.GetSqlData();
        // The default marker is left as it stands: a DEFAULT value sets it again on every row.
        data->SetNull(false);
        talvo_int64 offset = 0;
        bool hasMore = true;
        // Copies a value piece by piece until RetrieveData reports no more. Pieces of length 4000,
        // 4000 and 500 are written at offsets 0, 4000 and 8000.
        while (hasMore)
        {
            request.SetOffset(offset);
            hasMore = clause.RetrieveData(request);
            const bool truncated = request.IsDefault() ? m_target->WriteData(column, nullptr, 0, true)
                                                       : m_target->WriteData(column, data, offset, false);
            // The error carries the clause's position in the SET list counted from 1, not the
            // table column: the third clause reports 3 even if it sets column 7.
            if (truncated)
            {
                // The row is not known here: -2 marks it undetermined.
                TALVO_THROW(SESqlErrorException(
                    SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -2, static_cast<talvo_int32>(i + 1))));
            }
            offset += data->GetLength();
        }
    }
}

Support::AutoPtr<DSI::IResult> ETDoSearchedUpdate::DoEndExecution()
{
    return EndTargetExecution(*m_target, m_isExecuting);
}
}
}
