#pragma once
// Moves one SQL value (a result-set cell or an output parameter) into one application buffer.
// Result codes: OUTPUT_CONVERTED, OUTPUT_NULL_NO_INDICATOR (the caller posts 22002) and
// OUTPUT_TRUNCATED (the caller posts or collects 01004).

#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <sqltypes.h>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace Support
{
    class ISqlToCConverter;
    class SqlCData;
}
namespace ODBC
{
    class DiagManager;

    enum OutputConversionResult
    {
        OUTPUT_CONVERTED = 0,
        OUTPUT_NULL_NO_INDICATOR = 1,
        OUTPUT_TRUNCATED = 2
    };

    class OutputDataConverter
    {
    public:
        virtual ~OutputDataConverter();

        /// SQL_NULL_DATA into the indicator, or OUTPUT_NULL_NO_INDICATOR without one.
        static int SetTargetNull(SQLLEN* io_indicator);

        DiagManager* GetDiagManager() const { return m_diagMgr; }
        unsigned short GetColumn() const { return m_column; }
        OutputDataSourceAdaptor& GetAdaptor() const { return *m_adaptor; }
        DSI::IConnection& GetConnection() const { return *m_connection; }
        /// The row named in diagnostics of the next conversion.
        void SetRowNumber(talvo_int64 in_row) { m_rowNumber = in_row; }
        talvo_int64 GetRowNumber() const { return m_rowNumber; }
        /// The next output parameter value.
        void ResetSqlData(Support::SqlData& in_data) { m_adaptor->ResetSqlData(&in_data); }

    protected:
        OutputDataConverter(DSI::IConnection& in_connection, Support::AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                            DiagManager* in_diagMgr);

        DSI::IConnection* m_connection;
        Support::AutoPtr<OutputDataSourceAdaptor> m_adaptor;
        DiagManager* m_diagMgr;
        talvo_int64 m_rowNumber;
        unsigned short m_column;
    };

    /// A fixed-size value converted whole by one SQL-to-C converter, made once per C type.
    class OutputDataFixedWidthConverter : public OutputDataConverter
    {
    public:
        ~OutputDataFixedWidthConverter() override;

        static Support::AutoPtr<OutputDataFixedWidthConverter> MakeNewOutputParameterFixedWidthConverter(
            DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_parameter,
            Support::SqlData* in_data);
        /// A result-set cell's converter over its column.
        static Support::AutoPtr<OutputDataFixedWidthConverter> MakeNewResultSetFixedWidthConverter(
            DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_column, DSI::IResult& in_result);

        /// The buffer of the next conversions; a new C type makes a new converter.
        void UpdateTargetData(Support::SqlCData* in_target);

        /// Converts the value of in_row into the target: lengths, indicators and the result code.
        int ConvertFixedWidthType(SQLLEN* io_length, SQLLEN* io_indicator, talvo_int64 in_row);

    private:
        OutputDataFixedWidthConverter(DSI::IConnection& in_connection, Support::AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                      DiagManager* in_diagMgr);

        Support::AutoPtr<Support::ISqlToCConverter> m_converter;
        Support::SqlCData* m_target;
        talvo_int16 m_cType;
    };
}
}
