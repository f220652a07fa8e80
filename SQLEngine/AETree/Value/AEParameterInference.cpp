// How a dynamic parameter types itself from where it stands: the procedure or function parameter
// it is passed to, the column an INSERT or MERGE writes it to, the TOP clause, or the operand it
// meets in its parent, found by walking up and across the tree in a loop, so a chain of any depth
// above the parameter costs no stack.

#include "SQLEngine/AETree/Value/AEParameter.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Value/AEBinaryValueExpr.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SqlTypeMetadata;

namespace ParameterInference
{
    // The caller owns the result.
    AutoPtr<SqlTypeMetadata> NewType(talvo_int16 in_sqlType, bool in_isUnsigned)
    {
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType,
                                                                                                 in_isUnsigned);
    }

    /// A parameter under any number of negations. It has no type to give, and looking down the
    /// whole chain keeps two such operands from asking each other for one.
    bool IsDynamicParameter(const AENode& in_node)
    {
        // For -(-?) the loop steps down twice and ends on the parameter, so the answer is true.
        // For -(? + 1) it stops at the addition and the answer is false: that operand can state a
        // type of its own.
        const AENode* node = &in_node;
        while ((AE_NT_VX_NEGATE == node->GetNodeType()) && (1 == node->GetChildCount()))
        {
            node = node->GetChild(0);
            if (nullptr == node)
            {
                return false;
            }
        }
        return AE_NT_VX_PARAMETER == node->GetNodeType();
    }

    // The returned type still belongs to the column. Asking for it may start the inference of
    // another parameter inside that column's expression, which is how a search can lead back to
    // the node that began it.
    const SqlTypeMetadata* Describe(const DSI::IColumn& in_column, DSI::DSINullable& out_nullable,
                                    bool& out_caseSensitive)
    {
        out_nullable = in_column.IsNullable();
        out_caseSensitive = in_column.IsCaseSensitive();
        return in_column.GetMetadata();
    }

    const AENode& ParentOf(const AENode& in_node)
    {
        const AENode* parent = in_node.GetParent();
        TALVO_ASSERT(parent);
        return *parent;
    }

    /// The operand of a comparison, predicate or arithmetic node that is not in_from.
    const AENode& OtherOperand(const AENode& in_node, const AENode* in_from)
    {
        // Whatever in_from is, child 0 is the answer unless in_from is child 0 itself. In c = ?
        // the search comes from child 1 and gets c; in ? = c it comes from child 0 and gets child
        // 1.
        const AENode* child = in_node.GetChild(0);
        if (child == in_from)
        {
            child = in_node.GetChild(1);
        }
        TALVO_ASSERT(child);
        return *child;
    }

    /// The first WHEN result of a searched CASE that is no dynamic parameter, else its ELSE.
    const SqlTypeMetadata* FirstNonParameter(const AESearchedCase& in_case, DSI::DSINullable& out_nullable,
                                             bool& out_caseSensitive)
    {
        const AEValueList& clauses = *in_case.GetWhenClauseList();
        for (size_t i = 0; i < clauses.GetChildCount(); ++i)
        {
            // Child 1 of a WHEN clause is its result. In CASE WHEN a THEN ? WHEN b THEN 5 ELSE 'x'
            // END the first result is skipped as a parameter and the 5 gives the type; the ELSE is
            // not consulted.
            const AENode* result = clauses.GetChild(i)->GetChild(1);
            if ((nullptr != result) && !IsDynamicParameter(*result))
            {
                return Describe(*result->GetAsValueExpr(), out_nullable, out_caseSensitive);
            }
        }
        if (in_case.HasElseClause() && !IsDynamicParameter(*in_case.GetElseClause()))
        {
            return Describe(*in_case.GetElseClause(), out_nullable, out_caseSensitive);
        }
        return nullptr;
    }

    /// For the result of in_clause: the other WHEN results of its CASE that are no dynamic
    /// parameters, in order, then the ELSE.
    const SqlTypeMetadata* OtherResult(const AENode& in_clause, DSI::DSINullable& out_nullable,
                                       bool& out_caseSensitive)
    {
        // The clause's parent is the WHEN list, and the list's parent is the CASE, hence two steps
        // up.
        const AESimpleCase& owner = *ParentOf(ParentOf(in_clause)).GetAsValueExpr()->GetAsSimpleCase();
        const AEValueList& clauses = *owner.GetWhenClauseList();
        for (size_t i = 0; i < clauses.GetChildCount(); ++i)
        {
            const AENode* clause = clauses.GetChild(i);
            // The clause the search came from is left out by identity, so a result is not asked
            // for its own type even when something other than a sign wraps the parameter.
            const AENode* result = (clause == &in_clause) ? nullptr : clause->GetChild(1);
            if ((nullptr != result) && !IsDynamicParameter(*result))
            {
                return Describe(*result->GetAsValueExpr(), out_nullable, out_caseSensitive);
            }
        }
        if (owner.HasElseClause() && !IsDynamicParameter(*owner.GetElseClause()))
        {
            return Describe(*owner.GetElseClause(), out_nullable, out_caseSensitive);
        }
        return nullptr;
    }
}

using namespace ParameterInference;

// Entered from GetMetadata. InferMetadata either sets m_typeMetadata or throws, so MakeNumeric can
// rely on a type being there.
void AEParameter::InitializeMetadata() const
{
    TALVO_ASSERT(m_typeMetadata.IsNull());
    // This check stands before the guard object is built. The refused inner call therefore leaves
    // the flag set for the outer inference that is still running, and the outer guard clears it.
    if (m_isInferring)
    {
        // The context's type waits for this node's own: there is nothing to take it from.
        SE_THROW_LOGIC_ERROR();
    }
    // The destructor clears the flag on an exception too. Without that, one failed inference would
    // make each later request throw a logic error instead of trying again.
    struct Inferring
    {
        bool& m_flag;
        ~Inferring() { m_flag = false; }
    } inferring{m_isInferring};
    m_isInferring = true;

    // A marker under signs stands where its outermost sign does, and is a number.
    const AENode* self = this;
    // In a = -(-?) this ends at the outer sign, whose parent is the comparison. The searches below
    // look for that outer node among the parent's children, because the parameter itself is not
    // one of them.
    while ((nullptr != self->GetParent()) && (AE_NT_VX_NEGATE == self->GetParent()->GetNodeType()))
    {
        self = self->GetParent();
    }
    InferMetadata(*self);
    if (self != this)
    {
        MakeNumeric();
    }
}

// Contexts that dictate a type are tried first: a procedure or function argument, then a value of
// an INSERT or MERGE row, then TOP. What is left goes to GetSiblingMetadata, which takes the type
// of a neighbouring operand, with INTEGER as the fallback.
void AEParameter::InferMetadata(const AENode& in_self) const
{
    const AENode* const self = &in_self;
    const bool isSigned = (this != self);
    const AENode* parent = in_self.GetParent();
    if ((nullptr != parent) && (AE_NT_VALUELIST == parent->GetNodeType()) && (nullptr != parent->GetParent()))
    {
        const AENode* grandparent = parent->GetParent();
        switch (grandparent->GetNodeType())
        {
            case AE_NT_RX_PROCEDURE:
                // Under a sign the argument list holds the sign and not this node, so the identity
                // search in InitializeProcedureArgument would end in a logic error. The marker is
                // typed as an operand instead and keeps its input direction.
                if (isSigned)
                {
                    break;
                }
                InitializeProcedureArgument(*grandparent->GetAsRelationalExpr()->GetAsProcedure(), *parent);
                return;
            case AE_NT_VX_CAST_FN:
            case AE_NT_VX_SCALAR_FN:
                InitializeFunctionArgument(grandparent->GetAsValueExpr()->GetAsScalarFn()->GetExpectedArgMetadata(),
                                           *parent, *self);
                return;
            case AE_NT_VX_CUSTOM_SCALAR_FN:
                InitializeFunctionArgument(
                    grandparent->GetAsValueExpr()->GetAsCustomScalarFn()->GetExpectedArgMetadata(), *parent, *self);
                return;
            case AE_NT_STMT_MERGE:
            {
                // The values of WHEN NOT MATCHED THEN INSERT go to their columns, as INSERT's do.
                const AEMerge& merge = *grandparent->GetAsStatement()->GetAsMerge();
                // Only the list that is the fifth operand holds insert values. Another list
                // directly under the MERGE must not be matched to the insert columns by position,
                // and goes on to the sibling search.
                if (parent == merge.GetFifthOperand())
                {
                    InitializeInsertParameter(*parent, *self, *merge.GetInsertColumnList(), *merge.GetFirstOperand());
                    return;
                }
                break;
            }
            default:
            {
                const AENode* statement = grandparent->GetParent();
                // The row's owner must sit directly under an INSERT. A table constructor anywhere
                // else has no target columns, so its parameters fall through to the sibling
                // search.
                if (((AE_NT_RX_TABLE_CONSTRUCTOR == grandparent->GetNodeType()) ||
                     (AE_NT_RX_INSERTION_TABLE == grandparent->GetNodeType())) &&
                    (nullptr != statement) && (AE_NT_STMT_INSERT == statement->GetNodeType()))
                {
                    const AEInsert& insert = *statement->GetAsStatement()->GetAsInsert();
                    InitializeInsertParameter(*parent, *self, *insert.GetInsertColumns(), *insert.GetLeftOperand());
                    return;
                }
                break;
            }
        }
    }
    // TOP ? counts rows and becomes an unsigned BIGINT, and TOP ? PERCENT a DOUBLE. A signed
    // marker skips this step; the sibling search finds nothing at a TOP node, and the marker ends
    // as an INTEGER.
    if (!isSigned && (nullptr != parent) && (AE_NT_RX_TOP == parent->GetNodeType()))
    {
        m_typeMetadata = parent->GetAsRelationalExpr()->GetAsTop()->IsPercent() ? NewType(SQL_DOUBLE, false)
                                                                                : NewType(SQL_BIGINT, true);
        return;
    }
    TALVO_ASSERT(parent);
    // The locals start from the node's present values and are written back only once a model has
    // been found and used, so the fallback branches leave nullability and case sensitivity as they
    // were.
    DSI::DSINullable nullable = m_colMetadata->m_nullable;
    bool caseSensitive = m_colMetadata->m_caseSensitive;
    const SqlTypeMetadata* model = GetSiblingMetadata(parent, self, nullable, caseSensitive);
    // A concatenation's operand is text, beside a marker or a value of any other type too (under
    // a sign, the caller makes a number of it).
    const bool isConcatenated = (AE_NT_VX_ADD == parent->GetNodeType()) &&
                                parent->GetAsValueExpr()->GetAsBinaryValueExpr()->IsConcatenation();
    // In ? || 'abc' the model is text and is used as it is. In ? || 5 the model is numeric and in
    // ? || ? there is none, so both become VARCHAR. Going through SetMetadataFromContext lets that
    // VARCHAR widen like any other.
    if (isConcatenated &&
        ((nullptr == model) ||
         !Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsCharacterOrBinaryType(model->GetSqlType())))
    {
        SetMetadataFromContext(*NewType(SQL_VARCHAR, false));
        return;
    }
    if (nullptr == model)
    {
        m_typeMetadata = NewType(SQL_INTEGER, false);
        return;
    }
    SetMetadataFromContext(*model);
    m_colMetadata->m_nullable = nullable;
    m_colMetadata->m_caseSensitive = caseSensitive;
}

void AEParameter::MakeNumeric() const
{
    // Spark makes a number of any other value under a sign, text as a DOUBLE.
    Support::SqlDataTypeUtilities* types = Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    // For c = -? with c a VARCHAR, the inferred text type is replaced by DOUBLE. With c a DECIMAL
    // or an interval, the type taken from c stays.
    const talvo_int16 type = m_typeMetadata->GetSqlType();
    if (!types->IsNumericType(type) && !types->IsIntervalType(type))
    {
        m_typeMetadata = NewType(SQL_DOUBLE, false);
    }
}

// Besides the type, this fills the direction, default flag, case sensitivity and name. Until an
// inference has come through here, the node reports an input parameter without a default.
void AEParameter::InitializeProcedureArgument(const AEProcedure& in_procedure, const AENode& in_arguments) const
{
    const size_t count = in_arguments.GetChildCount();
    size_t position = 0;
    // The search is by address, so it finds this very node even when another argument has the same
    // index.
    while ((position < count) && (in_arguments.GetChild(position) != this))
    {
        ++position;
    }
    if (position == count)
    {
        SE_THROW_LOGIC_ERROR();
    }
    DSIExtProcedure* procedure = in_procedure.GetProcedure();
    const bool written = in_procedure.HasReturnValue();
    const bool returns = procedure->HasReturnValue();
    if (written && (0 == position) && !returns)
    {
        // A return-value placeholder against a procedure that returns nothing of its own.
        m_typeMetadata = NewType(SQL_INTEGER, false);
        m_parameterType = SQL_PARAM_OUTPUT;
        return;
    }
    // The expected types and the parameter list count a return value as entry 0 when the procedure
    // has one. If both sides have it, or neither does, position and number agree. With a
    // placeholder but no return value, argument 1 maps to parameter 0; with a return value but no
    // placeholder, argument 0 maps to parameter 1. The decrement cannot wrap, because position 0
    // returned above in that case.
    size_t number = position;
    if (written && !returns)
    {
        --number;
    }
    else if (returns && !written)
    {
        ++number;
    }
    const talvo_thirdparty_zrk::span<SqlTypeMetadata* const> expected = in_procedure.GetExpectedArgMetadata();
    const std::vector<DSIExtParameterMetadata*>* parameters = procedure->GetParameters();
    // The number must be valid in both lists, since the type is read from one and the direction,
    // name and default from the other.
    if ((number >= expected.size()) || (nullptr == parameters) || (number >= parameters->size()))
    {
        SE_THROW_LOGIC_ERROR();
    }
    const DSIExtParameterMetadata& parameter = *(*parameters)[number];
    SetMetadataFromContext(*expected[number]);
    m_hasDefaultValue = parameter.HasDefaultValue();
    m_parameterType = parameter.GetParameterType();
    m_colMetadata->m_caseSensitive = parameter.IsCaseSensitive();
    if (!parameter.IsUnnamed())
    {
        m_colMetadata->m_name = parameter.GetName();
        m_colMetadata->m_unnamed = false;
    }
}

void AEParameter::InitializeInsertParameter(const AENode& in_row, const AENode& in_value,
                                            const AEValueList& in_insertColumns, AETable& in_table) const
{
    size_t position = 0;
    while ((position < in_row.GetChildCount()) && (in_row.GetChild(position) != &in_value))
    {
        ++position;
    }
    TALVO_ASSERT_MSG(position < in_row.GetChildCount(), "Shouldn't reach here.");
    // For INSERT INTO t (b, a) VALUES (1, ?) the position is 1 and the target is the second listed
    // column, a. Without a column list, position 1 means the table's own column 1.
    const DSI::IColumn* target = (0 < in_insertColumns.GetChildCount())
                                     ? in_insertColumns.GetChild(position)->GetAsValueExpr()
                                     : in_table.GetColumn(static_cast<talvo_uint16>(position));
    SetMetadataFromContext(*target->GetMetadata());
    m_nullable = target->IsNullable();
    m_colMetadata->m_caseSensitive = target->IsCaseSensitive();
}

void AEParameter::InitializeFunctionArgument(talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> in_expected,
                                             const AENode& in_arguments, const AENode& in_argument) const
{
    const size_t count = in_arguments.GetChildCount();
    if (0 == count)
    {
        SE_THROW_LOGIC_ERROR();
    }
    // One index serves both lists: the position of the matching argument picks the expected type.
    // The first equivalent argument ends the search, and a position without an expected type is a
    // logic error rather than a reason to guess.
    for (size_t k = 0; k < count; ++k)
    {
        const AENode* argument = in_arguments.GetChild(k);
        if ((nullptr != argument) && in_argument.IsEquivalent(argument))
        {
            if ((k >= in_expected.size()) || (nullptr == in_expected[k]))
            {
                SE_THROW_LOGIC_ERROR();
            }
            SetMetadataFromContext(*in_expected[k]);
            return;
        }
    }
    SE_THROW_LOGIC_ERROR();
}

const SqlTypeMetadata* AEParameter::GetSiblingMetadata(const AENode* in_node, const AENode* in_from,
                                                       DSI::DSINullable& out_nullable, bool& out_caseSensitive) const
{
    // node is the place being examined and from is where the search came from. Both must move
    // together, as the rules use from to tell the asking side from the side that can answer.
    const AENode* node = in_node;
    const AENode* from = in_from;
    // Each rule either answers or names the next node to look at and where the search comes from.
    for (;;)
    {
        switch (node->GetNodeType())
        {
            case AE_NT_BX_COMPARISON:
            case AE_NT_BX_IN:
            case AE_NT_BX_LIKE:
            case AE_NT_VX_ADD:
            case AE_NT_VX_DIVIDE:
            case AE_NT_VX_MULTIPLY:
            case AE_NT_VX_SUBTRACT:
            {
                const AENode& other = OtherOperand(*node, from);
                // In ? = -? neither side has a type to offer. Returning null here lets each fall
                // back by itself; asking the other side would start an inference that leads back
                // to this node.
                if (IsDynamicParameter(other))
                {
                    return nullptr;
                }
                if (AE_NT_VALUELIST == other.GetNodeType())
                {
                    // In ? IN (1, 2) the search steps down into the list, where the 1 answers.
                    // Recording the operator as the origin keeps the list rule from climbing back
                    // to it when no member can answer.
                    from = node;
                    node = &other;
                    continue;
                }
                if (other.IsRelationalExpr())
                {
                    // The subquery of IN: its first column, as the first member of a list.
                    AERelationalExpr& rows = const_cast<AERelationalExpr&>(*other.GetAsRelationalExpr());
                    // A subquery without columns gives no type, which leads to the caller's
                    // fallback.
                    return (0 == rows.GetColumnCount()) ? nullptr
                                                        : Describe(*rows.GetColumn(0), out_nullable, out_caseSensitive);
                }
                return Describe(*other.GetAsValueExpr(), out_nullable, out_caseSensitive);
            }
            case AE_NT_VX_NEGATE:
            case AE_NT_VX_RENAME:
                from = node;
                node = &ParentOf(*node);
                continue;
            case AE_NT_VX_SEARCHED_CASE:
                return FirstNonParameter(*node->GetAsValueExpr()->GetAsSearchedCase(), out_nullable,
                                         out_caseSensitive);
            case AE_NT_VX_SEARCHED_WHEN_CLAUSE:
                return FirstNonParameter(*ParentOf(ParentOf(*node)).GetAsValueExpr()->GetAsSearchedCase(),
                                         out_nullable, out_caseSensitive);
            case AE_NT_VX_SIMPLE_CASE:
            {
                const AESimpleCase& simpleCase = *node->GetAsValueExpr()->GetAsSimpleCase();
                // A parameter in the ELSE looks at the WHEN list next, with from unchanged. There
                // the first clause answers through the list rule below, as a clause is not itself
                // a parameter.
                if (simpleCase.HasElseClause() && (simpleCase.GetElseClause() == from))
                {
                    node = simpleCase.GetWhenClauseList();
                    continue;
                }
                // Here the parameter is the CASE operand. Its type is drawn from the WHEN values
                // together, so no single column can supply these two properties and fixed values
                // are given.
                out_nullable = DSI::DSI_NULLABLE_UNKNOWN;
                out_caseSensitive = true;
                return simpleCase.GetWhenClauseMetadata();
            }
            case AE_NT_VX_SIMPLE_WHEN_CLAUSE:
            {
                // Child 0 is the value compared with the CASE operand, so in CASE a WHEN ? THEN 1
                // END it takes the type of a. A parameter in the result position takes its type
                // from the other results instead.
                if (node->GetChild(0) != from)
                {
                    return OtherResult(*node, out_nullable, out_caseSensitive);
                }
                const AEValueExpr& operand =
                    *ParentOf(ParentOf(*node)).GetAsValueExpr()->GetAsSimpleCase()->GetCaseOperand();
                // A parameter as the CASE operand takes its type from the WHEN values.
                return IsDynamicParameter(operand) ? nullptr : Describe(operand, out_nullable, out_caseSensitive);
            }
            case AE_NT_VALUELIST:
            {
                const AENode* owner = node->GetParent();
                if ((nullptr != owner) && ((AE_NT_RX_AGGREGATE == owner->GetNodeType()) ||
                                           (AE_NT_RX_PROJECT == owner->GetNodeType()) ||
                                           (AE_NT_RX_SELECT == owner->GetNodeType())))
                {
                    // A select or grouping list gives no type to its members.
                    return nullptr;
                }
                // The list remembers its first two members that are no dynamic parameters;
                // SIZE_MAX means none was found. Two are enough, because at most one of them can
                // be the member that asks. With the result kept, a long list of markers is scanned
                // once and not again for each marker.
                AEValueList::TypedMembers& typed = node->GetAsValueList()->GetTypedMembers();
                if (!typed.m_isKnown)
                {
                    // For (?, 5, ?, 7, 8) the scan stores 1 and 3 and stops before it reaches the
                    // 8.
                    for (size_t i = 0; (i < node->GetChildCount()) && (SIZE_MAX == typed.m_second); ++i)
                    {
                        const AENode* member = node->GetChild(i);
                        if ((nullptr != member) && !IsDynamicParameter(*member))
                        {
                            (SIZE_MAX == typed.m_first ? typed.m_first : typed.m_second) = i;
                        }
                    }
                    typed.m_isKnown = true;
                }
                for (const size_t index : {typed.m_first, typed.m_second})
                {
                    const AENode* member = (SIZE_MAX == index) ? nullptr : node->GetChild(index);
                    if ((nullptr != member) && (member != from))
                    {
                        return Describe(*member->GetAsValueExpr(), out_nullable, out_caseSensitive);
                    }
                }
                // In c IN (?, ?) no member answers, so the search climbs to the IN and takes the
                // type of c. In (?, ?) = (?, ?) it climbs once and enters the other list with from
                // set to the comparison. The test against from ends it there; otherwise the two
                // lists would send the search back and forth forever.
                if ((nullptr != owner) && (owner != from) &&
                    ((AE_NT_BX_COMPARISON == owner->GetNodeType()) || (AE_NT_BX_IN == owner->GetNodeType())))
                {
                    // A row of parameters takes its type from the other side.
                    from = node;
                    node = owner;
                    continue;
                }
                return nullptr;
            }
            // Child 0 is the assigned column, so in SET c = ? the parameter takes the type of c.
            case AE_NT_SET_CLAUSE:
                return Describe(*node->GetChild(0)->GetAsValueExpr(), out_nullable, out_caseSensitive);
            // These places can hold a parameter but say nothing about its type, so null is
            // returned and the caller falls back.
            case AE_NT_RX_SUBQUERY:
            case AE_NT_RX_TOP:
            case AE_NT_VX_AGGR_FN:
            case AE_NT_VX_CUSTOM_AGGR_FN:
            case AE_NT_RX_TOPNSORT:
                return nullptr;
            default:
                // A parent type without a rule is rejected rather than typed as INTEGER. A new
                // node type that can stand above a parameter needs a case in this switch.
                AE_THROW_INVALID_AET();
        }
    }
}

void AEParameter::SetMetadataFromContext(const SqlTypeMetadata& in_source) const
{
    // The type is worked on as a private copy, since the model still belongs to another node or to
    // a column.
    AutoPtr<SqlTypeMetadata> type = in_source.Clone();
    if (m_useMaxLiteralLengths)
    {
        // Lengths are only raised: a longer model keeps its own.
        if (type->IsAnyCharacterType() && (type->GetLength() < m_maxCharLiteralLength))
        {
            type->SetLength(m_maxCharLiteralLength);
            // A type that stores its size in octets needs that size recalculated for the new
            // length, and for characters it depends on the encoding. For binary data the length is
            // the octet count.
            if (Support::CHARACTER_LENGTH_STORED_OCTETS == type->GetCharacterLengthUnit())
            {
                type->SetOctetLength(
                    AEMetadataUtils::CalcCharacterOctetLength(m_maxCharLiteralLength, type->GetEncoding()));
            }
        }
        else if (type->IsBinaryType() && (type->GetLength() < m_maxBinaryLiteralLength))
        {
            type->SetLength(m_maxBinaryLiteralLength);
            if (Support::BINARY_LENGTH_STORED_OCTETS == type->GetBinaryLengthUnit())
            {
                type->SetOctetLength(m_maxBinaryLiteralLength);
            }
        }
    }
    // The type is installed last, so an exception during the widening leaves the node untyped and
    // the next request can start afresh.
    m_typeMetadata = std::move(type);
}
}
}
