#pragma once
// A scalar subquery used as a value: the first column of the subquery's one row, or NULL when it
// has none; a second row is the cardinality error. A subquery that depends on no outer row is
// run at most once per Open, when its value is first read, so a statement that never reads it
// (no outer row, a CASE branch not taken) never fails on it; a correlated one is run again for
// every retrieval, so it sees the current outer row.

#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class MemScopeManager;

    class ETValueSubQuery
        : public ETUnaryExprT<ETValueExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>>
    {
    public:
        /// A null subquery raises SEInvalidArgumentException. A correlated subquery needs the
        /// memory scope of its body (not owned), and its body is made openable after Close.
        ETValueSubQuery(Support::AutoPtr<ETRelationalExpr> in_subquery, const Support::SqlTypeMetadata& in_type,
                        bool in_isCorrelated, MemScopeManager* in_scopeManager);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_VALUE_SUBQUERY; }

        Support::talvo_wstring GetLogString() const override;

        /// Hands a correlated subquery its memory; an uncorrelated one is to run again.
        void Open() override;

        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// Nothing to do: an uncorrelated value stays fixed until Close and Open.
        void Reset() override;

        /// The value kept since the first read after Open (the cardinality error of an
        /// uncorrelated subquery comes from there), or for a correlated subquery the value for
        /// the current outer row; from the request's offset.
        bool RetrieveData(Support::DataRequest& io_request) override;

        bool IsCorrelated() const { return m_isCorrelated; }

    private:
        void FetchValueFromUncorrelatedSubquery();

        bool FetchValueFromCorrelatedSubquery(Support::DataRequest& io_request);

        /// Opens the subquery, reads its one row into io_target (NULL without a row) and closes
        /// it again, also when a step fails. True while more of the value remains.
        bool Fetch(Support::DataRequest& io_target);

        Support::DataRequest m_result;
        MemScopeManager* m_scopeManager;
        const bool m_isCorrelated;
        bool m_isOpen;
        bool m_hasResult;  // m_result holds this opening's value
    };
}
}
