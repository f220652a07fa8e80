#pragma once
// The source of one index-seek value: it holds the value expression and, when a relation or
// parameter the value depends on has moved on, reads the value again in the index column's type.

#include "SQLEngine/DSIExt/DSIExtKeySegment.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    /// How the value came out in the index column's type.
    enum ETSeekConditionDataConversionStatus : talvo_int32
    {
        ET_SEEK_DATA_EXACT = 0,
        /// Below the range of the column type: there is no seek value.
        ET_SEEK_DATA_BELOW_RANGE = 1,
        /// Above the range of the column type: there is no seek value.
        ET_SEEK_DATA_ABOVE_RANGE = 2,
        /// The seek value is smaller than the value.
        ET_SEEK_DATA_ROUNDED_DOWN = 3,
        /// The seek value is larger than the value.
        ET_SEEK_DATA_ROUNDED_UP = 4
    };

    class ETSeekConditionDataSource : public ETCacheInvalidationListener
    {
    public:
        ~ETSeekConditionDataSource() override {}

        /// Reads the value again when the source was invalidated; true when it did. out_status
        /// tells how the value converted.
        virtual bool UpdateData(ETSeekConditionDataConversionStatus& out_status) = 0;

        /// The current value (a null segment for NULL); after a value out of the column type's
        /// range, the invalid-operation error.
        DSIExtKeySegment GetData() const;

        ETValueExpr* GetValueExpr() const { return m_valueExpr.Get(); }

    protected:
        /// Invalidated, so that the first update reads; a null value raises
        /// SEInvalidArgumentException.
        explicit ETSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr);

        void ClearData() { m_seekData = DSIExtKeySegment(); }

        Support::SharedPtr<ETValueExpr> m_valueExpr;
        ETSeekConditionDataConversionStatus m_conversionStatus = ET_SEEK_DATA_EXACT;
        DSIExtKeySegment m_seekData;
    };
}
}
