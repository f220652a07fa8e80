#pragma once
// An expression a data engine evaluates itself, over the PASSING values the tree computes: it is
// evaluated once per Open, and every read between Open and Close reads that result.

#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtNativeValueExpression;
    class DSIExtNativeValueResult;

    class ETNativeValueExpr : public ETValueExpr
    {
    public:
        /// in_passingMetadata holds in_passingCount types (not owned; they outlive the node), one
        /// per name. A null expression or value list, or a name count other than the type count,
        /// raises SEInvalidArgumentException.
        ETNativeValueExpr(Support::SharedPtr<DSIExtNativeValueExpression> in_expr,
                          const Support::SqlTypeMetadata* const* in_passingMetadata, size_t in_passingCount,
                          std::vector<Support::talvo_wstring> in_passingNames,
                          Support::AutoPtr<ETValueList> in_passingValues);

        ~ETNativeValueExpr() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_NATIVE_VALUE_EXPR; }

        /// The PASSING values, in order.
        size_t GetChildCount() const override;

        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        /// Opens the PASSING values and evaluates the expression over them; opening an open node
        /// raises SELogicErrorException. On a failure the values are closed again.
        void Open() override;

        bool IsOpen() override { return m_isOpen; }

        /// Closes the PASSING values; the last result stays until the next Open.
        void Close() override;

        void Reset() override;

        bool RetrieveData(Support::DataRequest& io_request) override;

        ETNativeValueExpr* GetAsNativeValueExpr() override { return this; }

        const ETNativeValueExpr* GetAsNativeValueExpr() const override { return this; }

        /// Lets the expression set the type it returns for a result of in_metadata; true when that
        /// type must be converted.
        bool UpdateReturningMetadata(const Support::SqlTypeMetadata& in_metadata);

        /// Null until UpdateReturningMetadata set it.
        Support::SqlTypeMetadata* GetExpectedReturningMetadata() const { return m_expectedMetadata.Get(); }

    private:
        Support::SharedPtr<DSIExtNativeValueExpression> m_nativeExpr;
        const Support::SqlTypeMetadata* const* m_passingMetadata;
        size_t m_passingCount;
        std::vector<Support::talvo_wstring> m_passingNames;
        Support::AutoPtr<ETValueList> m_passingValues;
        Support::AutoPtr<DSIExtNativeValueResult> m_result;
        Support::AutoPtr<Support::SqlTypeMetadata> m_expectedMetadata;
        bool m_isOpen;
    };
}
}
