#pragma once
// Base of a data-engine table's opened index. The implementation keeps the bookmark of the
// table row it is positioned on as it moves.

#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class DSIExtSeekCondition;
    class IBookmarkComparator;
    class IUseableIndexMetadata;

    class DSIExtIndex
    {
    public:
        virtual ~DSIExtIndex() = default;

        DSIExtIndex(const DSIExtIndex&) = delete;
        DSIExtIndex& operator=(const DSIExtIndex&) = delete;

        /// The bookmark of the current row's table row; invalid operation while on no row.
        const talvo_uint8* GetTableBookmark() const;

        virtual void Open() = 0;

        virtual void Close() = 0;

        /// Positions before the first entry that in_condition selects; null selects every entry.
        /// The condition stays the caller's and valid until the next seek.
        virtual void Seek(const DSIExtSeekCondition* in_condition) = 0;

        /// Back before the first entry of the current seek.
        virtual void Reset() = 0;

        /// False when no entry is left.
        virtual bool MoveNext() = 0;

        /// The value of index column in_column of the current entry; true while more remains.
        virtual bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data,
                                  talvo_int64 in_offset, talvo_int64 in_maxSize) = 0;

        virtual const IUseableIndexMetadata& GetMetadata() const = 0;

        /// Not owned by the caller; never null.
        virtual IBookmarkComparator* GetBookmarkComparator() const = 0;

        virtual bool CanProduceTableBookmarks() const = 0;

        /// Whether entries come in the order of their table bookmarks.
        virtual bool IsInBookmarkOrder() const = 0;

        // DML through the index; an index that takes none raises the invalid-operation error.
        virtual void DeleteRow();
        virtual void OnStartDMLBatch(DMLType in_type, size_t in_rowCount,
                                     const std::vector<talvo_uint16>& in_columns);
        virtual void OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& io_result);
        virtual void OnStartRowUpdate();
        virtual void OnFinishRowUpdate();
        /// True when the value was truncated.
        virtual bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                               bool in_isDefault);

    protected:
        DSIExtIndex() = default;

        /// Null while the index is on no row.
        const talvo_uint8* m_tableBookmark = nullptr;
    };
}
}
