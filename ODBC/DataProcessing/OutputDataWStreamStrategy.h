#pragma once
// Text re-encoded on its way into the application buffer, through a stream converter that fills
// each piece in whole code units.

#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class IWStreamConverter;
}
namespace ODBC
{
    class OutputDataWStreamStrategy : public OutputDataMultipartStrategy
    {
    public:
        OutputDataWStreamStrategy(OutputDataMultipartConverter& in_converter, talvo_int16 in_cType,
                                  Support::EncodingType in_targetEncoding, bool in_computeTotalLength);
        ~OutputDataWStreamStrategy() override;

        int Convert(SQLLEN* io_length, SQLLEN* io_indicator) override;
        void ChildReInitialize() override;

    private:
        /// The converted length of the rest of the value, read ahead within the budget.
        talvo_int64 CalculateLengthToEnd(talvo_int64 in_written);

        talvo_int64 m_chunkSize;
        Support::EncodingType m_sourceEncoding;
        Support::EncodingType m_targetEncoding;
        /// Bytes written into the application's buffers by the earlier pieces of the value.
        talvo_int64 m_deliveredBefore;
        /// The adaptor was moved by counting ahead: the next piece must read before it trusts the
        /// adaptor's remainder.
        bool m_forceRead;
        Support::AutoPtr<Support::IWStreamConverter> m_streamConverter;
        /// Counts the converted length of a whole value when a piece is cut; with its scratch area.
        Support::AutoPtr<Support::IWStreamConverter> m_counter;
        std::vector<unsigned char> m_scratch;
    };
}
}
