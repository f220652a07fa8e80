#pragma once
// A data store's table as the SQL engine sees it: a DSI result that may also be addressed by
// bookmark and changed through the DML hooks. Everything a read-only, bookmark-less table does
// not support raises the engine's invalid-operation error.

#include "DSI/Core/IResult.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtBookmarkSource;
    class DSIExtIndex;
    class DSIExtIndexColumn;
    class DSIExtIndexMetadataList;
    class IIndexMetadata;
    class IUseableIndexMetadata;

    /// The change a DML batch makes.
    enum DMLType : talvo_int32
    {
        DML_INSERT = 0,
        DML_UPDATE = 1,
        DML_DELETE = 2,
        DML_UPDATE_SEARCHED = 3
    };

    /// Accepts only DSI_FORWARD_ONLY; any other raises "CursorTypeNotSupported" with the type.
    void DSIExtCheckForwardOnlyCursor(DSI::DSICursorType in_cursorType);

    class DSIExtResultSet : public DSI::IResult, public Support::UnsafeSharedObject
    {
    public:
        ~DSIExtResultSet() override;

        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;

        /// 1: a result with rows and columns.
        DSI::DSIResultType GetResultType() override;

        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;

        /// Ignored: the table hands out one row at a time.
        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;

        virtual void AppendRow();

        /// A new result set over the same table, with the same columns; null here, for a table
        /// that cannot be opened twice.
        virtual Support::SharedPtr<DSIExtResultSet> Clone() const;

        /// Here none: SEInvalidOperationException.
        virtual void CreateIndex(const Support::talvo_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                                 const Support::talvo_wstring& in_type, bool in_isUnique);

        virtual void DeleteRow();

        virtual void DropIndex(const IIndexMetadata* in_index);

        virtual void GetBookmark(talvo_uint8* out_buffer);

        /// 0: no bookmarks.
        virtual talvo_uint32 GetBookmarkSize();

        virtual void GetCatalogName(Support::talvo_wstring& out_name) = 0;

        virtual const DSIExtIndexMetadataList& GetIndexes() const = 0;

        virtual void GetSchemaName(Support::talvo_wstring& out_name) = 0;

        virtual void GetTableName(Support::talvo_wstring& out_name) = 0;

        virtual bool GotoBookmark(const talvo_uint8* in_bookmark);

        virtual bool IsOffsetSupported();

        virtual void OnFinishDMLBatch();

        /// Drops what the holder held, then the plain form.
        virtual void OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& io_result);

        virtual void OnFinishRowUpdate();

        /// Opens an index of the table, owned by the caller. in_orderedBookmarks asks for table
        /// bookmarks in bookmark order, in_tableBookmarks for table bookmarks at all.
        virtual Support::AutoPtr<DSIExtIndex> OpenIndex(const IUseableIndexMetadata* in_index, bool in_orderedBookmarks,
                                                        bool in_tableBookmarks) = 0;

        /// in_rows: rows the batch will change, -1 when unknown.
        virtual void OnStartDMLBatch(DMLType in_type, talvo_int64 in_rows);

        /// Only an empty column list is accepted here.
        virtual void OnStartDMLBatch(DMLType in_type, talvo_int64 in_rows, const std::vector<talvo_uint16>& in_columns);

        virtual void OnStartRowUpdate();

        virtual void Reset() = 0;

        /// Attaches (null: detaches) the source of the rows a next-row move visits. The base
        /// takes none: a non-null source raises the invalid-operation error.
        virtual void SetBookmarkSource(DSIExtBookmarkSource* in_source);

        /// The number of the column of this result set that holds column in_column of
        /// in_resultSet, or -1 when none does.
        virtual talvo_int32 ResolveColumn(DSIExtResultSet* in_resultSet, talvo_uint16 in_column);

        virtual bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                               bool in_isDefault);

    protected:
        DSIExtResultSet();
    };
}
}
