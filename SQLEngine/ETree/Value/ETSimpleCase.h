#pragma once
// CASE operand WHEN value THEN result ... ELSE result END: the operand is read once per row and
// compared with each WHEN value in turn through equality predicates of its own.

#include "SQLEngine/ETree/Value/ETWhenClauseT.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIColumnMetadata;
    class IConnection;
}
namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}
namespace SQLEngine
{
    class ETBooleanExpr;
    class ETCachedValueExpr;
    class ETValueList;
    class IFunctorFactory;

    /// One WHEN value THEN result.
    class ETSimpleWhenClause : public ETWhenClauseT<Support::SharedPtr<ETValueExpr>>
    {
    public:
        /// A null operand or result raises SEInvalidArgumentException.
        ETSimpleWhenClause(Support::SharedPtr<ETValueExpr> in_whenOperand, Support::SharedPtr<ETValueExpr> in_result);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_SIMPLE_WHEN_CLAUSE; }
        Support::talvo_wstring GetLogString() const override;

        Support::SharedPtr<ETValueExpr> GetWhenOperand() const { return m_first; }
    };

    /// What a simple CASE needs to build its comparisons: the connection and listener of the
    /// conversions, the functors of the comparisons and the empty-string-is-NULL setting.
    struct ETSimpleCaseContext
    {
        DSI::IConnection& m_connection;
        Support::IWarningListener& m_warningListener;
        IFunctorFactory& m_functorFactory;
        bool m_isEmptyStringNull;
    };

    class ETSimpleCase : public ETValueExpr
    {
    public:
        /// in_comparisonMeta and in_comparisonColumnMeta give, per WHEN clause, the type and the
        /// column of its comparison; every WHEN value is compared by =, so WHEN NULL never matches.
        /// The operand is converted to a clause's comparison type when its own type differs.
        /// More than 65535 clauses raise "NumberCastError"; a list item that is not an
        /// ETSimpleWhenClause, or vectors of another length, SEInvalidArgumentException.
        ETSimpleCase(Support::SharedPtr<ETValueExpr> in_caseOperand, Support::AutoPtr<ETValueList> in_whenClauses,
                     Support::SharedPtr<ETValueExpr> in_elseResult, const ETSimpleCaseContext& in_context,
                     const Support::SqlTypeMetadata& in_caseOperandMeta,
                     const std::vector<Support::SqlTypeMetadata*>& in_comparisonMeta,
                     const std::vector<DSI::DSIColumnMetadata*>& in_comparisonColumnMeta);

        ~ETSimpleCase() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_CASE; }
        Support::talvo_wstring GetLogString() const override;
        size_t GetChildCount() const override { return 2; }
        /// 0 the clause list, 1 the ELSE result.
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

        /// Calls in_call on the chosen result; the operand is read anew for the next row.
        template <typename CallT>
        bool WithChosen(CallT in_call);

        Support::SharedPtr<ETValueExpr> m_cachedOperand;
        ETCachedValueExpr* m_cache;
        std::vector<Support::AutoPtr<ETBooleanExpr>> m_conditions;
        Support::SharedPtr<ETValueExpr> m_elseResult;
        Support::AutoPtr<ETValueList> m_whenClauses;
        std::vector<ETSimpleWhenClause*> m_clauses;
    };
}
}
