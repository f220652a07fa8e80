#pragma once
// EXTRACT(field FROM value) over dates, times, timestamps and the nine interval classes. The
// field is fixed when the node is built and never evaluated; SECOND gives an exact numeric with
// the value's fraction, every other field an INTEGER, negative for a negative interval.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename V>
    class ETExtractFn : public ETBinaryFnT<unsigned char, V>
    {
    public:
        /// in_extractType is a field that V holds; the builders refuse any other.
        ETExtractFn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                    SEExtractType in_extractType);

        Support::talvo_wstring GetLogString() const override;

        /// Reads only the value; NULL gives NULL.
        bool RetrieveData(Support::DataRequest& in_data) override;

    private:
        const SEExtractType m_extractType;
    };
}
}
