#pragma once
// CASE WHEN condition THEN result ... ELSE result END: the first clause whose condition is true
// answers, else the ELSE result.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Value/ETWhenClauseT.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETValueList;

    /// One WHEN condition THEN result.
    class ETSearchedWhenClause : public ETWhenClauseT<Support::AutoPtr<ETBooleanExpr>>
    {
    public:
        /// A null condition or result raises SEInvalidArgumentException.
        ETSearchedWhenClause(Support::AutoPtr<ETBooleanExpr> in_condition, Support::SharedPtr<ETValueExpr> in_result);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_CASE; }
        Support::talvo_wstring GetLogString() const override;

        /// True only when the condition is true; false and unknown both give false.
        bool EvaluateCondition();
    };

    class ETSearchedCase : public ETValueExpr
    {
    public:
        /// The list's items must be ETSearchedWhenClause nodes (else SEInvalidArgumentException);
        /// a null ELSE result becomes NULL.
        ETSearchedCase(Support::AutoPtr<ETValueList> in_whenClauses, Support::SharedPtr<ETValueExpr> in_elseResult);

        ~ETSearchedCase() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_CASE; }
        Support::talvo_wstring GetLogString() const override;
        size_t GetChildCount() const override { return 2; }
        /// 0 the clause list, 1 the ELSE result; another index raises SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        void Open() override;
        void Close() override;
        bool IsOpen() override;
        void Reset() override;
        bool RetrieveData(Support::DataRequest& io_request) override;
        bool MarkCell() override;

    private:
        /// The result of the first clause whose condition is true, else the ELSE result.
        ETValueExpr& Choose();

        Support::SharedPtr<ETValueExpr> m_elseResult;
        Support::AutoPtr<ETValueList> m_whenClauses;
        std::vector<ETSearchedWhenClause*> m_clauses;
    };
}
}
