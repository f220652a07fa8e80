#include "SQLEngine/ETree/Statement/ETDMLSupport.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETUpdatableRelationalExpr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
void ETCheckRequestedColumns(const std::vector<talvo_uint16>& in_requestedColumns, talvo_uint16 in_columnCount)
{
    for (const talvo_uint16 column : in_requestedColumns)
    {
        if (column >= in_columnCount)
        {
            SE_THROW_INVALID_ARG();
        }
    }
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

Support::AutoPtr<DSI::IResult> ETFinishDMLBatch(ETUpdatableRelationalExpr& io_target,
                                                 const std::vector<talvo_uint16>& in_requestedColumns)
{
    Support::AutoPtr<DSI::IResult> result = io_target.OnFinishDMLBatch();
    TALVO_ASSERT(result.IsNull() == in_requestedColumns.empty());
    return result;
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
