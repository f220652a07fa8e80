#pragma once
// A catalog result: the rows of a metadata source that pass the catalog filters, read through
// the standard output columns and the source's custom columns.

#include "DSI/Client/DSIDerivedMetadataColumnID.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Core/IResult.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class DSICustomMetadataColumn;
    class DSIMetadataColumns;
    class DSIMetadataFilter;
    class DSIOutputMetadataColumn;

    /// Owns the source, the output and custom columns and the filters. The cursor is the
    /// source's; the result keeps no row state of its own. Forward only, no bulk fetch.
    class FilteredMetadataResult : public IResult
    {
    public:
        /// Takes the source and the contents of both vectors (which come back empty). With
        /// in_performFiltering the source is first offered the filters, and Move skips the rows a
        /// remaining filter refuses; without it the filters are kept but never applied. A null
        /// source throws DSIException "MetadataSourceNotFound" and leaves the vectors as they
        /// were; any later failure destroys everything already taken.
        FilteredMetadataResult(
            Support::AutoPtr<DSIMetadataSource> in_source,
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            std::vector<DSIMetadataFilter*>& io_filters,
            Support::ILogger* in_log,
            bool in_performFiltering);

        ~FilteredMetadataResult() override;

        /// DSIException "FuncNotSupported".
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override;

        void CloseCursor() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        /// False for a column never set.
        bool GetDataNeeded(talvo_uint16 in_column) override;

        using IResult::RetrieveData;

        /// Output columns read from the source under their tag (NULL for derived NULL
        /// columns, without asking the source); custom columns through GetCustomMetadata with
        /// their position among the custom columns as id. Past the last column:
        /// BadColumnException "InvalidColumnNum".
        bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// DSIException "CellmarkingNotSupported".
        void MarkCell(talvo_uint16 in_column) override;

        /// DSI_RESULT_SET.
        DSIResultType GetResultType() override;

        /// Whether GetRowCount(out) knows the count.
        bool HasRowCount() override;

        using IResult::GetRowCount;

        /// Unknown (false) while filters are applied; otherwise the source's count, false when
        /// the source does not know it.
        bool GetRowCount(talvo_uint64& out_count) override;

        IColumns* GetSelectColumns() override;

        /// False; io_columns is left as it is.
        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;

        /// Accepts DSI_FORWARD_ONLY only; others throw DSIException "CursorTypeNotSupported".
        void SetCursorType(DSICursorType in_cursorType) override;

        /// Ignored.
        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;

        /// Moves the source, skipping rows that a filter refuses when filtering is on.
        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;

        /// The value of a derived column: NULL for DSI_DERIVED_NULL; any other id fails an
        /// assertion.
        virtual bool GetDerivedMetadata(
            DSIDerivedMetadataColumnID in_derivedColumnID,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

    private:
        FilteredMetadataResult(const FilteredMetadataResult&) = delete;
        FilteredMetadataResult& operator=(const FilteredMetadataResult&) = delete;

        void Init(std::vector<DSIOutputMetadataColumn*>& io_columns, std::vector<DSIMetadataFilter*>& io_filters);

        /// Whether the source's current row passes every filter.
        bool RowPassesFilters();

        /// Destroys what the result owns, in the order the destructor promises.
        void Release();

        Support::AutoPtr<DSIMetadataSource> m_rawData;

        std::vector<DSIOutputMetadataColumn*> m_outputColumns;

        std::vector<DSICustomMetadataColumn*> m_customColumns;

        std::vector<DSIMetadataFilter*> m_filters;

        /// The statement's log; not owned.
        [[maybe_unused]] Support::ILogger* m_log;  // kept for derived results; nothing here logs

        std::vector<bool> m_dataNeeded;

        /// Over m_outputColumns and m_customColumns.
        Support::AutoPtr<DSIMetadataColumns> m_selectColumns;

        bool m_performFiltering;
    };
}
}
