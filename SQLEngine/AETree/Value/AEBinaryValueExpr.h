#pragma once
// The base of the arithmetic nodes: the result type of an operator on two shared value operands,
// from the data engine's coercion handler, else from the engine's result-type tables.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ICoercionHandler;

    class AEBinaryValueExpr
        : public AEBinaryExprT<AEValueExpr, AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>,
                               Support::SharedPtr<AEValueExpr>>
    {
    public:
        bool IsBinaryValueExpr() const override { return true; }

        AEBinaryValueExpr* GetAsBinaryValueExpr() override { return this; }
        const AEBinaryValueExpr* GetAsBinaryValueExpr() const override { return this; }

        /// Whether the execution tree converts both operands to the result type first; not for
        /// date-time operands, nor for an interval times or divided by a number.
        bool GetConvertOperands() const { return m_convertOperands; }

        ICoercionHandler* GetCoercionHandler() const { return m_coercionHandler; }

        /// Whether the node is a concatenation ("||"), typed and generated as one whatever its
        /// operands' types.
        bool IsConcatenation() const { return m_isConcatenation; }

    protected:
        /// Null operands and a null handler throw SEInvalidArgumentException. The subclass
        /// computes the type.
        AEBinaryValueExpr(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
                          Support::SharedPtr<AEValueExpr> in_right, bool in_isConcatenation = false);

        /// Copies the operands, the metadata, the handler and the conversion flag.
        AEBinaryValueExpr(const AEBinaryValueExpr& in_other);

        /// The type computation of a new node. When it throws, the operands are detached again, so
        /// their holders keep no link to the node that failed.
        void InitializeNewNode(AELookupTableCode in_code);

        /// The same for a concatenation (InitializeConcatenationMetadata).
        void InitializeNewConcatenation();

        /// The type computation: literal operands retyped, a NULL operand's type, the handler's
        /// answer or the tables' entry with its precision, scale and length, then the column
        /// metadata. A pair without an entry raises SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
        void InitializeMetadata(AELookupTableCode in_code);

        /// Runs the type computation again when the tables give the operands another type than
        /// the node's.
        void DoUpdateMetadata(AELookupTableCode in_code);

        /// The type of a concatenation: two character or binary operands, or a NULL one, as a
        /// sum's (InitializeMetadata); any other pair the text of both, wide when either is, of
        /// the length of both their texts.
        void InitializeConcatenationMetadata();

        /// Retypes a numeric literal operand to the other operand's type (exact numerics) or the
        /// tables' entry; only the left one when both are literals.
        void UpdateLiteralMetadata(AELookupTableCode in_code);

    private:
        // The data engine's; not owned.
        ICoercionHandler* m_coercionHandler;
        bool m_convertOperands;
        // Set before any type is computed: the operands' type inference reads it.
        bool m_isConcatenation;
    };
}
}
