#pragma once
// The OLE DB PROVIDER_TYPES rowset over the catalog result of SQLGetTypeInfo.

#include "DSI/Client/OLEDB/SchemaResultAdapter.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"

#include <map>
#include <utility>
#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Reads the whole type list at TakeResult, converts the ODBC codes of seven columns into
    /// OLE DB values, settles the best match of each OLE DB type code, and serves the rows
    /// itself ordered by type code with the best match first, restricted by DATA_TYPE (a type
    /// code) and BEST_MATCH. Only the forward-only cursor and DSI_DIR_NEXT are served.
    class ProviderTypesResultAdapter : public SchemaResultAdapter
    {
    public:
        ProviderTypesResultAdapter(
            bool in_hasDataTypeRestriction,
            talvo_uint16 in_dataTypeRestriction,
            bool in_hasBestMatchRestriction,
            bool in_bestMatchRestriction);

        ~ProviderTypesResultAdapter() override;

        /// Puts the cursor after the last row of the selection.
        void CloseCursor() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        bool GetDataNeeded(talvo_uint16 in_column) override;

        /// Copies the current row's cell; a maximum size of RETRIEVE_ALL_DATA copies it whole.
        bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        using SchemaResultAdapter::RetrieveData;

        /// Never valid here: fails an assertion.
        void MarkCell(talvo_uint16 in_column) override;

        DSIResultType GetResultType() override;

        bool HasRowCount() override;

        using SchemaResultAdapter::GetRowCount;

        /// The rows Move delivers from the start of the selection; always true.
        bool GetRowCount(talvo_uint64& out_count) override;

        IColumns* GetSelectColumns() override;

        /// Only DSI_FORWARD_ONLY; rewinds to the start of the selection.
        void SetCursorType(DSICursorType in_cursorType) override;

        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;

        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;

        /// Loads every row of in_result, closes its cursor and selects the restricted rows.
        void TakeResult(Support::AutoPtr<IResult> in_result) override;

    private:
        /// (OLE DB type code, not the best match).
        typedef std::pair<talvo_uint16, bool> TypeKey;

        /// One cell per wrapped column; a cell without an array is NULL.
        typedef std::vector<Support::AutoArrayPtr<talvo_uint8> > Row;

        typedef std::multimap<TypeKey, Row> RowMap;

        void InitializeColumnsAdapter();

        void LoadResultData();

        /// Settles whether a row that claims the best match of its type code keeps it: it may
        /// displace the current best match (io_row then holds the displaced cells) or lose
        /// its claim. Returns whether io_row is still the best match.
        bool SettleBestMatch(talvo_int16 in_sqlType, talvo_uint16 in_dbType, Row& io_row);

        void SelectRange();

        /// Whether the row at in_row passes the BEST_MATCH restriction.
        bool PassesBestMatch(RowMap::const_iterator in_row) const;

        RowMap m_rows;
        RowMap::iterator m_rangeBegin;
        RowMap::iterator m_rangeEnd;
        RowMap::iterator m_currentRow;
        std::vector<bool> m_dataNeeded;
        bool m_started;
        bool m_hasDataTypeRestriction;
        talvo_uint16 m_dataTypeRestriction;
        bool m_hasBestMatchRestriction;
        bool m_bestMatchRestriction;
        Support::AutoPtr<ColumnsMetadataAdapter> m_selectColumns;

        // SQL type of the current best match of each string class during a load; 0 for none.
        talvo_int16 m_charTracker;
        talvo_int16 m_wcharTracker;
        talvo_int16 m_binaryTracker;
    };
}
}
