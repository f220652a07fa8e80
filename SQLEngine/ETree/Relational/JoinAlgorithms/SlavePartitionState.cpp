/*
 * Rows of one partition are gathered into memory blocks, grouped by hash bits into a single array,
 * and then matched against master rows one at a time. A constructor does all the building, either
 * by loading a file partition or by splitting a source, and both ways end in BuildFineHashMap.
 * After that a probe runs Seek, then MoveToNextRow until it returns false, with RetrieveData and
 * Match acting on the current row. For unmatched rows, SetOutputOuter comes first and MoveOuter
 * then walks the clear match flags. The current block and row are shared by both walks, so they
 * cannot be interleaved.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/SlavePartitionState.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IHHDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IndexRowView.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RowHasher.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Row r of a block has its flag at bit r % 64 of word r / 64; row 130 is bit 2 of word 2.
    constexpr talvo_uint32 MATCH_FLAGS_PER_WORD = 64;

    // The key cells of a row, copied into the key columns' requests of the row's data source.
    void GetRowData(HashRowView& in_row, const std::vector<talvo_uint16>& in_hashColumns, IHHDataSource& in_source,
                    std::vector<Support::SqlData*>& out_keys)
    {
        // The map turns a column of the partition into the index of its request; a negative entry
        // means the column was not asked for, which a key column must never be.
        const std::vector<talvo_int16>& dataNeeded = in_source.GetNeededDataMap();
        std::vector<Support::DataRequest>& requests = in_source.GetDataRequests();
        out_keys.clear();
        for (talvo_uint16 i = 0; i < in_hashColumns.size(); ++i)
        {
            TALVO_ASSERT_MSG(dataNeeded[in_hashColumns[i]] >= 0, "dataNeeded[in_hashColumns[i]] >= 0");
            Support::SqlData* data = requests.at(static_cast<size_t>(dataNeeded[in_hashColumns[i]])).GetSqlData();
            talvo_uint32 length = 0;
            const void* cell = in_row.GetColumn(length, i);
            if (Support::SqlData* longValue = in_row.GetLongValue(i))
            {
                // The whole value, not the reference the row holds.
                out_keys.push_back(longValue);
                continue;
            }
            data->SetNull(nullptr == cell);
            // The cell may already lie in the request's own buffer, and then there is nothing to
            // copy. A NULL cell only sets the flag and leaves the old bytes in place.
            if ((nullptr != cell) && (cell != data->GetBuffer()))
            {
                data->SetLength(length);
                std::memmove(data->GetBuffer(), cell, length);
            }
            out_keys.push_back(data);
        }
    }

    void WriteHash(IRowView& io_row, talvo_uint64 in_hash)
    {
        io_row.UpdateInfoColumn(reinterpret_cast<const unsigned char*>(&in_hash),
                                static_cast<talvo_int32>(sizeof(in_hash)));
    }
}

talvo_uint32 SmallestLargerPowerOfTwo(talvo_uint32 in_value)
{
    talvo_uint32 power = 2;
    // From 2^31 on the shift pushes the only set bit out and gives 0. Without the test for 0 the
    // loop would not end, as 0 stays below any such value. A value equal to a power moves on to
    // the next: 4 gives 8.
    while ((0 != power) && (power <= in_value))
    {
        power <<= 1;
    }
    return power;
}

SlavePartitionState::SlavePartitionState(const Partition& in_partition, Partition& in_partner,
                                         ETRowComparator& in_comparator, talvo_uint64 in_numBlocks,
                                         bool in_repartition)
    : Partition(in_partition),
      m_candidates(nullptr),
      m_candidateCount(0),
      m_masterHash(0),
      m_candidateIndex(-1),
      m_currentBlock(0),
      m_currentRow(0),
      m_comparator(in_comparator),
      m_isRehashed(false)
{
    // The check also protects the derived class, which subtracts one from the same count after
    // this constructor has run.
    if (0 == in_numBlocks)
    {
        SE_THROW_INVALID_ARG();
    }
    m_numOfAssignedMemBlocks = in_numBlocks;
    m_pairedPartition = &in_partner;
    if (m_dataSource->IsFileDataSource())
    {
        m_dataSource->Reset();
    }
    // The source works with a raw pointer to this block, so each path that frees the block calls
    // ReleaseCache first.
    m_cacheBlock = Support::AutoPtr<MemBlock>(NewBlock());
    m_dataSource->SetCache(m_cacheBlock.Get());
    // When splitting, the derived constructor fills the blocks and builds the map itself, so
    // nothing is loaded here.
    if (!in_repartition)
    {
        m_state = SLAVE;
        LoadData();
    }
}

SlavePartitionState::~SlavePartitionState()
{
    // The destructor's body runs before the members are destroyed, so the cache block still exists
    // when the source gives it up.
    m_dataSource->ReleaseCache();
}

void SlavePartitionState::LoadData()
{
    TALVO_ASSERT_MSG(m_dataSource->IsFileDataSource(), "m_dataSource->IsFileDataSource()");
    bool more = true;
    // The one added stands for the cache block, which counts towards the assigned number. With 5
    // assigned blocks at most 4 are loaded; with 1 the loop never runs and the assertion below
    // fails, so a plain load needs at least 2.
    while (more && (m_loadedBlocks.size() + 1 < m_numOfAssignedMemBlocks))
    {
        m_loadedBlocks.emplace_back(NewBlock());
        more = m_dataSource->LoadBlock(*m_loadedBlocks.back());
    }
    // A partition larger than its blocks would lose rows.
    TALVO_ASSERT_MSG(!more, "partition fits its blocks");
    BuildFineHashMap(nullptr);
}

talvo_uint64 SlavePartitionState::InitializeAfterLoad()
{
    m_blockList.clear();
    talvo_uint64 rows = 0;
    m_matched.clear();
    for (const std::unique_ptr<MemBlock>& block : m_loadedBlocks)
    {
        m_blockList.push_back(block.get());
        rows += block->GetNumRows();
        // Rounded up to whole words: 130 rows take 3 words, 64 rows take 1 and an empty block
        // none. All flags start clear, meaning unmatched.
        m_matched.emplace_back((block->GetNumRows() + MATCH_FLAGS_PER_WORD - 1) / MATCH_FLAGS_PER_WORD, 0);
    }
    m_slaveRowView = Support::AutoPtr<IndexRowView>(new IndexRowView(
        m_blockList, m_dataSource->GetColumns(), m_dataSource->GetNeededDataMap(), m_dataSource->GetNumNeededCols()));
    m_slaveHashView =
        Support::AutoPtr<HashRowView>(new HashRowView(m_slaveRowView.Get(), m_hashColumns, m_dataSource.Get()));
    // The master's view has no row yet; Seek gives it one before it is hashed or compared.
    m_masterHashView = Support::AutoPtr<HashRowView>(
        new HashRowView(nullptr, m_pairedPartition->GetHashColumns(), m_pairedPartition->GetDataSource()));
    return rows;
}

void SlavePartitionState::BuildFineHashMap(RowHasher* in_repartitionHasher)
{
    const talvo_uint64 rows = InitializeAfterLoad();
    // The hasher stays null when there are no rows, and Seek takes that as the sign that nothing
    // can match.
    m_fineHasher.Clear();
    m_fineHashMap.clear();
    m_bucketStarts.clear();
    m_candidates = nullptr;
    m_candidateCount = 0;
    if (0 == rows)
    {
        // Even without a map the count of unused hash bits moves past those already spent. A split
        // at offset 8 using 4 bits leaves 64 - 8 - 4 = 52.
        m_bitsLeft = (nullptr != in_repartitionHasher)
                         ? static_cast<talvo_uint8>(64 - in_repartitionHasher->GetOffset() -
                                                    in_repartitionHasher->GetBitsToUse())
                         : static_cast<talvo_uint8>(m_bitsLeft - GetHistModulus());
        return;
    }
    // Buckets outnumber rows up to the cap: 1000 rows get 1024 buckets, 1024 rows get 2048. The
    // cap keeps the argument below 2^31, where the result would become 0.
    const talvo_uint32 buckets =
        SmallestLargerPowerOfTwo(static_cast<talvo_uint32>(std::min<talvo_uint64>(rows, 0x7FFFFFFF)));
    talvo_uint8 offset = 0;
    bool needsHash = false;
    talvo_uint8 spareBits = 0;
    if (nullptr != in_repartitionHasher)
    {
        // Rows of one split bucket agree in the bits the split used, so the map has to start after
        // them. A split at offset 8 with 4 bits gives offset 12 and 52 spare bits. The split has
        // stored each row's hash already, so needsHash stays false.
        offset = static_cast<talvo_uint8>(in_repartitionHasher->GetOffset() + in_repartitionHasher->GetBitsToUse());
        spareBits = static_cast<talvo_uint8>(64 - offset);
    }
    else
    {
        // 64 - m_bitsLeft is the number of low bits used up so far. With 52 bits left and a
        // GetHistModulus() of 8 the offset is 20 and 44 bits are spare.
        offset = static_cast<talvo_uint8>(64 - m_bitsLeft + GetHistModulus());
        needsHash = m_needsHash;
        spareBits = static_cast<talvo_uint8>(m_bitsLeft - GetHistModulus());
    }
    m_fineHasher = Support::AutoPtr<RowHasher>(new RowHasher(m_hasherFactory, buckets, offset, m_engine, needsHash));
    // 1024 buckets need 10 bits, so 6 spare bits would not do while 44 would.
    if (spareBits < m_fineHasher->GetBitsToUse())
    {
        // Too few unused bits in the stored hashes: hash both sides' keys afresh.
        m_isRehashed = true;
        m_bitsLeft = 64;
        ResetHistHasher();
        m_fineHasher->SetOffset(GetHistModulus());
        m_fineHasher->SetNeedHash(true);
        // The first slave row hashed below draws the seeds, and Seek hashes the master's rows with
        // the same hashers. Clearing them again once the map is built would send equal keys to
        // different buckets.
        m_fineHasher->ClearHashers();
    }
    // Each row's bucket and the buckets' sizes first, then the rows grouped by bucket in row
    // order: one array for the whole map instead of a list per bucket.
    TALVO_ASSERT(rows <= std::numeric_limits<talvo_uint32>::max());
    // Both lists run in block and row order, so the n-th entry belongs to the n-th row visited;
    // the filling pass relies on this to find its way back.
    std::vector<talvo_uint32> rowBuckets;
    rowBuckets.reserve(static_cast<size_t>(rows));
    std::vector<talvo_uint64> rowHashes;
    rowHashes.reserve(static_cast<size_t>(rows));
    m_bucketStarts.assign(static_cast<size_t>(buckets) + 1, 0);
    for (talvo_uint32 b = 0; b < m_loadedBlocks.size(); ++b)
    {
        for (talvo_uint32 r = 0; r < m_loadedBlocks[b]->GetNumRows(); ++r)
        {
            m_slaveRowView->SetIsInfoStale(true);
            m_slaveRowView->SetRowNum(b, r);
            talvo_uint64 hash = 0;
            const talvo_uint32 bucket = m_fineHasher->Hash(*m_slaveHashView, &hash);
            rowBuckets.push_back(bucket);
            rowHashes.push_back(hash);
            ++m_bucketStarts[bucket];
            if (m_isRehashed)
            {
                // The row then carries the hash its bucket was taken from, in place of the one it
                // was stored with.
                WriteHash(*m_slaveRowView, hash);
            }
        }
    }
    // Each bucket's end, then filled from the last row back, its start.
    for (talvo_uint32 bucket = 1; bucket < buckets; ++bucket)
    {
        // Bucket counts 2, 0, 3, 1 become the ends 2, 2, 5, 6. Filling steps each end down once
        // per row, which leaves the starts 0, 2, 2, 5.
        m_bucketStarts[bucket] += m_bucketStarts[bucket - 1];
    }
    // No row falls in this extra entry, so it stays at the total and closes the last bucket's
    // range when Seek reads bucket + 1.
    m_bucketStarts[buckets] = static_cast<talvo_uint32>(rows);
    m_fineHashMap.resize(static_cast<size_t>(rows));
    size_t row = rowBuckets.size();
    // The test comes before the decrement, so the unsigned index visits the last block down to
    // block 0 without wrapping. Going backwards while stepping the ends down is what keeps the
    // rows of a bucket in their original order.
    for (talvo_uint32 b = static_cast<talvo_uint32>(m_loadedBlocks.size()); 0 < b--;)
    {
        for (talvo_uint32 r = m_loadedBlocks[b]->GetNumRows(); 0 < r--;)
        {
            --row;
            m_fineHashMap[--m_bucketStarts[rowBuckets[row]]] = FineEntry{rowHashes[row], RowAddress(b, r)};
        }
    }
    m_slaveRowView->SetIsInfoStale(true);
    // At offset 12 with 1024 buckets, 64 - 12 - 10 = 42 bits stay unused.
    m_bitsLeft = static_cast<talvo_uint8>(64 - m_fineHasher->GetOffset() - m_fineHasher->GetBitsToUse());
}

void SlavePartitionState::Seek(IRowView* in_masterRow)
{
    m_candidates = nullptr;
    m_candidateCount = 0;
    // One before the first candidate, since MoveToNextRow steps forward before it reads.
    m_candidateIndex = -1;
    m_masterHashView->SetRowView(in_masterRow);
    if (m_fineHasher.IsNull())
    {
        return;
    }
    talvo_uint64 hash = 0;
    const talvo_uint32 bucket = m_fineHasher->Hash(*m_masterHashView, &hash);
    // An empty bucket has equal start and end, giving a count of 0, so MoveToNextRow returns false
    // at once.
    m_candidates = m_fineHashMap.data() + m_bucketStarts[bucket];
    m_candidateCount = m_bucketStarts[bucket + 1] - m_bucketStarts[bucket];
    m_masterHash = hash;
    if (m_isRehashed)
    {
        // The slave rows were given new hashes when the map was built, so the master row's stored
        // hash is brought in line with them.
        WriteHash(*in_masterRow, hash);
    }
}

bool SlavePartitionState::MoveToNextRow()
{
    while (static_cast<talvo_uint32>(m_candidateIndex + 1) < m_candidateCount)
    {
        ++m_candidateIndex;
        const FineEntry& candidate = m_candidates[m_candidateIndex];
        // Rows of a bucket share only the masked bits. With offset 0 and 4 buckets, hashes 5 and 9
        // both land in bucket 1, yet their keys must differ.
        if (candidate.m_hash != m_masterHash)
        {
            // Both sides are hashed by the same hashers, so equal keys have equal hashes.
            continue;
        }
        // RetrieveData and Match use this position. After a false return it may still name a
        // candidate whose keys differ, so Match belongs only after a true one.
        m_currentBlock = candidate.m_address.first;
        m_currentRow = candidate.m_address.second;
        m_slaveRowView->SetRowNum(m_currentBlock, m_currentRow);
        // Different keys can share a full hash, so the keys themselves decide.
        if (CompareRow())
        {
            return true;
        }
    }
    return false;
}

bool SlavePartitionState::CompareRow()
{
    // The lists mostly point into the sources' request buffers, which the next candidate
    // overwrites, so they are filled again for each comparison.
    GetRowData(*m_slaveHashView, m_hashColumns, *m_dataSource, m_slaveKeys);
    GetRowData(*m_masterHashView, m_pairedPartition->GetHashColumns(),
               *m_pairedPartition->GetDataSource(), m_masterKeys);
    TALVO_ASSERT_MSG(m_slaveKeys.size() == m_masterKeys.size(), "io_sqlDatas1.size() == io_sqlDatas2.size()");
    for (size_t i = 0; i < m_slaveKeys.size(); ++i)
    {
        // NULL equals nothing, not even NULL.
        if (m_slaveKeys[i]->IsNull() || m_masterKeys[i]->IsNull())
        {
            return false;
        }
    }
    m_comparator.SetData(&m_slaveKeys, &m_masterKeys);
    return m_comparator.AreEqual(0, 1);
}

bool SlavePartitionState::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    const std::vector<talvo_int16>& dataNeeded = m_dataSource->GetNeededDataMap();
    TALVO_ASSERT_MSG(dataNeeded[in_column] >= 0, "dataNeeded[in_column] >= 0");
    // Blocks hold only the needed columns, so the partition's column number is translated before
    // the block is read.
    const talvo_uint16 blockColumn = static_cast<talvo_uint16>(dataNeeded[in_column]);
    MemBlock& block = *m_loadedBlocks.at(m_currentBlock);
    if (!m_dataSource->GetLongDataFlags()[blockColumn])
    {
        // A value of fixed size is read whole, whatever the request's piece.
        const bool isVariable = m_dataSource->GetColumn(in_column)->GetMetadata()->IsCharacterOrBinaryType();
        return block.RetrieveData(blockColumn, m_currentRow, io_request.GetSqlData(),
                                  isVariable ? io_request.GetOffset() : 0,
                                  isVariable ? io_request.GetMaxSize() : DSI::RETRIEVE_ALL_DATA);
    }
    // For a long column the block stores a binary marker instead of the value. It is read whole,
    // and the long-data cache then uses it to deliver the piece the request asks for.
    Support::SqlData* fileMarker = m_dataSource->GetDataRequests()[blockColumn].GetSqlData();
    TALVO_ASSERT_MSG(fileMarker->GetMetadata()->IsBinaryType(), "fileMarker->GetMetadata()->IsBinaryType()");
    // The marker's data object is shared by all rows, so a NULL left by an earlier one is cleared
    // first.
    fileMarker->SetNull(false);
    block.RetrieveData(blockColumn, m_currentRow, fileMarker, 0, DSI::RETRIEVE_ALL_DATA);
    if (fileMarker->IsNull())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    io_request.GetSqlData()->SetNull(false);
    return m_dataSource->GetLongDataCache()->RetrieveData(fileMarker, io_request);
}

void SlavePartitionState::Match()
{
    // Setting a flag twice does no harm, so a slave row may match many master rows. Row 70 sets
    // bit 6 of word 1. The 1 has to be 64 bits wide, as the shift goes up to 63.
    m_matched.at(m_currentBlock).at(m_currentRow / MATCH_FLAGS_PER_WORD) |=
        (talvo_uint64(1) << (m_currentRow % MATCH_FLAGS_PER_WORD));
}

void SlavePartitionState::SetOutputOuter()
{
    // A position past the last block makes NextUnmatchedRow begin at row 0 of block 0. Starting at
    // (0, 0) instead would lose that row, because MoveOuter adds one first.
    m_currentBlock = static_cast<talvo_uint32>(m_loadedBlocks.size());
    m_currentRow = 0;
}

bool SlavePartitionState::MoveOuter()
{
    // At the end the position is past the last block again, so a call after a false return would
    // start over from the first row.
    const RowAddress next = NextUnmatchedRow(RowAddress(m_currentBlock, m_currentRow + 1));
    m_currentBlock = next.first;
    m_currentRow = next.second;
    if (m_currentBlock >= m_loadedBlocks.size())
    {
        return false;
    }
    m_slaveRowView->SetRowNum(m_currentBlock, m_currentRow);
    return true;
}

bool SlavePartitionState::HasOuterRows() const
{
    // Searches from the start without touching the current position, so it can be asked in the
    // middle of a walk.
    return NextUnmatchedRow(RowAddress(0, 0)).first < m_loadedBlocks.size();
}

SlavePartitionState::RowAddress SlavePartitionState::NextUnmatchedRow(RowAddress in_start) const
{
    const talvo_uint32 blocks = static_cast<talvo_uint32>(m_loadedBlocks.size());
    if (in_start.first >= blocks)
    {
        in_start = RowAddress(0, 0);
    }
    // Applies to the first block searched only; the loop resets it to 0 for the others. It may
    // equal the block's row count, in which case the search passes on to the next block.
    talvo_uint32 startRow = in_start.second;
    for (talvo_uint32 b = in_start.first; b < blocks; ++b, startRow = 0)
    {
        const talvo_uint32 rows = m_loadedBlocks[b]->GetNumRows();
        for (talvo_uint32 word = startRow / MATCH_FLAGS_PER_WORD; word * MATCH_FLAGS_PER_WORD < rows; ++word)
        {
            talvo_uint64 unmatched = ~m_matched[b][word];
            if (word == startRow / MATCH_FLAGS_PER_WORD)
            {
                // Drops the rows before the start: from row 70, word 1 loses its lowest 6 bits.
                unmatched &= ~talvo_uint64(0) << (startRow % MATCH_FLAGS_PER_WORD);
            }
            // Bits beyond the last row are clear in the flags and would look like unmatched rows.
            // With 130 rows, word 2 holds 2 of them and is masked with 3. A full word skips the
            // mask, since a shift by 64 is undefined.
            const talvo_uint32 inWord = rows - word * MATCH_FLAGS_PER_WORD;
            if (inWord < MATCH_FLAGS_PER_WORD)
            {
                unmatched &= (talvo_uint64(1) << inWord) - 1;
            }
            if (0 != unmatched)
            {
                // The builtin is undefined for 0, which the test above excludes. The lowest set
                // bit is the next row: bit 3 of word 1 is row 67.
                const talvo_uint32 bit = static_cast<talvo_uint32>(__builtin_ctzll(unmatched));
                return RowAddress(b, word * MATCH_FLAGS_PER_WORD + bit);
            }
        }
    }
    return RowAddress(blocks, 0);
}

void SlavePartitionState::Close()
{
    m_dataSource->ReleaseCache();
    Partition::Close();
}

talvo_uint64 SlavePartitionState::RecycleMemoryBlocks()
{
    m_dataSource->ReleaseCache();
    m_cacheBlock.Clear();
    m_loadedBlocks.clear();
    m_blockList.clear();
    if (!m_slaveRowView.IsNull())
    {
        // The view would otherwise keep addressing blocks that have just been freed.
        m_slaveRowView->Reset(m_blockList);
    }
    // The number includes the cache block. It is set to 0 here, so a second call returns nothing
    // more.
    const talvo_uint64 blocks = m_numOfAssignedMemBlocks;
    m_numOfAssignedMemBlocks = 0;
    return blocks;
}

// The budget is one less than the assigned blocks because the base class has already taken one as
// the cache block.
SlaveRepartitionState::SlaveRepartitionState(const Partition& in_partition, Partition& in_partner,
                                             ETRowComparator& in_comparator, talvo_uint64 in_numBlocks,
                                             bool in_keepProcessed, talvo_uint32 in_numPartitions,
                                             const std::atomic<bool>& in_isCanceled)
    : SlavePartitionState(in_partition, in_partner, in_comparator, in_numBlocks, true),
      m_blockBudget(in_numBlocks - 1),
      m_keepProcessed(in_keepProcessed),
      m_isCanceled(in_isCanceled),
      m_isAllInMemory(true),
      m_subPartitions(in_numPartitions),
      m_processedPartitions(in_numPartitions),
      m_inMemoryBlocks(in_numPartitions),
      m_spilledBuffers(in_numPartitions)
{
    m_state = SLAVE_REPARTITION;
    m_repartitionHasher = Support::AutoPtr<RowHasher>(new RowHasher(
        m_hasherFactory, in_numPartitions, static_cast<talvo_uint8>(64 - m_bitsLeft + GetHistModulus()), m_engine,
        m_needsHash));
    // Cleared only after the hasher has taken the old value. From here on the hash travels with
    // each row, so later stages read it instead of hashing the keys.
    m_needsHash = false;
    // With 10 bits left and a GetHistModulus() of 8, 2 bits are spare, while 16 buckets need 4.
    if (static_cast<talvo_uint8>(m_bitsLeft - GetHistModulus()) < m_repartitionHasher->GetBitsToUse())
    {
        // The stored hashes have too few unused bits: hash the keys afresh.
        m_bitsLeft = 64;
        ResetHistHasher();
        m_repartitionHasher->SetOffset(GetHistModulus());
        m_repartitionHasher->SetNeedHash(true);
        m_repartitionHasher->ClearHashers();
    }
    Repartition();
}

SlaveRepartitionState::~SlaveRepartitionState() = default;

void SlaveRepartitionState::Repartition()
{
    HashRowView row(m_dataSource.Get(), m_hashColumns, m_dataSource.Get());
    if (m_dataSource->IsFileDataSource())
    {
        m_dataSource->GetPartitionFile()->SetPartitionToRemove(m_serialNum);
    }
    while (m_dataSource->Move(ETMoveRequest()))
    {
        // A side that fits in memory never flushes: the flag is read per row.
        CheckAndThrowIfCanceled(m_isCanceled.load(std::memory_order_relaxed));
        RepartitionRow(row);
    }
    for (talvo_uint32 b = 0; b < m_spilledBuffers.size(); ++b)
    {
        if (!m_spilledBuffers[b].empty())
        {
            // The part-filled blocks of spilled buckets are written too, so those buckets lie
            // entirely in the file and all their blocks end up on the free list.
            FlushBlocks(b, m_spilledBuffers[b], true, true);
        }
    }
    if (m_keepProcessed)
    {
        for (talvo_uint32 b = 0; b < m_inMemoryBlocks.size(); ++b)
        {
            if (!m_inMemoryBlocks[b].empty())
            {
                // Written without recycling, so the blocks stay in memory for probing. The
                // sub-partition this creates is then moved away, and the bucket does not count as
                // one in the file.
                FlushBlocks(b, m_inMemoryBlocks[b], false, true);
                TALVO_ASSERT_MSG(m_subPartitions[b], "partition");
                m_processedPartitions[b] = std::move(m_subPartitions[b]);
            }
        }
    }
    for (size_t b = 0; b < m_subPartitions.size(); ++b)
    {
        if (m_subPartitions[b])
        {
            m_subPartitions[b]->Close();
        }
        if (m_processedPartitions[b])
        {
            m_processedPartitions[b]->Close();
        }
    }
    // The blocks of the buckets kept in memory are the loaded ones.
    for (std::unique_ptr<MemBlock>& block : m_allocatedBlocks)
    {
        // Whatever is not free belongs to a bucket that never spilled. Moving the owning pointer
        // leaves the block's address unchanged, so the bucket lists stay valid.
        if (m_freeBlocks.end() == std::find(m_freeBlocks.begin(), m_freeBlocks.end(), block.get()))
        {
            m_loadedBlocks.push_back(std::move(block));
        }
    }
    // Frees the recycled blocks, whose rows are already in the file.
    m_allocatedBlocks.clear();
    m_freeBlocks.clear();
    BuildFineHashMap(m_repartitionHasher.Get());
}

void SlaveRepartitionState::RepartitionRow(HashRowView& in_row)
{
    const talvo_uint32 bucket = m_repartitionHasher->Hash(in_row, nullptr);
    std::vector<MemBlock*>& inMemory = m_inMemoryBlocks[bucket];
    std::vector<MemBlock*>& spilled = m_spilledBuffers[bucket];
    // Only the last block of a list can have room, and a bucket has blocks in just one of its two
    // lists.
    MemBlock* current = !inMemory.empty() ? inMemory.back() : (!spilled.empty() ? spilled.back() : nullptr);
    if ((nullptr != current) && current->CanAppendRow(true))
    {
        WriteRowToBlock(*current);
        return;
    }
    if ((0 == m_blockBudget) && m_freeBlocks.empty())
    {
        CheckAndThrowIfCanceled(m_isCanceled.load(std::memory_order_relaxed));
        // This may spill the row's own bucket, so the list for the new block is chosen afterwards,
        // by whether a sub-partition exists. The flag changes after the call because the first
        // flush must still see it set.
        FlushMaxSizePartition();
        m_isAllInMemory = false;
    }
    MemBlock* block = nullptr;
    if (!m_freeBlocks.empty())
    {
        block = m_freeBlocks.back();
        m_freeBlocks.pop_back();
    }
    else
    {
        TALVO_ASSERT_MSG(0 < m_blockBudget, "a block is left to the split");
        m_allocatedBlocks.emplace_back(NewBlock());
        block = m_allocatedBlocks.back().get();
        block->Reserve(m_expectedRowsPerBlock);
        // Counts blocks not yet made. Recycled blocks return through the free list and never raise
        // it.
        --m_blockBudget;
    }
    (m_subPartitions[bucket] ? m_spilledBuffers[bucket] : m_inMemoryBlocks[bucket]).push_back(block);
    WriteRowToBlock(*block);
}

void SlaveRepartitionState::FlushMaxSizePartition()
{
    // The first of the largest lists.
    const auto largest = [](const std::vector<std::vector<MemBlock*>>& in_lists) {
        // A tie goes to the lowest bucket number.
        size_t best = 0;
        for (size_t b = 1; b < in_lists.size(); ++b)
        {
            if (in_lists[b].size() > in_lists[best].size())
            {
                best = b;
            }
        }
        return static_cast<talvo_uint32>(best);
    };
    const talvo_uint32 inMemory = largest(m_inMemoryBlocks);
    if (m_isAllInMemory)
    {
        FlushBlocks(inMemory, m_inMemoryBlocks[inMemory], true, false);
        return;
    }
    const talvo_uint32 spilled = largest(m_spilledBuffers);
    const std::vector<MemBlock*>& buffers = m_spilledBuffers[spilled];
    // A new block is added only when the last one is full, so a front block with room is the sole
    // one and flushing it would write nothing. If the front is full, these buffers go first even
    // when an in-memory bucket is larger, which avoids spilling another bucket.
    const bool buffersMayWait = buffers.empty() || buffers.front()->CanAppendRow(true);
    if (buffersMayWait && (m_inMemoryBlocks[inMemory].size() > buffers.size()))
    {
        FlushBlocks(inMemory, m_inMemoryBlocks[inMemory], true, false);
    }
    else
    {
        FlushBlocks(spilled, m_spilledBuffers[spilled], true, false);
    }
}

void SlaveRepartitionState::FlushBlocks(talvo_uint32 in_bucket, std::vector<MemBlock*>& io_blocks, bool in_recycle,
                                        bool in_all)
{
    TALVO_ASSERT_MSG(!io_blocks.empty(), "in_allBlocks.size()");
    Partition& partition = GetSubPartition(in_bucket);
    // Of three full blocks and a part-filled one, three are written and the fourth goes on
    // collecting rows.
    MemBlock* kept = (!in_all && io_blocks.back()->CanAppendRow(true)) ? io_blocks.back() : nullptr;
    const size_t written = io_blocks.size() - ((nullptr != kept) ? 1 : 0);
    for (size_t i = 0; i < written; ++i)
    {
        MemBlock* block = io_blocks[i];
        partition.AppendSpilledBlock(*block);
        if (in_recycle)
        {
            block->Clear();
            block->Reserve(m_expectedRowsPerBlock);
            m_freeBlocks.push_back(block);
        }
    }
    if (in_recycle)
    {
        // The list may be the bucket's spill list itself, so it is emptied before the kept block
        // is put back. For an in-memory list this step moves the block over to the spill list.
        io_blocks.clear();
        if (nullptr != kept)
        {
            m_spilledBuffers[in_bucket].assign(1, kept);
        }
    }
}

Partition& SlaveRepartitionState::GetSubPartition(talvo_uint32 in_bucket)
{
    std::unique_ptr<Partition>& partition = m_subPartitions.at(in_bucket);
    if (!partition)
    {
        // Made at the first flush. From then on its existence marks the bucket as spilled, and
        // RepartitionRow sends new blocks to the spill list.
        partition = NewSubPartition(*m_repartitionHasher);
    }
    return *partition;
}

talvo_uint64 SlaveRepartitionState::RecycleMemoryBlocks()
{
    // These lists hold plain pointers into the blocks about to be freed. Once they are empty,
    // IsPartitionInMem is false for every bucket.
    for (std::vector<MemBlock*>& blocks : m_inMemoryBlocks)
    {
        blocks.clear();
    }
    for (std::vector<MemBlock*>& blocks : m_spilledBuffers)
    {
        blocks.clear();
    }
    m_blockBudget = 0;
    m_freeBlocks.clear();
    m_allocatedBlocks.clear();
    return SlavePartitionState::RecycleMemoryBlocks();
}
}
}
