#pragma once
// The bulk processor of one bound column: converts whole column segments into the bound arrays
// with a bulk converter, turns its lengths into ODBC lengths and indicators, and collects which
// rows failed, warned or were truncated for the cursor to report once per fetch.

#include "DSI/Client/IBulkProcessor.h"
#include "ODBC/Cursor/Cursor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/MultiRowsConversionListener.h"

#include <sqltypes.h>

#include <vector>

namespace Talvo
{
namespace DSI
{
    class ISqlToCBulkConverterFactory;
}
namespace Support
{
    class ConversionResult;
    class ISqlToCBulkConverter;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
    class TypeConversionInfo;
}
namespace ODBC
{
    class DiagManager;

    class SqlToCBulkConverterWrapper : public DSI::IBulkProcessor
    {
    public:
        /// Keeps one result per value, as a single-value conversion does; collects string
        /// truncations per row instead of posting them one by one, and keeps the first failed
        /// conversion for the wrapper to raise.
        class DiagnosticListener : public Support::MultiRowsConversionListener
        {
        public:
            DiagnosticListener(talvo_uint16 in_columnIndex, unsigned long& in_rowNumber, DiagManager& in_diagMgr);
            ~DiagnosticListener() override;

            void Post(const Support::ConversionResult& in_result) override;
            void Reset() override;
            /// Appends (row, column number) of every cached truncation and empties the cache.
            void DrainCachedWarnings(std::vector<Cursor::CellCoordinate>& io_cells);

            /// Reports the last value's result, held until the walk leaves its row.
            void ReleaseHeld();
            /// The row of the first failed conversion since the last Reset, 0 for none.
            unsigned long GetFailedRow() const { return m_failedRow; }
            /// Throws the failed conversion's error as the row path does.
            [[noreturn]] void ThrowFailure();

        private:
            std::vector<talvo_int64> m_cachedTruncationRows;
            const Support::ConversionResult& m_stringTruncationResult;
            const Support::ConversionResult& m_indicatorResult;
            DiagManager& m_diagMgr;
            const Support::ConversionResult* m_held;
            Support::AutoPtr<Support::ConversionResult> m_ownedHeld;
            unsigned long m_heldRow;
            Support::AutoPtr<Support::ConversionResult> m_failure;
            unsigned long m_failedRow;
        };

        /// No bulk converter for the pair: QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED naming both types.
        SqlToCBulkConverterWrapper(talvo_uint16 in_columnIndex, const Support::SqlTypeMetadata& in_sqlMetadata,
                                   const Support::SqlCTypeMetadata& in_cMetadata, void* in_data, SQLLEN in_bufferLength,
                                   SQLLEN in_dataStride, SQLLEN* in_octetLengthPtr, SQLLEN* in_indicatorPtr,
                                   SQLLEN in_lengthStride, DiagManager& in_diagMgr,
                                   Support::TypeConversionInfo& in_typeConversionInfo,
                                   const DSI::ISqlToCBulkConverterFactory& in_factory);
        ~SqlToCBulkConverterWrapper() override;

        talvo_uint16 GetColumnIndex() const override { return m_columnIndex; }
        talvo_uint64 Process(const Support::AbstractColumnSegment& in_segment) override;
        bool MayFail() const override { return m_mayFail; }
        talvo_uint64 FindFailingRow(const Support::AbstractColumnSegment& in_segment) override;
        bool TakesDecimalTexts() const override;

        /// Whether the pair is text into text whose character set may lack some of the column's
        /// characters: the row path converts those with its own stream strategies.
        static bool IsTextIntoNarrowerCharacterSet(const Support::SqlTypeMetadata& in_sqlMetadata,
                                                   const Support::SqlCTypeMetadata& in_cMetadata);

        /// New buffers for the next fetch; the row numbering starts again.
        void Reset(void* in_data, SQLLEN in_bufferLength, SQLLEN in_dataStride, SQLLEN* in_octetLengthPtr,
                   SQLLEN* in_indicatorPtr, SQLLEN in_lengthStride);
        DiagnosticListener& GetListener() { return m_listener; }
        talvo_uint64 GetRowsProcessed() const { return m_rowsProcessed; }

    private:
        void ProcessConvertedLengths(SQLLEN* io_lengths, SQLLEN in_stride, unsigned long in_firstRow, talvo_uint64 in_count);
        void PostIndicatorError(unsigned long in_row);

        Support::AutoPtr<Support::ISqlToCBulkConverter> m_converter;
        talvo_uint16 m_columnIndex;
        talvo_uint8* m_data;
        SQLLEN m_bufferLength;
        SQLLEN m_dataStride;
        SQLLEN* m_octetLengthPtr;
        SQLLEN* m_indicatorPtr;
        SQLLEN m_lengthStride;
        unsigned long m_rowNumber;
        talvo_uint64 m_rowsProcessed;
        DiagnosticListener m_listener;
        std::vector<SQLLEN> m_scratchLengths;
        /// Whether a value of the pair can fail its conversion.
        bool m_mayFail;
        /// One value's room, for FindFailingRow.
        std::vector<talvo_uint8> m_probeTarget;
    };
}
}
