#include "SQLEngine/ETree/Statement/ETDoInsert.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Memory/IMemoryContext.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Statement/ETDMLSupport.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/TypedDataWrapper/SqlData.h"


namespace Talvo
{
namespace SQLEngine
{
namespace
{
    void ThrowTruncated(talvo_int64 in_row, talvo_int32 in_column)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, in_row, in_column)));
    }
}

ETDoInsert::ETDoInsert(Params& io_params)
    : ETDMLWorker(io_params, ETTargetColumnCount(io_params.m_table.Get())),
      m_tableOperand(std::move(io_params.m_table)),
      m_columns(std::move(io_params.m_columns)),
      m_insertColumns(std::move(io_params.m_insertColumns)),
      m_relExprOperand(std::move(io_params.m_source)),
      m_memoryManager(std::move(io_params.m_memoryManager)),
      m_memoryContext(*io_params.m_memoryContext),
      m_isSourceStaged(io_params.m_isSourceStaged),
      m_rowCount(0),
      m_isExecuting(false)
{
    if (m_columns.IsNull() || m_relExprOperand.IsNull() || m_memoryManager.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    const talvo_uint16 columnCount = m_tableOperand->GetColumnCount();

    m_dataRequests.resize(columnCount);
    // Source column i goes to the table column the i-th listed column names, or to column i.
    const bool hasList = !m_insertColumns.IsNull() && (0 < m_insertColumns->GetChildCount());
    if (hasList)
    {
        TALVO_ASSERT(m_insertColumns->GetChildCount() <= columnCount);
    }
    const size_t positions = hasList ? m_insertColumns->GetChildCount() : columnCount;
    for (size_t position = 0; position < positions; ++position)
    {
        const talvo_uint16 column = hasList ? m_insertColumns->GetValue(position)->GetAsColumnRef()->GetColumnNumber()
                                            : static_cast<talvo_uint16>(position);
        TALVO_ASSERT(column < columnCount);
        m_dataRequests[column].m_request = ETMakeColumnRequest(*m_columns->GetColumn(column)->GetMetadata());
        m_dataRequests[column].m_sourceColumn = static_cast<talvo_uint16>(position);
    }
}

ETDoInsert::~ETDoInsert() {}

size_t ETDoInsert::GetChildCount() const
{
    return m_insertColumns.IsNull() ? 2 : 3;
}

ETNode* ETDoInsert::GetChild(size_t in_index)
{
    switch (in_index)
    {
        case 0:
            return m_tableOperand.Get();
        case 1:
            return m_relExprOperand.Get();
        case 2:
            if (!m_insertColumns.IsNull())
            {
                return m_insertColumns.Get();
            }
            break;
        default:
            break;
    }
    SE_THROW_INVALID_ARG();
}

size_t ETDoInsert::ExpectedRows(size_t in_paramSets)
{
    talvo_uint64 count = 0;
    if (!m_relExprOperand->GetRowCount(count))
    {
        return ET_UNKNOWN_ROW_COUNT;
    }
    if ((0 != count) && (in_paramSets > (ET_UNKNOWN_ROW_COUNT - 1) / count))
    {
        return ET_UNKNOWN_ROW_COUNT;
    }
    return in_paramSets * static_cast<size_t>(count);
}

void ETDoInsert::DoBeginExecution(size_t in_paramSetCount)
{
    if (!m_insertColumns.IsNull())
    {
        m_insertColumns->Open();
    }
    try
    {
        const size_t expected = m_coalesceParameterSets ? ExpectedRows(in_paramSetCount) : 0;
        ETOpenDMLTarget(*m_tableOperand, m_coalesceParameterSets, DML_INSERT, expected, m_requestedColumns);
    }
    catch (...)
    {
        if (!m_insertColumns.IsNull())
        {
            m_insertColumns->Close();
        }
        throw;
    }
    m_isExecuting = true;
}

Support::AutoPtr<DSI::IResult> ETDoInsert::DoExecuteCurrentParamSet()
{
    ETMemoryHold memory(*m_memoryManager);
    StartSetBatch(*m_tableOperand, DML_INSERT, m_coalesceParameterSets ? 0 : ExpectedRows(1));
    m_relExprOperand->Open(ETRelationalExpr::Context());
    try
    {
        InsertRows();
    }
    catch (...)
    {
        // The next parameter set opens the source again.
        m_relExprOperand->Close();
        throw;
    }
    m_relExprOperand->Close();
    return FinishSetBatch(*m_tableOperand);
}

void ETDoInsert::InsertRows()
{
    TALVO_ASSERT(m_relExprOperand->IsOpen());
    TALVO_ASSERT(m_dataRequests.size() == m_tableOperand->GetColumnCount());
    m_rowCount = 0;
    const ETMoveRequest next;
    CheckAndThrowIfCanceled(m_memoryContext.IsCanceled());
    while (m_relExprOperand->Move(next))
    {
        m_tableOperand->AppendRow();
        for (talvo_uint16 column = 0; column < m_dataRequests.size(); ++column)
        {
            Slot& slot = m_dataRequests[column];
            if (slot.m_request.IsNull())
            {
                m_tableOperand->WriteData(column, nullptr, 0, true);
                continue;
            }
            ETCopyCell(*m_relExprOperand, slot.m_sourceColumn, *slot.m_request,
                       [this, column](Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault) {
                           return m_tableOperand->WriteData(column, in_data, in_offset, in_isDefault);
                       },
                       slot.m_sourceColumn + 1);
        }
        m_tableOperand->OnFinishRowUpdate();
        ++m_rowCount;
        if (!m_isSourceStaged)
        {
            CheckAndThrowIfCanceled(m_memoryContext.IsCanceled());
        }
    }
}

Support::AutoPtr<DSI::IResult> ETDoInsert::DoEndExecution()
{
    struct Closer
    {
        ETValueList* m_list;
        ~Closer()
        {
            if (nullptr != m_list)
            {
                m_list->Close();
            }
        }
    } closer{m_insertColumns.Get()};
    return EndTargetExecution(*m_tableOperand, m_isExecuting);
}

ETDoInsertDefaults::ETDoInsertDefaults(Params& io_params)
    : ETDMLWorker(io_params, ETTargetColumnCount(io_params.m_table.Get())),
      m_tableOperand(std::move(io_params.m_table))
{
}

ETDoInsertDefaults::~ETDoInsertDefaults() {}

ETNode* ETDoInsertDefaults::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    return m_tableOperand.Get();
}

void ETDoInsertDefaults::DoBeginExecution(size_t in_paramSetCount)
{
    ETOpenDMLTarget(*m_tableOperand, m_coalesceParameterSets, DML_INSERT, in_paramSetCount, m_requestedColumns);
}

Support::AutoPtr<DSI::IResult> ETDoInsertDefaults::DoExecuteCurrentParamSet()
{
    StartSetBatch(*m_tableOperand, DML_INSERT, 1);
    m_tableOperand->AppendRow();
    for (talvo_uint16 column = 0; column < m_tableOperand->GetColumnCount(); ++column)
    {
        if (m_tableOperand->WriteData(column, nullptr, 0, true))
        {
            ThrowTruncated(-1, column + 1);
        }
    }
    m_tableOperand->OnFinishRowUpdate();
    return FinishSetBatch(*m_tableOperand);
}

Support::AutoPtr<DSI::IResult> ETDoInsertDefaults::DoEndExecution()
{
    // Every end after a begin closes the coalesced batch.
    bool isExecuting = true;
    return EndTargetExecution(*m_tableOperand, isExecuting);
}
}
}
