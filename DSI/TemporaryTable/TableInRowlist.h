#pragma once
// A temporary table kept as a row list on a memory-mapped swap file, read block by block.

#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/TemporaryTableInfo.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <exception>
#include <vector>

namespace Talvo
{
class RowForm;
class RowList;
struct filemap_s;
namespace Support
{
    class SwapFile;
}
namespace DSI
{
    class RowlistReader;
    class RowlistWriter;

    /// Rows are packed into blocks of a row list whose file lives in the temporary-file folder,
    /// mapped in 8 MiB views; the file grows under the swap disk limit and is allocated before it
    /// is mapped. A writer appends (AppendRow, a WriteData per stored cell, RowDone); blocks close
    /// when full or by FlushDataBlock, and only closed blocks (or the one block of a one-block
    /// list) are read. Derived tables supply the LOB source hooks. No plain row-list file is made
    /// while swap files are enciphered. Used by one thread at a time.
    class TableInRowlist : public ITemporaryTable
    {
    public:
        /// The view size of the file map.
        static constexpr talvo_uint64 FILE_MAP_VIEW_SIZE = 0x800000;

        /// The bytes of a LOB value kept in the row.
        static constexpr talvo_uint32 s_maxCachedLOBSize = 256;

        /// In the temporary-file folder. Raises "SwapEncryptionError" while swap files are
        /// enciphered, "FileMapCreationError", or the swap file's errors.
        TableInRowlist(Support::AutoPtr<TemporaryTableInfo> in_info, talvo_uint64 in_blockSize, bool in_referenceMode);

        /// As above in in_folder.
        TableInRowlist(Support::AutoPtr<TemporaryTableInfo> in_info, talvo_uint64 in_blockSize, bool in_referenceMode,
                       const Support::talvo_wstring& in_folder);

        ~TableInRowlist() override;

        /// The stored columns: in_columns in order (empty: column 0), then the bookmark when
        /// the description has a bookmark buffer.
        void InitializeColumns(const std::vector<talvo_uint16>& in_columns);

        void AppendRow() override;

        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_uint64 in_offset) override;

        /// Finishes the row being appended.
        void RowDone();

        virtual void FlushDataBlock();

        bool LastAppendFilledBlock() const { return m_isBlockFilled; }

        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;

        using IResult::RetrieveData;
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        /// Unpacks block in_block; its row count, or -1 beyond the blocks.
        virtual talvo_int64 MoveToBlock(talvo_uint64 in_block);

        talvo_uint64 GetNonEmptyBlockCount() const;

        /// Drops every row.
        void CloseCursor() override;

        using IResult::GetRowCount;
        bool GetRowCount(talvo_uint64& out_count) override;
        IColumns* GetSelectColumns() override;

        /// A LOB cell of the current row from the source relation.
        virtual bool RetrieveDataFromSource(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                            talvo_int64 in_maxSize) = 0;

        /// Keeps part of a LOB value of the row being appended.
        virtual void WriteDataToCacheFromSource(talvo_uint16 in_sourceColumn, talvo_uint16 in_column,
                                                Support::SqlData* in_data, talvo_uint64 in_offset) = 0;

        /// The reader, whose current row a block-wise reader steps through a block.
        RowlistReader& GetReader() { return *m_reader; }

        /// The backing file's size counted against the swap disk limit.
        talvo_uint64 GetFileSize() const;

    protected:
        TemporaryTableInfo& GetInfo() { return *m_info; }

        talvo_uint64 m_currentRow;
        talvo_uint64 m_bookmarkedRow;
        bool m_isBlockFilled;
        /// A read moved the cache table to another row's bookmark.
        bool m_isCacheTableMoved;
        talvo_uint64 m_appendBookmarkLength;
        /// The cache table's bookmark of the row being appended.
        std::vector<talvo_uint8> m_appendBookmark;

    private:
        /// Copies a stored cell into io_data from in_offset; true when more remains.
        bool CopyCell(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) const;

        static int GrowFile(void* in_table, talvo_uint64 in_newSize);

        /// Runs in_step, which may grow the file; a refused growth raises "SwapLimitErr" as it
        /// is, any other "SwapFileErr" naming in_function.
        template <typename Step>
        void GrowWith(const char* in_function, Step&& in_step);

        Support::AutoPtr<TemporaryTableInfo> m_info;
        struct FileMapDeleter
        {
            void operator()(filemap_s* in_map) const;
        };

        Support::AutoPtr<Support::SwapFile> m_memMappedFile;
        Support::AutoPtr<filemap_s, FileMapDeleter> m_fileMap;
        Support::AutoPtr<RowForm> m_rowForm;
        Support::AutoPtr<RowList> m_rowList;
        bool m_isPositioned;
        /// The reader stands on a row whose cells can be read.
        bool m_hasCurrentRow;
        talvo_uint32 m_blockSize;
        std::vector<talvo_uint8> m_isVariableLength;
        Support::AutoPtr<RowlistReader> m_reader;
        Support::AutoPtr<RowlistWriter> m_writer;
        bool m_referenceMode;
        /// The error that refused the file's growth, raised by the row that needed it.
        std::exception_ptr m_growthError;
    };
}
}
