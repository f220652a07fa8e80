/*
 * Copies variable-length values byte for byte and picks the converter for a pair of character
 * types. The plain copy is chosen only when both encodings match; otherwise a transcoding
 * converter is returned, chosen by whether the source is wide.
 */
#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/Conversions/CharToCharCvt.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlBuilder.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    AutoPtr<ConversionResult> IdentVarLenCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        if (in_source.IsNull())
        {
            io_target.SetNull(true);
            return AutoPtr<ConversionResult>();
        }
        io_target.SetNull(false);
        const talvo_uint32 length = in_source.GetLength();
        // The target is sized before its buffer is fetched, so the pointer used for the copy
        // belongs to the resized value.
        io_target.SetLength(length);
        // A target granted less than asked must not be written past its end.
        TALVO_ASSERT(io_target.GetLength() >= length);
        io_target.SetConvertedLength(length);
        // An empty value skips memcpy, which requires valid pointers even for a count of zero. The
        // target is still non-null with length 0.
        if (length > 0)
        {
            std::memcpy(io_target.GetBuffer(), in_source.GetBuffer(), length);
        }
        return AutoPtr<ConversionResult>();
    }

    AutoPtr<ISqlToSqlConverter> SqlToSqlIdentCharCvtBuilder(
        const SqlTypeMetadata& in_sourceMetadata, const SqlTypeMetadata& in_targetMetadata, IConversionFlagsSource*)
    {
        // Encodings are compared, not SQL types, so two different character types of one encoding
        // share the plain copy.
        if (in_sourceMetadata.GetEncoding() == in_targetMetadata.GetEncoding())
        {
            return AutoPtr<ISqlToSqlConverter>(new IdentVarLenCvt());
        }
        if (in_sourceMetadata.IsWideCharacterType())
        {
            return AutoPtr<ISqlToSqlConverter>(new WCharToWCharCvt<wchar_t*>());
        }
        return AutoPtr<ISqlToSqlConverter>(new CharToCharCvt<unsigned char*>());
    }
}
}
