/*
 * Presents a native result set as a relation, together with its parameter list, parameter metadata
 * and column descriptions. The columns come from the caller or, when the caller gives none, from
 * the result set's own description; that choice is made at construction and carried over to
 * clones. In the second case UpdateParameterMetadata sends the parameter types to the result set
 * and has the columns described anew. ValidateNode requires result set, parameters and columns to
 * be present together.
 */
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

AENativeRelationalExpr::AENativeRelationalExpr(Support::SharedPtr<DSIExtNativeResultSet> in_resultSet,
                                               AutoPtr<AEValueList> in_parameters,
                                               Support::AutoVector<Support::SqlTypeMetadata>& in_parameterTypes,
                                               std::vector<Support::talvo_wstring> in_parameterNames,
                                               AutoPtr<DSI::DSIResultSetColumns> in_columns)
    : m_parameters(std::move(in_parameters)),
      m_resultSet(in_resultSet),
      m_columns(std::move(in_columns)),
      m_parameterNames(std::move(in_parameterNames)),
      m_columnsFromResultSet(false)
{
    const talvo_uint16 given = (nullptr == m_columns.Get()) ? 0 : m_columns->GetColumnCount();
    m_dataNeededCols.assign(given, 0);
    // An object with zero columns counts the same as no object: both leave the description to the
    // result set.
    m_columnsFromResultSet = (0 == given);
    if (nullptr != m_parameters.Get())
    {
        m_parameters->SetParent(this);
    }
    // The types are moved out of the caller's vector, which gives up its entries.
    m_parameterTypes = std::move(in_parameterTypes);
    // Comes after the parameter list is in place, because describing the columns passes that list
    // to the result set.
    SetColumns();
    if (m_columnsFromResultSet)
    {
        // Only now is the width known, and SetDataNeeded needs one flag per column.
        m_dataNeededCols.resize(m_columns->GetColumnCount(), 0);
    }
}

// Copies share the result set but have their own parameters, types and columns, so
// UpdateParameterMetadata on a clone also reaches the result set its source uses.
AENativeRelationalExpr::AENativeRelationalExpr(const AENativeRelationalExpr& in_other)
    : AERelationalExpr(in_other),
      m_resultSet(in_other.m_resultSet),
      m_parameterNames(in_other.m_parameterNames),
      m_dataNeededCols(in_other.m_dataNeededCols),
      m_columnsFromResultSet(in_other.m_columnsFromResultSet)
{
    AECloneOperand(in_other.m_parameters, m_parameters, this);
    for (Support::SqlTypeMetadata* type : in_other.m_parameterTypes)
    {
        // Null entries are carried over as null, so the types after them keep their positions.
        m_parameterTypes.push_back((nullptr == type) ? nullptr : type->Clone().Detach());
    }
    if (nullptr != in_other.m_columns.Get())
    {
        InitializeColumns(*in_other.m_columns);
    }
}

AENativeRelationalExpr::~AENativeRelationalExpr()
{
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_parameters);
}

void AENativeRelationalExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNativeRelationalExpr(this);
}

AENativeRelationalExpr* AENativeRelationalExpr::Clone() const
{
    return new AENativeRelationalExpr(*this);
}

Support::talvo_wstring AENativeRelationalExpr::GetLogString() const
{
    return Support::talvo_wstring(L"AENativeRelationalExpr");
}

size_t AENativeRelationalExpr::GetChildCount() const
{
    return HasParamsList() ? 1 : 0;
}

const AENode* AENativeRelationalExpr::GetChild(size_t in_index) const
{
    // The index is judged first: one other than 0 is an argument error even without parameters,
    // while index 0 without a list is an invalid operation.
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    if (!HasParamsList())
    {
        SE_THROW_INVALID_OPR("GetChild");
    }
    return m_parameters.Get();
}

AENode* AENativeRelationalExpr::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AENativeRelationalExpr*>(this)->GetChild(in_index));
}

void AENativeRelationalExpr::ValidateNode()
{
    if ((nullptr == m_resultSet.Get()) || !HasParamsList() || (nullptr == m_columns.Get()))
    {
        AE_THROW_INVALID_AET();
    }
    AEUtils::CheckNativeParameterForNullMetadata(m_parameterTypes);
}

void AENativeRelationalExpr::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_parameters.Get());
}

talvo_uint16 AENativeRelationalExpr::GetColumnCount() const
{
    if (nullptr == m_columns.Get())
    {
        AE_THROW_INVALID_AET();
    }
    return m_columns->GetColumnCount();
}

DSI::IColumn* AENativeRelationalExpr::GetColumn(talvo_uint16 in_column)
{
    if (nullptr == m_columns.Get())
    {
        AE_THROW_INVALID_AET();
    }
    return m_columns->GetColumn(in_column);
}

void AENativeRelationalExpr::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    TALVO_ASSERT(in_column < m_dataNeededCols.size());
    m_dataNeededCols[in_column] = in_isNeeded ? 1 : 0;
}

Support::SharedPtr<DSIExtNativeResultSet> AENativeRelationalExpr::GetNativeResultSet() const
{
    if (nullptr == m_resultSet.Get())
    {
        SE_THROW_INVALID_OPR("GetNativeResultSet");
    }
    return m_resultSet;
}

AEValueList* AENativeRelationalExpr::GetParamList() const
{
    if (!HasParamsList())
    {
        SE_THROW_INVALID_OPR("GetParamList");
    }
    return m_parameters.Get();
}

talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> AENativeRelationalExpr::GetParamMetadata() const
{
    // An empty vector has no first element whose address could be taken. The span views this
    // node's own vector, so it holds only while that vector stays unchanged.
    if (m_parameterTypes.empty())
    {
        return talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>();
    }
    return talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>(&*m_parameterTypes.begin(),
                                                                       m_parameterTypes.size());
}

void AENativeRelationalExpr::UpdateParameterMetadata()
{
    // The types go first, so that SetColumns asks for a description when the result set already
    // has them.
    GetNativeResultSet()->SetParameterMetadata(m_parameterTypes, false);
    SetColumns();
}

void AENativeRelationalExpr::SetColumns()
{
    if (!m_columnsFromResultSet)
    {
        return;
    }
    // The width is noted before the old columns are replaced. Once 3 columns are known, a new
    // description with 4 throws, as m_dataNeededCols still has 3 flags.
    const talvo_uint16 present = (nullptr == m_columns.Get()) ? 0 : m_columns->GetColumnCount();
    // Replacing the set destroys the former one, so column pointers obtained earlier through
    // GetColumn must not be used afterwards.
    m_columns = GetNativeResultSet()->DescribeResultColumns(m_parameters.Get());
    if ((nullptr == m_columns.Get()) || ((0 != present) && (present != m_columns->GetColumnCount())))
    {
        SE_THROW_LOGIC_ERROR();
    }
}

void AENativeRelationalExpr::InitializeColumns(DSI::IColumns& in_columns)
{
    AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
    {
        DSI::IColumn* column = in_columns.GetColumn(i);
        // Both metadata objects are cloned, so the new columns do not depend on how long
        // in_columns lives.
        columns->AddColumn(new DSI::DSIResultSetColumn(column->GetMetadata()->Clone(), column->GetColumnMetadata()->Clone()));
    }
    m_columns = std::move(columns);
}
}
}
