#pragma once
// The stream-converter factory: byte copiers for equal or interchangeable encodings, ICU
// converters for every other pair.

#include "Support/PlatformAbstraction/IWStreamConverterFactory.h"

namespace Talvo
{
namespace Support
{
    class WideStreamConverterFactory : public IWStreamConverterFactory
    {
    public:
        WideStreamConverterFactory() {}

        AutoPtr<IWStreamConverter> MakeNewWStreamConverter(
            EncodingType in_source,
            EncodingType in_target,
            bool in_nulTerminate) const override;
    };
}
}
