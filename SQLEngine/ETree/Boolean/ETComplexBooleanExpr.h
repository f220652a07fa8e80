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
        /// TRUE at the first row in_compare holds for, otherwise (ALL) FALSE at the first it
        /// fails for. A NULL value on either side makes a scan that does not stop UNKNOWN, and no
        /// row at all gives FALSE for ANY and TRUE for ALL.
        template <bool IS_ANY, typename CompareT>
        ETBoolean EvaluateQuantified(const CompareT& in_compare)
        {
            const ETBoolean noStop = IS_ANY ? ET_FALSE : ET_TRUE;
            ResetCache();
            m_rightOperand->Reset();
            m_leftOperand->RetrieveData(m_leftData);
            if (m_leftData.GetSqlData()->IsNull())
            {
                return m_rightOperand->Move(m_moveRequest) ? ET_UNKNOWN : noStop;
            }
            ETBoolean result = noStop;
            while (m_rightOperand->Move(m_moveRequest))
            {
                FillRightData();
                if (m_rightData.GetSqlData()->IsNull())
                {
                    result = ET_UNKNOWN;
                }
                else if (in_compare() == IS_ANY)
                {
                    return IS_ANY ? ET_TRUE : ET_FALSE;
                }
            }
            return result;
        }

        Support::DataRequest m_leftData;
        Support::DataRequest m_rightData;
        const ETMoveRequest m_moveRequest;
    };
}
}
