#pragma once
// Hands a wide string back to the application in an SQLWCHAR buffer.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IODBCStringConverter;
    class IWarningListener;
    class talvo_wstring;
}
namespace ODBC
{
    /// The one routine that returns wide text to the application (attribute values, SQLGetInfo
    /// strings, diagnostic fields, cursor names, connection strings).
    class TalvoWStringHelper
    {
    public:
        /// Copies in_text NUL-terminated into out_buffer in the driver manager's encoding.
        /// in_lengthInChars: lengths count SQLWCHAR code units, else bytes. out_stringLength gets
        /// the full length before truncation. A cut text posts 01004 "StrRightTruncWarn" to
        /// in_warningListener when given. A null buffer writes nothing and is not truncated; a
        /// negative length other than SQL_NTS is an invalid argument.
        static void ExtractWStringForODBCReturnValue(
            const Support::talvo_wstring& in_text,
            bool in_lengthInChars,
            wchar_t* out_buffer,
            talvo_int32 in_bufferLength,
            talvo_int32* out_stringLength,
            Support::IWarningListener* in_warningListener,
            bool* out_truncated);

        /// The same for the ODBC functions whose lengths are 16-bit; a full length beyond the
        /// 16-bit range is reported as 32767.
        static void ExtractWStringForODBCReturnValue(
            const Support::talvo_wstring& in_text,
            bool in_lengthInChars,
            wchar_t* out_buffer,
            talvo_int16 in_bufferLength,
            talvo_int16* out_stringLength,
            Support::IWarningListener* in_warningListener,
            bool* out_truncated);

        static void DoExtract(
            Support::IODBCStringConverter* in_converter,
            const Support::talvo_wstring& in_text,
            bool in_lengthInChars,
            wchar_t* out_buffer,
            talvo_int32 in_bufferLength,
            Support::IWarningListener* in_warningListener,
            bool* out_truncated);
    };
}
}
