#include "SQLEngine/ETree/Relational/ETAggregation.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "SQLEngine/ETree/Tables/ETHashAggWrapper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The value list, checked before it is taken over.
    Support::AutoPtr<ETValueList> CheckedList(Support::AutoPtr<ETValueList> in_list)
    {
        TALVO_ASSERT_MSG(!in_list.IsNull(), "in_aggrProjList");
        return in_list;
    }

    // Opens the value list over an open child; a failure closes the child again.
    void OpenListOverChild(ETValueList& io_list, ETRelationalExpr& io_child)
    {
        try
        {
            io_list.Open();
        }
        catch (...)
        {
            io_child.Close();
            throw;
        }
    }
}

ETAggregation::ETAggregation(Support::AutoPtr<ETRelationalExpr> in_child, Support::AutoPtr<ETValueList> in_aggrProjList,
                             DSI::IColumns& in_aggregationList, const std::atomic<bool>& in_isCanceled, bool in_grouped)
    : ETBinaryLeftRelationalExpr(std::move(in_child), CheckedList(std::move(in_aggrProjList))),
      m_aggregationList(in_aggregationList),
      m_isCanceled(in_isCanceled),
      m_rowListener(m_rightOperand.Get()),
      m_grouped(in_grouped),
      m_isDone(false)
{
}

void ETAggregation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT_MSG(in_visitor, "in_visitor");
    in_visitor->VisitAggregation(this);
}

Support::talvo_wstring ETAggregation::GetLogString() const
{
    return Support::talvo_wstring(L"ETAggregation");
}

void ETAggregation::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

void ETAggregation::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
    m_isDone = false;
}

void ETAggregation::OpenChild()
{
    m_leftOperand->Open(Context());
}

void ETAggregation::Open(const Context& in_context)
{
    if (DSI::DSI_FORWARD_ONLY != in_context.GetCursorType())
    {
        SE_THROW_INVALID_ARG();
    }
    m_isDone = false;
    OpenChild();
    OpenListOverChild(*m_rightOperand, *m_leftOperand);
}

DSI::IColumn* ETAggregation::GetColumn(talvo_uint16 in_column)
{
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_aggregationList.GetColumn(in_column);
}

talvo_uint16 ETAggregation::GetColumnCount()
{
    return Support::talvo_number_cast<talvo_uint16>(static_cast<unsigned long>(m_rightOperand->GetChildCount()));
}

bool ETAggregation::DoMove(const ETMoveRequest& in_request)
{
    if (DSI::DSI_DIR_NEXT != in_request.GetDirection())
    {
        SE_THROW_INVALID_ARG();
    }
    CheckAndThrowIfCanceled(m_isCanceled.load());
    // The states start empty for each output row.
    m_rightOperand->Reset();
    if (m_grouped)
    {
        // The child tells the row listener of each row of the group it passes over.
        return m_leftOperand->Move(in_request);
    }
    if (m_isDone)
    {
        return false;
    }
    for (;;)
    {
        CheckAndThrowIfCanceled(m_isCanceled.load());
        if (!m_leftOperand->Move(in_request))
        {
            break;
        }
        m_rightOperand->UpdateItems();
    }
    // An empty input still yields the row of the functions' initial states.
    m_isDone = true;
    return true;
}

namespace
{
    std::vector<ETHashAggrFnWrapper*> HashFunctions(ETValueList& in_list, talvo_uint64 in_groupingColumnCount)
    {
        std::vector<ETHashAggrFnWrapper*> functions;
        for (size_t i = static_cast<size_t>(in_groupingColumnCount); i < in_list.GetChildCount(); ++i)
        {
            functions.push_back(in_list.GetValue(i)->GetAsHashAggrFnWrapper());
        }
        return functions;
    }

    bool AnyVariableLengthState(const std::vector<ETHashAggrFnWrapper*>& in_functions)
    {
        for (const ETHashAggrFnWrapper* function : in_functions)
        {
            if (function->GetFunction().HasVariableLengthState())
            {
                return true;
            }
        }
        return false;
    }
}

ETHashAggregation::ETHashAggregation(Support::AutoPtr<ETRelationalExpr> in_child,
                                     Support::AutoPtr<ETValueList> in_aggrProjList, DSI::IColumns& in_aggregationList,
                                     Support::AutoPtr<DSI::IColumns> in_inputColumns,
                                     const std::atomic<bool>& in_isCanceled, DSIExtDataEngineContext& in_context,
                                     unsigned long in_groupingColumnCount, DSI::MemoryManager& in_memoryManager)
    : ETAggregation(std::move(in_child), std::move(in_aggrProjList), in_aggregationList, in_isCanceled, true),
      m_groupingColumnCount(in_groupingColumnCount),
      m_aggregateColumnCount(m_rightOperand->GetChildCount() - in_groupingColumnCount),
      m_inputColumns(std::move(in_inputColumns)),
      m_context(in_context),
      m_aggregateFunctions(HashFunctions(*m_rightOperand, m_groupingColumnCount)),
      m_hasVariableLengthState(AnyVariableLengthState(m_aggregateFunctions))
{
    TALVO_ASSERT_MSG(!m_inputColumns.IsNull(), "in_inputColumns");
    TALVO_ASSERT(m_groupingColumnCount <= m_rightOperand->GetChildCount());
    const talvo_uint16 keys = static_cast<talvo_uint16>(m_groupingColumnCount);
    const talvo_uint16 aggregates = static_cast<talvo_uint16>(m_aggregateColumnCount);
    if (m_hasVariableLengthState)
    {
        m_store = Support::AutoPtr<ETHashAggWrapper>(new ETHashAggWrapperVarLengthState(
            keys, aggregates, *m_inputColumns, m_context, *m_leftOperand, m_aggregateFunctions,
            in_memoryManager));
    }
    else
    {
        m_store = Support::AutoPtr<ETHashAggWrapper>(new ETHashAggWrapperFixedLengthState(
            keys, aggregates, *m_inputColumns, m_context, *m_leftOperand, m_aggregateFunctions,
            in_memoryManager));
    }
}

ETHashAggregation::~ETHashAggregation()
{
    // The store reads the child, the columns and the functions: it goes first.
    m_store.Clear();
}

void ETHashAggregation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->VisitAggregation(this);
}

Support::talvo_wstring ETHashAggregation::GetLogString() const
{
    return Support::talvo_wstring(L"ETHashAggregation");
}

void ETHashAggregation::Close()
{
    m_rightOperand->Close();
    m_leftOperand->Close();
    m_store->Reset();
}

void ETHashAggregation::Reset()
{
    m_leftOperand->Reset();
    m_store->Reset();
}

void ETHashAggregation::Open(const Context&)
{
    OpenChild();
    OpenListOverChild(*m_rightOperand, *m_leftOperand);
}

bool ETHashAggregation::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    return m_store->RetrieveData(in_column, io_request);
}

bool ETHashAggregation::DoMove(const ETMoveRequest& in_request)
{
    CheckAndThrowIfCanceled(m_isCanceled.load());
    TALVO_ASSERT_MSG(DSI::DSI_DIR_NEXT == in_request.GetDirection(), "in_moveRequest.GetDirection() == DSI_DIR_NEXT");
    return m_store->MoveToNextRow();
}
}
}
