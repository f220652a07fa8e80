#pragma once
// A call of one of the engine's own scalar functions: the function's identifier, the arguments,
// the result type and the type each argument must have when the function runs. Child 0 is the
// argument list when there is one.

#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/span.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AECastFn;
    class AEValueList;

    /// The identifier of a name that is none of the numbered functions.
    constexpr SEScalarFnID SE_FN_UNKNOWN = static_cast<SEScalarFnID>(SE_FN_CHARACTER_LENGTH + 1);

    class AEScalarFn : public AEValueExpr
    {
    public:
        /// The column metadata and the argument list may be null. The node takes every expected
        /// argument type out of io_expectedArgMetadata, which is left empty. The column is unnamed.
        AEScalarFn(const Support::talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                   Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                   Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata, Support::AutoPtr<AEValueList> in_arguments,
                   std::vector<Support::SqlTypeMetadata*>& io_expectedArgMetadata);

        ~AEScalarFn() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEScalarFn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_SCALAR_FN; }

        Support::talvo_wstring GetLogString() const override;

        /// 1 when an argument list exists, even an empty one.
        size_t GetChildCount() const override;

        /// Index 0 without an argument list throws SEInvalidOperationException.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The argument list, or a null entry when there is none.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        using AENode::UpdateMetadata;

        /// Asks the metadata factory again. A change of the result type's SQL type, sign,
        /// length, precision or scale takes the new result type and column; new argument types
        /// are taken whenever they differ. A failure leaves the node as it was.
        void UpdateMetadata(DSIExtDataEngineContext& in_context) override;

        /// The same identifier; for unknown functions the same name, case aside.
        bool IsEqual(const AENode* in_another) const override;

        AEScalarFn* GetAsScalarFn() override { return this; }
        const AEScalarFn* GetAsScalarFn() const override { return this; }

        /// Throws SEInvalidOperationException unless the node is a CAST.
        virtual AECastFn* GetAsCastFn();
        virtual const AECastFn* GetAsCastFn() const;

        /// Installs the list in a node that has none. A null list throws
        /// SEInvalidArgumentException, a second list SEInvalidOperationException.
        void SetArguments(Support::AutoPtr<AEValueList> in_arguments);

        /// Null when there is none.
        AEValueList* GetArguments() const { return m_arguments.Get(); }

        bool HasArguments() const { return !m_arguments.IsNull(); }

        const Support::talvo_wstring& GetScalarFnName() const { return m_scalarFnName; }

        SEScalarFnID GetScalarFnID() const { return m_scalarFnID; }

        /// The call was built with more than two arguments: a CONVERT or CAST target with
        /// explicit size parameters.
        bool HasConvertTypeParameter() const { return m_hasConvertTypeParameter; }

        /// One type per argument, in argument order; for CONVERT and CAST the first is the target.
        talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> GetExpectedArgMetadata() const;

    protected:
        /// Copies of the arguments and of the expected types; nothing recomputed.
        AEScalarFn(const AEScalarFn& in_other);

    private:
        Support::talvo_wstring m_scalarFnName;
        SEScalarFnID m_scalarFnID;
        Support::AutoPtr<AEValueList> m_arguments;
        Support::AutoVector<Support::SqlTypeMetadata> m_expectedArgMetadata;
        bool m_hasConvertTypeParameter;
    };
}
}
