/*
 * Brings the arguments of a catalog function to a fixed letter case, then has the data engine
 * build the real result from them. All case work happens in the constructor: AdjustmentFor picks
 * the argument positions for the function and MapCase rewrites them. Afterwards the object holds
 * no cursor state of its own; calls go to m_result, except the two bulk-fetch methods, which
 * answer by themselves. LowerStoredNames uses the same position table without building a result.
 */
#include "Fenro/DataEngine/FenroCaseInsensitiveMetadataResult.h"

#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVCaseInsensitiveMetadataResult";

    /// Argument positions of catalogs, of table-type lists (upper case), of schema, table and
    /// procedure names and of column names (both lower case), by catalog function.
    struct CaseAdjustment
    {
        std::vector<size_t> m_catalogs;
        std::vector<size_t> m_upper;
        std::vector<size_t> m_lower;
        // Kept apart from m_lower, though the constructor lowers both, because LowerStoredNames
        // must leave column names as given.
        std::vector<size_t> m_columns;
    };

    // Positions are zero-based indexes into the restrictions, and each braced list follows the
    // field order of CaseAdjustment. A position in no list stays as given, and a function without
    // a case gets four empty lists, so none of its arguments change.
    CaseAdjustment AdjustmentFor(DSI::DSIMetadataTableID in_id)
    {
        switch (in_id)
        {
            case DSI::DSI_MT_TABLES:
                return {{0}, {3}, {1, 2}, {}};
            case DSI::DSI_MT_TABLE_PRIVILEGES:
            case DSI::DSI_MT_PRIMARY_KEYS:
            case DSI::DSI_MT_STATISTICS:
            case DSI::DSI_MT_PROCEDURES:
                return {{0}, {}, {1, 2}, {}};
            case DSI::DSI_MT_COLUMNS:
            case DSI::DSI_MT_COLUMN_PRIVILEGES:
            case DSI::DSI_MT_PROCEDURE_COLUMNS:
                return {{0}, {}, {1, 2}, {3}};
            case DSI::DSI_MT_FOREIGN_KEYS:
                // Two tables are named here, the parent in positions 0 to 2 and the foreign one in
                // 3 to 5, so each list holds both sets.
                return {{0, 3}, {}, {1, 2, 4, 5}, {}};
            case DSI::DSI_MT_SPECIAL_COLUMNS:
                // The names start one place later than in the other functions; position 0 is not
                // touched.
                return {{1}, {}, {2, 3}, {}};
            default:
                return {};
        }
    }

    // Rewrites the listed arguments in place and leaves the rest of the vector alone.
    void MapCase(std::vector<Support::Variant>& io_restrictions, const std::vector<size_t>& in_positions, bool in_upper)
    {
        for (size_t position : in_positions)
        {
            // A caller may pass fewer arguments than the function can take; without this check the
            // index below would run past the end.
            if (position >= io_restrictions.size())
            {
                continue;
            }
            Support::talvo_wstring text = io_restrictions[position].GetWStringValue();
            // NULL means the argument was not given, which differs from an empty string, so the
            // entry is left exactly as it came.
            if (text.IsNull())
            {
                continue;
            }
            if (in_upper)
            {
                text.ToUpper();
            }
            else
            {
                text.ToLower();
            }
            // The case change was made on a local string, so it has to be stored back to take
            // effect.
            io_restrictions[position] = Support::Variant(text);
        }
    }
}

void FenroCaseInsensitiveMetadataResult::LowerStoredNames(DSI::DSIMetadataTableID in_id,
                                                          std::vector<Support::Variant>& io_restrictions)
{
    // For DSI_MT_COLUMNS, ("Main", "Sales", "Orders", "Id") becomes ("Main", "sales", "orders",
    // "Id").
    MapCase(io_restrictions, AdjustmentFor(in_id).m_lower, false);
}

// Works on its own copy of the arguments, so the caller's vector keeps the case it was typed in.
// The inner result is made last, since it must see every adjustment.
FenroCaseInsensitiveMetadataResult::FenroCaseInsensitiveMetadataResult(
    DSI::DSIMetadataTableID in_id,
    const std::vector<Support::Variant>& in_restrictions,
    const Support::talvo_wstring& in_escapeChar,
    const Support::talvo_wstring& in_identifierQuoteChar,
    bool in_isMetadataId,
    bool in_hasServerCatalogs,
    IFenroCaseInsensitiveResultMaker& in_dataEngine,
    Support::ILogger& in_log) :
    m_restrictions(in_restrictions),
    m_log(in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVCaseInsensitiveMetadataResult");
    // For DSI_MT_TABLES, ("Main", "Sales", "Orders", "table") becomes ("MAIN", "sales", "orders",
    // "TABLE"), or starts with "main" when the server has catalogs.
    const CaseAdjustment adjustment = AdjustmentFor(in_id);
    // The server's own catalogs are named in lower case, as its schemas are.
    MapCase(m_restrictions, adjustment.m_catalogs, !in_hasServerCatalogs);
    MapCase(m_restrictions, adjustment.m_upper, true);
    MapCase(m_restrictions, adjustment.m_lower, false);
    MapCase(m_restrictions, adjustment.m_columns, false);
    // Takes m_restrictions, not in_restrictions: the latter still holds the unadjusted text.
    m_result = in_dataEngine.MakeNewCaseInsensitiveMetadataResult(
        in_id, m_restrictions, in_escapeChar, in_identifierQuoteChar, in_isMetadataId);
}

// Members go in reverse order of declaration, so m_result is released before the m_restrictions it
// was built from.
FenroCaseInsensitiveMetadataResult::~FenroCaseInsensitiveMetadataResult()
{
}

// Reports zero rows and leaves the processors untouched; it has to stay in agreement with
// IsBulkFetchSupported.
talvo_uint64 FenroCaseInsensitiveMetadataResult::BulkFetch(talvo_uint64, const std::vector<DSI::IBulkProcessor*>&)
{
    return 0;
}

// The answer is the same for every set of columns, and the set itself is not altered.
bool FenroCaseInsensitiveMetadataResult::IsBulkFetchSupported(std::set<talvo_uint16>&)
{
    return false;
}

void FenroCaseInsensitiveMetadataResult::CloseCursor()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CloseCursor");
    // Closes the inner cursor but keeps the inner result, which lives until this object is
    // destroyed.
    m_result->CloseCursor();
}

void FenroCaseInsensitiveMetadataResult::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    m_result->SetDataNeeded(in_column, in_dataNeeded);
}

bool FenroCaseInsensitiveMetadataResult::GetDataNeeded(talvo_uint16 in_column)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetDataNeeded");
    return m_result->GetDataNeeded(in_column);
}

bool FenroCaseInsensitiveMetadataResult::RetrieveData(
    talvo_uint16 in_column,
    Support::SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "RetrieveData");
    // Offset, size limit and return value pass through unchanged, so a cell read in pieces behaves
    // just as it does on the inner result.
    return m_result->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

void FenroCaseInsensitiveMetadataResult::MarkCell(talvo_uint16 in_column)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "MarkCell");
    m_result->MarkCell(in_column);
}

DSI::DSIResultType FenroCaseInsensitiveMetadataResult::GetResultType()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultType");
    return m_result->GetResultType();
}

bool FenroCaseInsensitiveMetadataResult::HasRowCount()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "HasRowCount");
    return m_result->HasRowCount();
}

talvo_uint64 FenroCaseInsensitiveMetadataResult::GetRowCount()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetRowCount");
    return m_result->GetRowCount();
}

bool FenroCaseInsensitiveMetadataResult::GetRowCount(talvo_uint64& out_count)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetRowCount");
    return m_result->GetRowCount(out_count);
}

DSI::IColumns* FenroCaseInsensitiveMetadataResult::GetSelectColumns()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSelectColumns");
    // Hands out the inner result's own pointer; no column list is kept here.
    return m_result->GetSelectColumns();
}

void FenroCaseInsensitiveMetadataResult::SetCursorType(DSI::DSICursorType in_cursorType)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "SetCursorType");
    m_result->SetCursorType(in_cursorType);
}

void FenroCaseInsensitiveMetadataResult::SetFetchRowsetSize(talvo_uint64 in_rowsetSize)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "SetFetchRowsetSize");
    m_result->SetFetchRowsetSize(in_rowsetSize);
}

bool FenroCaseInsensitiveMetadataResult::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "Move");
    // The row position is held by the inner result alone, so there is nothing to keep in step
    // here.
    return m_result->Move(in_direction, in_offset);
}
}
}
