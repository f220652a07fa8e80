#pragma once
// A counted boolean leaf for the boolean-node tests, and the operation a programming-error
// exception names.

#include "SQLEngine/AETree/AETreeTestNodes.h"

#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <functional>
#include <string>

namespace BooleanTest
{
    using namespace AETreeTest;

    /// A condition leaf whose tag IsEqual compares.
    class ConditionBase : public AETerminalExprT<AEBooleanExpr>
    {
    public:
        explicit ConditionBase(int in_tag) : m_tag(in_tag) {}
        ConditionBase(const ConditionBase& in_other) : AETerminalExprT(in_other), m_tag(in_other.m_tag) {}

        bool IsEqual(const AENode* in_another) const override
        {
            return AENode::IsEqual(in_another) && (m_tag == static_cast<const ConditionBase*>(in_another)->m_tag);
        }

        int m_tag;
    };
    typedef Counted<ConditionBase, AE_NT_BX_BOOLEAN_TRUE> Condition;

    inline AutoPtr<AEBooleanExpr> MakeCondition(int in_tag)
    {
        return AutoPtr<AEBooleanExpr>(new Condition(in_tag));
    }

    /// The operation an SEInvalidOperationException of in_call names; "" when it throws none.
    inline std::string OperationOf(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SEInvalidOperationException& e)
        {
            return e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return "";
    }
}
