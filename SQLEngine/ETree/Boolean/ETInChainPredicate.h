#pragma once
// value IN (v1, v2, ...) without the data store's equality: an OR chain of typed equalities whose
// left operands all read one cache of the value. The value is read once per evaluation, so a
// tested value that holds a subquery is built once and runs once a row, whatever the list's length.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETCachedValueExpr;

    class ETInChainPredicate : public ETBooleanExpr
    {
    public:
        /// in_chain's comparisons read in_cache through ETCachedValueRead. A null argument raises
        /// SEInvalidArgumentException.
        ETInChainPredicate(Support::SharedPtr<ETCachedValueExpr> in_cache, Support::AutoPtr<ETBooleanExpr> in_chain);

        /// Visitors see the node through DefaultVisit; its children are the chain and the cache.
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_IN_VL_PREDICATE; }

        Support::talvo_wstring GetLogString() const override;

        size_t GetChildCount() const override { return 2; }

        /// 0 the chain, 1 the cached value; any other raises SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        /// The cache, then the chain; the chain's reads of the cache open nothing.
        void Open() override;

        bool IsOpen() override;

        void Close() override;

        void Reset() override;

        /// The chain's value over a fresh read of the tested value.
        ETBoolean Evaluate() override;

    protected:
        ETCachedValueExpr& GetCache() { return *m_cache; }

        ETBooleanExpr& GetChain() { return *m_chain; }

    private:
        Support::SharedPtr<ETCachedValueExpr> m_cache;
        // After the cache, so destroyed before it: the chain's reads refer to the cache.
        Support::AutoPtr<ETBooleanExpr> m_chain;
    };
}
}
