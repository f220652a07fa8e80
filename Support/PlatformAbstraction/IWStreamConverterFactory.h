#pragma once
// Makes stream converters for pairs of encodings.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"

namespace Talvo
{
namespace Support
{
    /// The process-wide stream-converter factory, held by the platform object.
    class IWStreamConverterFactory
    {
    public:
        virtual ~IWStreamConverterFactory() {}

        /// A new converter from in_source to in_target, owned by the caller. With
        /// in_nulTerminate every target keeps its last code unit for a NUL that is written
        /// behind the data and not counted.
        virtual AutoPtr<IWStreamConverter> MakeNewWStreamConverter(
            EncodingType in_source,
            EncodingType in_target,
            bool in_nulTerminate) const = 0;
    };
}
}
