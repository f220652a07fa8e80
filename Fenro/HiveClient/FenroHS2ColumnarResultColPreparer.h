#pragma once
// Readies one column of each new columnar block for its retriever: the length of its nulls
// bitmap, and one scratch element when its values are converted to text or bytes.

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Talvo
{
namespace Fenro
{
    class FenroTResultColPreparer : public IFenroTResultColPreparer
    {
    public:
        /// in_source: the form the server sends; in_target: the form the retriever reads.
        FenroTResultColPreparer(FenroCType in_source, FenroCType in_target, FenroRowSetBuffer& in_buffer,
                                talvo_uint16 in_column);

        void Prepare() override;

    private:
        const FenroCType m_source;
        const FenroCType m_target;
        FenroRowSetBuffer& m_buffer;
        const talvo_uint16 m_column;
    };

    /// The preparer of column in_column whose values come as in_source and are read as
    /// in_type. Raises "FenroUnknownType" for a form or type without one, and
    /// "UnsupportedDataConversionError" for a date, timestamp or interval not sent as text.
    Support::AutoPtr<IFenroTResultColPreparer> FenroCreateColumnarResultColPreparer(FenroCType in_source,
                                                                                  Support::TDWType in_type,
                                                                                  FenroRowSetBuffer& in_buffer,
                                                                                  talvo_uint16 in_column);
}
}
