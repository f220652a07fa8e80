/*
 * Represents a procedure call as a relation whose columns are those of the procedure's current
 * result, looked up at each request. The constructor takes the arguments, copies the declared
 * parameter types into m_expectedArgMetadata and then validates, in this order, because
 * ValidateNode compares the number of those types with the arguments. m_hasReturnValue says that
 * the argument list begins with a placeholder for the return value, which is not counted as an
 * argument. Copies share the procedure but have their own arguments and types.
 */
#include "SQLEngine/AETree/Relational/AEProcedure.h"

#include "DSI/Client/IResults.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <sqlext.h>

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SqlTypeMetadata;
using Support::talvo_wstring;

namespace
{
    bool IsOutput(talvo_int32 in_parameterType)
    {
        // An input/output parameter does not count as output here, so it may have a default value
        // and may be given an argument that is not a parameter marker.
        return (SQL_PARAM_OUTPUT == in_parameterType) || (SQL_RETURN_VALUE == in_parameterType);
    }

    [[noreturn]] void ThrowNumbered(SESqlErrorType in_error, size_t in_number)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(in_error), {talvo_wstring(std::to_string(in_number))}));
    }
}

AEProcedure::AEProcedure(Support::SharedPtr<DSIExtProcedure> in_procedure, AutoPtr<AEValueList> in_arguments,
                         bool in_hasReturnValue)
    : m_procedure(std::move(in_procedure)), m_hasReturnValue(in_hasReturnValue)
{
    if (nullptr != in_arguments.Get())
    {
        SetArguments(std::move(in_arguments));
    }
    InitializeExpectedArgMetadata();
    Validate();
}

AEProcedure::AEProcedure(const AEProcedure& in_other)
    : AERelationalExpr(in_other), m_procedure(in_other.m_procedure), m_hasReturnValue(in_other.m_hasReturnValue)
{
    AECloneOperand(in_other.m_arguments, m_arguments, this);
    // Rebuilds the types from the shared procedure instead of copying them; unlike the other
    // constructor, this one does not validate.
    InitializeExpectedArgMetadata();
}

AEProcedure::~AEProcedure()
{
    m_expectedArgMetadata.clear();
    m_procedure = Support::SharedPtr<DSIExtProcedure>();
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_arguments);
}

void AEProcedure::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProcedure(this);
}

AEProcedure* AEProcedure::Clone() const
{
    return new AEProcedure(*this);
}

talvo_wstring AEProcedure::GetLogString() const
{
    return talvo_wstring(L"AEProcedure: ");
}

size_t AEProcedure::GetChildCount() const
{
    return (nullptr == m_arguments.Get()) ? 0 : 1;
}

const AENode* AEProcedure::GetChild(size_t in_index) const
{
    // The index is judged first: 1 is an invalid argument with or without a list, while 0 without
    // a list is an invalid operation.
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    if (nullptr == m_arguments.Get())
    {
        SE_THROW_INVALID_OPR("GetChild");
    }
    return m_arguments.Get();
}

AENode* AEProcedure::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEProcedure*>(this)->GetChild(in_index));
}

void AEProcedure::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_arguments.Get());
}

// Nothing is cached, so the answer follows the current result; no result, or one without columns,
// throws AEInvalidAetException.
DSI::IColumns& AEProcedure::ResultColumns() const
{
    DSI::IResult* result = GetCurrentResult();
    DSI::IColumns* columns = (nullptr == result) ? nullptr : result->GetSelectColumns();
    if (nullptr == columns)
    {
        AE_THROW_INVALID_AET();
    }
    return *columns;
}

talvo_uint16 AEProcedure::GetColumnCount() const
{
    return ResultColumns().GetColumnCount();
}

DSI::IColumn* AEProcedure::GetColumn(talvo_uint16 in_column)
{
    return ResultColumns().GetColumn(in_column);
}

void AEProcedure::SetDataNeeded(talvo_uint16, bool) {}

void AEProcedure::SetArguments(AutoPtr<AEValueList> in_arguments)
{
    // An empty list counts as none and may be replaced; with a filled one the call fails whatever
    // it is given. The new list is not compared with the procedure here, which is left to
    // ValidateNode.
    if (HasArguments())
    {
        if (nullptr == in_arguments.Get())
        {
            SE_THROW_INVALID_ARG();
        }
        SE_THROW_INVALID_OPR("SetArguments");
    }
    if (nullptr == in_arguments.Get())
    {
        SE_THROW_INVALID_ARG();
    }
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_arguments);
    m_arguments = std::move(in_arguments);
    m_arguments->SetParent(this);
}

bool AEProcedure::HasArguments() const
{
    return (nullptr != m_arguments.Get()) && (0 < m_arguments->GetChildCount());
}

AEValueList* AEProcedure::GetArguments() const
{
    if (nullptr == m_arguments.Get())
    {
        SE_THROW_INVALID_OPR("GetArguments");
    }
    return m_arguments.Get();
}

DSIExtProcedure* AEProcedure::GetProcedure() const
{
    if (m_procedure.IsNull())
    {
        SE_THROW_INVALID_OPR("GetProcedure");
    }
    return m_procedure.Get();
}

talvo_thirdparty_zrk::span<SqlTypeMetadata* const> AEProcedure::GetExpectedArgMetadata() const
{
    // Dereferencing begin() of an empty vector is undefined, hence the separate answer. The span
    // points into m_expectedArgMetadata and must not outlive the node.
    if (m_expectedArgMetadata.empty())
    {
        return talvo_thirdparty_zrk::span<SqlTypeMetadata* const>();
    }
    return talvo_thirdparty_zrk::span<SqlTypeMetadata* const>(&*m_expectedArgMetadata.begin(),
                                                              m_expectedArgMetadata.size());
}

DSI::IResult* AEProcedure::GetCurrentResult() const
{
    TALVO_ASSERT(!m_procedure.IsNull());
    TALVO_ASSERT(m_procedure->GetResults());
    return m_procedure->GetResults()->GetCurrentResult();
}

// Requires the declared numbers to be exactly 0 to count - 1, in any order: with three parameters,
// 2, 0, 1 passes, while 1, 2, 3 fails at 3 >= 3. As count parameters go into count slots without a
// duplicate, no slot is left empty. A null parameter list leaves the vector empty.
void AEProcedure::InitializeExpectedArgMetadata()
{
    if (m_procedure.IsNull())
    {
        SE_THROW_INVALID_OPR("InitializeExpectedArgMetadata");
    }
    const std::vector<DSIExtParameterMetadata*>* parameters = m_procedure->GetParameters();
    if (nullptr == parameters)
    {
        return;
    }
    TALVO_ASSERT(m_expectedArgMetadata.empty());
    // Filled by number, then handed over in number order, so a refused declaration leaves
    // nothing behind.
    const size_t count = parameters->size();
    std::vector<AutoPtr<SqlTypeMetadata>> expected(count);
    for (const DSIExtParameterMetadata* parameter : *parameters)
    {
        const talvo_int16 type = parameter->GetParameterType();
        const talvo_uint16 number = parameter->GetParameterNumber();
        if (IsOutput(type) && parameter->HasDefaultValue())
        {
            ThrowNumbered(SE_ERR_INVALID_DEFAULT_PARAM, number);
        }
        if ((SQL_RETURN_VALUE == type) && (0 != number))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_RETURN_VALUE_INDEX)));
        }
        if (number >= count)
        {
            ThrowNumbered(SE_ERR_INVALID_PARAM_INDEX, number);
        }
        if (nullptr != expected[number].Get())
        {
            ThrowNumbered(SE_ERR_DUPLICATE_PARAM_INDEX, number);
        }
        TALVO_ASSERT(parameter->GetMetadata());
        expected[number] = parameter->GetMetadata()->Clone();
    }
    m_expectedArgMetadata.reserve(count);
    for (AutoPtr<SqlTypeMetadata>& type : expected)
    {
        m_expectedArgMetadata.TakeOwnership(type);
    }
}

void AEProcedure::ValidateNode()
{
    DSIExtProcedure* procedure = GetProcedure();
    const bool procedureReturns = procedure->HasReturnValue();
    // Counted without wrapping: a 16-bit count would take 65536 arguments for none, and a
    // placeholder in an empty list for 65535 arguments.
    const long long expected =
        static_cast<long long>(m_expectedArgMetadata.size()) - (procedureReturns ? 1 : 0);
    // The placeholder is taken off just as the return value was above. For a procedure with a
    // return value and 2 parameters, 3 - 1 = 2 is expected; a list of 3 with the placeholder and a
    // list of 2 without it both give 2.
    const long long given = static_cast<long long>((nullptr == m_arguments.Get()) ? 0 : m_arguments->GetChildCount()) -
                            (m_hasReturnValue ? 1 : 0);
    if (expected != given)
    {
        talvo_wstring name;
        procedure->GetProcedureName(name);
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_PROCEDURE_PARAMS),
                                        {name, talvo_wstring(std::to_string(expected)),
                                         talvo_wstring(std::to_string(given))}));
    }

    const std::vector<DSIExtParameterMetadata*>* parameters = procedure->GetParameters();
    if (nullptr != parameters)
    {
        TALVO_ASSERT(parameters->size() <= 65535);
        // From a parameter's position to its argument's: a placeholder the procedure does not
        // return into is skipped, a return value without placeholder has no argument.
        int shift = 0;
        // Declared (ret, a, b) against the list (a, b) gives shift -1, so a at 1 finds argument 0.
        // Declared (a, b) against (?, a, b) gives shift 1, so a at 0 finds argument 1. If both
        // sides or neither have a return value, the positions agree.
        if (m_hasReturnValue && !procedureReturns)
        {
            TALVO_ASSERT(parameters->size() < 65535);
            shift = 1;
        }
        else if (!m_hasReturnValue && procedureReturns)
        {
            shift = -1;
        }
        for (size_t i = 0; i < parameters->size(); ++i)
        {
            const DSIExtParameterMetadata* parameter = (*parameters)[i];
            const talvo_int16 declaredType = parameter->GetParameterType();
            // Must come before k is computed: with i = 0 and shift -1, the cast would turn -1 into
            // 65535.
            if ((SQL_RETURN_VALUE == declaredType) && !m_hasReturnValue)
            {
                continue;
            }
            const talvo_uint16 k = static_cast<talvo_uint16>(static_cast<long long>(i) + shift);
            AENode* argument = m_arguments->GetChild(k);
            if (AE_NT_VX_PARAMETER == argument->GetNodeType())
            {
                const AEParameter* marker = argument->GetAsValueExpr()->GetAsParameter();
                // A marker bound as input that asks for the default needs one in the declaration;
                // the message counts from 1, so k = 0 is reported as 1.
                if (!IsOutput(marker->GetParameterType()) && marker->UseDefaultValue() &&
                    !parameter->HasDefaultValue())
                {
                    ThrowNumbered(SE_ERR_PARAM_HAS_NO_DEFAULT, static_cast<size_t>(k) + 1);
                }
            }
            else if (IsOutput(declaredType))
            {
                // An output value needs a parameter marker to receive it; a literal or other
                // expression is refused.
                ThrowNumbered(SE_ERR_INVALID_OUTPUT_PARAM, k);
            }
        }
    }

    DSI::IResults* results = procedure->GetResults();
    TALVO_ASSERT(results);
    // The columns come from a single current result, so a procedure with none or several is
    // refused. As the constructor validates, the results must exist by then.
    if (1 != results->GetResultsCount())
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_RESULT_SETS)));
    }
}
}
}
