/*
 * Evaluates one aggregate as a value node by passing its calls to the manager and updater that the
 * function creates at construction. Opening and closing go to the updater's operand, Update to the
 * updater, reading and resetting to the manager. State calls all work on the same buffer and the
 * same allocator, so a handle kept in the state stays valid between them.
 */
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETHashAggrFnWrapper::ETHashAggrFnWrapper(Support::AutoPtr<ETHashAggregateFn> in_function,
                                         Support::SharedPtr<ETValueExpr> in_operand) :
    m_function(std::move(in_function))
{
    TALVO_ASSERT(!m_function.IsNull());
    m_stateManager = m_function->CreateStateManager();
    // The operand is moved into the updater here, so every later use goes through
    // m_stateUpdater->GetOperand().
    m_stateUpdater = m_function->CreateStateUpdater(std::move(in_operand));
    m_stateSize = m_function->GetStateSize();
    // operator new[] aligns to 16 bytes, more than any state asks for.
    m_state.reset(new talvo_uint8[m_stateSize]());
    TALVO_ASSERT(!m_stateUpdater.IsNull());
    TALVO_ASSERT(!m_stateManager.IsNull());
    // The buffer is constructed once; afterwards ResetState brings it back to the empty group.
    // GetInitialState hands out these same bytes, so they describe an empty group only while no
    // Update has followed the last reset.
    m_stateManager->ConstructState(m_state.get());
}

// The state is not destroyed: the only state that allocates does so in m_allocator, which goes
// with the wrapper.
ETHashAggrFnWrapper::~ETHashAggrFnWrapper()
{
    // Updater and manager go before m_function, which owns the metadata copy that their base
    // classes refer to by plain pointer.
    m_state.reset();
    m_stateUpdater.Attach(nullptr);
    m_stateManager.Attach(nullptr);
}

void ETHashAggrFnWrapper::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitHashAggrFnWrapper(this);
}

size_t ETHashAggrFnWrapper::GetChildCount() const
{
    return (SE_FUNCT_COUNT_STAR == m_function->GetAggregationType()) ? 0 : 1;
}

ETNode* ETHashAggrFnWrapper::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    return m_stateUpdater->GetOperand();
}

void ETHashAggrFnWrapper::Close()
{
    m_stateUpdater->GetOperand()->Close();
    // Without this, a node opened again would go on from the previous group's value.
    m_stateManager->ResetState(m_allocator, m_state.get());
}

bool ETHashAggrFnWrapper::IsOpen()
{
    return m_stateUpdater->GetOperand()->IsOpen();
}

void ETHashAggrFnWrapper::Reset()
{
    // Unlike Close, the operand stays open, so the next group can be folded in at once.
    m_stateManager->ResetState(m_allocator, m_state.get());
}

void ETHashAggrFnWrapper::Open()
{
    m_stateUpdater->GetOperand()->Open();
}

bool ETHashAggrFnWrapper::RetrieveData(Support::DataRequest& io_request)
{
    return m_stateManager->RetrieveDataFromState(m_allocator, io_request, m_state.get());
}

void ETHashAggrFnWrapper::Update()
{
    m_stateUpdater->UpdateState(m_allocator, m_state.get());
}
}
}
