#pragma once
// Evaluates its operand once per row and serves repeated and piecewise reads of that row from
// the piece it keeps. Its owner clears the cache when the row changes.

#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <optional>

namespace Talvo
{
namespace SQLEngine
{
    class ETCachedValueExpr : public ETUnaryExprT<ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>
    {
    public:
        /// A null operand raises SEInvalidArgumentException.
        explicit ETCachedValueExpr(Support::SharedPtr<ETValueExpr> in_operand);

        /// Visitors see the operand, never the wrapper.
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CACHED_VALUE_EXPR; }

        Support::talvo_wstring GetLogString() const override;

        void Open() override { m_operand->Open(); }

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Close() override { m_operand->Close(); }

        /// Drops the cache and resets the operand.
        void Reset() override;

        /// Drops the cache only.
        void ClearCache() { m_isCached = false; }

        /// From the cache when the requested window lies in the cached piece (or the piece is
        /// the rest of the value); otherwise the operand is read again from the request's offset.
        bool RetrieveData(Support::DataRequest& io_request) override;

        ETParameter* GetAsParameter() override { return m_operand->GetAsParameter(); }

        const ETParameter* GetAsParameter() const override { return m_operand->GetAsParameter(); }

        ETColumnRef* GetAsColumnRef() override { return m_operand->GetAsColumnRef(); }

        const ETColumnRef* GetAsColumnRef() const override { return m_operand->GetAsColumnRef(); }

    private:
        bool IsServedFromCache(const Support::DataRequest& in_request) const;

        std::optional<Support::DataRequest> m_data;  // made for the type of each refill
        bool m_isCached;
        bool m_hasMoreData;
        talvo_int64 m_lastRetrievedOffset;
    };

    /// How one of several readers reads a cache that its owner opens, resets and closes once: a
    /// reader opening it again would open an operand that allows one Open only, such as a scalar
    /// subquery. A leaf, so a walk of the tree meets the operand once, under the owner.
    class ETCachedValueRead : public ETLeafValueExpr
    {
    public:
        explicit ETCachedValueRead(ETCachedValueExpr& in_cache) : m_cache(in_cache) {}

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { m_cache.AcceptVisitor(in_visitor); }

        ETNodeType GetNodeType() const override { return ET_NT_CACHED_VALUE_EXPR; }

        Support::talvo_wstring GetLogString() const override { return m_cache.GetLogString(); }

        bool RetrieveData(Support::DataRequest& io_request) override { return m_cache.RetrieveData(io_request); }

    private:
        ETCachedValueExpr& m_cache;
    };
}
}
