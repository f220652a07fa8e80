#pragma once
// Converts the SQLPutData pieces of one data-at-execution parameter value from the bound C type
// to the parameter's SQL type as they arrive, and hands the converted chunks to a target.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IWStreamConverter;
    class IWarningListener;
    class SqlCData;
    class SqlCTypeMetadata;
    class SqlData;
    class SqlTypeMetadata;
}
namespace ODBC
{
    class ParamValueConverter;

    /// The value being received: its 1-based data-store parameter set and its parameter.
    struct PushedParamCoord
    {
        talvo_uint64 ParameterSet;
        talvo_uint16 ParameterNumber;
    };

    /// Receives each converted chunk; null stands for the DEFAULT value (SQL_DEFAULT_PARAM).
    class ConversionTarget
    {
    public:
        virtual ~ConversionTarget() {}
        virtual void Process(Support::SqlData* in_data) = 0;
    };

    /// One kind of conversion per value, chosen by ChooseKind. Character and binary values are
    /// streamed in chunks of at most the chunk size with a running length check; other values
    /// are converted whole. A character (or hexadecimal digit pair) cut between two pieces is
    /// held back and completed by the next piece; Complete ends the value.
    class PushedValueConverter
    {
    public:
        enum Kind : talvo_int32
        {
            COPIER = 0,
            STRING_TO_BINARY = 3,
            STRING_CONVERTER = 6,
            SINGLE_VALUE = 9,
            BOUNDED_VALUE = 11
        };

        /// How the pieces of in_cType go into in_sqlType.
        static Kind ChooseKind(const Support::SqlCTypeMetadata& in_cType, const Support::SqlTypeMetadata& in_sqlType);

        /// The size a value of in_sqlType may have: a text column's size counts characters, any
        /// other's bytes; no limit for a column size of 0.
        struct Limit
        {
            talvo_uint64 Size;
            bool IsInCharacters;
        };
        static Limit GetLimit(const Support::SqlTypeMetadata& in_sqlType);

        /// The characters in_bytes holds of a value in in_encoding, in_offset bytes into it, each
        /// counted once however the value is cut into pieces (a unit of a non-Unicode encoding
        /// counts one).
        static talvo_uint64 CountCharacters(const unsigned char* in_bytes, talvo_uint64 in_length, talvo_uint64 in_offset,
                                            Support::EncodingType in_encoding);

        /// in_target is the SQL value the chunks are converted into; in_cData the parameter's C
        /// data (read by the whole-value kinds and string to binary); in_streamConverter the
        /// stream converter of the encoding pair (string converter only, not owned).
        PushedValueConverter(Kind in_kind, const PushedParamCoord& in_coord, bool in_skip,
                             Support::IWarningListener* in_warningListener, Support::SqlData& in_target,
                             Support::SqlCData& in_cData, ParamValueConverter& in_valueConverter,
                             Support::IWStreamConverter* in_streamConverter, talvo_uint32 in_chunkSize);

        Kind GetKind() const { return m_kind; }

        /// The state number: the kind while fresh, kind + 1 once data arrived, kind + 2 once
        /// NULL or DEFAULT arrived (streaming kinds).
        talvo_int32 GetState() const { return m_state; }

        /// True once the value received anything (data, NULL or DEFAULT).
        bool HasReceivedData() const { return m_state != m_kind; }

        /// One SQLPutData piece: a byte count, SQL_NTS, SQL_NULL_DATA or SQL_DEFAULT_PARAM.
        void PutData(const void* in_data, talvo_int64 in_length, ConversionTarget& io_target);

        /// Ends the value: flushes what was held back for a cut character or digit pair. Text
        /// that ends inside a character or pair is an error.
        void Complete(ConversionTarget& io_target);

        /// Makes the converter fresh for the next value of the same parameter.
        void Restart(const PushedParamCoord& in_coord, bool in_skip);

        PushedValueConverter(const PushedValueConverter&) = delete;
        PushedValueConverter& operator=(const PushedValueConverter&) = delete;

    private:
        /// Common input rules of the streaming kinds; false when the piece was NULL.
        bool PrepareStreamInput(const void* in_data, talvo_int64 in_length, ConversionTarget& io_target);

        /// Whether characters of in_encoding can be counted from their bytes one by one.
        static bool IsCountedByCharacter(Support::EncodingType in_encoding);

        /// Counts in_count converted bytes at in_bytes (in the target's encoding) against the
        /// limit; past it, 22001.
        void AddConverted(const unsigned char* in_bytes, talvo_uint64 in_count);

        void Push(ConversionTarget& io_target);

        void CopyPiece(const unsigned char* in_data, talvo_int64 in_length, ConversionTarget& io_target);
        void ConvertStringPiece(const unsigned char* in_data, talvo_int64 in_length, ConversionTarget& io_target);
        void ConvertHexPiece(const unsigned char* in_data, talvo_int64 in_length, ConversionTarget& io_target);
        void ConvertHexText(const unsigned char* in_text, talvo_uint32 in_length, ConversionTarget& io_target);
        void ConvertWhole(const void* in_data, talvo_int64 in_length, ConversionTarget& io_target);

        [[noreturn]] void ThrowError(talvo_int32 in_diagState, talvo_int32 in_component, const char* in_key) const;

        const Kind m_kind;
        talvo_int32 m_state;
        PushedParamCoord m_coord;
        bool m_skip;
        Support::IWarningListener* m_warningListener;
        Support::SqlData& m_target;
        Support::SqlCData& m_cData;
        ParamValueConverter& m_valueConverter;
        Support::IWStreamConverter* m_streamConverter;
        const talvo_uint32 m_chunkSize;
        const Limit m_limit;
        talvo_uint64 m_convertedBytes;
        // What the limit counts: characters or bytes.
        talvo_uint64 m_convertedCount;
        bool m_hasPushed;
        // The encoding that measures NUL-terminated input.
        Support::EncodingType m_measuringEncoding;
        // String to binary: bytes of one pair of hexadecimal characters, and the start of a pair
        // cut by the end of the last piece.
        talvo_uint8 m_pairSize;
        unsigned char m_carry[8];
        talvo_uint8 m_carryLength;
    };
}
}
