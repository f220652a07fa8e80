#pragma once
// SPACE: n blanks, at most 255, in the result's encoding.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETSpaceFn : public ETUnaryFnT<int>
    {
    public:
        /// Encodes 255 blanks in in_encoding once.
        ETSpaceFn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                  Support::EncodingType in_encoding);

        Support::talvo_wstring GetLogString() const override;

        /// A negative count gives the empty string.
        bool RetrieveData(Support::DataRequest& io_data) override;

    private:
        Support::AutoArrayPtr<unsigned char> m_spaces;
        size_t m_spaceLength;
    };
}
}
