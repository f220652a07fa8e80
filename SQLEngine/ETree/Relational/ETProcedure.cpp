#include "SQLEngine/ETree/Relational/ETProcedure.h"

#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    bool IsDefaultArgument(ETValueExpr& in_argument)
    {
        if (ET_NT_DEFAULT == in_argument.GetNodeType())
        {
            return true;
        }
        return (ET_NT_PARAMETER == in_argument.GetNodeType()) && in_argument.GetAsParameter()->IsDefaultValue();
    }
}

ETProcedure::ETProcedure(DSIExtProcedure* in_procedure,
                         talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> in_expectedArgMetadata,
                         Support::AutoPtr<ETValueList> in_arguments, bool in_hasReturnValue)
    : m_procedure(in_procedure),
      m_expectedArgMetadata(in_expectedArgMetadata),
      m_arguments(std::move(in_arguments)),
      m_currentResult(nullptr),
      m_isOpen(false),
      m_hasReturnValue(in_hasReturnValue)
{
    if ((nullptr == m_procedure) || m_arguments.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETProcedure::~ETProcedure() {}

void ETProcedure::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitProcedure(this);
}

Support::talvo_wstring ETProcedure::GetLogString() const
{
    Support::talvo_wstring catalog;
    Support::talvo_wstring schema;
    Support::talvo_wstring name;
    m_procedure->GetCatalogName(catalog);
    m_procedure->GetSchemaName(schema);
    m_procedure->GetProcedureName(name);
    return ETQualifiedLogString(L"ETProcedure: ", catalog, schema, name);
}

void ETProcedure::Open(const Context&)
{
    if (m_isOpen)
    {
        return;
    }
    m_arguments->Open();
    try
    {
        Execute();
    }
    catch (...)
    {
        m_arguments->Close();
        throw;
    }
    m_isOpen = true;
}

void ETProcedure::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    m_arguments->Close();
    m_procedure->Close();
    m_isOpen = false;
}

void ETProcedure::Reset()
{
    m_arguments->Reset();
    Execute();
}

void ETProcedure::Execute()
{
    const size_t count = m_expectedArgMetadata.size();
    std::vector<DSIExtParameterValue> values;
    values.reserve(count);

    // Each formal parameter takes its own argument, converted to its own type: a return value
    // without a placeholder has none, and a placeholder the procedure does not return into is
    // skipped with its output NULL.
    size_t firstFormal = 0;
    size_t argumentShift = 0;
    const bool procedureReturns = m_procedure->HasReturnValue();
    if (procedureReturns && !m_hasReturnValue)
    {
        TALVO_ASSERT(0 < count);
        values.emplace_back(*m_expectedArgMetadata[0], nullptr, true);
        firstFormal = 1;
    }
    else if (!procedureReturns && m_hasReturnValue)
    {
        ETParameter* placeholder = m_arguments->GetValue(0)->GetAsParameter();
        Support::SqlData* output = placeholder->GetOutputData();
        if (nullptr != output)
        {
            output->SetNull(true);
        }
        argumentShift = 1;
    }

    for (size_t i = firstFormal; i < count; ++i)
    {
        // Without a placeholder the arguments start one formal parameter late.
        ETValueExpr* argument = m_arguments->GetValue(i + argumentShift - firstFormal);
        values.emplace_back(*m_expectedArgMetadata[i], argument, IsDefaultArgument(*argument));
    }

    m_procedure->Execute(&values);
    DSI::IResults* results = m_procedure->GetResults();
    TALVO_ASSERT(results);
    m_currentResult = results->GetCurrentResult();
}

DSI::IResult* ETProcedure::GetCurrentResult() const
{
    if (nullptr == m_currentResult)
    {
        SE_THROW_LOGIC_ERROR();
    }
    return m_currentResult;
}

DSI::IResult& ETProcedure::ResultFor(const char* in_operation)
{
    if (nullptr == m_currentResult)
    {
        SE_THROW_INVALID_OPR(in_operation);
    }
    return *m_currentResult;
}

DSI::IColumn* ETProcedure::GetColumn(talvo_uint16 in_column)
{
    if (GetColumnCount() <= in_column)
    {
        SE_THROW_INVALID_ARG();
    }
    return GetColumns()->GetColumn(in_column);
}

DSI::IColumns* ETProcedure::GetColumns()
{
    return GetCurrentResult()->GetSelectColumns();
}

talvo_uint16 ETProcedure::GetColumnCount()
{
    DSI::IColumns* columns = GetColumns();
    return (nullptr == columns) ? 0 : columns->GetColumnCount();
}

bool ETProcedure::GetDataNeeded(talvo_uint16 in_column)
{
    return GetCurrentResult()->GetDataNeeded(in_column);
}

bool ETProcedure::GetRowCount(talvo_uint64& out_rowCount)
{
    return GetCurrentResult()->GetRowCount(out_rowCount);
}

bool ETProcedure::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    return ResultFor("RetrieveData")
        .RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETProcedure::MarkCell(talvo_uint16 in_column)
{
    ResultFor("MarkCell").MarkCell(in_column);
    return true;
}

void ETProcedure::GetBookmark(talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GetBookmark");
}

bool ETProcedure::DoMove(const ETMoveRequest& in_request)
{
    return ResultFor("DoMove").Move(in_request.GetDirection(), in_request.GetOffset());
}
}
}
