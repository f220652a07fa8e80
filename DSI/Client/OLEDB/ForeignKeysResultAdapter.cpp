/*
 * Wraps a foreign key catalog result so that the update and delete rule codes come out as text and
 * every other column is forwarded. TakeResult must run first: it adopts the result, builds the
 * replaced column list and makes one buffer for each rule column. RetrieveData then uses the
 * presence of such a buffer to decide between converting and forwarding.
 */
#include "DSI/Client/OLEDB/ForeignKeysResultAdapter.h"

#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uint16 updateRuleColumnNum = 13;
    constexpr talvo_uint16 deleteRuleColumnNum = 14;

    // Long enough for "SET DEFAULT", the longest rule text.
    constexpr talvo_uint64 ruleTextLength = 11;

    const SchemaColumnReplacement g_replacements[] = {
        {12, L"ORDINAL", 4 /* SQL_INTEGER */, true, DSI_NO_NULLS, 0, true},
        {updateRuleColumnNum, L"UPDATE_RULE", -9 /* SQL_WVARCHAR */, false, DSI_NULLABLE, ruleTextLength, false},
        {deleteRuleColumnNum, L"DELETE_RULE", -9 /* SQL_WVARCHAR */, false, DSI_NULLABLE, ruleTextLength, false},
    };

    // The OLE DB text of an ODBC rule code; null for SQL_RESTRICT (1) and unknown codes, which
    // OLE DB has no text for.
    const char* RuleText(talvo_int64 in_code)
    {
        switch (in_code)
        {
            case 0: return "CASCADE";
            case 2: return "SET NULL";
            case 3: return "NO ACTION";
            case 4: return "SET DEFAULT";
            default: return nullptr;
        }
    }
}

ForeignKeysResultAdapter::ForeignKeysResultAdapter()
{
}

ForeignKeysResultAdapter::~ForeignKeysResultAdapter()
{
}

void ForeignKeysResultAdapter::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    m_adaptedResult->SetDataNeeded(in_column, in_dataNeeded);
}

bool ForeignKeysResultAdapter::RetrieveData(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    // A rule column without an entry in the map would be forwarded with its raw code, although the
    // column list declares it as text.
    SqlData* buffer = m_columnDataMap.Get(in_column);
    if (nullptr == buffer)
    {
        return RetrieveForwarded(in_column, io_data, in_offset, in_maxSize);
    }
    if (!RetrieveWhole(in_column, *buffer))
    {
        io_data->SetNull(true);
        return false;
    }
    io_data->SetNull(false);
    // Code 2 gives "SET NULL", while code 1 has no text and takes the NULL branch below. The text
    // is built again on each call, so in_offset alone selects the piece.
    const char* text = RuleText(static_cast<talvo_int16>(ReadInteger(*buffer)));
    if (nullptr == text)
    {
        io_data->SetNull(true);
        return false;
    }
    return DSITypeUtilities::OutputWVarCharStringData(talvo_wstring(text), io_data, in_offset, in_maxSize);
}

IColumns* ForeignKeysResultAdapter::GetSelectColumns()
{
    return m_selectColumns.Get();
}

void ForeignKeysResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    // The old column list goes before its result is replaced, because ColumnsMetadataAdapter does
    // not own the list it wraps.
    m_selectColumns.Clear();
    m_columnDataMap.clear();
    AdoptResult(std::move(in_result));
    m_selectColumns = BuildSelectColumns(g_replacements, sizeof(g_replacements) / sizeof(g_replacements[0]));
    for (talvo_uint16 column : {updateRuleColumnNum, deleteRuleColumnNum})
    {
        MapUtilities::InsertOrUpdate(m_columnDataMap, column, CreateWrappedValueBuffer(column));
    }
}
}
}
