#pragma once
// Converts text that crosses the driver-manager boundary (SQLCHAR and SQLWCHAR buffers).

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class talvo_wstring;

    /// The process-wide converter between the driver manager's SQLWCHAR text and talvo_wstring.
    /// Lengths follow ODBC: SQL_NTS (-3) means NUL-terminated; wide lengths count code units,
    /// or bytes when the in-bytes flag is set.
    class IODBCStringConverter
    {
    public:
        virtual ~IODBCStringConverter() {}

        /// The most wide code units (or bytes with in_inBytes) that in_length narrow bytes can
        /// need in the SQLWCHAR encoding, with room for a terminator when in_addTerminator.
        /// SQL_NTS measures in_text with strlen. Another negative length throws HY090
        /// "InvalidStrOrBuffLen"; a null text throws HY000 "InvalidNullParam".
        virtual talvo_int64 GetSQLCHARToSQLWCHARMaxBufferLength(
            const void* in_text,
            talvo_int64 in_length,
            bool in_inBytes,
            bool in_addTerminator) = 0;

        /// Reads narrow text in in_encoding: a null text gives NULL, length 0 the empty string,
        /// SQL_NTS runs to the terminator; another negative length throws HY090
        /// "InvalidStrOrBuffLen". Unless in_keepEmbeddedNuls, an explicit length stops at the
        /// first zero byte.
        virtual void ConvertSQLCHARCharsToWString(
            const unsigned char* in_text,
            EncodingType in_encoding,
            talvo_int32 in_length,
            bool in_keepEmbeddedNuls,
            talvo_wstring& out_string) = 0;

        /// Reads SQLWCHAR text: a null buffer gives NULL, length 0 the empty string, SQL_NTS runs
        /// to the NUL code unit; another negative length throws HY090 "InvalidStrOrBuffLen"; a
        /// byte length that is not a whole number of code units throws HY000 "StrByteAlignErr".
        /// Unless in_keepEmbeddedNuls, an explicit length stops at the first all-zero code unit.
        virtual void ConvertSQLWCHARCharsToWString(
            const unsigned char* in_buffer,
            talvo_int32 in_length,
            bool in_lengthInBytes,
            talvo_wstring& out_string,
            bool in_keepEmbeddedNuls = true) = 0;

        /// Writes in_string as SQLWCHAR text followed by one NUL code unit and returns the length
        /// written without the NUL (bytes or code units). Whole characters only; out_truncated
        /// tells whether some did not fit. SQL_NTS takes the length of the NUL-terminated text
        /// already in the buffer as the room; a room below one code unit writes nothing and
        /// reports truncation; another negative length throws HY000 "ICUBadInputLength". NULL
        /// writes only the NUL. A conversion failure throws HY000 "ICUConvError".
        virtual talvo_int32 ConvertWStringToSQLWCHARString(
            const talvo_wstring& in_string,
            unsigned char* io_buffer,
            talvo_int32 in_bufferLength,
            bool in_lengthInBytes,
            bool& out_truncated) = 0;

        /// The full length of in_string as SQLWCHAR text without terminator, in bytes or code
        /// units; 0 for NULL. A conversion failure throws HY000 "ICUConvError".
        virtual talvo_int64 GetLengthAsSQLWCHARString(
            const talvo_wstring& in_string,
            bool in_lengthInBytes) = 0;
    };
}
}
