#pragma once
// Fixtures of the C-to-SQL conversion tests: parameter values in exactly sized application
// buffers (so the sanitizer catches any read past them) converted into SQL values.

#include "ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ConvTest
{
    /// What one parameter conversion gave: the SQLSTATE of the result ("" when clean), the
    /// target's converted length, its length, its NULL flag and its first bytes.
    struct CToSqlOutcome
    {
        std::string m_state;
        talvo_int64 m_convertedLength = 0;
        talvo_uint32 m_length = 0;
        bool m_isNull = false;
        std::vector<unsigned char> m_bytes;

        std::string Text() const { return std::string(m_bytes.begin(), m_bytes.end()); }
    };

    class CToSqlFixture : public ConversionFixture
    {
    public:
        /// A new SQL description whose sign is exactly in_isUnsigned (TINYINT defaults to
        /// unsigned otherwise).
        AutoPtr<SqlTypeMetadata> SqlType(talvo_int16 in_sqlType, bool in_isUnsigned = false)
        {
            AutoPtr<SqlTypeMetadata> meta = ConversionFixture::SqlType(in_sqlType, in_isUnsigned);
            m_typeFactory.SetTypeSign(*meta, !in_isUnsigned);
            m_typeFactory.SetTypeSign(*meta, in_isUnsigned);
            return meta;
        }

        /// An SQL description with a column size (character and binary types) and encoding.
        AutoPtr<SqlTypeMetadata> Column(talvo_int16 in_sqlType, talvo_uint64 in_columnSize, EncodingType in_encoding)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(in_sqlType);
            meta->SetLength(in_columnSize);
            meta->SetEncoding(in_encoding);
            return meta;
        }

        /// Builds the converter of (in_cMeta, in_sqlMeta) through the factory's table.
        AutoPtr<ICToSqlConverter> Converter(SqlCTypeMetadata& in_cMeta, const SqlTypeMetadata& in_sqlMeta)
        {
            SqlCData source(m_cTypeFactory, in_cMeta);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_sqlMeta);
            return m_converterFactory.CreateNewCToSqlConverter(source, *target, &m_listener);
        }

        /// Converts in_bytes (copied into a buffer of exactly that size) with in_converter into
        /// io_target.
        CToSqlOutcome Run(ICToSqlConverter& in_converter, SqlCTypeMetadata& in_cMeta, const std::vector<unsigned char>& in_bytes, SqlData& io_target)
        {
            std::vector<unsigned char> buffer(in_bytes);
            SqlCData source(m_cTypeFactory, in_cMeta);
            source.SetDataPointer(buffer.empty() ? static_cast<void*>(&m_empty) : buffer.data());
            source.SetDataLength(static_cast<talvo_int64>(buffer.size()));
            AutoPtr<ConversionResult> result = in_converter.Convert(source, io_target);
            CToSqlOutcome outcome;
            outcome.m_state = StateOf(result.Get());
            outcome.m_convertedLength = io_target.GetConvertedLength();
            outcome.m_length = io_target.GetLength();
            outcome.m_isNull = io_target.IsNull();
            const unsigned char* bytes = static_cast<const unsigned char*>(io_target.GetBuffer());
            const size_t shown = (outcome.m_convertedLength < static_cast<talvo_int64>(outcome.m_length)) ? static_cast<size_t>(outcome.m_convertedLength) : outcome.m_length;
            if (nullptr != bytes)
            {
                outcome.m_bytes.assign(bytes, bytes + shown);
            }
            // A time's two bytes between its seconds and its fraction are padding, whose content
            // is whatever the copies left there.
            const talvo_int16 sqlType = io_target.GetMetadata()->GetSqlType();
            if (((SQL_TYPE_TIME == sqlType) || (SQL_TIME == sqlType)) && (outcome.m_bytes.size() == sizeof(TDWTime)))
            {
                std::fill(outcome.m_bytes.begin() + 3 * sizeof(talvo_uint16), outcome.m_bytes.begin() + 4 * sizeof(talvo_uint16), 0);
            }
            return outcome;
        }

        /// Builds a converter and a fresh target and converts once.
        CToSqlOutcome Convert(SqlCTypeMetadata& in_cMeta, const SqlTypeMetadata& in_sqlMeta, const std::vector<unsigned char>& in_bytes)
        {
            AutoPtr<ICToSqlConverter> converter = Converter(in_cMeta, in_sqlMeta);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_sqlMeta);
            return Run(*converter, in_cMeta, in_bytes, *target);
        }

        static std::vector<unsigned char> Bytes(const std::string& in_text) { return std::vector<unsigned char>(in_text.begin(), in_text.end()); }

        template <typename T>
        static std::vector<unsigned char> BytesOf(const T& in_value)
        {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&in_value);
            return std::vector<unsigned char>(p, p + sizeof(T));
        }

        /// ASCII text as UTF-16LE or UTF-32LE code units.
        static std::vector<unsigned char> Wide(const std::string& in_text, int in_width)
        {
            std::vector<unsigned char> out;
            for (char c : in_text)
            {
                out.push_back(static_cast<unsigned char>(c));
                for (int i = 1; i < in_width; ++i)
                {
                    out.push_back(0);
                }
            }
            return out;
        }

        /// Converts in_text as SQL_C_CHAR (UTF-8) and as SQL_C_WCHAR (UTF-16LE) into fresh values
        /// of in_column, checks that both agree, and gives the narrow outcome.
        CToSqlOutcome ConvertText(const std::string& in_text, const SqlTypeMetadata& in_column)
        {
            AutoPtr<SqlCTypeMetadata> narrow = CType(SQL_C_CHAR);
            AutoPtr<SqlCTypeMetadata> wide = CType(SQL_C_WCHAR);
            wide->SetEncoding(ENC_UTF16_LE);
            const CToSqlOutcome a = Convert(*narrow, in_column, Bytes(in_text));
            const CToSqlOutcome b = Convert(*wide, in_column, Wide(in_text, 2));
            EXPECT_EQ(a.m_state, b.m_state) << in_text;
            EXPECT_EQ(a.m_convertedLength, b.m_convertedLength) << in_text;
            if (a.m_state.empty() || (0 == a.m_state.compare(0, 2, "01")))
            {
                // After an error the value is not meaningful (and may be untouched).
                EXPECT_EQ(a.m_bytes, b.m_bytes) << in_text;
            }
            return a;
        }

        /// An SQL_NUMERIC_STRUCT of a magnitude and sign byte; its own precision and scale bytes
        /// hold values the conversions must ignore.
        static SQL_NUMERIC_STRUCT NumericStruct(unsigned long long in_magnitude, unsigned char in_sign)
        {
            SQL_NUMERIC_STRUCT value{};
            value.precision = 38;
            value.scale = 3;
            value.sign = in_sign;
            std::memcpy(value.val, &in_magnitude, sizeof(in_magnitude));
            return value;
        }

    private:
        unsigned char m_empty = 0;
    };
}
