/*
 * Builds the value tree for one parse node in a value position. Each visit method leaves its
 * result in m_nodePtr: leaves become literals, NULL, DEFAULT, parameters or the user function,
 * while a non-terminal is dispatched on its type to a method here or to a specialised builder.
 * Operands are built by further AEValueExprBuilder objects over the same query scope, so names
 * resolve alike at every depth. The scope must have a data engine with a context, which supplies
 * the coercion handler, the Unicode setting and the parameter registration.
 */
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AECaseExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEColumnBuilder.h"
#include "SQLEngine/AEBuilder/Value/AENativeValueExprBuilder.h"
#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AEBuilder/Value/AEScalarOrAggrFnBuilder.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"
#include "DSI/Client/DSIColumnMetadata.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    // The one way in this file to the data engine's context. It asserts each step, so a builder
    // made without a scope or an engine stops here at first use.
    DSIExtDataEngineContext* ContextOf(const SharedPtr<AEQueryScope>& in_scope)
    {
        TALVO_ASSERT(!in_scope.IsNull() && (nullptr != in_scope->GetDataEngine()));
        DSIExtDataEngineContext* context = in_scope->GetDataEngine()->GetContext().Get();
        TALVO_ASSERT(nullptr != context);
        return context;
    }

    // The handler is passed to the arithmetic and aggregate nodes when they are constructed, so it
    // has to be at hand before any of them is made.
    ICoercionHandler* CoercionHandlerOf(const SharedPtr<AEQueryScope>& in_scope)
    {
        return ContextOf(in_scope)->GetCustomBehaviorProvider()->GetCoercionHandler();
    }

    /// A leaf in a value position has no children; an operand is present and no null node.
    void CheckOperands(PSParseNode* in_node, size_t in_count)
    {
        if (in_count != in_node->GetChildCount())
        {
            SE_THROW_INVALID_PT();
        }
        for (size_t i = 0; i < in_count; ++i)
        {
            PSParseNode* child = in_node->GetChild(i);
            // The pointer is tested first because IsNull looks at the node itself. A null node
            // marks a part left out of the SQL, which an operator cannot accept for an operand.
            if ((nullptr == child) || IsNull(child))
            {
                SE_THROW_INVALID_PT();
            }
        }
    }

    void CheckLeaf(PSParseNode* in_node)
    {
        TALVO_ASSERT(nullptr != in_node);
        if (0 != in_node->GetChildCount())
        {
            SE_THROW_INVALID_PT();
        }
    }

    /// A column reference of the one name CURRENT_USER, unqualified and not quoted.
    bool IsBareCurrentUser(PSParseNode& in_node)
    {
        if (4 != in_node.GetChildCount())
        {
            return false;
        }
        // The three qualifiers must be there as null nodes: t.CURRENT_USER is an ordinary column
        // reference and gets no fallback.
        for (size_t i = 0; i < 3; ++i)
        {
            if ((nullptr == in_node.GetChild(i)) || !IsNull(in_node.GetChild(i)))
            {
                return false;
            }
        }
        PSParseNode* name = in_node.GetChild(3);
        // Quoting makes the name a plain identifier, so "CURRENT_USER" in quotes is looked up as a
        // column only.
        return (nullptr != name) && (PS_DT_IDENTIFIER == name->GetDataType()) && !name->IsQuoted() &&
               name->ToString().IsEqual(Support::talvo_wstring(L"CURRENT_USER"), false);
    }
}

AEValueExprBuilder::AEValueExprBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

bool AEValueExprBuilder::IsDriverUnicode() const
{
    return ContextOf(m_queryScope)->IsDriverUnicode();
}

// Dispatches on the node's type. The cases that delegate store what the other builder returns, and
// the rest call a method that sets m_nodePtr itself; a type not listed is a malformed tree for a
// value position.
void AEValueExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_AND:
        case PS_NT_OR:
        case PS_NT_NOT:
        case PS_NT_BETWEEN:
        case PS_NT_EQUALS_OP:
        case PS_NT_NOT_EQUALS_OP:
        case PS_NT_GREATER_THAN_OP:
        case PS_NT_GREATER_THAN_OR_EQUALS_OP:
        case PS_NT_LESS_THAN_OP:
        case PS_NT_LESS_THAN_OR_EQUALS_OP:
        case PS_NT_EXISTS:
        case PS_NT_IN:
        case PS_NT_LIKE:
        case PS_NT_NULL:
        case PS_NT_QUANTIFIED_COMPARISON_PREDICATE:
        {
            // A predicate used as a value.
            AEBooleanExprBuilder builder(m_queryScope);
            // The predicate is built as a Boolean expression first, then wrapped so that it can
            // stand where a value is expected.
            m_nodePtr = SharedPtr<AEValueExpr>(new AEBooleanValueExpr(builder.Build(in_node)));
            return;
        }
        case PS_NT_AVG:
            return BuildAggrFunction(SE_FUNCT_AVG, in_node);
        case PS_NT_MAX:
            return BuildAggrFunction(SE_FUNCT_MAX, in_node);
        case PS_NT_MIN:
            return BuildAggrFunction(SE_FUNCT_MIN, in_node);
        case PS_NT_STDDEV:
            return BuildAggrFunction(SE_FUNCT_STDDEV, in_node);
        case PS_NT_STDDEV_POP:
            return BuildAggrFunction(SE_FUNCT_STDDEV_POP, in_node);
        case PS_NT_SUM:
            return BuildAggrFunction(SE_FUNCT_SUM, in_node);
        case PS_NT_VAR:
            return BuildAggrFunction(SE_FUNCT_VAR, in_node);
        case PS_NT_VAR_POP:
            return BuildAggrFunction(SE_FUNCT_VAR_POP, in_node);
        case PS_NT_COUNT:
        {
            // COUNT(*) carries the star as its first child, an identifier with the text *. In the
            // other form the first child is the set quantifier and the argument comes second, so
            // the data type is checked before the text.
            PSParseNode* first = (0 < in_node->GetChildCount()) ? in_node->GetChild(0) : nullptr;
            const bool isStar = (nullptr != first) && (PS_DT_IDENTIFIER == first->GetDataType()) &&
                                (first->ToString() == Support::talvo_wstring(L"*"));
            return BuildAggrFunction(isStar ? SE_FUNCT_COUNT_STAR : SE_FUNCT_COUNT, in_node);
        }
        case PS_NT_BINARY_PLUS_SIGN:
        case PS_NT_BINARY_MINUS_SIGN:
        case PS_NT_MULTIPLICATION_SIGN:
        case PS_NT_DIVISION_SIGN:
        case PS_NT_CONCAT_SIGN:
            return BuildBinaryArithmetic(in_node);
        case PS_NT_UNARY_MINUS_SIGN:
            return BuildUnarySign(in_node, true);
        case PS_NT_UNARY_PLUS_SIGN:
            return BuildUnarySign(in_node, false);
        case PS_NT_SEARCHED_CASE:
        case PS_NT_SIMPLE_CASE:
        case PS_NT_COALESCE:
        case PS_NT_NULLIF:
        case PS_NT_IF:
        {
            AECaseExprBuilder builder(m_queryScope);
            m_nodePtr = builder.Build(in_node);
            return;
        }
        case PS_NT_COLUMN_REFERENCE:
        {
            AEColumnBuilder builder(m_queryScope);
            // Any other reference is built outside the try block, so its errors reach the caller
            // untouched.
            if (!IsBareCurrentUser(*in_node))
            {
                m_nodePtr = builder.Build(in_node);
                return;
            }
            // As Spark reads it: a column of that name where there is one, else the user's name.
            try
            {
                m_nodePtr = builder.Build(in_node);
            }
            catch (const SESqlErrorException& e)
            {
                // Only a column that was not found leads to the user function. An ambiguous name
                // or another failure is a real error and is thrown on as it came.
                if (!e.GetMessageKeyOrText().IsEqual(Support::talvo_wstring(L"ColumnNotFound"), true))
                {
                    throw;
                }
                // The node is named USER, so both spellings build the same function.
                BuildUser(Support::talvo_wstring(L"USER"));
            }
            return;
        }
        case PS_NT_NATIVE_VALUE:
        {
            AENativeValueExprBuilder builder(m_queryScope);
            m_nodePtr = builder.Build(in_node);
            return;
        }
        case PS_NT_SCALAR_OR_AGGR_FN:
        {
            AEScalarOrAggrFnBuilder builder(m_queryScope);
            m_nodePtr = builder.Build(in_node);
            return;
        }
        case PS_NT_DATE_LITERAL:
            return BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_DATE);
        case PS_NT_TIME_LITERAL:
            return BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_TIME);
        case PS_NT_TIMESTAMP_LITERAL:
            return BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_TIMESTAMP);
        case PS_NT_GUID_LITERAL:
            return BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_GUID);
        case PS_NT_SELECT_STATEMENT:
        case PS_NT_SORTED_SELECT_STATEMENT:
        case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
        case PS_NT_TABLE_VALUE_LIST:
        case PS_NT_UNION:
        case PS_NT_UNION_ALL:
        case PS_NT_EXCEPT:
        case PS_NT_EXCEPT_ALL:
        case PS_NT_INTERSECT:
        case PS_NT_INTERSECT_ALL:
            return BuildScalarSubQuery(in_node);
        // Named markers, native queries as values and the vendor predicate escape parse but
        // build nothing.
        case PS_NT_PARAMETER:
            // This case and the two after it have no break: each depends on SEThrowNotSupported
            // not returning.
            SEThrowNotSupported("A named parameter");
        case PS_NT_NATIVE_QUERY:
            SEThrowNotSupported("A native query as a value");
        case PS_NT_VS_PRED_LIST:
            SEThrowNotSupported("The vendor predicate escape");
        default:
            SE_THROW_INVALID_PT();
    }
}

// Builds a query used as a single value. The relational builder works under the current scope as
// its outer one, which lets the subquery refer to columns of the enclosing query.
void AEValueExprBuilder::BuildScalarSubQuery(PSNonTerminalParseNode* in_node)
{
    AERelationalExprBuilder builder(m_queryScope, true);
    AutoPtr<AERelationalExpr> query = builder.BuildExpressionSubQuery(in_node);
    // Correlation is known only once the subquery has been built, so the query is made in a
    // statement of its own before this one asks for it.
    m_nodePtr = SharedPtr<AEValueExpr>(new AEValueSubQuery(std::move(query), builder.IsQueryCorrelated()));
    // A value has room for one column, so a subquery that selects several is refused here, after
    // the node exists to be examined.
    AESemantics::RejectSQWithMultiExprs(m_nodePtr.Get());
}

namespace
{
    // Accepts the five operators that BuildBinaryArithmetic has a case for. The two lists must
    // stay in step, or a node joins the spine and then fails in that method's switch.
    bool IsBinaryArithmetic(PSParseNode* in_node)
    {
        if (PS_DT_PARENT != in_node->GetDataType())
        {
            return false;
        }
        switch (in_node->GetNonTerminalType())
        {
            case PS_NT_BINARY_PLUS_SIGN:
            case PS_NT_BINARY_MINUS_SIGN:
            case PS_NT_MULTIPLICATION_SIGN:
            case PS_NT_DIVISION_SIGN:
            case PS_NT_CONCAT_SIGN:
                return true;
            default:
                return false;
        }
    }

    // Tells whether another sign follows, so that BuildUnarySign can go on in its loop.
    bool IsUnarySign(PSParseNode* in_node)
    {
        return (PS_DT_PARENT == in_node->GetDataType()) &&
               ((PS_NT_UNARY_MINUS_SIGN == in_node->GetNonTerminalType()) ||
                (PS_NT_UNARY_PLUS_SIGN == in_node->GetNonTerminalType()));
    }
}

// Goes down the left operands first and collects the operators, then builds the tree from the
// deepest one up. Left nesting costs no stack; a right operand that is itself an operator, as in a
// - (b - c), is still built by recursion.
void AEValueExprBuilder::BuildBinaryArithmetic(PSNonTerminalParseNode* in_node)
{
    // a + b + ... is deep down its left operands: walked in a loop, not by recursion.
    std::vector<PSParseNode*> spine;
    PSParseNode* node = in_node;
    do
    {
        // Checked before the step down, so the left child that the loop condition looks at is
        // known to be present.
        CheckOperands(node, 2);
        spine.push_back(node);
        node = node->GetChild(0);
    } while (IsBinaryArithmetic(node));
    AEValueExprBuilder builder(m_queryScope);
    // The node where the descent stopped is the leftmost operand, and it is built before any right
    // one. Operands are therefore built in the order they are written, and parameters reach the
    // context in that order too.
    SharedPtr<AEValueExpr> left = builder.Build(node);
    ICoercionHandler* handler = CoercionHandlerOf(m_queryScope);
    // For a - b + c the spine holds the plus, then the minus. Read backwards, it first makes a -
    // b, then puts that on the left of the plus.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it)
    {
        SharedPtr<AEValueExpr> right = builder.Build((*it)->GetChild(1));
        switch ((*it)->GetNonTerminalType())
        {
            case PS_NT_BINARY_MINUS_SIGN:
                left = SharedPtr<AEValueExpr>(new AESubtract(handler, left, right));
                break;
            case PS_NT_BINARY_PLUS_SIGN:
                left = SharedPtr<AEValueExpr>(new AEAdd(handler, left, right));
                break;
            case PS_NT_CONCAT_SIGN:
                // Concatenation shares the node class of addition; the extra tag argument is all
                // that tells the two apart here.
                left = SharedPtr<AEValueExpr>(new AEAdd(handler, left, right, AEAdd::Concatenation()));
                break;
            case PS_NT_DIVISION_SIGN:
                left = SharedPtr<AEValueExpr>(new AEDivide(handler, left, right));
                break;
            case PS_NT_MULTIPLICATION_SIGN:
                left = SharedPtr<AEValueExpr>(new AEMultiply(handler, left, right));
                break;
            default:
                SE_THROW_INVALID_PT();
        }
    }
    m_nodePtr = left;
}

// Collects a run of signs from the outside in, builds the operand beneath them, then applies the
// signs from the inside out. in_isMinus is the sign of in_node itself and so the first entry.
void AEValueExprBuilder::BuildUnarySign(PSNonTerminalParseNode* in_node, bool in_isMinus)
{
    // Nested signs are walked in a loop too; each minus is a negation, a plus nothing but on text.
    std::vector<bool> isMinus{in_isMinus};
    CheckOperands(in_node, 1);
    PSParseNode* child = in_node->GetChild(0);
    // CheckOperands has passed before each look at the child, so child is never a null pointer
    // here.
    while (IsUnarySign(child))
    {
        CheckOperands(child, 1);
        isMinus.push_back(PS_NT_UNARY_MINUS_SIGN == child->GetNonTerminalType());
        child = child->GetChild(0);
    }
    SharedPtr<AEValueExpr> operand;
    // NULL is no literal value: it is built as NULL is anywhere else, then signed.
    if ((PS_DT_LITERAL == child->GetDataType()) && (PS_LITERAL_NULL != child->GetLiteralType()))
    {
        // Typed as a signed value; the text keeps no sign.
        operand = SharedPtr<AEValueExpr>(
            new AELiteral(child->GetLiteralType(), child->ToString(), IsDriverUnicode(), false));
    }
    else
    {
        // Anything but a plain literal goes through the normal build, including a NULL literal,
        // which becomes an AENull and not an AELiteral.
        AEValueExprBuilder builder(m_queryScope);
        operand = builder.Build(child);
    }
    // A plus on a character value makes it a number, as a minus does: two negations keep the
    // number's value and sign, where dropping the plus kept the text. A marker may be given text,
    // and has no type until it stands in the tree: it is kept so too. NULL has no type of its
    // own here, and after the first sign the value is a number.
    const AENodeType operandType = operand->GetNodeType();
    // A parameter counts as text without its metadata being asked for, and NULL is left out of the
    // metadata query below.
    bool isText = (AE_NT_VX_PARAMETER == operandType);
    if (!isText && (AE_NT_VX_NULL != operandType))
    {
        const Support::SqlTypeMetadata* metadata = operand->GetMetadata();
        // A node that gives no metadata is treated as not being text, so a plus leaves it
        // unchanged.
        isText = (nullptr != metadata) &&
                 Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsAnyCharacterType(metadata->GetSqlType());
    }
    // The entry pushed last is the sign nearest the operand. For - + '5' the plus comes first and
    // adds two negations, then the minus adds a third; for + - '5' the minus adds one and the plus
    // then adds nothing.
    for (auto it = isMinus.rbegin(); it != isMinus.rend(); ++it)
    {
        if (*it)
        {
            operand = SharedPtr<AEValueExpr>(new AENegate(operand));
        }
        else if (isText)
        {
            operand = SharedPtr<AEValueExpr>(new AENegate(SharedPtr<AEValueExpr>(new AENegate(operand))));
        }
        // Cleared after the innermost sign whichever it was, so + + '5' gets two negations and not
        // four.
        isText = false;
    }
    m_nodePtr = operand;
}

// Builds one of the fixed set functions. COUNT(*) takes no argument and has its own node class;
// the others take a quantifier and one argument, which is checked against the query scope before
// the function node is made.
void AEValueExprBuilder::BuildAggrFunction(SEAggrFunctionID in_id, PSNonTerminalParseNode* in_node)
{
    if (SE_FUNCT_COUNT_STAR == in_id)
    {
        if (1 != in_node->GetChildCount())
        {
            SE_THROW_INVALID_PT();
        }
        m_nodePtr = SharedPtr<AEValueExpr>(new AECountStarAggrFunction());
        // Over no column: placed by the clause alone.
        AESemantics::CheckAggrFnColRefs(*m_nodePtr, *m_queryScope);
        return;
    }
    // The quantifier at child 0 is left to AEUtils::GetSetQuantifier; only the argument at child 1
    // must be a real node.
    if ((2 != in_node->GetChildCount()) || (nullptr == in_node->GetChild(1)) || IsNull(in_node->GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    AEValueExprBuilder builder(m_queryScope);
    SharedPtr<AEValueExpr> argument = builder.Build(in_node->GetChild(1));
    // The argument is searched once it is fully built, so an aggregate buried in it, as in SUM(1 +
    // MAX(a)), is found as well as one at its top.
    if (AESemantics::FindSetFnsAndSubQueries(argument.Get()))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NESTED_AGGR_FN_NOT_ALLOWED)));
    }
    // Decides from the argument's columns whether the aggregate may stand in this scope. It comes
    // before the node is made, so a refused aggregate never becomes this builder's result.
    AESemantics::CheckAggrFnColRefs(*argument, *m_queryScope);
    const SESetQuantifier quantifier = AEUtils::GetSetQuantifier(in_node, 0);
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AEAggrFunction(in_id, quantifier, argument, CoercionHandlerOf(m_queryScope)));
}

// Builds a literal whose kind was written out, such as DATE '2020-01-31'. The kind comes from the
// enclosing node, and the single child supplies only the text.
void AEValueExprBuilder::BuildDatetimeOrGUIDLiteral(PSNonTerminalParseNode* in_node, PSLiteralType in_kind)
{
    CheckOperands(in_node, 1);
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AELiteral(in_kind, in_node->GetChild(0)->ToString(), IsDriverUnicode(), true));
}

// Handles the keywords that stand for values: NULL, DEFAULT and the user keyword. Any other flag
// is a malformed tree here.
void AEValueExprBuilder::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    switch (in_node->GetFlagValue())
    {
        case PS_FLAG_NULL:
            CheckLeaf(in_node);
            m_nodePtr = SharedPtr<AEValueExpr>(new AENull());
            return;
        case PS_FLAG_DEFAULT:
            CheckLeaf(in_node);
            m_nodePtr = SharedPtr<AEValueExpr>(new AEDefault());
            return;
        case PS_FLAG_USER:
            // The flag alone is not enough: it stands for the user function only on a node marked
            // PS_NT_VALUE.
            if (PS_NT_VALUE == in_node->GetNonTerminalType())
            {
                return BuildUser(in_node->ToString());
            }
            SE_THROW_INVALID_PT();
        default:
            SE_THROW_INVALID_PT();
    }
}

// Builds the user function as a scalar function call without arguments. It serves both the USER
// keyword and the CURRENT_USER fallback, and in_name becomes the name of the node.
void AEValueExprBuilder::BuildUser(const Support::talvo_wstring& in_name)
{
    const Support::talvo_wstring& name = in_name;
    AutoPtr<Support::SqlTypeMetadata> metadata;
    AutoPtr<DSI::DSIColumnMetadata> columnMetadata;
    std::vector<Support::SqlTypeMetadata*> argsMetadata;
    // Fills metadata and columnMetadata through its reference parameters, so it must run before
    // both are moved into the node. The null argument list here matches the empty one given to
    // AEScalarFn.
    AEScalarFnMetadataFactory::MakeNewMetadata(ContextOf(m_queryScope), name, SE_FN_USER, nullptr, metadata,
                                               columnMetadata, argsMetadata);
    m_nodePtr = SharedPtr<AEValueExpr>(new AEScalarFn(name, SE_FN_USER, std::move(metadata),
                                                      std::move(columnMetadata), AutoPtr<AEValueList>(),
                                                      argsMetadata));
}

void AEValueExprBuilder::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    // A bare identifier in a value position is a character string.
    CheckLeaf(in_node);
    // The last argument is true here and in the other visits that make literals; only the operand
    // of a sign passes false.
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AELiteral(PS_LITERAL_CHARSTR, in_node->ToString(), IsDriverUnicode(), true));
}

// A marker is both a node of the tree and an entry in the context. The two refer to the same
// object, so what the context does to its parameter shows in the tree.
void AEValueExprBuilder::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    DSIExtDataEngineContext* context = ContextOf(m_queryScope);
    SharedPtr<AEParameter> parameter(new AEParameter(in_node->GetIndex(), in_node->IsDefaultValue(), context));
    m_nodePtr = parameter;
    // Called once per marker visited, in the order of building. Building the same parse node twice
    // would register a second parameter with the same index.
    context->AddParameter(parameter.Get());
}

void AEValueExprBuilder::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    CheckLeaf(in_node);
    // NULL can arrive as a literal as well as a flag; both give an AENull, so later code has one
    // node type to test for.
    if (PS_LITERAL_NULL == in_node->GetLiteralType())
    {
        m_nodePtr = SharedPtr<AEValueExpr>(new AENull());
        return;
    }
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AELiteral(in_node->GetLiteralType(), in_node->ToString(), IsDriverUnicode(), true));
}

// An interval carries more than its text: the literal type and the two precisions come from the
// parse node and go to the tree node unchanged.
void AEValueExprBuilder::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    CheckLeaf(in_node);
    // '' and blanks leave no text, which the node refuses as a programming error.
    if (in_node->ToString().IsNull() || (0 == in_node->ToString().GetLength()))
    {
        // Raised as a data error about the interval's format, so the user learns that the literal
        // is wrong.
        Support::TDWErrors::ThrowError(Support::QV_ERR_INVALID_INTERVAL_FORMAT);
    }
    m_nodePtr = SharedPtr<AEValueExpr>(new AEIntervalLiteral(in_node->GetLiteralType(), in_node->ToString(),
                                                             in_node->GetLeadingFieldPrecision(),
                                                             in_node->GetFractionalSecondsPrecision()));
}
