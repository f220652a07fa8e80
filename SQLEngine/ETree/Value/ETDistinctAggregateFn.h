#pragma once
// The DISTINCT form of an aggregate: each group's non-NULL argument values go to a value store,
// and the first read of the group's result folds the distinct values in ascending order
// (CalculateValue) and caches the result until the next Reset. ResultT is the cached value,
// ArgT the argument's value type.

#include "SQLEngine/ETree/Value/ETAggregateFn.h"
#include "SQLEngine/ETree/Value/ETDistinctValueStore.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename ResultT, typename ArgT>
    class ETDistinctAggregateFn : public ETAggregateFn
    {
    public:
        ETNodeType GetNodeType() const override { return ET_NT_DISTINCT_AGGREGATE_FN; }

        /// Empties the store; the argument is not reset.
        void Reset() override
        {
            m_distinctValues->Reset();
            m_hasCachedValue = false;
            m_isCachedValueNull = true;
            m_hasDistinctValue = false;
        }

        /// Closes the argument and empties the store; the cache stays until Reset.
        void Close() override
        {
            m_operand->Close();
            m_distinctValues->Reset();
        }

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            if (!m_hasCachedValue)
            {
                m_isCachedValueNull = CalculateValue(m_cachedValue);
                m_hasCachedValue = true;
            }
            if (m_isCachedValueNull)
            {
                io_request.GetSqlData()->SetNull(true);
                return false;
            }
            WriteResult(m_cachedValue, io_request);
            return false;
        }

        /// Adds the current row's argument value, unless NULL; refused once the result is read.
        void Update() override
        {
            TALVO_ASSERT(!m_hasCachedValue);
            Support::SqlData* value = m_request.GetSqlData();
            value->SetNull(false);
            m_request.SetOffset(0);
            m_operand->RetrieveData(m_request);
            if (value->IsNull())
            {
                return;
            }
            m_distinctValues->AppendCell();
            m_distinctValues->WriteData(*value, 0);
        }

    protected:
        /// Block size and merge fan-in of the store's table.
        static constexpr talvo_size_t BLOCK_SIZE = 16384;
        static constexpr talvo_uint32 MERGE_BLOCK_COUNT = 8;

        ETDistinctAggregateFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                              SEAggrFunctionID in_aggrFnID, const std::atomic<bool>& in_cancelFlag,
                              DSIExtExecutorContext& in_context) :
            ETAggregateFn(std::move(in_operand), in_metadata, in_aggrFnID, SE_SQ_DISTINCT),
            m_distinctValues(new ETDistinctValueStore(in_metadata, BLOCK_SIZE, MERGE_BLOCK_COUNT, in_cancelFlag, in_context)),
            m_cachedValue(),
            m_hasCachedValue(false),
            m_isCachedValueNull(true),
            m_hasDistinctValue(false)
        {
        }

        /// The group's result into io_result, from the distinct values read with
        /// MoveToNextDistinctValue; true when the result is NULL.
        virtual bool CalculateValue(ResultT& io_result) = 0;

        /// Copies a non-NULL result into the request's value.
        virtual void WriteResult(const ResultT& in_result, Support::DataRequest& io_request)
        {
            *static_cast<ResultT*>(io_request.GetSqlData()->GetBuffer()) = in_result;
        }

        bool MoveToNextDistinctValue()
        {
            m_hasDistinctValue = m_distinctValues->MoveNext();
            return m_hasDistinctValue;
        }

        /// The current distinct value; not for character or binary arguments.
        void GetDistinctValue(ArgT& out_value)
        {
            TALVO_ASSERT(!m_metadata.IsCharacterOrBinaryType());
            if (!m_hasDistinctValue)
            {
                SE_THROW_INVALID_OPR("GetDistinctValue");
            }
            m_request.SetOffset(0);
            m_distinctValues->RetrieveValue(m_request);
            out_value = *static_cast<const ArgT*>(m_request.GetSqlData()->GetBuffer());
        }

    private:
        Support::AutoPtr<ETDistinctValueStore> m_distinctValues;
        ResultT m_cachedValue;
        bool m_hasCachedValue;
        bool m_isCachedValueNull;
        bool m_hasDistinctValue;
    };
}
}
