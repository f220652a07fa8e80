/*
 * Stores join rows in a RowStore and weighs them against the byte budget m_memLimit. Cells arrive
 * row by row, so the cell count alone gives the place of the next cell and the number of rows.
 * Appending does not check the budget: a caller asks CanAppendRow before it writes a row.
 * DummyMemBlock hands 0 columns to its base and so has no row store; an inherited method that
 * reaches Store() fails the assertion there.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Tools/TalvoRowStore.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // What a block holds beside its row store.
    constexpr talvo_uint64 MEM_BLOCK_OVERHEAD = 80;
}

// The budget starts at 0, and the overhead of 80 bytes already exceeds it, so CanAppendRow(false)
// refuses rows until IncreaseMemLimit has granted bytes.
MemBlock::MemBlock(talvo_uint16 in_numCols, talvo_uint64 in_rowSize) : m_memLimit(0), m_rowSize(in_rowSize)
{
    if (0 != in_numCols)
    {
        // Every column packed: cells are read into buffers, never in place.
        m_rowStore = Support::AutoPtr<RowStore>(new RowStore(in_numCols, nullptr));
    }
}

MemBlock::~MemBlock() = default;

RowStore& MemBlock::Store() const
{
    TALVO_ASSERT(!m_rowStore.IsNull());
    return *m_rowStore;
}

void MemBlock::Reset()
{
    // The column count is read from the old store before the new one replaces it. Unlike Clear,
    // this does not keep the old buffers; budget and row size stay as they are.
    m_rowStore = Support::AutoPtr<RowStore>(new RowStore(Store().GetColumnCount(), nullptr));
}

bool MemBlock::CanAppendRow(bool in_exact)
{
    // The next row is taken at its maximum size, as its real one is not known yet. With m_rowSize
    // 100 and a limit of 1000, a block at 900 accepts a row and one at 901 refuses it.
    const talvo_uint64 used = in_exact ? GetSize() : GetMemUsage();
    return used + m_rowSize <= m_memLimit;
}

bool MemBlock::RetrieveData(talvo_uint16 in_column, talvo_uint32 in_row, Support::SqlData* out_data,
                            talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    const val_s cell = Store().Get(in_row, in_column);
    if (cell.len < 0)
    {
        // NULL has no bytes to read on, hence false; the length of out_data is not touched.
        out_data->SetNull(true);
        return false;
    }
    out_data->SetNull(false);
    // A cell of 10 bytes read with a maximum of 4 from offset 4 has a rest of 6: 4 bytes are
    // copied and the result is true. From offset 8 the rest is 2, and the result is false.
    const talvo_int64 rest = cell.len - in_offset;
    const talvo_int64 readSize = (DSI::RETRIEVE_ALL_DATA == in_maxSize) ? rest : std::min(rest, in_maxSize);
    // Fails for an offset beyond the cell's end. An offset exactly at the end gives 0 and skips
    // the copy.
    TALVO_ASSERT(readSize >= 0);
    out_data->SetLength(static_cast<talvo_uint32>(readSize));
    if (0 < readSize)
    {
        std::memcpy(out_data->GetBuffer(), static_cast<const unsigned char*>(cell.ptr) + in_offset,
                    static_cast<size_t>(readSize));
    }
    return (DSI::RETRIEVE_ALL_DATA != in_maxSize) && (in_maxSize < rest);
}

void MemBlock::WriteData(Support::SqlData* in_data)
{
    if ((nullptr == in_data) || in_data->IsNull())
    {
        WriteData(nullptr, -1);
        return;
    }
    WriteData(static_cast<const unsigned char*>(in_data->GetBuffer()), static_cast<talvo_int32>(in_data->GetLength()));
}

void MemBlock::WriteData(const unsigned char* in_data, talvo_int32 in_length)
{
    RowStore& store = Store();
    const talvo_uint32 cell = store.GetCellCount();
    // With 3 columns and 7 cells stored, the next cell goes to column 1 of row 2.
    store.Put(val_s{in_data, in_length}, cell % store.GetColumnCount(), cell / store.GetColumnCount());
}

val_s MemBlock::GetCell(talvo_uint16 in_column, talvo_uint32 in_row) const
{
    return Store().Get(in_row, in_column);
}

void MemBlock::AppendCells(const MemBlock& in_source, talvo_uint32 in_row, talvo_uint16 in_count)
{
    Store().AppendCells(in_source.Store(), in_row, in_count);
}

void MemBlock::UpdateColumn(const unsigned char* in_data, talvo_int32 in_length, talvo_uint32 in_col,
                            talvo_uint32 in_row)
{
    RowStore& store = Store();
    TALVO_ASSERT(in_col < GetNumCols());
    TALVO_ASSERT(in_row < GetNumRows());
    TALVO_ASSERT(talvo_int32(store.Len(in_row, in_col)) == in_length);
    // A negative length equals the stored one by the assertion above, so the cell is NULL already
    // and nothing has to be written.
    if (0 <= in_length)
    {
        store.Put(val_s{in_data, in_length}, in_col, in_row);
    }
}

talvo_uint32 MemBlock::Load(const unsigned char* in_data, talvo_uint32 in_length)
{
    // The count is compared after the store has taken the data, so the former cells cannot be
    // relied on once this throws.
    if (Store().Load(in_data, in_length) != in_length)
    {
        SE_THROW_INVALID_OPR("Load");
    }
    return in_length;
}

talvo_uint32 MemBlock::Save(unsigned char* out_buffer)
{
    return static_cast<talvo_uint32>(Store().Save(out_buffer));
}

talvo_uint64 MemBlock::GetSize() const
{
    return Store().GetSavedSize();
}

void MemBlock::Reserve(talvo_uint32 in_rows)
{
    RowStore& store = Store();
    store.Reserve(static_cast<talvo_uint32>(m_memLimit), in_rows * store.GetColumnCount());
}

void MemBlock::Clear()
{
    Store().Clear();
}

talvo_uint32 MemBlock::GetNumRows() const
{
    const RowStore& store = Store();
    // The division drops an unfinished row: 7 cells in 3 columns count as 2 rows.
    return store.GetCellCount() / store.GetColumnCount();
}

talvo_uint16 MemBlock::GetNumCols() const
{
    return m_rowStore.IsNull() ? 0 : static_cast<talvo_uint16>(m_rowStore->GetColumnCount());
}

talvo_int64 MemBlock::GetRowSize(talvo_uint32 in_row) const
{
    const RowStore& store = Store();
    talvo_int64 size = 0;
    for (talvo_uint32 column = 0; column < store.GetColumnCount(); ++column)
    {
        size += store.Len(in_row, column);
    }
    return size;
}

talvo_uint64 MemBlock::GetRequiredMemory() const
{
    // The smallest budget with which a store that holds no buffers yet passes CanAppendRow(false)
    // for one row.
    return m_rowSize + MEM_BLOCK_OVERHEAD;
}

void MemBlock::IncreaseMemLimit(talvo_uint64 in_bytes)
{
    m_memLimit += in_bytes;
}

talvo_uint64 MemBlock::ReduceMemoryUsage()
{
    const talvo_uint64 usage = GetMemUsage();
    // The comparison keeps the unsigned subtraction from wrapping. A limit of 1000 with 600 bytes
    // held returns 400 and leaves a limit of 600.
    const talvo_uint64 released = (m_memLimit > usage) ? (m_memLimit - usage) : 0;
    m_memLimit = usage;
    return released;
}

void MemBlock::RecycleMemory()
{
    m_memLimit = 0;
}

talvo_uint64 MemBlock::GetMemUsage() const
{
    const RowStore& store = Store();
    // Capacities count, not contents, so clearing the block does not lower this figure.
    return store.GetAlignmentCapacity() + store.GetCellCapacity() + store.GetHeapCapacity() + MEM_BLOCK_OVERHEAD;
}

// The column count lives in m_numCols because the base gets 0; GetNumCols is not overridden and
// returns 0 for a dummy.
DummyMemBlock::DummyMemBlock(talvo_uint16 in_numCols) : MemBlock(0, 0), m_numCols(in_numCols), m_cellCount(0) {}

bool DummyMemBlock::RetrieveData(talvo_uint16, talvo_uint32, Support::SqlData*, talvo_int64, talvo_int64)
{
    SE_THROW_INVALID_OPR("RetrieveData");
}

talvo_uint32 DummyMemBlock::GetNumRows() const
{
    // The zero test comes first to keep the modulo from dividing by 0. With 4 columns, 8 cells
    // make 2 rows and 10 cells raise the exception.
    if ((0 == m_numCols) || (0 != (m_cellCount % m_numCols)))
    {
        SE_THROW_INVALID_OPR("GetNumRows");
    }
    return m_cellCount / m_numCols;
}

MemBlockIterator::MemBlockIterator(std::vector<MemBlock*>::const_iterator in_begin,
                                   std::vector<MemBlock*>::const_iterator in_end)
    : m_current(in_begin), m_end(in_end)
{
    // The comparison is meaningful only for iterators of the same vector.
    if (in_end < in_begin)
    {
        SE_THROW_INVALID_ARG();
    }
}
}
}
