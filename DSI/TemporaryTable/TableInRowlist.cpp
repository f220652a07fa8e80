/*
 * Stores rows in a row list laid over a memory-mapped swap file and reads them back by row or by
 * block. InitializeColumns has to run first, since it builds the row form that the writer and the
 * reader share. A row is then written with AppendRow, WriteData per cell and RowDone, and read
 * with Move or MoveToBlock followed by RetrieveData. Long data keeps a prefix in the row, while
 * the rest is fetched through a bookmark held in the row's last cell. When the map needs more
 * bytes it calls GrowFile, and GrowWith turns a failure there into a driver exception.
 */
#include "DSI/TemporaryTable/TableInRowlist.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowList.h"
#include "DSI/TemporaryTable/RowlistIO.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Tools/TalvoFileMap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace Talvo
{
namespace DSI
{
namespace
{
    /// The description, checked before the file is made.
    Support::AutoPtr<TemporaryTableInfo> RefuseUnderEncryption(Support::AutoPtr<TemporaryTableInfo> in_info)
    {
        if (DSIDriverSingleton::m_encryptSwapFile)
        {
            // Mapped rows cannot be enciphered: no plain row-list file while swap files are.
            std::vector<Support::LocalizableString> parameters;
            parameters.emplace_back(Support::talvo_wstring("TableInRowlist"));
            parameters.emplace_back(Support::talvo_wstring("Row-list tables cannot be used while swap files are encrypted."));
            TALVO_THROW(Support::SupportException(Support::SupportError(Support::QV_ERR_SWAP_ENCRYPT), parameters));
        }
        TALVO_ASSERT_MSG(!in_info.IsNull(), "in_info");
        return in_info;
    }
}

void TableInRowlist::FileMapDeleter::operator()(filemap_s* in_map) const
{
    filemap_destroy(in_map);
}

// Delegates with the default folder. The description is checked here as well as in the other
// constructor, which can also be called directly.
TableInRowlist::TableInRowlist(Support::AutoPtr<TemporaryTableInfo> in_info, talvo_uint64 in_blockSize, bool in_referenceMode)
    : TableInRowlist(RefuseUnderEncryption(std::move(in_info)), in_blockSize, in_referenceMode,
                     DSIDriverSingleton::GetVuziroriFilePath())
{
}

// The map is created on the swap file's descriptor, so m_memMappedFile has to be declared before
// m_fileMap in the class: members are initialised in that order and destroyed in reverse.
TableInRowlist::TableInRowlist(Support::AutoPtr<TemporaryTableInfo> in_info, talvo_uint64 in_blockSize, bool in_referenceMode,
                               const Support::talvo_wstring& in_folder)
    : m_currentRow(0),
      m_bookmarkedRow(~static_cast<talvo_uint64>(0)),
      m_isBlockFilled(false),
      m_isCacheTableMoved(false),
      m_appendBookmarkLength(0),
      m_info(RefuseUnderEncryption(std::move(in_info))),
      m_memMappedFile(new Support::SwapFile(in_folder, nullptr)),
      m_fileMap(filemap_create_with_file(m_memMappedFile->GetFD(), FILE_MAP_VIEW_SIZE)),
      m_isPositioned(false),
      m_hasCurrentRow(false),
      m_blockSize(Support::talvo_number_cast<talvo_uint32>(in_blockSize)),
      m_referenceMode(in_referenceMode)
{
    if (m_fileMap.IsNull())
    {
        std::vector<Support::LocalizableString> parameters;
        parameters.emplace_back(m_memMappedFile->GetName());
        TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                 Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FileMapCreationError", parameters)));
    }
    // From here on a failing Extend throws. GrowFile depends on this, as it ignores what Extend
    // returns and reports success unless an exception arrives.
    m_memMappedFile->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
    // The map keeps a raw pointer to this table, so the table must stay at its address as long as
    // the map can grow.
    filemap_set_grow(m_fileMap.Get(), &GrowFile, this);
    m_rowList.Attach(new RowList(m_fileMap.Get(), m_blockSize));
}

TableInRowlist::~TableInRowlist()
{
}

// Called back by the file map. Exceptions end here and become an error code; the exception itself
// is parked in m_growthError, where GrowWith picks it up once the failed step has come back as a
// std::runtime_error.
int TableInRowlist::GrowFile(void* in_table, talvo_uint64 in_newSize)
{
    TableInRowlist& table = *static_cast<TableInRowlist*>(in_table);
    try
    {
        // Counted against the swap disk limit before the map allocates the bytes.
        table.m_memMappedFile->Extend(static_cast<talvo_int64>(in_newSize));
        return 0;
    }
    catch (...)
    {
        table.m_growthError = std::current_exception();
        return ENOSPC;
    }
}

talvo_uint64 TableInRowlist::GetFileSize() const
{
    return m_memMappedFile->GetFileSize();
}

// Cells follow the order of the list, with the bookmark, if there is one, added last. Two listed
// columns and a bookmark give three cells, the bookmark being cell 2; RetrieveData finds it again
// as the column count minus one.
void TableInRowlist::InitializeColumns(const std::vector<talvo_uint16>& in_columns)
{
    // An empty list becomes column 0, so the row form has at least one cell.
    const std::vector<talvo_uint16> listed = in_columns.empty() ? std::vector<talvo_uint16>{0} : in_columns;
    std::vector<talvo_uint32> alignments;
    std::vector<talvo_uint8> isVariable;
    const auto add = [&](const Support::SqlTypeMetadata& in_type) {
        alignments.push_back(std::max<talvo_uint32>(in_type.GetAlignment(), 1));
        isVariable.push_back(in_type.IsCharacterOrBinaryType() ? 1 : 0);
    };
    for (talvo_uint16 column : listed)
    {
        add(*m_info->m_columns->GetColumn(column)->GetMetadata());
    }
    if (!m_info->m_bookmarkBuffer.IsNull())
    {
        add(*m_info->m_bookmarkBuffer->GetMetadata());
    }
    const talvo_uint32 count = Support::talvo_number_cast<talvo_uint16>(alignments.size());
    m_isVariableLength = isVariable;
    // Both objects were built on the current row form, so they go before it is replaced.
    m_writer.Clear();
    m_reader.Clear();
    m_rowForm.Attach(new RowForm(count, alignments));
    m_reader.Attach(new RowlistReader(*m_rowList, *m_rowForm));
    m_writer.Attach(new RowlistWriter(*m_rowList, *m_rowForm, m_blockSize, m_referenceMode));
}

// Adds nothing to the row list yet; that happens in RowDone. Only the long data cache, when
// present, gets its row now, so that the row's bookmark is known before its cells are written.
void TableInRowlist::AppendRow()
{
    m_isBlockFilled = false;
    LongDataCacheTable* const cache = m_info->m_longDataCacheTable.Get();
    if (nullptr != cache)
    {
        cache->AppendRow();
        m_appendBookmark.resize(cache->GetBookmarkSize());
        m_appendBookmarkLength = m_appendBookmark.size();
        cache->GetBookmark(m_appendBookmark.data());
    }
}

bool TableInRowlist::WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_uint64 in_offset)
{
    TALVO_ASSERT_MSG(nullptr != in_data, "in_data");
    TALVO_ASSERT_MSG(!m_writer.IsNull(), "InitializeColumns");
    if (in_column > m_info->m_columns->GetColumnCount())
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    // A NULL in a long data column skips this branch and is written below like an ordinary cell,
    // with nothing sent to the cache.
    const bool isLob = (in_column < m_info->m_lobFlags.size()) && (1 == m_info->m_lobFlags[in_column]);
    if (isLob && !in_data->IsNull())
    {
        // Long data may arrive in pieces. Only the piece at offset 0 supplies the prefix, cut to
        // s_maxCachedLOBSize, while each piece, the first included, goes on to the cache.
        if (0 == in_offset)
        {
            m_writer->WriteDataToBuffer(in_column, in_data->GetBuffer(), std::min(in_data->GetLength(), s_maxCachedLOBSize));
        }
        WriteDataToCacheFromSource(in_column, in_column, in_data, in_offset);
        return false;
    }
    if (0 != in_offset)
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    m_writer->WriteDataToBuffer(in_column, in_data->IsNull() ? nullptr : in_data->GetBuffer(), in_data->GetLength());
    return false;
}

void TableInRowlist::RowDone()
{
    // Cells the reader unpacked may move as the open block grows.
    m_reader->ForgetWindow();
    m_hasCurrentRow = false;
    GrowWith("Talvo::DSI::TableInRowlist::RowDone", [this] { m_isBlockFilled = m_writer->AddRow(); });
}

void TableInRowlist::FlushDataBlock()
{
    m_reader->ForgetWindow();
    m_hasCurrentRow = false;
    GrowWith("Talvo::DSI::TableInRowlist::FlushDataBlock", [this] { m_writer->FlushDataBlock(); });
    m_isBlockFilled = true;
}

template <typename Step>
void TableInRowlist::GrowWith(const char* in_function, Step&& in_step)
{
    // Cleared first, so that an error left by an earlier step is not reported as the cause of this
    // one.
    m_growthError = nullptr;
    try
    {
        in_step();
    }
    catch (const std::runtime_error&)
    {
        // Saved before anything else, since the allocations below may change errno.
        const int error = errno;
        std::vector<Support::LocalizableString> parameters;
        parameters.emplace_back(m_memMappedFile->GetName());
        parameters.emplace_back(Support::talvo_wstring(in_function));
        if (!m_growthError)
        {
            // The file map's own allocation failed: the disk is full, or the file may not grow.
            parameters.emplace_back(Support::talvo_wstring(std::strerror(error)));
        }
        else
        {
            try
            {
                std::rethrow_exception(m_growthError);
            }
            catch (const Support::ErrorException& e)
            {
                // The swap limit passes on as it is; any other failure of the file is its cause.
                if (e.GetMessageKeyOrText() == L"SwapLimitErr")
                {
                    throw;
                }
                parameters.emplace_back(e.GetDiagnostic());
            }
        }
        TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                 Support::LocalizableDiagnostic(Support::DSI_ERROR, L"SwapFileErr", parameters)));
    }
}

// The first move after construction or CloseCursor starts from row 0 and lets AdjustFirstMove
// rework the request. The current row is dropped before moving, so after a failed move
// RetrieveData throws instead of reading the old row.
bool TableInRowlist::Move(DSIDirection in_direction, talvo_int64 in_offset)
{
    DSIDirection direction = in_direction;
    talvo_int64 offset = in_offset;
    if (!m_isPositioned)
    {
        m_isPositioned = true;
        m_currentRow = 0;
        AdjustFirstMove(direction, offset);
    }
    m_hasCurrentRow = false;
    if (!MoveRow(direction, offset, m_writer->GetRowsAdded(), m_currentRow))
    {
        return false;
    }
    m_hasCurrentRow = m_reader->MoveToRow(m_currentRow);
    return m_hasCurrentRow;
}

// Returns true when in_maxSize cut the value short; -1 means no limit. For a variable-length cell
// of 10 bytes, offset 4 and size 3 copy bytes 4 to 6 and return true; offset 7 and size 3 copy the
// last three and return false. An offset equal to the length yields an empty value, one beyond it
// throws. Fixed-length cells are copied whole whatever the offset or size.
bool TableInRowlist::CopyCell(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) const
{
    const val_s& cell = m_reader->GetCell(in_column);
    if ((nullptr == cell.ptr) || (cell.len < 0))
    {
        io_data->SetNull(true);
        return false;
    }
    if ((in_offset < 0) || (in_offset > cell.len))
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(cell.ptr);
    talvo_int64 count = cell.len;
    bool hasMore = false;
    if (1 == m_isVariableLength[in_column])
    {
        bytes += in_offset;
        count = cell.len - in_offset;
        if ((-1 != in_maxSize) && (in_maxSize < count))
        {
            count = in_maxSize;
            hasMore = true;
        }
    }
    io_data->SetNull(false);
    io_data->SetLength(Support::talvo_number_cast<talvo_uint32>(count));
    if (0 != count)
    {
        std::memcpy(io_data->GetBuffer(), bytes, static_cast<talvo_size_t>(count));
    }
    return hasMore;
}

bool TableInRowlist::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                  talvo_int64 in_maxSize)
{
    TALVO_ASSERT_MSG(nullptr != io_data, "io_data");
    if (!m_hasCurrentRow)
    {
        ThrowNoCurrentRow();
    }
    if (in_column >= m_info->m_columns->GetColumnCount())
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    const bool isLob = (in_column < m_info->m_lobFlags.size()) && (1 == m_info->m_lobFlags[in_column]);
    if (!isLob)
    {
        return CopyCell(in_column, io_data, in_offset, in_maxSize);
    }
    const val_s& cell = m_reader->GetCell(in_column);
    // A NULL or a prefix shorter than the cached size is the whole value; without a bookmark the
    // prefix is all the table has.
    const bool rowHoldsAll = (cell.len < 0) || (cell.len < static_cast<talvo_int64>(s_maxCachedLOBSize));
    Support::SqlData* const bookmark = m_info->m_bookmarkBuffer.Get();
    if (rowHoldsAll || (in_offset < static_cast<talvo_int64>(s_maxCachedLOBSize)))
    {
        const bool hasMore = CopyCell(in_column, io_data, in_offset, in_maxSize);
        // If the prefix ran out before in_maxSize was reached, the value may go on outside the
        // row. The read is then repeated below from the same in_offset, replacing what was just
        // copied.
        if (hasMore || rowHoldsAll || (nullptr == bookmark))
        {
            return hasMore;
        }
    }
    if (nullptr == bookmark)
    {
        ThrowInvalidOperation("RetrieveDataFromSource", __FILE__, __LINE__);
    }
    bookmark->SetNull(false);
    CopyCell(static_cast<talvo_uint16>(rowform_cols(m_rowForm->Get()) - 1), bookmark, 0, m_info->m_bookmarkSize);
    LongDataCacheTable* const cache = m_info->m_longDataCacheTable.Get();
    if (nullptr != cache)
    {
        const bool isFound = cache->GotoBookmark(static_cast<const talvo_uint8*>(bookmark->GetBuffer()));
        TALVO_ASSERT_MSG(isFound, "GotoBookmark");
        // Records that the cache table now stands on the row being read, no longer where it was
        // before.
        m_isCacheTableMoved = true;
        return cache->RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    return RetrieveDataFromSource(in_column, io_data, in_offset, in_maxSize);
}

// Leaves m_currentRow untouched, so a later Move still counts from the row of the last Move. A
// block without rows leaves no current row.
talvo_int64 TableInRowlist::MoveToBlock(talvo_uint64 in_block)
{
    const talvo_int64 rows = m_reader->MoveToBlock(in_block);
    m_hasCurrentRow = rows > 0;
    return rows;
}

talvo_uint64 TableInRowlist::GetNonEmptyBlockCount() const
{
    return m_reader->GetNonEmptyBlockCount();
}

bool TableInRowlist::GetRowCount(talvo_uint64& out_count)
{
    out_count = rowlist_rowcount(m_rowList->Get());
    return true;
}

IColumns* TableInRowlist::GetSelectColumns()
{
    return m_info->m_columns;
}

void TableInRowlist::CloseCursor()
{
    m_currentRow = 0;
    m_isPositioned = false;
    m_hasCurrentRow = false;
    // Null until InitializeColumns has run. The reader is attached before the writer, so a writer
    // implies a reader. Both objects are kept and only their own state is cleared, unlike in
    // InitializeColumns, which drops them.
    if (!m_writer.IsNull())
    {
        m_writer->Clear();
        m_reader->Clear();
    }
}

}
}
