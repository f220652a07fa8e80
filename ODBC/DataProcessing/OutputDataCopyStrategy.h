#pragma once
// Text whose encoding the application buffer shares: copied as it is, N bytes per code unit,
// with an N-byte terminator.

#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "Support/PlatformAbstraction/EncodingType.h"

namespace Talvo
{
namespace ODBC
{
    template <int N>
    class OutputDataCopyStrategy : public OutputDataMultipartStrategy
    {
    public:
        OutputDataCopyStrategy(OutputDataMultipartConverter& in_converter, talvo_int16 in_cType, bool in_computeTotalLength);

        int Convert(SQLLEN* io_length, SQLLEN* io_indicator) override;
        void ChildReInitialize() override;

    private:
        /// The bytes at the end of in_data that begin a character the cut would split.
        talvo_int64 PartialCharacterBytes(const talvo_uint8* in_data, talvo_int64 in_length) const;
        void SetLengthAndIndicatorPointers(SQLLEN* io_length, SQLLEN* io_indicator, talvo_int64 in_written);
        int NullValue(SQLLEN* io_indicator);

        Support::EncodingType m_encoding;
        /// Bytes at the end of the adaptor's current chunk not copied yet.
        talvo_int64 m_leftover;
        bool m_sourceHasMore;
    };

    /// The copy strategy for the code-unit size of the C type's encoding.
    OutputDataMultipartStrategy* CreateNewOutputDataCopyStrategy(OutputDataMultipartConverter& in_converter,
                                                                 talvo_int16 in_cType, bool in_computeTotalLength);
}
}
