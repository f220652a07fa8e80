/*
 * Runs a native query and passes row operations on to the result it returns. Open opens the
 * parameter values, executes the query with them and sets the cursor type; from then on a non-null
 * m_result is what counts as open. ResultFor and OpenResult stand between the row operations and
 * that pointer and throw while it is null. Close drops the result, so the next Open executes the
 * query again, whereas column descriptions come from the query and can be read at any time.
 */
#include "SQLEngine/ETree/Relational/ETNativeRelationalExpr.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
ETNativeRelationalExpr::ETNativeRelationalExpr(Support::AutoPtr<INativeQuery> in_query,
                                               Support::AutoPtr<ETValueList> in_parameters)
    : m_parameters(std::move(in_parameters)), m_bookmarkSize(0), m_query(std::move(in_query))
{
    if (m_query.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // Taken before any execution so that the size is known while the node is closed; Execute
    // rejects a result whose size differs from it.
    m_bookmarkSize = m_query->GetNativeResultSet()->GetBookmarkSize();
    for (talvo_uint16 i = 0; i < m_query->GetColumnCount(); ++i)
    {
        // One null slot per column, handed to the native result set by UpdateColMetadata to be
        // filled.
        m_expectedMetadata.push_back(nullptr);
    }
    // Execute pairs types with names by index, so the two lists must be equally long.
    if (m_parameters.IsNull() ||
        (m_query->GetParamMetadata().size() != m_query->GetParamNames().size()))
    {
        SE_THROW_INVALID_ARG();
    }
}

// Builds the named arguments, runs the query, checks that the result fits what the constructor
// relied on, and tells it which columns will be read.
void ETNativeRelationalExpr::Execute()
{
    TALVO_ASSERT_MSG(!m_parameters.IsNull(), "!m_params.IsNull()");
    const talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> paramMeta = m_query->GetParamMetadata();
    const std::vector<Support::talvo_wstring>& paramNames = m_query->GetParamNames();
    TALVO_ASSERT_MSG(paramMeta.size() == paramNames.size(), "paramMeta.size() == paramNames.size()");

    std::vector<DSIExtNamedInputParameterValue> values;
    values.reserve(paramNames.size());
    for (size_t i = 0; i < paramNames.size(); ++i)
    {
        // Name, type and value with the same index belong to one parameter. The type is
        // dereferenced, so the list must hold no null entry.
        values.emplace_back(paramNames[i], *paramMeta[i], m_parameters->GetValue(i));
    }
    m_result = m_query->GetNativeResultSet()->Execute(values);

    // The result is already in m_result while it is checked, so after a failed check the node
    // looks open until the handler in Open resets it. More columns than the query declares are
    // accepted, but not fewer, because the query's column numbers are used on the result.
    if (m_result.IsNull() || (m_result->GetBookmarkSize() != m_bookmarkSize) ||
        (nullptr == m_result->GetSelectColumns()) ||
        (m_result->GetSelectColumns()->GetColumnCount() < m_query->GetColumnCount()))
    {
        SE_THROW_LOGIC_ERROR();
    }
    const talvo_uint16 resultColumns = m_result->GetSelectColumns()->GetColumnCount();
    const std::vector<talvo_uint8>& needed = m_query->GetDataNeededColumns();
    for (size_t i = 0; i < needed.size(); ++i)
    {
        // Entries past the result's last column are passed as not needed. With 3 result columns
        // and flags 1, 0, 1, 1, columns 0 and 2 are needed while 1 and 3 are not.
        m_result->SetDataNeeded(static_cast<talvo_uint16>(i), (i < resultColumns) && (0 != needed[i]));
    }
}

DSI::IColumn* ETNativeRelationalExpr::GetColumn(talvo_uint16 in_column)
{
    return m_query->GetColumn(in_column);
}

talvo_uint16 ETNativeRelationalExpr::GetColumnCount()
{
    return m_query->GetColumnCount();
}

DSI::IColumn* ETNativeRelationalExpr::GetColumn(talvo_uint16 in_column) const
{
    return m_query->GetColumn(in_column);
}

talvo_uint16 ETNativeRelationalExpr::GetColumnCount() const
{
    return m_query->GetColumnCount();
}

void ETNativeRelationalExpr::LogColumns(Support::ILogger* in_log) const
{
    for (talvo_uint16 i = 0; i < m_query->GetColumnCount(); ++i)
    {
        m_query->GetColumn(i)->LogColumn(in_log);
    }
}

bool ETNativeRelationalExpr::UpdateColMetadata()
{
    std::vector<const Support::SqlTypeMetadata*> types;
    types.reserve(m_query->GetColumnCount());
    for (talvo_uint16 i = 0; i < m_query->GetColumnCount(); ++i)
    {
        types.push_back(m_query->GetColumn(i)->GetMetadata());
    }
    // The vector of borrowed type pointers lives only for the length of this call.
    return m_query->GetNativeResultSet()->UpdateColumnMetadata(types.data(), types.size(), m_expectedMetadata);
}

ETNativeRelationalExpr::~ETNativeRelationalExpr() {}

void ETNativeRelationalExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitNativeRelationalExpr(this);
}

size_t ETNativeRelationalExpr::GetChildCount() const
{
    // The value list does not appear as a node of its own: its values are the direct children
    // here.
    return m_parameters->GetChildCount();
}

ETNode* ETNativeRelationalExpr::GetChild(size_t in_index)
{
    return m_parameters->GetChild(in_index);
}

Support::talvo_wstring ETNativeRelationalExpr::GetLogString() const
{
    return Support::talvo_wstring(L"ETNativeRelationalExpr");
}

void ETNativeRelationalExpr::Close()
{
    // Also covers an Open that failed, which has already closed the values and left no result.
    if (m_result.IsNull())
    {
        return;
    }
    m_parameters->Close();
    m_result->CloseCursor();
    m_result.Reset();
}

void ETNativeRelationalExpr::Reset()
{
    // Fetched first, so that a closed node throws before its values are touched.
    DSIExtResultSet& result = OpenResult();
    m_parameters->Reset();
    // Execute is not called here; the result obtained by the last Open is used again.
    result.Reset();
}

void ETNativeRelationalExpr::Open(const Context& in_context)
{
    // Checked before the values are opened, so a second Open leaves a running query undisturbed.
    if (IsOpen())
    {
        SE_THROW_LOGIC_ERROR();
    }
    m_parameters->Open();
    try
    {
        Execute();
        // Inside the try because a failure here must also drop the result that Execute has just
        // stored.
        m_result->SetCursorType(in_context.GetCursorType());
    }
    catch (...)
    {
        // Dropped before the values are closed, so the node counts as closed even if closing them
        // throws.
        m_result.Reset();
        m_parameters->Close();
        throw;
    }
}

bool ETNativeRelationalExpr::GetRowCount(talvo_uint64& out_rowCount)
{
    // The null test comes first and keeps a closed node from reaching the result.
    return IsOpen() && m_result->GetRowCount(out_rowCount);
}

bool ETNativeRelationalExpr::IsOffsetSupported()
{
    return OpenResult().IsOffsetSupported();
}

void ETNativeRelationalExpr::GetBookmark(talvo_uint8* out_bookmark)
{
    OpenResult().GetBookmark(out_bookmark);
}

bool ETNativeRelationalExpr::GotoBookmark(const talvo_uint8* in_bookmark)
{
    return OpenResult().GotoBookmark(in_bookmark);
}

bool ETNativeRelationalExpr::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    return ResultFor("RetrieveData")
        .RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETNativeRelationalExpr::MarkCell(talvo_uint16 in_column)
{
    ResultFor("MarkCell").MarkCell(in_column);
    // Any call that returns without an exception is reported as marked.
    return true;
}

bool ETNativeRelationalExpr::DoMove(const ETMoveRequest& in_request)
{
    return ResultFor("DoMove").Move(in_request.GetDirection(), in_request.GetOffset());
}

talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> ETNativeRelationalExpr::GetExpectedColMetadata() const
{
    if (m_expectedMetadata.empty())
    {
        // An empty vector has no first element to take the address of, so a query without columns
        // gets an empty span.
        return talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>();
    }
    return talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>(&*m_expectedMetadata.begin(),
                                                                       m_expectedMetadata.size());
}

// Used for moves and cell access, where the exception names the operation; Reset, the bookmark
// calls and the offset query go through OpenResult, which raises a different exception.
DSIExtResultSet& ETNativeRelationalExpr::ResultFor(const char* in_operation)
{
    if (m_result.IsNull())
    {
        SE_THROW_INVALID_OPR(in_operation);
    }
    return *m_result;
}

DSIExtResultSet& ETNativeRelationalExpr::OpenResult()
{
    if (m_result.IsNull())
    {
        SE_THROW_LOGIC_ERROR();
    }
    return *m_result;
}

}
}
