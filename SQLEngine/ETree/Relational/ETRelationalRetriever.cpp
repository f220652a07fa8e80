/*
 * Drains an open relation into a temporary table and builds the tables that such rows go into.
 * RetrieveAll prepares one request per column through InitDataRequests and then repeats move,
 * append and write until the relation has no row left. The factory methods only construct: they
 * read connection settings where needed, hand over ownership of the helper objects and return a
 * table that they have not filled.
 */
#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Memory/IMemoryContext.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Tables/ETHeapTable.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "SQLEngine/ETree/Tables/ETSortedTemporaryTable.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
void ETRelationalRetriever::InitDataRequests(DSI::IColumns& in_columns, std::vector<Support::DataRequest>& io_requests)
{
    // The loop below is bounded by the requests but also indexes the columns, so the two counts
    // have to agree.
    TALVO_ASSERT(io_requests.size() == in_columns.GetColumnCount());
    for (talvo_uint16 column = 0; column < io_requests.size(); ++column)
    {
        const Support::SqlTypeMetadata& metadata = *in_columns.GetColumn(column)->GetMetadata();
        io_requests[column].CreateSqlData(metadata, true);
        // -1 stands for no limit. Only LOB columns are capped, at the largest size the temporary
        // table caches.
        const talvo_int64 maxSize = metadata.IsLOBType() ? static_cast<talvo_int64>(DSI::TemporaryTable::GetMaxCachedLOBSize()) : -1;
        io_requests[column].SetMaxSize(maxSize);
    }
}

// The relation must already be open, and it is neither reset nor closed here: copying starts after
// its current position and leaves it past the last row. One set of requests serves all rows.
void ETRelationalRetriever::RetrieveAll(DSI::IColumns& in_columns, ETRelationalExpr& in_relation,
                                        DSI::ITemporaryTable& io_table, const DSI::IMemoryContext& in_memoryContext)
{
    TALVO_ASSERT(in_relation.IsOpen());
    const talvo_uint16 columnCount = in_columns.GetColumnCount();
    std::vector<Support::DataRequest> requests;
    // Room for all requests is set aside first, so adding them does not reallocate the vector.
    requests.reserve(columnCount);
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        requests.emplace_back(*in_columns.GetColumn(column)->GetMetadata(), false);
    }
    InitDataRequests(in_columns, requests);

    const ETMoveRequest next;
    for (;;)
    {
        // The check runs before each move, including the one that finds the end: three rows mean
        // four checks and four moves.
        CheckAndThrowIfCanceled(in_memoryContext.IsCanceled());
        if (!in_relation.Move(next))
        {
            return;
        }
        // The row has to exist before its cells are written. If a later cell fails, the row stays
        // with only the earlier cells filled: a failure in column 2 leaves columns 0 and 1
        // written.
        io_table.AppendRow();
        for (talvo_uint16 column = 0; column < columnCount; ++column)
        {
            // Only the first piece of a cell is read: a long value is cached up to the request's
            // maximum size.
            Support::DataRequest& request = requests[column];
            // The value object is reused from row to row, so a null left by the previous row is
            // cleared before the next cell is read.
            request.GetSqlData()->SetNull(false);
            in_relation.RetrieveData(column, request);
            // A true result means that the value did not fit, and it ends the whole copy with an
            // error.
            if (io_table.WriteData(column, request.GetSqlData(), request.GetOffset()))
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, -1)));
            }
        }
    }
}
Support::AutoPtr<ETTemporaryTable> ETRelationalRetriever::CreateTable(DSI::IConnection& in_connection,
                                                                     const DSI::IMemoryContext& in_memoryContext,
                                                                     DSI::IColumns& in_columns, ETRelationalExpr& in_relation,
                                                                     bool in_compress, talvo_size_t in_blockSize,
                                                                     talvo_uint32 in_wantedBlocks, talvo_size_t in_minimumBlocks,
                                                                     bool in_keepLongData)
{
    DSI::MemoryManager& memory = DSI::MemoryManager::GetInstance();
    // The flag is inverted on the way: in_keepLongData true passes false as the last argument, the
    // same value that the sorted table below always passes.
    Support::AutoPtr<DSI::TemporaryTableInfo> info(
        new ETTemporaryTableInfo(in_connection, in_memoryContext, in_compress, in_columns, &in_relation, !in_keepLongData));
    // The wanted block count is only a request; the memory manager decides the number that the
    // swap assistant gets.
    Support::AutoPtr<DSI::ISwapAssistant> assistant(new ETMSSwapAssistant(memory.ChooseBlockCount(in_wantedBlocks)));
    // The new table takes over both helpers: the info is moved in, and the assistant is detached
    // because it is passed as a raw pointer. The compress flag given here must be the one given to
    // the info.
    return Support::AutoPtr<ETTemporaryTable>(new ETTemporaryTable(in_memoryContext, std::move(info), &in_relation, in_blockSize,
                                                                   in_minimumBlocks, assistant.Detach(), in_compress));
}
Support::AutoPtr<ETSortedTemporaryTable> ETRelationalRetriever::CreateTable(const DSI::IMemoryContext& in_memoryContext,
                                                                           const std::vector<SESortSpec>& in_sortSpecs,
                                                                           DSI::IColumns& in_columns, ETRelationalExpr& in_relation,
                                                                           talvo_size_t in_blockSize, talvo_uint32 in_maxFanIn,
                                                                           const std::atomic<bool>& in_isCanceled,
                                                                           DSIExtDataEngineContext* in_context)
{
    // The context is dereferenced on the next line, so it must not be null.
    TALVO_ASSERT_MSG(nullptr != in_context, "in_context");
    // The property is a 16-bit number, and any value other than 0 turns compression on.
    const bool compress = 0 != in_context->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
    // The null collation is read once, here; the table receives the number and not the property.
    const talvo_uint32 nullCollation = in_context->GetProperty(DSI::DSI_CONN_NULL_COLLATION)->GetUInt32Value();
    // Long values are read back from the relation by bookmark where it has them.
    Support::AutoPtr<DSI::TemporaryTableInfo> info(new ETTemporaryTableInfo(
        *in_context->GetStatement()->GetParentConnection(), in_memoryContext, compress, in_columns, &in_relation, false));
    return Support::AutoPtr<ETSortedTemporaryTable>(
        new ETSortedTemporaryTable(in_memoryContext, in_sortSpecs, std::move(info), &in_relation, in_blockSize, in_maxFanIn,
                                   in_isCanceled, in_context->GetCustomBehaviorProvider(), nullCollation, compress));
}

// Unlike the two methods above, this builds no table info, swap assistant or compression setting.
// The columns, relation and context are passed by reference, and only the null collation is looked
// up beforehand.
Support::AutoPtr<ETHeapTable> ETRelationalRetriever::CreateHeapTable(const std::vector<SESortSpec>& in_sortSpecs,
                                                                    DSI::IColumns& in_columns, ETRelationalExpr& in_relation,
                                                                    talvo_size_t in_rowLimit, bool in_isExactCount,
                                                                    const DSI::RowProperties& in_rowProperties,
                                                                    DSIExtDataEngineContext& in_context)
{
    const talvo_uint32 nullCollation = in_context.GetProperty(DSI::DSI_CONN_NULL_COLLATION)->GetUInt32Value();
    return Support::AutoPtr<ETHeapTable>(new ETHeapTable(in_columns, in_context.GetCustomBehaviorProvider(), in_sortSpecs,
                                                         nullCollation, in_relation, in_rowLimit, in_isExactCount,
                                                         in_rowProperties, in_context));
}
}
}
