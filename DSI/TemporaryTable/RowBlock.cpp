/*
 * Stores rows either as fixed-size records in one buffer or, when compressed, as cells fed to an
 * encoder and later decoded in one go for reading. Records are written and read through one shared
 * cursor, while a compressed block notes in m_writtenColumns which cells of its last row have
 * reached the encoder. A compressed block goes through Serialize, which fills m_compPliskData, and
 * PrepareRead, which turns that image into m_pliskDataMap; its encoder must move on through
 * TransferPlisk before Reset. AppendRow stops at m_writableRows, which PrepareWrite or
 * TransferPlisk sets and PrepareRead drops to 0.
 */
#include "DSI/TemporaryTable/RowBlock.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Talvo
{
namespace DSI
{
namespace
{
    // Below 2^32, so a row limit clamped to it fits the 32-bit m_writableRows.
    constexpr talvo_uint64 MAX_WRITABLE_ROWS = 4000000000ULL;

    // Encoder and decoder both get their column types from here, so a changed mapping alters how
    // existing images are read. Types not listed are passed as PLISK_ETC, with their length given
    // per value.
    COLTYPE PliskTypeOf(const Support::SqlTypeMetadata& in_type)
    {
        const bool isUnsigned = in_type.IsUnsigned();
        switch (in_type.GetSqlType())
        {
            case SQL_TINYINT: return isUnsigned ? PLISK_U08 : PLISK_I08;
            case SQL_SMALLINT: return isUnsigned ? PLISK_U16 : PLISK_I16;
            case SQL_INTEGER: return isUnsigned ? PLISK_U32 : PLISK_I32;
            case SQL_BIGINT: return isUnsigned ? PLISK_U64 : PLISK_I64;
            case SQL_BIT: return PLISK_U08;
            case SQL_REAL: return PLISK_FLT;
            case SQL_FLOAT:
            case SQL_DOUBLE: return PLISK_DBL;
            default: return PLISK_ETC;
        }
    }
}

// A compressed block starts with room for 0 rows, so AppendRow refuses until PrepareWrite or
// TransferPlisk has supplied an encoder and a limit.
RowBlock::RowBlock(const RowBlockProperties& in_properties)
    : m_properties(&in_properties),
      m_writableRows(in_properties.UseCompression() ? 0 : in_properties.GetRowsPerBlock()),
      m_writtenColumns(BITVEC_INIT),
      m_enplisk(nullptr),
      m_deplisk(nullptr),
      m_encodedFootprint(0),
      m_startRowNum(0),
      m_numRows(0),
      m_currentRowOffset(0),
      m_currentRowIndex(-1),
      m_isAppendable(true)
{
    // All bits set means no cell is owed. The first AppendRow calls FinishRow before any row
    // exists, and clear bits would make it encode a row of NULLs.
    for (talvo_uint16 c = 0; c < m_properties->GetColumnCount(); ++c)
    {
        bitvec_set(&m_writtenColumns, c);
    }
}

// Either Plisk pointer may be null here: the encoder may have been handed on, and the decoder
// exists only after PrepareRead.
RowBlock::~RowBlock()
{
    enplisk_destroy(m_enplisk);
    deplisk_destroy(m_deplisk);
    bitvec_exit(&m_writtenColumns);
}

bool RowBlock::IsCompressed() const
{
    return m_properties->UseCompression();
}

talvo_uint64 RowBlock::RowSize() const
{
    return m_properties->GetMaxRowSize();
}

bool RowBlock::IsReadable() const
{
    return !IsCompressed() || (nullptr != m_deplisk);
}

bool RowBlock::IsWritable() const
{
    return !IsCompressed() || (nullptr != m_enplisk);
}

// Keeps an existing buffer, so a block used again after Reset does not allocate anew. The bytes of
// a new buffer are indeterminate; AppendRow, GetBuffer and Update each clear the part they expose.
void RowBlock::AllocateDataBlock()
{
    if (nullptr == m_dataBlock)
    {
        m_dataBlockSize = static_cast<talvo_size_t>(m_properties->GetMaxBlockSize());
        m_dataBlock.reset(new talvo_uint8[m_dataBlockSize]);
    }
}

// Filled once and kept across Reset, since the types depend on the columns alone.
void RowBlock::InitPliskColTypes()
{
    if (!m_pliskColTypes.empty())
    {
        return;
    }
    const IColumns& columns = m_properties->GetColumns();
    for (talvo_uint16 c = 0; c < columns.GetColumnCount(); ++c)
    {
        m_pliskColTypes.push_back(PliskTypeOf(*columns.GetColumn(c)->GetMetadata()));
    }
}

void RowBlock::PrepareWrite()
{
    if (!IsCompressed())
    {
        AllocateDataBlock();
        // Set again here because PrepareRead leaves the limit at 0 when the block was last used
        // for reading.
        m_writableRows = m_properties->GetRowsPerBlock();
        return;
    }
    // An encoder taken over by TransferPlisk came with its own row limit, which must not be
    // replaced by the first guess below.
    if (nullptr != m_enplisk)
    {
        return;
    }
    TALVO_ASSERT(0 == m_writableRows);
    // A layout of zero-width columns still holds rows: count them as a byte each.
    const talvo_uint64 rowSize = std::max<talvo_uint64>(RowSize(), 1);
    // First guess, as if nothing were saved by compression: a block size of 65536 with 100-byte
    // rows gives 655 rows. A row larger than the block still gives 1.
    m_writableRows =
        static_cast<talvo_uint32>(std::min(std::max<talvo_uint64>(m_properties->GetMaxBlockSize() / rowSize, 1), MAX_WRITABLE_ROWS));
    InitPliskColTypes();
    m_enplisk = enplisk_create(static_cast<talvo_uint32>(m_pliskColTypes.size()), m_pliskColTypes.data(), 0);
    if (nullptr == m_enplisk)
    {
        throw std::bad_alloc();
    }
    // Enciphered swap files keep rows out of the trace too.
    enplisk_set_dumps(m_enplisk, !DSIDriverSingleton::m_encryptSwapFile);
}

// Gives the encoder a NULL for each column the current row left out, so that every column holds
// the same number of values. Length -1 marks the NULL.
void RowBlock::FinishRow()
{
    for (talvo_uint16 c = 0; c < m_properties->GetColumnCount(); ++c)
    {
        if (!bitvec_get(&m_writtenColumns, c))
        {
            enplisk_putval(m_enplisk, c, nullptr, -1);
        }
    }
}

bool RowBlock::AppendRow()
{
    if (!m_isAppendable)
    {
        return false;
    }
    if (m_numRows >= m_writableRows)
    {
        // The last row has no following AppendRow to complete it, so it is completed here. Setting
        // the bits afterwards keeps Serialize from adding its NULLs a second time.
        if (IsCompressed() && (0 != m_numRows) && (nullptr != m_enplisk))
        {
            FinishRow();
            for (talvo_uint16 c = 0; c < m_properties->GetColumnCount(); ++c)
            {
                bitvec_set(&m_writtenColumns, c);
            }
        }
        m_isAppendable = false;
        return false;
    }
    if (!IsCompressed())
    {
        AllocateDataBlock();
        // The new record follows those already present: with 2 rows of 64 bytes the offset is 128
        // and the index 2.
        m_currentRowOffset = m_numRows * RowSize();
        m_currentRowIndex = static_cast<talvo_int64>(m_numRows);
        // Every cell NULL until written: a reused block must not show another row's values.
        std::memset(m_dataBlock.get() + m_currentRowOffset, 0, static_cast<talvo_size_t>(RowSize()));
        ++m_numRows;
        return true;
    }
    TALVO_ASSERT(nullptr != m_enplisk);
    ++m_numRows;
    // This completes the previous row, not the one just counted, so it must run before the bits
    // are cleared for the new row.
    FinishRow();
    if (0 != m_writtenColumns.size)
    {
        std::memset(m_writtenColumns.bytes, 0, m_writtenColumns.size);
    }
    return true;
}

void RowBlock::CheckColumn(talvo_uint16 in_column) const
{
    if (in_column >= m_properties->GetColumnCount())
    {
        TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                 Support::LocalizableDiagnostic(Support::DSI_ERROR, L"SwapInvalidColumnNum")));
    }
}

void RowBlock::WriteData(talvo_uint16 in_column, Support::SqlData* in_data)
{
    TALVO_ASSERT(in_data);
    if (in_data->IsNull())
    {
        // NULL travels as a null pointer, because the overload below tells it from an empty value
        // by the pointer and not by the length.
        WriteData(in_column, nullptr, 0);
        return;
    }
    WriteData(in_column, in_data->GetBuffer(), in_data->GetLength());
}

// Writes to the row the cursor is on. GetCellBuffer moves the same cursor in an uncompressed
// block, so a new row's cells are written before another row is read.
void RowBlock::WriteData(talvo_uint16 in_column, const void* in_data, talvo_uint32 in_length)
{
    CheckColumn(in_column);
    if (!IsCompressed())
    {
        TALVO_ASSERT(nullptr != m_dataBlock);
        m_properties->WriteData(in_column, in_data, in_length, m_dataBlock.get() + m_currentRowOffset);
        return;
    }
    TALVO_ASSERT(nullptr != m_enplisk);
    // A value's length must fit the encoder's signed 32 bits; -1 is NULL.
    TALVO_ASSERT((nullptr == in_data) || (in_length <= 0x7FFFFFFFu));
    enplisk_putval(m_enplisk, in_column, in_data, (nullptr == in_data) ? -1 : static_cast<talvo_int32>(in_length));
    bitvec_set(&m_writtenColumns, in_column);
}

// Needs a row already added by AppendRow. Uncompressed, the whole record is copied, so both blocks
// must share one record layout. Compressed, the cells are copied singly and the source may be of
// either mode, provided it is readable.
void RowBlock::WriteRow(const RowBlock& in_source, talvo_uint64 in_row)
{
    if (!IsCompressed())
    {
        TALVO_ASSERT(!in_source.IsCompressed());
        TALVO_ASSERT(nullptr != m_dataBlock);
        TALVO_ASSERT((in_row >= in_source.m_startRowNum) && (in_row < in_source.m_startRowNum + in_source.m_numRows));
        std::memcpy(m_dataBlock.get() + m_currentRowOffset,
                    in_source.m_dataBlock.get() + (in_row - in_source.m_startRowNum) * in_source.RowSize(),
                    static_cast<talvo_size_t>(RowSize()));
        return;
    }
    // GetCellBuffer is not const, as it may move the source's cursor.
    RowBlock& source = const_cast<RowBlock&>(in_source);
    for (talvo_uint16 c = 0; c < m_properties->GetColumnCount(); ++c)
    {
        talvo_uint32 length = 0;
        const void* const cell = source.GetCellBuffer(length, c, in_row);
        WriteData(c, cell, length);
    }
}

// In a block starting at row 10, the order {12, 10, 11} puts the former row 12 first, where it is
// then found as row 10. Row numbers belong to positions and do not travel with the records.
bool RowBlock::ReorderRows(const std::vector<talvo_uint64>& in_rows)
{
    if (IsCompressed())
    {
        return false;
    }
    TALVO_ASSERT(in_rows.size() == m_numRows);
    const talvo_size_t rowSize = static_cast<talvo_size_t>(RowSize());
    // The rows are copied out and back, so the block keeps its buffer.
    const std::vector<talvo_uint8> rows(m_dataBlock.get(), m_dataBlock.get() + in_rows.size() * rowSize);
    for (size_t i = 0; i < in_rows.size(); ++i)
    {
        TALVO_ASSERT(HasRow(in_rows[i]));
        std::memcpy(m_dataBlock.get() + i * rowSize, rows.data() + (in_rows[i] - m_startRowNum) * rowSize, rowSize);
    }
    return true;
}

void RowBlock::Serialize()
{
    if (!IsCompressed())
    {
        return;
    }
    // One image per use: Reset must empty it before the block is serialized again.
    TALVO_ASSERT(m_compPliskData.empty());
    if (nullptr == m_enplisk)
    {
        ThrowInvalidOperation("DataSource::Serialize()", __FILE__, __LINE__);
    }
    if (0 != m_numRows)
    {
        FinishRow();
    }
    // Leaves no cell owed, so the first AppendRow after a Reset does not put NULLs into the next
    // encoder.
    for (talvo_uint16 c = 0; c < m_properties->GetColumnCount(); ++c)
    {
        bitvec_set(&m_writtenColumns, c);
    }
    // Measured before saving empties the encoder: the next block's row estimate follows it.
    m_encodedFootprint = enplisk_mem(m_enplisk);
    const talvo_uint32 size = enplisk_size(m_enplisk);
    TALVO_ASSERT(size > 0);
    m_compPliskData.resize(size);
    const talvo_int64 written = enplisk_save(m_enplisk, m_compPliskData.data());
    if (written <= 0)
    {
        m_compPliskData.clear();
        ThrowInvalidOperation("DataSource::Serialize()", __FILE__, __LINE__);
    }
    // The buffer was sized by enplisk_size; the image keeps just the bytes that were actually
    // saved.
    m_compPliskData.resize(static_cast<talvo_size_t>(written));
}

talvo_uint8* RowBlock::GetBuffer(talvo_int64& io_length)
{
    if (IsCompressed())
    {
        TALVO_ASSERT(0 != io_length);
        // A positive length prepares for a load and a negative one only asks for the existing
        // image. Zero is ruled out by the assertion.
        if (io_length > 0)
        {
            m_compPliskData.resize(static_cast<talvo_size_t>(io_length));
        }
        io_length = static_cast<talvo_int64>(m_compPliskData.size());
        return m_compPliskData.data();
    }
    AllocateDataBlock();
    // The bytes past the rows are zero, as the block's image has always been.
    const talvo_size_t used = std::min<talvo_size_t>(static_cast<talvo_size_t>(m_numRows * RowSize()), m_dataBlockSize);
    std::memset(m_dataBlock.get() + used, 0, m_dataBlockSize - used);
    // An uncompressed image has the full block size however few rows it holds, so its length does
    // not tell the row count; Update has to be given that.
    io_length = static_cast<talvo_int64>(m_properties->GetMaxBlockSize());
    return m_dataBlock.get();
}

void RowBlock::Update(talvo_uint64 in_startRow, talvo_uint32 in_rowCount)
{
    m_startRowNum = in_startRow;
    m_numRows = in_rowCount;
    if (!IsCompressed())
    {
        // Rows no load filled read as a new block's have always read: zero.
        const bool isNew = (nullptr == m_dataBlock);
        AllocateDataBlock();
        if (isNew)
        {
            std::memset(m_dataBlock.get(), 0, m_dataBlockSize);
        }
        // Checked as soon as the rows are known, because later cell reads rely on the stored
        // indicators and lengths.
        Validate();
    }
}

void RowBlock::Validate() const
{
    if (IsCompressed())
    {
        return;
    }
    TALVO_ASSERT(m_numRows * RowSize() <= m_dataBlockSize);
    for (talvo_uint64 r = 0; r < m_numRows; ++r)
    {
        m_properties->Validate(m_dataBlock.get() + r * RowSize());
    }
}

void RowBlock::PrepareRead()
{
    if (0 == m_numRows)
    {
        ThrowInvalidOperation("RowBlock::PrepareRead", __FILE__, __LINE__);
    }
    // Ends writing: with a limit of 0, AppendRow returns false from now on.
    m_writableRows = 0;
    if (!IsCompressed())
    {
        m_currentRowOffset = 0;
        m_currentRowIndex = 0;
        return;
    }
    TALVO_ASSERT(nullptr == m_deplisk);
    try
    {
        InitPliskColTypes();
        TALVO_ASSERT(0 < m_compPliskData.size());
        m_deplisk = deplisk_create(static_cast<talvo_uint32>(m_pliskColTypes.size()), m_pliskColTypes.data(), 0);
        if (nullptr == m_deplisk)
        {
            throw std::bad_alloc();
        }
        // The row count must match too, because the cell map below is sized and indexed by
        // m_numRows.
        if ((0 != deplisk_load(m_deplisk, m_compPliskData.data(), m_compPliskData.size())) ||
            (deplisk_rows(m_deplisk) != m_numRows))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "deplisk_load() failed, m_startRowNum=%llu",
                        static_cast<unsigned long long>(m_startRowNum));
            TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                     Support::LocalizableDiagnostic(Support::DSI_ERROR, L"InvalidTemporaryTableData")));
        }
        TALVO_ASSERT(m_pliskDataMap.empty());
        // One entry per cell, grouped by column: 1000 rows of 3 columns make 3000 entries.
        m_pliskDataMap.resize(static_cast<talvo_size_t>(m_numRows) * m_pliskColTypes.size());
        deplisk_map(m_deplisk, m_pliskDataMap.data());
    }
    catch (...)
    {
        // Back to the state before the call, so IsReadable answers false and another attempt meets
        // the assertions above.
        deplisk_destroy(m_deplisk);
        m_deplisk = nullptr;
        m_pliskDataMap.clear();
        throw;
    }
}

// Lets one encoder serve block after block. Does nothing if io_other has none; this block must not
// own one already.
void RowBlock::TransferPlisk(RowBlock& io_other)
{
    if (nullptr == io_other.m_enplisk)
    {
        return;
    }
    TALVO_ASSERT(nullptr == m_enplisk);
    m_enplisk = io_other.m_enplisk;
    io_other.m_enplisk = nullptr;
    // A full block shows how well its rows compressed, so its figures give the new limit. A block
    // closed early passes its limit on unchanged.
    if (io_other.m_writableRows == io_other.m_numRows)
    {
        const double rows = static_cast<double>(io_other.m_numRows);
        const talvo_uint64 used = (0 != io_other.m_encodedFootprint) ? io_other.m_encodedFootprint : enplisk_mem(m_enplisk);
        const double footprint = static_cast<double>(std::max<talvo_uint64>(used, 1));
        // Midway between the old row count and the count that would fill the block, which dampens
        // swings. With a block size of 1000000, 1000 rows and a footprint of 250000, the full
        // count is 4000 and the estimate (4000 + 1000) / 2 = 2500.
        const double estimate = (static_cast<double>(m_properties->GetMaxBlockSize()) / footprint * rows + rows) * 0.5;
        // Clamped as a double: converting a value beyond 32 bits first would be undefined.
        const double clamped = std::min(std::max(estimate, 1.0), static_cast<double>(MAX_WRITABLE_ROWS));
        m_writableRows = std::max<talvo_uint32>(static_cast<talvo_uint32>(clamped), 1);
    }
    else
    {
        TALVO_ASSERT(io_other.m_writableRows > io_other.m_numRows);
        m_writableRows = io_other.m_writableRows;
    }
    if (m_pliskColTypes.empty() && (this != &io_other))
    {
        m_pliskColTypes = io_other.m_pliskColTypes;
    }
}

// Uncompressed, the buffer stays for the next use. Compressed, image, cell map and decoder are
// given up, and the encoder must already have been transferred.
void RowBlock::Reset()
{
    m_encodedFootprint = 0;
    m_numRows = 0;
    m_startRowNum = 0;
    m_isAppendable = true;
    if (!IsCompressed())
    {
        m_currentRowOffset = 0;
        m_currentRowIndex = -1;
        return;
    }
    TALVO_ASSERT(nullptr == m_enplisk);
    m_writableRows = 0;
    m_compPliskData.clear();
    m_compPliskData.shrink_to_fit();
    m_pliskDataMap.clear();
    m_pliskDataMap.shrink_to_fit();
    deplisk_destroy(m_deplisk);
    m_deplisk = nullptr;
}

// The caller ensures that the block holds in_row; only the column is checked here.
const void* RowBlock::GetCellBuffer(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint64 in_row)
{
    CheckColumn(in_column);
    const talvo_uint64 r = in_row - m_startRowNum;
    if (!IsCompressed())
    {
        TALVO_ASSERT(nullptr != m_dataBlock);
        if (static_cast<talvo_int64>(r) != m_currentRowIndex)
        {
            m_currentRowIndex = static_cast<talvo_int64>(r);
            m_currentRowOffset = r * RowSize();
        }
        return m_properties->RetrieveData(in_column, m_dataBlock.get() + m_currentRowOffset, out_length);
    }
    TALVO_ASSERT(nullptr != m_deplisk);
    // Column by column: with 1000 rows, column 2 of the block's row 5 is entry 2005.
    const val_s& cell = m_pliskDataMap[static_cast<talvo_size_t>(in_column * m_numRows + r)];
    if (cell.len < 0)
    {
        out_length = 0;
        return nullptr;
    }
    TALVO_ASSERT(cell.len <= 0xFFFFFFFFLL);
    out_length = static_cast<talvo_uint32>(cell.len);
    // An empty value still has an address, unlike NULL.
    return (nullptr == cell.ptr) ? static_cast<const void*>(&m_pliskDataMap[0]) : cell.ptr;
}

bool RowBlock::RetrieveData(talvo_uint64 in_row, talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                            talvo_int64 in_maxSize)
{
    // A block starting at row 100 with 50 rows accepts 100 to 149. This has to come first, as
    // GetCellBuffer subtracts the start row unsigned.
    if ((nullptr == io_data) || (in_row < m_startRowNum) || (in_row >= m_startRowNum + m_numRows))
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    talvo_uint32 length = 0;
    const void* const cell = GetCellBuffer(length, in_column, in_row);
    return m_properties->WriteSqlData(in_column, cell, length, io_data, in_offset, in_maxSize);
}
}
}
