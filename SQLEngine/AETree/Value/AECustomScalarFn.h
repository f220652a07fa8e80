#pragma once
// A call of a scalar function that the data store supplies: the function object decides the
// result type and the types of the arguments. Child 0 is the argument list when there is one.

#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/span.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEValueList;
    class DSIExtScalarFunction;

    class AECustomScalarFn : public AEValueExpr
    {
    public:
        /// The argument list may be null; a null function throws SEInvalidArgumentException. The
        /// name and the result type are the function's.
        AECustomScalarFn(Support::SharedPtr<DSIExtScalarFunction> in_scalarFn, Support::AutoPtr<AEValueList> in_arguments);

        ~AECustomScalarFn() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AECustomScalarFn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_CUSTOM_SCALAR_FN; }

        Support::talvo_wstring GetLogString() const override;

        /// 1 when an argument list exists, even an empty one.
        size_t GetChildCount() const override;

        /// Index 0 without an argument list throws SEInvalidOperationException.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The argument list, or a null entry when there is none.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        using AENode::UpdateMetadata;

        /// Tells the function the arguments' current types; when its result type changed, the
        /// node takes a copy of the new one.
        void UpdateMetadata(DSIExtDataEngineContext& in_context) override;

        /// The same name exactly and as many expected arguments.
        bool IsEqual(const AENode* in_another) const override;

        AECustomScalarFn* GetAsCustomScalarFn() override { return this; }
        const AECustomScalarFn* GetAsCustomScalarFn() const override { return this; }

        /// As for AEScalarFn.
        void SetArguments(Support::AutoPtr<AEValueList> in_arguments);

        /// Null when there is none.
        AEValueList* GetArguments() const { return m_arguments.Get(); }

        bool HasArguments() const { return !m_arguments.IsNull(); }

        const Support::talvo_wstring& GetScalarFnName() const { return m_scalarFnName; }

        /// The function's own expected argument types.
        talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> GetExpectedArgMetadata() const;

        /// A new reference to the function.
        Support::SharedPtr<DSIExtScalarFunction> GetScalarFunction() const;

    private:
        /// The same function; copies of the arguments and of the metadata.
        AECustomScalarFn(const AECustomScalarFn& in_other);

        Support::talvo_wstring m_scalarFnName;
        Support::SharedPtr<DSIExtScalarFunction> m_scalarFn;
        Support::AutoPtr<AEValueList> m_arguments;
    };
}
}
