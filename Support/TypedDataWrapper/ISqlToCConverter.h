#pragma once
// The single-value converter interface, SQL-to-C: one fetched SQL value into an application buffer.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionResult.h"

namespace Talvo
{
namespace Support
{
    class SqlCData;
    class SqlData;

    /// Made by SqlConverterFactory for one pair of types and used for any number of values of
    /// that pair, by one thread at a time.
    class ISqlToCConverter
    {
    public:
        virtual ~ISqlToCConverter() {}

        /// Converts one value. A NULL source gives a NULL target. Problems with the data come
        /// back as the result (the caller owns it and checks it with the value's row and
        /// column); null means a clean conversion.
        virtual AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlCData& in_target) = 0;

        /// The size of a value this converter copies unchanged from the source's buffer into a
        /// fixed-size target with nothing to check, so a caller may copy it itself; 0 when it
        /// converts.
        virtual talvo_uint32 GetPlainCopySize() const { return 0; }
    };
}
}
