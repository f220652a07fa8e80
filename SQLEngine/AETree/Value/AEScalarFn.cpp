/*
 * Holds a scalar function call together with its result type, result column and expected argument
 * types. The constructor takes types that are already worked out; UpdateMetadata asks
 * AEScalarFnMetadataFactory for fresh ones and swaps in what changed. Argument types arrive as raw
 * pointers in a plain vector, so TakeArgTypes moves them into an owning vector, and ArgTypesHolder
 * frees those that were not taken during an update. Whenever a column is installed, it is made
 * unnamed.
 */
#include "SQLEngine/AETree/Value/AEScalarFn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/AERefusedCast.h"
#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AETree/Value/AEFunctionMetadata.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SqlTypeMetadata;

namespace
{
    /// An unnamed column whose name is NULL, as every function result is.
    void MakeFunctionColumnUnnamed(DSI::DSIColumnMetadata& io_column)
    {
        io_column.m_unnamed = true;
        io_column.m_name = Support::talvo_wstring();
    }

    /// Owns the types handed over in a plain vector until they are taken.
    struct ArgTypesHolder
    {
        ~ArgTypesHolder()
        {
            // Runs on the early return of UpdateMetadata as well as on an exception. Entries
            // already taken are null, which delete ignores.
            for (SqlTypeMetadata* type : m_types)
            {
                delete type;
            }
        }

        std::vector<SqlTypeMetadata*> m_types;
    };

    void TakeArgTypes(std::vector<SqlTypeMetadata*>& io_from, Support::AutoVector<SqlTypeMetadata>& out_to)
    {
        out_to.clear();
        // Reserving up front means that a failed allocation here happens while io_from still owns
        // every type.
        out_to.reserve(io_from.size());
        for (size_t i = 0; i < io_from.size(); ++i)
        {
            // push_back destroys the type when it cannot store it; the rest stay with io_from.
            SqlTypeMetadata* type = io_from[i];
            // Emptied before push_back so that the type never has two owners: if push_back threw
            // with the slot still set, the owner of io_from would delete the type a second time.
            io_from[i] = nullptr;
            out_to.push_back(type);
        }
        io_from.clear();
    }

    bool SameArgTypes(const Support::AutoVector<SqlTypeMetadata>& in_current, const std::vector<SqlTypeMetadata*>& in_new)
    {
        if (in_current.size() != in_new.size())
        {
            return false;
        }
        for (size_t i = 0; i < in_new.size(); ++i)
        {
            if ((nullptr == in_current[i]) || (nullptr == in_new[i]))
            {
                // At least one side is null here, so the pointers match only when both are. The
                // lists {INTEGER, null} and {INTEGER, null} are the same; {INTEGER, null} and
                // {INTEGER, VARCHAR} are not.
                if (in_current[i] != in_new[i])
                {
                    return false;
                }
                continue;
            }
            if (!AEIsSameFunctionType(*in_current[i], *in_new[i]))
            {
                return false;
            }
        }
        return true;
    }
}

AEScalarFn::AEScalarFn(const Support::talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                       AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata,
                       AutoPtr<AEValueList> in_arguments, std::vector<SqlTypeMetadata*>& io_expectedArgMetadata)
    : m_scalarFnName(in_scalarFnName), m_scalarFnID(in_scalarFnID), m_hasConvertTypeParameter(false)
{
    if (!in_arguments.IsNull())
    {
        // Must be read before the list is moved away on the next line. The count alone decides,
        // whatever the function: three arguments set the flag, two do not.
        m_hasConvertTypeParameter = in_arguments->GetChildCount() > 2;
        SetArguments(std::move(in_arguments));
        m_hasDynamicParameter = m_arguments->HasDynamicParameterExpr();
    }
    m_typeMetadata = std::move(in_metadata);
    // Without a column from the caller, the one already in m_colMetadata stays; either one is made
    // unnamed below.
    if (!in_columnMetadata.IsNull())
    {
        m_colMetadata = std::move(in_columnMetadata);
    }
    MakeFunctionColumnUnnamed(*m_colMetadata);
    TakeArgTypes(io_expectedArgMetadata, m_expectedArgMetadata);
}

AEScalarFn::AEScalarFn(const AEScalarFn& in_other)
    : AEValueExpr(in_other),
      m_scalarFnName(in_other.m_scalarFnName),
      m_scalarFnID(in_other.m_scalarFnID),
      m_hasConvertTypeParameter(in_other.m_hasConvertTypeParameter)
{
    AECloneOperand(in_other.m_arguments, m_arguments, this);
    m_expectedArgMetadata.reserve(in_other.m_expectedArgMetadata.size());
    for (const SqlTypeMetadata* type : in_other.m_expectedArgMetadata)
    {
        // Null entries are kept so that positions still match the arguments. Detach releases the
        // clone to the vector, which owns it from then on.
        m_expectedArgMetadata.push_back((nullptr == type) ? nullptr : type->Clone().Detach());
    }
}

AEScalarFn::~AEScalarFn()
{
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_arguments);
}

void AEScalarFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitScalarFn(this);
}

AEScalarFn* AEScalarFn::Clone() const
{
    return new AEScalarFn(*this);
}

Support::talvo_wstring AEScalarFn::GetLogString() const
{
    return Support::talvo_wstring(L"AEScalarFn: ") + m_scalarFnName;
}

size_t AEScalarFn::GetChildCount() const
{
    return m_arguments.IsNull() ? 0 : 1;
}

AENode* AEScalarFn::GetChild(size_t in_index)
{
    return AEArgumentsChild(m_arguments, in_index);
}

const AENode* AEScalarFn::GetChild(size_t in_index) const
{
    return AEArgumentsChild(m_arguments, in_index);
}

void AEScalarFn::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_arguments.Get());
}

void AEScalarFn::UpdateMetadata(DSIExtDataEngineContext& in_context)
{
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSI::DSIColumnMetadata> column;
    ArgTypesHolder argTypes;
    // The fresh types go into locals, and validation follows before anything is compared or
    // stored, so neither factory call can leave the node half updated by throwing.
    AEScalarFnMetadataFactory::MakeNewMetadata(&in_context, m_scalarFnName, m_scalarFnID, m_arguments.Get(), type,
                                               column, argTypes.m_types);
    AEScalarFnMetadataFactory::ValidateMetadata(&in_context, m_scalarFnName, m_scalarFnID, m_arguments.Get());
    // A null type on either side counts as a change. The column is not compared; a new one is
    // considered only when the type changed. A result going from VARCHAR(10) to VARCHAR(20) with
    // unchanged arguments takes the new type and column but keeps the expected argument types.
    const bool sameResult = !type.IsNull() && !m_typeMetadata.IsNull() && AEIsSameFunctionType(*type, *m_typeMetadata);
    const bool sameArgs = SameArgTypes(m_expectedArgMetadata, argTypes.m_types);
    if (sameResult && sameArgs)
    {
        return;
    }
    // Everything that can fail comes first, so a failure leaves the node as it was.
    Support::AutoVector<SqlTypeMetadata> newArgTypes;
    if (!sameArgs)
    {
        TakeArgTypes(argTypes.m_types, newArgTypes);
    }
    if (!sameResult)
    {
        if (!column.IsNull())
        {
            m_colMetadata = std::move(column);
        }
        MakeFunctionColumnUnnamed(*m_colMetadata);
        m_typeMetadata = std::move(type);
    }
    if (!sameArgs)
    {
        m_expectedArgMetadata = std::move(newArgTypes);
    }
}

bool AEScalarFn::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (GetNodeType() != in_another->GetNodeType())
    {
        return false;
    }
    // Only the function is compared from here on, not the arguments, so comparing whole calls
    // means comparing the children as well.
    const AEScalarFn* other = static_cast<const AEScalarFn*>(in_another);
    // An identifier settles a numbered function, whatever its spelling. SE_FN_UNKNOWN is shared by
    // all other functions, so there the names decide: foo equals FOO but not bar.
    if (SE_FN_UNKNOWN != m_scalarFnID)
    {
        return m_scalarFnID == other->m_scalarFnID;
    }
    return (SE_FN_UNKNOWN == other->m_scalarFnID) && m_scalarFnName.IsEqual(other->m_scalarFnName, false);
}

AE_REFUSED_CAST(AEScalarFn, CastFn)

void AEScalarFn::SetArguments(AutoPtr<AEValueList> in_arguments)
{
    // The convert flag is not updated here; it records the argument count at construction.
    AEInstallArguments(m_arguments, std::move(in_arguments), this);
}

talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> AEScalarFn::GetExpectedArgMetadata() const
{
    // The first element of an empty vector must not be dereferenced, hence the separate empty
    // span.
    if (m_expectedArgMetadata.empty())
    {
        return talvo_thirdparty_zrk::span<const SqlTypeMetadata* const>();
    }
    // The span looks into m_expectedArgMetadata without owning it, so it must not be kept across
    // an UpdateMetadata that replaces the types, nor beyond the node's life. Entries can be null.
    return talvo_thirdparty_zrk::span<const SqlTypeMetadata* const>(&*m_expectedArgMetadata.begin(),
                                                                    m_expectedArgMetadata.size());
}
}
}
