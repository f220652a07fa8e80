/*
 * Converts a wide string into the SQLWCHAR form the driver manager expects and reports its length,
 * for ODBC functions with 32-bit and with 16-bit lengths. Both public overloads forward to the
 * Extract template, which has DoExtract fill the buffer and post the truncation warning, then asks
 * the same converter for the full length. The length is worked out apart from the copy, so a
 * caller may pass no buffer just to learn the size.
 */
#include "ODBC/Attributes/TalvoWStringHelper.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <sqlext.h>

#include <limits>
#include <string>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// The shared body of both overloads; the full length is capped at the length type's range.
    template <typename LengthT>
    void Extract(const talvo_wstring& in_text, bool in_lengthInChars, wchar_t* out_buffer, talvo_int32 in_bufferLength,
                 LengthT* out_stringLength, IWarningListener* in_warningListener, bool* out_truncated)
    {
        IODBCStringConverter* converter = Platform::GetODBCStringConverter();
        TalvoWStringHelper::DoExtract(converter, in_text, in_lengthInChars, out_buffer, in_bufferLength,
                                      in_warningListener, out_truncated);
        if (nullptr != out_stringLength)
        {
            // Measured on in_text and not on what was copied, so a cut text still tells the
            // application how large a buffer it needs. The minimum is taken in 64 bits before the
            // cast: a length of 40000 cast straight to 16 bits would come out as -25536.
            const talvo_int64 length = converter->GetLengthAsSQLWCHARString(in_text, !in_lengthInChars);
            *out_stringLength =
                static_cast<LengthT>(std::min<talvo_int64>(length, std::numeric_limits<LengthT>::max()));
        }
    }
}

void TalvoWStringHelper::ExtractWStringForODBCReturnValue(
    const talvo_wstring& in_text,
    bool in_lengthInChars,
    wchar_t* out_buffer,
    talvo_int32 in_bufferLength,
    talvo_int32* out_stringLength,
    IWarningListener* in_warningListener,
    bool* out_truncated)
{
    Extract(in_text, in_lengthInChars, out_buffer, in_bufferLength, out_stringLength, in_warningListener, out_truncated);
}

void TalvoWStringHelper::ExtractWStringForODBCReturnValue(
    const talvo_wstring& in_text,
    bool in_lengthInChars,
    wchar_t* out_buffer,
    talvo_int16 in_bufferLength,
    talvo_int16* out_stringLength,
    IWarningListener* in_warningListener,
    bool* out_truncated)
{
    Extract(in_text, in_lengthInChars, out_buffer, in_bufferLength, out_stringLength, in_warningListener, out_truncated);
}

void TalvoWStringHelper::DoExtract(
    IODBCStringConverter* in_converter,
    const talvo_wstring& in_text,
    bool in_lengthInChars,
    wchar_t* out_buffer,
    talvo_int32 in_bufferLength,
    IWarningListener* in_warningListener,
    bool* out_truncated)
{
    if (nullptr == out_buffer)
    {
        // The flag is written here too, so a caller that reads it after a size query does not see
        // an old value.
        if (nullptr != out_truncated)
        {
            *out_truncated = false;
        }
        return;
    }
    // SQL_NTS is itself negative (-3), so it is excepted by name: -3 goes on to the converter, -1
    // is refused before anything is written.
    if ((in_bufferLength < 0) && (SQL_NTS != in_bufferLength))
    {
        std::vector<LocalizableString> parameters;
        parameters.emplace_back(talvo_wstring(__FILE__));
        parameters.emplace_back(talvo_wstring(std::to_string(__LINE__)));
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG), parameters));
    }
    bool truncated = false;
    in_converter->ConvertWStringToSQLWCHARString(
        in_text, reinterpret_cast<unsigned char*>(out_buffer), in_bufferLength, !in_lengthInChars, truncated);
    // Without a listener a truncation is still reported through out_truncated; the copy itself
    // needs neither.
    if (truncated && (nullptr != in_warningListener))
    {
        // The form with a parameter list lets a diagnostics manager use its cached text.
        in_warningListener->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn",
                                        std::vector<talvo_wstring>(), NO_ROW_NUMBER, NO_COLUMN_NUMBER);
    }
    if (nullptr != out_truncated)
    {
        *out_truncated = truncated;
    }
}
