#pragma once
// Fixtures of the conversion tests: a warning listener that records what reaches it, and a set
// of factories that make SQL values, application buffers and converters.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ConvTest
{
    using namespace Talvo::Support;

    inline std::string Narrow(const talvo_wstring& in_text) { return in_text.GetAsAnsiString(ENC_UTF8); }

    /// Records each diagnostic as "<W|E> <SQLSTATE> <key>[ (params)] r<row> c<column>".
    class RecordingWarningListener : public IWarningListener
    {
    public:
        std::string GetLocale() override { return "en-US"; }
        void SetLocale(const std::string&) override {}

        void PostError(DiagState s, talvo_int32, const talvo_wstring& k, const std::vector<talvo_wstring>& p, talvo_int64 r, talvo_int32 c) override { Add("E", SQLState(s), k, p, r, c); }
        void PostError(DiagState s, talvo_int32, const talvo_wstring& k, talvo_int64 r, talvo_int32 c) override { Add("E", SQLState(s), k, {}, r, c); }
        void PostError(const SQLState& s, talvo_int32, const talvo_wstring& k, const std::vector<talvo_wstring>& p, talvo_int64 r, talvo_int32 c) override { Add("E", s, k, p, r, c); }
        void PostError(const SQLState& s, talvo_int32, const talvo_wstring& k, talvo_int64 r, talvo_int32 c) override { Add("E", s, k, {}, r, c); }
        void PostError(const ErrorException& e) override { Add("E", SQLState(e.GetStateKey()), e.GetMessageKeyOrText(), {}, e.GetRowNumber(), e.GetColumnNumber()); }
        void PostPreformattedError(DiagState s, talvo_int32, const talvo_wstring& t, talvo_int64 r, talvo_int32 c) override { Add("E", SQLState(s), t, {}, r, c); }
        void PostPreformattedError(const SQLState& s, talvo_int32, const talvo_wstring& t, talvo_int64 r, talvo_int32 c) override { Add("E", s, t, {}, r, c); }
        void PostPreformattedWarning(DiagState s, talvo_int32, const talvo_wstring& t, talvo_int64 r, talvo_int32 c) override { Add("W", SQLState(s), t, {}, r, c); }
        void PostPreformattedWarning(const SQLState& s, talvo_int32, const talvo_wstring& t, talvo_int64 r, talvo_int32 c) override { Add("W", s, t, {}, r, c); }
        void PostWarning(DiagState s, talvo_int32, const talvo_wstring& k, talvo_int64 r, talvo_int32 c) override { Add("W", SQLState(s), k, {}, r, c); }
        void PostWarning(const SQLState& s, talvo_int32, const talvo_wstring& k, talvo_int64 r, talvo_int32 c) override { Add("W", s, k, {}, r, c); }
        void PostWarning(DiagState s, talvo_int32, const talvo_wstring& k, const std::vector<talvo_wstring>& p, talvo_int64 r, talvo_int32 c) override { Add("W", SQLState(s), k, p, r, c); }
        void PostWarning(const SQLState& s, talvo_int32, const talvo_wstring& k, const std::vector<talvo_wstring>& p, talvo_int64 r, talvo_int32 c) override { Add("W", s, k, p, r, c); }
        void PostWarning(const ErrorException& e, DiagState s) override { Add("W", SQLState(s), e.GetMessageKeyOrText(), {}, e.GetRowNumber(), e.GetColumnNumber()); }
        void PostWarning(const ErrorException& e, const SQLState& s) override { Add("W", s, e.GetMessageKeyOrText(), {}, e.GetRowNumber(), e.GetColumnNumber()); }

        std::vector<std::string> m_records;

    private:
        void Add(const char* in_kind, const SQLState& in_state, const talvo_wstring& in_key, const std::vector<talvo_wstring>& in_params,
                 talvo_int64 in_row, talvo_int32 in_column)
        {
            std::string text = std::string(in_kind) + " " + in_state.c_str() + " " + Narrow(in_key);
            if (!in_params.empty())
            {
                text += " (";
                for (size_t i = 0; i < in_params.size(); ++i)
                {
                    text += (i ? "," : "") + Narrow(in_params[i]);
                }
                text += ")";
            }
            m_records.push_back(text + " r" + std::to_string(in_row) + " c" + std::to_string(in_column));
        }
    };

    /// The SQLSTATE a result reports ("" for none).
    /// ASCII text as code units of in_encoding: one unit per character, the character in the
    /// unit's low-order byte (its last byte for the big-endian encodings).
    inline std::string InEncoding(const std::string& in_text, EncodingType in_encoding)
    {
        const size_t unit = ((ENC_UTF16_LE == in_encoding) || (ENC_UTF16_BE == in_encoding)) ? 2
            : (((ENC_UTF32_LE == in_encoding) || (ENC_UTF32_BE == in_encoding)) ? 4 : 1);
        const bool bigEndian = (ENC_UTF16_BE == in_encoding) || (ENC_UTF32_BE == in_encoding);
        std::string out;
        for (char c : in_text)
        {
            std::string code(unit, '\0');
            code[bigEndian ? unit - 1 : 0] = c;
            out += code;
        }
        return out;
    }

    inline std::string StateOf(const ConversionResult* in_result)
    {
        if (nullptr == in_result)
        {
            return "";
        }
        RecordingWarningListener listener;
        in_result->Check(listener, 1, 1, false);
        return listener.m_records.empty() ? "?" : listener.m_records[0].substr(2, 5);
    }

    /// Answers every switch from fixed values.
    class FixedFlags : public IConversionFlagsSource
    {
    public:
        bool m_keepLeadingZero = false;
        bool m_truncateZero = false;
        bool m_padInterval = false;
        bool m_keepTimestampZero = false;
        bool m_keepTimeZero = false;
        bool ShouldNumericToStringKeepLeadingZero() override { return m_keepLeadingZero; }
        bool ShouldNumericToStringTruncateZero() override { return m_truncateZero; }
        bool IsPaddingIntervalLeadingField() override { return m_padInterval; }
        bool IsKeepTimestampZeroFraction() override { return m_keepTimestampZero; }
        bool IsKeepTimeZeroFraction() override { return m_keepTimeZero; }
    };

    /// What one conversion gave: the SQLSTATE of the result ("" when clean), the produced
    /// length, the bytes of the buffer and whether the guard bytes after it survived.
    struct Outcome
    {
        std::string m_state;
        talvo_int64 m_length = 0;
        std::vector<unsigned char> m_bytes;
        bool m_guardIntact = true;

        std::string Text() const { return std::string(m_bytes.begin(), m_bytes.end()).c_str(); }
    };

    /// Checks a conversion's result; a length of 0 is not checked for errors (many leave it as
    /// it was), a null text is not checked.
    inline void ExpectOutcome(const Outcome& in_out, const char* in_state, talvo_int64 in_length, const char* in_text)
    {
        EXPECT_EQ(in_state, in_out.m_state);
        if ((0 != in_length) || ('\0' == in_state[0]))
        {
            EXPECT_EQ(in_length, in_out.m_length);
        }
        EXPECT_TRUE(in_out.m_guardIntact);
        if (nullptr != in_text)
        {
            EXPECT_EQ(in_text, in_out.Text());
        }
    }

    /// Factories with narrow SQL text in UTF-8, wide SQL text in UTF-16LE and C CHAR in UTF-8.
    class ConversionFixture
    {
    public:
        static constexpr unsigned char GUARD = 0xA5;

        ConversionFixture() :
            m_typeFactory(&m_sqlUtilities, ENC_UTF8, ENC_UTF16_LE),
            m_typeInfo(&m_cUtilities, &m_sqlUtilities, &m_converterFactory)
        {
            m_converterFactory.AssociateTypeConversionInfo(m_typeInfo);
            m_cTypeFactory.SetCCharEncoding(ENC_UTF8);
            m_typeFactory.AssociateConversionFlagsSource(m_flags);
            talvo_wstring::s_driverManagerEncoding = ENC_UTF16_LE;
        }

        /// A new SQL description of an ODBC SQL type code.
        AutoPtr<SqlTypeMetadata> SqlType(talvo_int16 in_sqlType, bool in_isUnsigned = false)
        {
            return m_typeFactory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned);
        }

        /// A new application buffer description of an ODBC C type code with a buffer length.
        AutoPtr<SqlCTypeMetadata> CType(talvo_int16 in_cType, talvo_int64 in_bufferLength = 0)
        {
            AutoPtr<SqlCTypeMetadata> meta = m_cTypeFactory.CreateNewSqlCTypeMetadata(in_cType);
            meta->SetBufferLength(in_bufferLength);
            return meta;
        }

        /// Converts the value in in_source into a buffer of in_capacity bytes (plus guards) with
        /// a converter built for in_cMeta; in_capacity < 0 passes no buffer.
        Outcome Convert(SqlData& in_source, SqlCTypeMetadata& in_cMeta, talvo_int64 in_capacity)
        {
            SqlCData target(m_cTypeFactory, in_cMeta);
            AutoPtr<ISqlToCConverter> converter = m_converterFactory.CreateNewSqlToCConverter(in_source, target, &m_listener);
            return Run(*converter, in_source, target, in_cMeta, in_capacity);
        }

        /// Runs an existing converter (to reuse one across bindings).
        Outcome Run(ISqlToCConverter& in_converter, SqlData& in_source, SqlCData& io_target, SqlCTypeMetadata& in_cMeta, talvo_int64 in_capacity)
        {
            const size_t room = (in_capacity < 0) ? 0 : static_cast<size_t>(in_capacity);
            std::vector<unsigned char> buffer(room + 16, GUARD);
            if (!in_cMeta.IsFixedLengthType())
            {
                in_cMeta.SetBufferLength(in_capacity < 0 ? 0 : in_capacity);
            }
            io_target.SetDataPointer(in_capacity < 0 ? nullptr : buffer.data());
            io_target.SetBufferValid(in_capacity >= 0);
            AutoPtr<ConversionResult> result = in_converter.Convert(in_source, io_target);
            Outcome outcome;
            outcome.m_state = StateOf(result.Get());
            outcome.m_length = io_target.GetResultLength();
            outcome.m_bytes.assign(buffer.begin(), buffer.begin() + room);
            for (size_t i = room; i < buffer.size(); ++i)
            {
                outcome.m_guardIntact = outcome.m_guardIntact && (GUARD == buffer[i]);
            }
            return outcome;
        }

        /// A value of in_sqlMeta holding the given bytes (text, binary) or the value's own bytes.
        AutoPtr<SqlData> Value(const SqlTypeMetadata& in_sqlMeta, const void* in_bytes, talvo_uint32 in_length)
        {
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(in_sqlMeta);
            if (in_sqlMeta.IsCharacterOrBinaryType())
            {
                data->SetLength(in_length);
            }
            if (in_length > 0)
            {
                std::memcpy(data->GetBuffer(), in_bytes, in_length);
            }
            data->SetNull(false);
            return data;
        }

        template <typename T>
        AutoPtr<SqlData> Fixed(const SqlTypeMetadata& in_sqlMeta, const T& in_value)
        {
            return Value(in_sqlMeta, &in_value, sizeof(T));
        }

        AutoPtr<SqlData> Text(const SqlTypeMetadata& in_sqlMeta, const std::string& in_bytes)
        {
            return Value(in_sqlMeta, in_bytes.data(), static_cast<talvo_uint32>(in_bytes.size()));
        }

        FixedFlags m_flags;
        SqlDataTypeUtilities m_sqlUtilities;
        SqlCDataTypeUtilities m_cUtilities;
        SqlTypeMetadataFactory m_typeFactory;
        SqlCTypeMetadataFactory m_cTypeFactory;
        SqlDataFactory m_dataFactory;
        SqlConverterFactory m_converterFactory;
        TypeConversionInfo m_typeInfo;
        RecordingWarningListener m_listener;
    };

    /// The fields of the SQL_NUMERIC_STRUCT at the start of a conversion's buffer.
    struct NumericFields
    {
        unsigned long long m_low = 0;   // value bytes 0 to 7
        unsigned long long m_high = 0;  // value bytes 8 to 15
        int m_precision = 0;
        int m_scale = 0;
        int m_sign = 0;
    };

    inline NumericFields NumericOf(const Outcome& in_out)
    {
        SQL_NUMERIC_STRUCT n;
        std::memcpy(&n, in_out.m_bytes.data(), sizeof(n));
        NumericFields out;
        std::memcpy(&out.m_low, n.val, 8);
        std::memcpy(&out.m_high, n.val + 8, 8);
        out.m_precision = n.precision;
        out.m_scale = n.scale;
        out.m_sign = n.sign;
        return out;
    }

    /// Converts in_value into SQL_C_NUMERIC at in_precision and in_scale: the result (also
    /// without a buffer), the length 19, and the structure's fields, or on 22003 an untouched
    /// buffer.
    inline void ExpectNumeric(ConversionFixture& io_fx, SqlData& in_value, talvo_int16 in_precision, talvo_int16 in_scale,
                              const std::string& in_state, unsigned long long in_magnitude, int in_sign)
    {
        AutoPtr<SqlCTypeMetadata> cMeta = io_fx.CType(SQL_C_NUMERIC);
        cMeta->SetPrecision(in_precision);
        cMeta->SetScale(in_scale);
        const Outcome out = io_fx.Convert(in_value, *cMeta, 19);
        EXPECT_EQ(in_state, out.m_state);
        EXPECT_EQ(19, out.m_length);
        EXPECT_EQ(in_state, io_fx.Convert(in_value, *cMeta, -1).m_state);
        if ("22003" == in_state)
        {
            EXPECT_EQ(std::vector<unsigned char>(19, ConversionFixture::GUARD), out.m_bytes);
            return;
        }
        const NumericFields n = NumericOf(out);
        EXPECT_EQ(in_magnitude, n.m_low);
        EXPECT_EQ(0u, n.m_high);
        EXPECT_EQ(in_sign, n.m_sign);
        EXPECT_EQ(in_scale, n.m_scale);
        EXPECT_EQ(std::max(0, std::min<int>(127, in_precision)), n.m_precision);
    }

    /// Converts in_value with an ample buffer and with none: a routine given no buffer posts what
    /// it would with one and reports the same length (unless in_sameLength is false), writing
    /// nothing.
    inline void ExpectNullOutputAsWithBuffer(ConversionFixture& io_fx, SqlData& in_value, SqlCTypeMetadata& in_cMeta, bool in_sameLength = true)
    {
        const talvo_int64 room = in_cMeta.IsFixedLengthType() ? in_cMeta.GetOctetLength() : 128;
        const Outcome with = io_fx.Convert(in_value, in_cMeta, room);
        const Outcome without = io_fx.Convert(in_value, in_cMeta, -1);
        EXPECT_EQ(with.m_state, without.m_state);
        if (in_sameLength)
        {
            EXPECT_EQ(with.m_length, without.m_length);
        }
    }
}
