/*
 * Evaluates an IN list as a chain of comparisons that share one cached copy of the tested value.
 * Evaluate() empties the cache and runs the chain, whose comparisons then work from a single fresh
 * read. The cache is opened, closed and reset here, apart from the chain, whose reads do not open
 * it.
 */
#include "SQLEngine/ETree/Boolean/ETInChainPredicate.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETInChainPredicate::ETInChainPredicate(Support::SharedPtr<ETCachedValueExpr> in_cache,
                                       Support::AutoPtr<ETBooleanExpr> in_chain)
    : m_cache(std::move(in_cache)), m_chain(std::move(in_chain))
{
    // The other methods use both members without a check, so a null is refused here.
    if (m_cache.IsNull() || m_chain.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void ETInChainPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->DefaultVisit(this);
}

Support::talvo_wstring ETInChainPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"ETInChainPredicate");
}

ETNode* ETInChainPredicate::GetChild(size_t in_index)
{
    switch (in_index)
    {
    case 0:
        return m_chain.Get();
    case 1:
        return m_cache.Get();
    default:
        SE_THROW_INVALID_ARG();
    }
}

void ETInChainPredicate::Open()
{
    m_cache->Open();
    try
    {
        m_chain->Open();
    }
    catch (...)
    {
        // Undoes the first open, so a failed Open() does not leave the cache open.
        m_cache->Close();
        throw;
    }
}

bool ETInChainPredicate::IsOpen()
{
    return m_cache->IsOpen() && m_chain->IsOpen();
}

void ETInChainPredicate::Close()
{
    // Reverse of Open(): the chain that reads the cache goes first.
    m_chain->Close();
    m_cache->Close();
}

void ETInChainPredicate::Reset()
{
    m_cache->Reset();
    m_chain->Reset();
}

ETBoolean ETInChainPredicate::Evaluate()
{
    // A new row, or the same row again after its inputs moved: read the value anew.
    m_cache->ClearCache();
    return m_chain->Evaluate();
}
}
}
