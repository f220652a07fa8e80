#pragma once
// A query: its relational tree and the tree's memory budget.

#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETMemoryManager;
    class ETRelationalExpr;

    class ETQuery : public ETStatement
    {
    public:
        /// A null tree or memory manager raises SEInvalidArgumentException.
        ETQuery(Support::AutoPtr<ETRelationalExpr> in_tree, Support::AutoPtr<ETMemoryManager> in_memoryManager);

        /// The memory manager goes first: its scopes call into consumers of the tree.
        ~ETQuery() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_QUERY; }

        /// 0 is the tree; any other index raises SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        ETQuery* GetAsQuery() override { return this; }

        virtual ETMemoryManager* GetMemoryManager() { return m_memoryManager.Get(); }

        /// Still owned by the query.
        ETRelationalExpr* GetRelationalExpr() const;

    private:
        Support::AutoPtr<ETRelationalExpr> m_relationalExpr;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
    };
}
}
