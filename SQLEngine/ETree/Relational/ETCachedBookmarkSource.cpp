#include "SQLEngine/ETree/Relational/ETCachedBookmarkSource.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IConnection.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/IBookmarkComparator.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "SQLEngine/ETree/Tables/ETMergeSort.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
constexpr talvo_uint64 BLOCK_SIZE = 65536;
constexpr talvo_uint32 LONG_DATA_CELL_LIMIT = 256;
// The merge sort reads two runs and writes one.
constexpr talvo_size_t MIN_BLOCKS = 3;
constexpr talvo_size_t SORT_FAN_IN = 256;

IBookmarkComparator* CheckedComparator(const Support::AutoPtr<ETBookmarkSource>& in_source)
{
    if (in_source.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    return ETBookmarkSource::GetBookmarkComparatorHelper(*in_source);
}
}

ETCachedBookmarkSource::ETCachedBookmarkSource(const DSIExtExecutorContext& in_context,
                                               Support::AutoPtr<ETBookmarkSource> in_source,
                                               bool in_compress)
    : ETBookmarkSource(CheckedComparator(in_source)),
      m_uncachedSource(std::move(in_source)),
      m_memoryContext(*in_context.GetMemoryContext()),
      m_compress(in_compress)
{
    TALVO_ASSERT(m_comparator);
    m_bookmarkLength = m_comparator->GetBookmarkSize();
    DSI::IConnection* connection = in_context.GetConnection();
    TALVO_ASSERT(connection);
    Support::AutoPtr<Support::SqlTypeMetadata> type =
        connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_BINARY);
    type->SetBinaryLengthUnit(Support::BINARY_LENGTH_STORED_OCTETS);
    type->SetOctetLength(m_bookmarkLength);
    type->SetColumnSize(m_bookmarkLength);
    m_layout.AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
        std::move(type), Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
    RenewSwapManager();
}

void ETCachedBookmarkSource::RenewSwapManager()
{
    DSI::MemoryManager& memory = DSI::MemoryManager::GetInstance();
    m_currentBlock = nullptr;
    m_swapManager.Attach(new DSI::SwapManager(
        m_memoryContext, BLOCK_SIZE, &m_layout, nullptr, LONG_DATA_CELL_LIMIT, MIN_BLOCKS,
        new ETMSSwapAssistant(memory.ChooseBlockCount(LONG_DATA_CELL_LIMIT), memory), m_compress, memory));
}

ETCachedBookmarkSource::~ETCachedBookmarkSource() {}

void ETCachedBookmarkSource::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitCachedBookmarkSource(this);
}

ETNode* ETCachedBookmarkSource::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT(!m_uncachedSource.IsNull());
    return m_uncachedSource.Get();
}

Support::talvo_wstring ETCachedBookmarkSource::GetLogString() const
{
    return Support::talvo_wstring(L"ETCachedBookmarkSource");
}

void ETCachedBookmarkSource::Open()
{
    m_uncachedSource->Open();
    RetrieveAndCache();
}

void ETCachedBookmarkSource::RetrieveAndCache()
{
    TALVO_ASSERT(!m_swapManager.IsNull());
    TALVO_ASSERT(!m_uncachedSource.IsNull());
    m_swapManager->Reset();
    m_currentBlock = nullptr;
    while (m_uncachedSource->MoveNext())
    {
        DSI::RowBlock* block = m_swapManager->AppendRow();
        block->WriteData(0, m_uncachedSource->GetBookmark(), m_bookmarkLength);
    }
    m_swapManager->MarkFinishAppending();
}

void ETCachedBookmarkSource::Close()
{
    m_uncachedSource->Close();
    if (nullptr != m_currentBlock)
    {
        m_swapManager->MarkFinishRetrieving(m_currentBlock);
    }
    m_swapManager->Reset();
    m_bookmark = nullptr;
    m_currentBlock = nullptr;
    m_isBeforeFirst = true;
}

bool ETCachedBookmarkSource::IsSorted() const
{
    return m_uncachedSource->IsSorted();
}

bool ETCachedBookmarkSource::IsInBookmarkComparatorOrder() const
{
    return m_uncachedSource->IsInBookmarkComparatorOrder();
}

bool ETCachedBookmarkSource::MustRespectOrder() const
{
    return m_uncachedSource->MustRespectOrder();
}

bool ETCachedBookmarkSource::MoveNext()
{
    if (m_isBeforeFirst)
    {
        m_position = 0;
        m_isBeforeFirst = false;
    }
    else if (m_position < m_swapManager->GetRowCount())
    {
        ++m_position;
    }
    if (m_position >= m_swapManager->GetRowCount())
    {
        m_bookmark = nullptr;
        return false;
    }
    m_swapManager->MoveToRow(m_currentBlock, m_position, true);
    talvo_uint32 length = 0;
    m_bookmark =
        static_cast<const talvo_uint8*>(m_currentBlock->GetCellBuffer(length, 0, m_position));
    return true;
}

bool ETCachedBookmarkSource::Reset()
{
    if (nullptr != m_currentBlock)
    {
        m_swapManager->MarkFinishRetrieving(m_currentBlock);
        m_currentBlock = nullptr;
    }
    const bool changed = m_uncachedSource->Reset();
    if (changed)
    {
        RetrieveAndCache();
    }
    m_isBeforeFirst = true;
    m_bookmark = nullptr;
    return changed;
}

ETSortedBookmarkSource::ETSortedBookmarkSource(const DSIExtExecutorContext& in_context,
                                               Support::AutoPtr<ETBookmarkSource> in_source,
                                               bool in_compress)
    : ETCachedBookmarkSource(in_context, std::move(in_source), in_compress),
      m_context(in_context),
      m_keySet(new ETKeySet(m_comparator, 0))
{
    TALVO_ASSERT(!m_uncachedSource->IsSorted());
    m_rowComparator.SetKeySet(*m_keySet);
}

ETSortedBookmarkSource::~ETSortedBookmarkSource() {}

void ETSortedBookmarkSource::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSortedBookmarkSource(this);
}

Support::talvo_wstring ETSortedBookmarkSource::GetLogString() const
{
    return Support::talvo_wstring(L"ETSortedBookmarkSource");
}

void ETSortedBookmarkSource::Open()
{
    ETCachedBookmarkSource::Open();
    Sort();
}

bool ETSortedBookmarkSource::Reset()
{
    const bool changed = ETCachedBookmarkSource::Reset();
    if (changed)
    {
        Sort();
    }
    return changed;
}

void ETSortedBookmarkSource::Sort()
{
    try
    {
        DSI::IDriver* const driver = DSI::DSIDriverSingleton::GetDSIDriver();
        TALVO_LOG_DEBUG((nullptr == driver) ? nullptr : driver->GetDriverLog(), "Talvo", "ETSortedBookmarkSource",
                        "Sort", "Block count %llu, Owned block count %llu, Min block count %zu",
                        static_cast<unsigned long long>(m_swapManager->GetBlockCount()),
                        static_cast<unsigned long long>(m_swapManager->GetOwnedBlockCount()),
                        m_swapManager->GetMinBlockCount());
    }
    catch (...)
    {
        // A failure to log does not stop the sort.
    }
    ETMergeSort sorter(SORT_FAN_IN, m_rowComparator);
    try
    {
        sorter.Sort(m_swapManager, m_context.GetDataEngineContext()->GetCancelFlag());
    }
    catch (...)
    {
        // The sort took the rows with it; an empty store keeps Close and Reset safe. The first
        // error is the one to report.
        try
        {
            RenewSwapManager();
        }
        catch (...)
        {
        }
        throw;
    }
}
}
}
