#pragma once
// Binary values into text buffers (two hexadecimal digits per byte, through the SQL-to-C
// converters) and any character or binary value into SQL_C_BINARY buffers as it is.

#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"

namespace Talvo
{
namespace ODBC
{
    class OutputDataAnsiBinaryStrategy : public OutputDataMultipartStrategy
    {
    public:
        OutputDataAnsiBinaryStrategy(OutputDataMultipartConverter& in_converter, talvo_int16 in_cType,
                                     bool in_computeTotalLength);
        ~OutputDataAnsiBinaryStrategy() override;

        int Convert(SQLLEN* io_length, SQLLEN* io_indicator) override;

    private:
        Support::AutoPtr<Support::ISqlToCConverter> m_sqlToCConverter;
        talvo_int64 m_lastTargetSize;
        Support::AutoPtr<Support::SqlCData> m_chunkTarget;
        /// Binary source into a text buffer: every byte becomes two characters.
        bool m_expandsBytes;
    };
}
}
