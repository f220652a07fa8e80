#pragma once
// Nodes made by the arithmetic factory over scripted operands, and what a call raised, for the
// factory and date-time arithmetic tests.

#include "../ScriptedOperands.h"

#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprFactory.h"

#include <functional>

namespace ArithmeticFactoryTest
{
    using namespace ScriptedOperands;

    const SEArithmeticExprType ADD = SE_ARITH_ADDITION;
    const SEArithmeticExprType SUB = SE_ARITH_SUBTRACTION;
    const SEArithmeticExprType MUL = SE_ARITH_MULTIPLICATION;
    const SEArithmeticExprType DIV = SE_ARITH_DIVISION;
    const SEArithmeticExprType NEG = SE_ARITH_NEGATION;

    /// The name of what in_call raised, then its parameters, or "" when it returned.
    inline std::string RaisedBy(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const Support::ErrorException& e)
        {
            std::string text = e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
            for (const auto& parameter : e.GetMessageParams())
            {
                text += " " + parameter.GetText().GetAsAnsiString(Support::ENC_UTF8);
            }
            return text;
        }
        return "";
    }

    /// Operand types by SQL code; the signedness applies to integer codes.
    struct TypeOf
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned = false;
        talvo_int16 m_precision = -1;

        Support::AutoPtr<Support::SqlTypeMetadata> Make() const
        {
            Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(m_sqlType, m_isUnsigned);
            if (m_precision >= 0)
            {
                type->SetPrecision(m_precision);
            }
            return type;
        }
    };

    /// The factory's node for in_left op in_right with the given values (std::nullopt: NULL), built
    /// with the engine's own functor factory.
    template <typename L, typename R>
    SharedPtr<ETValueExpr> MakeFactoryNode(SEArithmeticExprType in_op, const Support::SqlTypeMetadata& in_result,
                                           const Support::SqlTypeMetadata& in_leftType, std::optional<L> in_left,
                                           const Support::SqlTypeMetadata& in_rightType, std::optional<R> in_right)
    {
        DSIExtFunctorFactory functors;
        return SharedPtr<ETValueExpr>(ETArithmeticExprFactory::MakeNewBinaryExpr(
            in_op, in_result, in_leftType, SharedPtr<ETValueExpr>(new ScriptedValue<L>(in_left)), in_rightType,
            SharedPtr<ETValueExpr>(new ScriptedValue<R>(in_right)), functors));
    }

    /// Retrieves a whole value of in_result's type into a fresh request; the text of the value
    /// by in_text, "NULL", or what the retrieval raised.
    template <typename T>
    std::string Evaluate(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_result,
                         const std::function<std::string(const T&)>& in_text)
    {
        Support::DataRequest request(in_result, true);
        std::string raised = RaisedBy([&] { in_node.RetrieveData(request); });
        if (!raised.empty())
        {
            return raised;
        }
        if (request.GetSqlData()->IsNull())
        {
            return "NULL";
        }
        return in_text(*static_cast<const T*>(request.GetSqlData()->GetBuffer()));
    }
}
