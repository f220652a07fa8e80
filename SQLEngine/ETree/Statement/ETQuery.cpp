/*
 * Owns a relational tree together with its memory manager and exposes the tree as the query's only
 * child. The constructor refuses to build without both, and the destructor fixes the order in
 * which they go.
 */
#include "SQLEngine/ETree/Statement/ETQuery.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
ETQuery::ETQuery(Support::AutoPtr<ETRelationalExpr> in_tree, Support::AutoPtr<ETMemoryManager> in_memoryManager)
    : m_relationalExpr(std::move(in_tree)), m_memoryManager(std::move(in_memoryManager))
{
    // The parameters are empty after the moves, so the members are tested; on a throw, the members
    // already built release what they hold.
    if (m_relationalExpr.IsNull() || m_memoryManager.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETQuery::~ETQuery()
{
    // Gives up the manager while m_relationalExpr is still alive; the tree goes afterwards, when
    // the members are destroyed.
    m_memoryManager.Attach(nullptr);
}

void ETQuery::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitQuery(this);
}

ETNode* ETQuery::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    return m_relationalExpr.Get();
}

Support::talvo_wstring ETQuery::GetLogString() const
{
    return Support::talvo_wstring(L"ETQuery");
}

ETRelationalExpr* ETQuery::GetRelationalExpr() const
{
    TALVO_ASSERT(!m_relationalExpr.IsNull());
    return m_relationalExpr.Get();
}
}
}
