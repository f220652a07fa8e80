/*
 * Represents a scalar function call as a node with at most one child, the argument list, and
 * leaves typing to the data store's function object. The constructor installs the arguments, then
 * caches the function's name and result type; UpdateMetadata later reports the arguments' current
 * types and renews the cached type if the function says it changed. The node owns its argument
 * list, while the function object is shared with copies and with callers of GetScalarFunction.
 */
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/Value/AEFunctionMetadata.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtScalarFunction.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SqlTypeMetadata;

AECustomScalarFn::AECustomScalarFn(Support::SharedPtr<DSIExtScalarFunction> in_scalarFn,
                                   AutoPtr<AEValueList> in_arguments)
    : m_scalarFn(std::move(in_scalarFn))
{
    // Tested once here, because the rest of the class calls through m_scalarFn without testing it
    // again.
    if (m_scalarFn.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (!in_arguments.IsNull())
    {
        SetArguments(std::move(in_arguments));
        // Must follow SetArguments, which fills m_arguments; a call without a list leaves the flag
        // as the base set it.
        m_hasDynamicParameter = m_arguments->HasDynamicParameterExpr();
    }
    m_scalarFn->GetName(m_scalarFnName);
    m_typeMetadata = m_scalarFn->GetOutputMetadata()->Clone();
    m_colMetadata->m_collatingCoercibility = 0;
}

AECustomScalarFn::AECustomScalarFn(const AECustomScalarFn& in_other)
    : AEValueExpr(in_other), m_scalarFnName(in_other.m_scalarFnName), m_scalarFn(in_other.m_scalarFn)
{
    AECloneOperand(in_other.m_arguments, m_arguments, this);
}

AECustomScalarFn::~AECustomScalarFn()
{
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_arguments);
}

void AECustomScalarFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCustomScalarFn(this);
}

AECustomScalarFn* AECustomScalarFn::Clone() const
{
    return new AECustomScalarFn(*this);
}

Support::talvo_wstring AECustomScalarFn::GetLogString() const
{
    return Support::talvo_wstring(L"AECustomScalarFn: ") + m_scalarFnName;
}

size_t AECustomScalarFn::GetChildCount() const
{
    return m_arguments.IsNull() ? 0 : 1;
}

AENode* AECustomScalarFn::GetChild(size_t in_index)
{
    return AEArgumentsChild(m_arguments, in_index);
}

const AENode* AECustomScalarFn::GetChild(size_t in_index) const
{
    return AEArgumentsChild(m_arguments, in_index);
}

void AECustomScalarFn::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_arguments.Get());
}

void AECustomScalarFn::UpdateMetadata(DSIExtDataEngineContext&)
{
    std::vector<const SqlTypeMetadata*> argumentTypes;
    if (!m_arguments.IsNull())
    {
        // A missing list and an empty one both give the function a count of 0; f(a, b) gives two
        // pointers in argument order, borrowed from the arguments for the length of the call.
        argumentTypes.reserve(m_arguments->GetChildCount());
        for (size_t i = 0; i < m_arguments->GetChildCount(); ++i)
        {
            argumentTypes.push_back(static_cast<AEValueExpr*>(m_arguments->GetChild(i))->GetMetadata());
        }
    }
    if (m_scalarFn->UpdateMetadata(argumentTypes.data(), argumentTypes.size(), false))
    {
        m_typeMetadata = m_scalarFn->GetOutputMetadata()->Clone();
    }
}

bool AECustomScalarFn::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (AE_NT_VX_CUSTOM_SCALAR_FN != in_another->GetNodeType())
    {
        return false;
    }
    const AECustomScalarFn* other = static_cast<const AECustomScalarFn*>(in_another);
    // Only the number of expected arguments is compared, neither their types nor the actual
    // arguments: f(1) and f(2) on the same function are equal here.
    return (m_scalarFnName == other->m_scalarFnName) &&
           (m_scalarFn->GetInputMetadata().size() == other->m_scalarFn->GetInputMetadata().size());
}

void AECustomScalarFn::SetArguments(AutoPtr<AEValueList> in_arguments)
{
    // Can succeed once per node: AEInstallArguments wants an empty slot and refuses a second list.
    AEInstallArguments(m_arguments, std::move(in_arguments), this);
}

Support::SharedPtr<DSIExtScalarFunction> AECustomScalarFn::GetScalarFunction() const
{
    return m_scalarFn;
}

talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> AECustomScalarFn::GetExpectedArgMetadata() const
{
    return m_scalarFn->GetInputMetadata();
}
}
}
