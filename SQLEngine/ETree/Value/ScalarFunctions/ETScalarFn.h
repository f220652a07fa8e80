#pragma once
// The base of every built-in scalar-function node. The function classes derive from one of the
// arity templates (ETUnaryFnT to ETQuaternaryFnT) or from ETNullaryFn.

#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/span.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    /// The expected type of each argument, in argument order; not owned.
    typedef talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> ETArgsMetadata;

    /// The value storage of a fixed-size result.
    template <typename T>
    T& ETResultValue(Support::DataRequest& io_data)
    {
        return *static_cast<T*>(io_data.GetSqlData()->GetBuffer());
    }

    class ETScalarFn : public ETValueExpr
    {
    public:
        /// Hands the node to the visitor's VisitScalarFn.
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SCALAR_FN; }

        size_t GetChildCount() const override { return 0; }

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;
    };
}
}
