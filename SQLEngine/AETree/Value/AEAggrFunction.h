#pragma once
// A built-in aggregate over one operand: AVG, COUNT of an expression, MAX, MIN, STDDEV,
// STDDEV_POP, SUM, VAR or VAR_POP, ALL or DISTINCT. Its result type is fixed when it is built,
// from the aggregate and the operand's type.

#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"
#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
    class ICoercionHandler;

    class AEAggrFunction : public AEUnaryValueExpr
    {
    public:
        /// The handler may be null. An identifier without a name (COUNT(*)'s 2, above 9) throws
        /// SEInvalidArgumentException; a missing operand SEInvalidOperationException
        /// ("InitializeMetadata"); an operand type the aggregate refuses
        /// SE_ERR_INVALID_OPERAND_TYPE_FOR_SET_FN.
        AEAggrFunction(SEAggrFunctionID in_functionID, SESetQuantifier in_setQuantifier,
                       Support::SharedPtr<AEValueExpr> in_operand, ICoercionHandler* in_coercionHandler);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// The operand copied, the metadata copied, the same handler.
        AEAggrFunction* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_AGGR_FN; }

        /// "AEAggrFunction: SUM DISTINCT" and so on.
        Support::talvo_wstring GetLogString() const override;

        /// The same aggregate and quantifier.
        bool IsEqual(const AENode* in_another) const override;

        /// The node's own result type and column, not the operand's.
        Support::SqlTypeMetadata* GetMetadata() const override;
        DSI::DSIColumnMetadata* GetColumnMetadata() const override;

        AEAggrFunction* GetAsAggrFunction() override { return this; }
        const AEAggrFunction* GetAsAggrFunction() const override { return this; }

        SEAggrFunctionID GetFunctionID() const { return m_functionID; }

        SESetQuantifier GetSetQuantifier() const { return m_setQuantifier; }

    protected:
        /// The operand's type against the aggregate; a taken operand makes the tree "InvalidAET".
        void ValidateNode() override;

    private:
        AEAggrFunction(const AEAggrFunction& in_other);

        /// Refuses operand types the aggregate does not take.
        void ValidateOperandType(const AEValueExpr& in_operand) const;

        void InitializeMetadata();

        [[noreturn]] void ThrowInvalidOperandType(talvo_int16 in_sqlType) const;

        SEAggrFunctionID m_functionID;
        Support::talvo_wstring m_functionStr;
        SESetQuantifier m_setQuantifier;
        // Not owned; may be null.
        ICoercionHandler* m_coercionHandler;
    };
}
}
