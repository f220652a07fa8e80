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
ETNativeRelationalExpr::~ETNativeRelationalExpr() {}

void ETNativeRelationalExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitNativeRelationalExpr(this);
}

size_t ETNativeRelationalExpr::GetChildCount() const
{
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
    DSIExtResultSet& result = OpenResult();
    m_parameters->Reset();
    result.Reset();
}

void ETNativeRelationalExpr::Open(const Context& in_context)
{
    if (IsOpen())
    {
        SE_THROW_LOGIC_ERROR();
    }
    m_parameters->Open();
    try
    {
        Execute();
        m_result->SetCursorType(in_context.GetCursorType());
    }
    catch (...)
    {
        m_result.Reset();
        m_parameters->Close();
        throw;
    }
}

bool ETNativeRelationalExpr::GetRowCount(talvo_uint64& out_rowCount)
{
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
        return talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>();
    }
    return talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>(&*m_expectedMetadata.begin(),
                                                                       m_expectedMetadata.size());
}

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
