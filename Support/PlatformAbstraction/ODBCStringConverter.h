#pragma once
// The ODBC string converter for one SQLWCHAR encoding.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/WideStringConverter.h"

namespace Talvo
{
namespace Support
{
    /// Converts for the driver manager's SQLWCHAR encoding (UTF-16 or UTF-32 in either byte
    /// order). Every operation runs under the converter's own lock.
    class ODBCStringConverter : public IODBCStringConverter
    {
    public:
        /// For talvo_wstring::s_driverManagerEncoding as it is when constructed.
        ODBCStringConverter();

        /// For in_sqlwcharEncoding, the encoding the driver manager uses for SQLWCHAR.
        explicit ODBCStringConverter(EncodingType in_sqlwcharEncoding);

        /// The SQLWCHAR encoding this converter serves.
        EncodingType GetSQLWCHAREncoding() const { return m_encoding; }

        /// Bytes of the NUL-terminated text at in_text before its NUL code unit, the code unit
        /// being in_codeUnitSize bytes of in_encoding. A null text gives 0.
        static talvo_size_t GetNullTerminatedSQLWCHARLength(
            const void* in_text,
            EncodingType in_encoding,
            talvo_size_t in_codeUnitSize);

        talvo_int64 GetSQLCHARToSQLWCHARMaxBufferLength(
            const void* in_text,
            talvo_int64 in_length,
            bool in_inBytes,
            bool in_addTerminator) override;

        void ConvertSQLCHARCharsToWString(
            const unsigned char* in_text,
            EncodingType in_encoding,
            talvo_int32 in_length,
            bool in_keepEmbeddedNuls,
            talvo_wstring& out_string) override;

        void ConvertSQLWCHARCharsToWString(
            const unsigned char* in_buffer,
            talvo_int32 in_length,
            bool in_lengthInBytes,
            talvo_wstring& out_string,
            bool in_keepEmbeddedNuls = true) override;

        talvo_int32 ConvertWStringToSQLWCHARString(
            const talvo_wstring& in_string,
            unsigned char* io_buffer,
            talvo_int32 in_bufferLength,
            bool in_lengthInBytes,
            bool& out_truncated) override;

        talvo_int64 GetLengthAsSQLWCHARString(
            const talvo_wstring& in_string,
            bool in_lengthInBytes) override;

    private:
        // The SQLWCHAR encoding and its code-unit size in bytes.
        const EncodingType m_encoding;
        const talvo_size_t m_codeUnitSize;

        WideStringConverter m_converter;
        CriticalSection m_criticalSection;
    };
}
}
