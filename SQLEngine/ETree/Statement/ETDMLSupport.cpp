#include "SQLEngine/ETree/Statement/ETDMLSupport.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETUpdatableRelationalExpr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
void ETCopyCell(ETRelationalExpr& in_source, talvo_uint16 in_sourceColumn, Support::DataRequest& io_request,
                const ETCellWriter& in_write, talvo_int32 in_reportedColumn)
{
    Support::SqlData* data = io_request.GetSqlData();
    data->SetNull(false);
    io_request.SetIsDefault(false);
    talvo_int64 offset = 0;
    bool hasMore = true;
    while (hasMore)
    {
        io_request.SetOffset(offset);
        hasMore = in_source.RetrieveData(in_sourceColumn, io_request);
        const bool truncated = io_request.IsDefault() ? in_write(nullptr, 0, true) : in_write(data, offset, false);
        if (truncated)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, in_reportedColumn)));
        }
        offset += data->GetLength();
    }
}

talvo_uint16 ETTargetColumnCount(const ETUpdatableRelationalExpr* in_target)
{
    if (nullptr == in_target)
    {
        SE_THROW_INVALID_ARG();
    }
    return const_cast<ETUpdatableRelationalExpr*>(in_target)->GetColumnCount();
}

ETDMLWorker::ETDMLWorker(const BatchParams& in_params, talvo_uint16 in_columnCount)
    : m_coalesceParameterSets(in_params.m_coalesceParameterSets), m_requestedColumns(in_params.m_requestedColumns)
{
    for (const talvo_uint16 column : m_requestedColumns)
    {
        if (column >= in_columnCount)
        {
            SE_THROW_INVALID_ARG();
        }
    }
}

void ETDMLWorker::StartSetBatch(ETUpdatableRelationalExpr& io_target, DMLType in_type, size_t in_rowCount)
{
    if (!m_coalesceParameterSets)
    {
        io_target.OnStartDMLBatch(in_type, in_rowCount, m_requestedColumns);
    }
}

namespace
{
    // The batch's result is there exactly when columns were requested.
    Support::AutoPtr<DSI::IResult> FinishBatch(ETUpdatableRelationalExpr& io_target,
                                               const std::vector<talvo_uint16>& in_requestedColumns)
    {
        Support::AutoPtr<DSI::IResult> result = io_target.OnFinishDMLBatch();
        TALVO_ASSERT(result.IsNull() == in_requestedColumns.empty());
        return result;
    }
}

Support::AutoPtr<DSI::IResult> ETDMLWorker::FinishSetBatch(ETUpdatableRelationalExpr& io_target)
{
    if (m_coalesceParameterSets)
    {
        return Support::AutoPtr<DSI::IResult>();
    }
    return FinishBatch(io_target, m_requestedColumns);
}

Support::AutoPtr<DSI::IResult> ETDMLWorker::EndTargetExecution(ETUpdatableRelationalExpr& io_target, bool& io_isExecuting)
{
    TALVO_ASSERT(io_target.IsOpen());
    struct Closer
    {
        ETUpdatableRelationalExpr& m_target;
        ~Closer() { m_target.Close(); }
    } closer{io_target};
    if (!io_isExecuting)
    {
        return Support::AutoPtr<DSI::IResult>();
    }
    io_isExecuting = false;
    if (!m_coalesceParameterSets)
    {
        return Support::AutoPtr<DSI::IResult>();
    }
    return FinishBatch(io_target, m_requestedColumns);
}

Support::AutoPtr<Support::DataRequest> ETMakeColumnRequest(const Support::SqlTypeMetadata& in_metadata)
{
    Support::AutoPtr<Support::DataRequest> request(new Support::DataRequest(in_metadata, true));
    const talvo_int32 chunkSize = DSI::DSIDriverSingleton::m_maxRetrieveDataChunkSize;
    request->SetMaxSize((in_metadata.IsLOBType() && (0 < chunkSize)) ? chunkSize : -1);
    return request;
}

void ETOpenDMLTarget(ETUpdatableRelationalExpr& io_target, bool in_startBatch, DMLType in_type, size_t in_rowCount,
                     const std::vector<talvo_uint16>& in_requestedColumns)
{
    io_target.Open(ETRelationalExpr::Context());
    if (!in_startBatch)
    {
        return;
    }
    try
    {
        io_target.OnStartDMLBatch(in_type, in_rowCount, in_requestedColumns);
    }
    catch (...)
    {
        io_target.Close();
        throw;
    }
}

ETMemoryHold::ETMemoryHold(ETMemoryManager& io_manager) : m_manager(io_manager)
{
    m_manager.Allocate();
}

ETMemoryHold::~ETMemoryHold()
{
    m_manager.Free();
}
}
}
