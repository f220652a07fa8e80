/*
 * Supplies the defaults of a table that can only be read forward, one row at a time. Operations
 * that would change data, use bookmarks or manage indexes raise the invalid-operation error,
 * capability queries answer no or 0, and the batch and row hooks do nothing. A derived table
 * overrides the parts it supports, keeping each query in step with its operations.
 */
#include "SQLEngine/DSIExt/DSIExtResultSet.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
DSIExtResultSet::DSIExtResultSet() {}

DSIExtResultSet::~DSIExtResultSet() {}

talvo_uint64 DSIExtResultSet::BulkFetch(talvo_uint64, const std::vector<DSI::IBulkProcessor*>&)
{
    SE_THROW_INVALID_OPR("BulkFetch");
}

DSI::DSIResultType DSIExtResultSet::GetResultType()
{
    return DSI::DSI_RESULT_SET;
}

bool DSIExtResultSet::IsBulkFetchSupported(std::set<talvo_uint16>&)
{
    return false;
}

void DSIExtResultSet::SetFetchRowsetSize(talvo_uint64) {}

void DSIExtResultSet::AppendRow()
{
    SE_THROW_INVALID_OPR("AppendRow");
}

// Callers must test the result for null before using it.
Support::SharedPtr<DSIExtResultSet> DSIExtResultSet::Clone() const
{
    return Support::SharedPtr<DSIExtResultSet>();
}

void DSIExtResultSet::CreateIndex(const Support::talvo_wstring&, const std::vector<DSIExtIndexColumn>&,
                                  const Support::talvo_wstring&, bool)
{
    SE_THROW_INVALID_OPR("CreateIndex");
}

void DSIExtResultSet::DeleteRow()
{
    SE_THROW_INVALID_OPR("DeleteRow");
}

void DSIExtResultSet::DropIndex(const IIndexMetadata*)
{
    SE_THROW_INVALID_OPR("DropIndex");
}

void DSIExtResultSet::GetBookmark(talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GetBookmark");
}

talvo_uint32 DSIExtResultSet::GetBookmarkSize()
{
    return 0;
}

void DSIExtResultSet::SetBookmarkSource(DSIExtBookmarkSource* in_source)
{
    // Detaching is accepted, so a caller may pass null without knowing whether the table takes
    // sources.
    if (nullptr != in_source)
    {
        SE_THROW_INVALID_OPR("SetBookmarkSource");
    }
}

bool DSIExtResultSet::GotoBookmark(const talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GotoBookmark");
}

bool DSIExtResultSet::IsOffsetSupported()
{
    return false;
}

void DSIExtResultSet::OnFinishDMLBatch() {}

// Ends in the virtual plain form, so a table that overrides just that one is still told when a
// batch finishes through this overload. An override of one form hides the other by name in the
// derived class unless a using declaration brings it back.
void DSIExtResultSet::OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& io_result)
{
    io_result.Clear();
    OnFinishDMLBatch();
}

void DSIExtResultSet::OnFinishRowUpdate() {}

void DSIExtResultSet::OnStartDMLBatch(DMLType, talvo_int64) {}

void DSIExtResultSet::OnStartDMLBatch(DMLType in_type, talvo_int64 in_rows, const std::vector<talvo_uint16>& in_columns)
{
    // Checked before the plain form runs, so a refused column list starts no batch. With an empty
    // list the type and row count are passed on unchanged.
    if (!in_columns.empty())
    {
        SE_THROW_INVALID_OPR("OnStartDMLBatch");
    }
    OnStartDMLBatch(in_type, in_rows);
}

void DSIExtResultSet::OnStartRowUpdate() {}

talvo_int32 DSIExtResultSet::ResolveColumn(DSIExtResultSet*, talvo_uint16)
{
    SE_THROW_INVALID_OPR("ResolveColumn");
}

bool DSIExtResultSet::WriteData(talvo_uint16, Support::SqlData*, talvo_int64, bool)
{
    SE_THROW_INVALID_OPR("WriteData");
}
// A free function, so it needs no result set to check the type. It returns silently for a
// forward-only cursor; otherwise the message carries the type as its number, not its name.
void DSIExtCheckForwardOnlyCursor(DSI::DSICursorType in_cursorType)
{
    if (DSI::DSI_FORWARD_ONLY != in_cursorType)
    {
        TALVO_THROW(DSI::DSIException(Support::LocalizableDiagnostic(
            Support::DSI_ERROR, L"CursorTypeNotSupported",
            Support::LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_cursorType)).GetParameters())));
    }
}
}
}
