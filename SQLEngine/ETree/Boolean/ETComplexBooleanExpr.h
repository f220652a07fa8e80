#pragma once
// The base of the predicates over a value and a one-column subquery: a request for the value and
// one for the subquery's column, both of the one type the two sides were coerced to.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETBinaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETComplexBooleanExpr
        : public ETBinaryExprT<ETBooleanExpr, ETValueExpr, ETRelationalExpr, Support::SharedPtr<ETValueExpr>,
                               Support::AutoPtr<ETRelationalExpr>>
    {
    public:
        /// Opens the value, then the subquery; when the subquery fails, the value is closed again.
        void Open() override;

        /// Open when the value is, and then the subquery.
        bool IsOpen() override;

        /// Nothing unless open; then the value, then the subquery.
        void Close() override;

        void Reset() override;

    protected:
        /// A null value or subquery raises SEInvalidArgumentException.
        ETComplexBooleanExpr(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                             Support::AutoPtr<ETRelationalExpr> in_subquery);

        /// Clears both values' NULL flags and lengths.
        void ResetCache();

        /// Column 0 of the subquery's current row into the right request.
        void FillRightData();

        /// The quantified answer over the subquery's rows, read again from the first: IS_ANY stops
        /// TRUE at the first row in_row answers TRUE for, otherwise (ALL) FALSE at the first it
        /// answers FALSE for; a scan that does not stop is UNKNOWN when a row was, and no row at
        /// all gives FALSE for ANY and TRUE for ALL. With in_isNullLeftShort a NULL value is
        /// UNKNOWN against any row without reading one.
        template <bool IS_ANY, typename RowT>
        ETBoolean EvaluateQuantified(const RowT& in_row, bool in_isNullLeftShort)
        {
            const ETBoolean stop = IS_ANY ? ET_TRUE : ET_FALSE;
            const ETBoolean noStop = IS_ANY ? ET_FALSE : ET_TRUE;
            ResetCache();
            m_rightOperand->Reset();
            m_leftOperand->RetrieveData(m_leftData);
            if (in_isNullLeftShort && m_leftData.GetSqlData()->IsNull())
            {
                return m_rightOperand->Move(m_moveRequest) ? ET_UNKNOWN : noStop;
            }
            ETBoolean result = noStop;
            while (m_rightOperand->Move(m_moveRequest))
            {
                FillRightData();
                const ETBoolean answer = in_row();
                if (stop == answer)
                {
                    return stop;
                }
                if (ET_UNKNOWN == answer)
                {
                    result = ET_UNKNOWN;
                }
            }
            return result;
        }

        /// EvaluateQuantified over a typed functor, which sees only present values.
        template <bool IS_ANY, typename FunctorT>
        ETBoolean EvaluateTypedQuantified(const FunctorT& in_compare)
        {
            return EvaluateQuantified<IS_ANY>(
                [this, &in_compare]() {
                    if (m_rightData.GetSqlData()->IsNull())
                    {
                        return ET_UNKNOWN;
                    }
                    return in_compare() ? ET_TRUE : ET_FALSE;
                },
                true);
        }

        Support::DataRequest m_leftData;
        Support::DataRequest m_rightData;
        const ETMoveRequest m_moveRequest;
    };
}
}
