#pragma once
// Character and binary values that may be longer than the buffer: the source is read in chunks
// and a strategy, chosen by C type and encodings, writes what fits, remembers where it stopped
// and continues on the next call (SQLGetData in pieces).

#include "ODBC/DataProcessing/OutputDataConverter.h"

namespace Talvo
{
namespace ODBC
{
    class OutputDataMultipartConverter;

    class OutputDataMultipartStrategy
    {
    public:
        virtual ~OutputDataMultipartStrategy();

        /// Writes the next piece into the target set with SetTarget; returns an
        /// OutputConversionResult.
        virtual int Convert(SQLLEN* io_length, SQLLEN* io_indicator) = 0;
        /// Restores the strategy's own state for a new value.
        virtual void ChildReInitialize() {}
        /// Reset and Convert in one call: the first piece of a new value (a bound cell).
        virtual int ConvertNewValue(SQLLEN* io_length, SQLLEN* io_indicator);

        void SetTarget(Support::SqlCData* in_target) { m_target = in_target; }
        talvo_int16 GetCType() const { return m_cType; }
        bool HasMoreData() const { return m_hasMoreData; }
        talvo_int64 GetSourceOffset() const { return m_sourceOffset; }
        /// Switches the read-ahead for the total length (for one call, say).
        void SetComputeTotalLength(bool in_compute) { m_computeTotalLength = in_compute; }
        /// Ready for a new value.
        void Reset();

    protected:
        OutputDataMultipartStrategy(OutputDataMultipartConverter& in_converter, talvo_int16 in_cType,
                                    bool in_computeTotalLength);

        /// The adaptor's chunk from m_sourceOffset; a NULL value after bytes were consumed is
        /// "InvalidSrcData".
        Support::SqlData* GetChunk(talvo_int64 in_maxSize);
        /// Adds in_addend to io_sum unless either is SQL_NO_TOTAL or the sum overflows.
        static talvo_int64 AddLength(talvo_int64 in_sum, talvo_int64 in_addend);

        OutputDataMultipartConverter& m_converter;
        OutputDataSourceAdaptor& m_adaptor;
        Support::SqlCData* m_target;
        talvo_int16 m_cType;
        talvo_int64 m_sourceOffset;
        bool m_hasMoreData;
        bool m_reinitializeChild;
        bool m_computeTotalLength;
    };

    class OutputDataMultipartConverter : public OutputDataConverter
    {
    public:
        ~OutputDataMultipartConverter() override;

        /// Character or binary on both sides.
        static bool RequiresMultipartConverter(DSI::IConnection& in_connection, talvo_int16 in_sqlType, talvo_int16 in_cType);
        static Support::AutoPtr<OutputDataMultipartConverter> MakeNewResultSetMultipartConverter(
            DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_column, DSI::IResult* in_result,
            bool in_computeLength);
        static Support::AutoPtr<OutputDataMultipartConverter> MakeNewOutputParameterMultipartConverter(
            DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_parameter,
            Support::SqlData* in_data);

        /// Chooses the strategy for a C type (replacing the previous one).
        void InitializeStrategy(talvo_int16 in_cType);
        OutputDataMultipartStrategy* GetStrategy() const { return m_strategy.Get(); }
        /// Ready for a new value: the adaptor's remainder unknown, the strategy at the start.
        void Reset();
        bool ComputesTotalLength() const { return m_computeTotalLength; }

    private:
        OutputDataMultipartConverter(DSI::IConnection& in_connection, Support::AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                     DiagManager* in_diagMgr, bool in_computeTotalLength);

        /// The source text can be copied as it is into a buffer of this C type.
        bool CanCopy(talvo_int16 in_cType) const;

        Support::AutoPtr<OutputDataMultipartStrategy> m_strategy;
        bool m_computeTotalLength;
    };
}
}
