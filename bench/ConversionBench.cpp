// One million values of the common result types through the single-value SQL-to-C converters,
// each against a plain loop doing the same job with the standard library in the same run
// (memcpy, std::to_chars, a hand-written UTF-8 to UTF-16 loop). The "Plain" and "Converter"
// rows of one type compare directly (time per value = real time / 1e6).

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <benchmark/benchmark.h>
#include <sqlext.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Talvo::Support;

namespace
{
    constexpr size_t kValues = 1000000;

    struct Env
    {
        SqlDataTypeUtilities m_utilities;
        SqlTypeMetadataFactory m_types{ &m_utilities, ENC_UTF8, ENC_UTF16_LE };
        SqlCTypeMetadataFactory m_cTypes;
        SqlDataFactory m_data;
        SqlConverterFactory m_converters;
        Env() { m_cTypes.SetCCharEncoding(ENC_UTF8); talvo_wstring::s_driverManagerEncoding = ENC_UTF16_LE; }
    };

    Env& GetEnv()
    {
        static Env s_env;
        return s_env;
    }

    // A converter for one column, writing value i at offset i * stride of one big buffer.
    struct Column
    {
        AutoPtr<SqlTypeMetadata> m_sqlType;
        AutoPtr<SqlData> m_source;
        AutoPtr<SqlCTypeMetadata> m_cType;
        SqlCData* m_target = nullptr;
        AutoPtr<ISqlToCConverter> m_converter;
        std::vector<unsigned char> m_out;
        talvo_int64 m_stride;

        Column(talvo_int16 in_sqlType, talvo_int16 in_cType, talvo_int64 in_stride, TDWBufferOwnership in_ownership = TDW_BUFFER_OWNED) :
            m_stride(in_stride)
        {
            Env& env = GetEnv();
            m_sqlType = env.m_types.CreateNewSqlTypeMetadata(in_sqlType, false, in_ownership);
            m_source = env.m_data.CreateNewSqlData(*m_sqlType);
            m_source->SetNull(false);
            m_cType = env.m_cTypes.CreateNewSqlCTypeMetadata(in_cType);
            m_cType->SetBufferLength(in_stride);
            m_target = new SqlCData(env.m_cTypes, *m_cType);
            m_out.resize(kValues * in_stride);
            m_target->SetDataPointer(m_out.data());
            // The factory only checks that a listener is given; it does not use it.
            m_converter = env.m_converters.CreateNewSqlToCConverter(*m_source, *m_target, reinterpret_cast<IWarningListener*>(this));
        }

        ~Column() { delete m_target; }

        void Convert(size_t in_index)
        {
            m_target->SetOffset(static_cast<talvo_int64>(in_index) * m_stride);
            AutoPtr<ConversionResult> result = m_converter->Convert(*m_source, *m_target);
            benchmark::DoNotOptimize(result.Get());
        }
    };

    template <typename T>
    std::vector<T> Numbers()
    {
        std::mt19937_64 random(7);
        std::vector<T> values(kValues);
        for (T& v : values)
        {
            v = static_cast<T>(random());
        }
        return values;
    }

    std::vector<std::string> Texts()
    {
        std::mt19937_64 random(9);
        std::vector<std::string> values(kValues);
        for (std::string& v : values)
        {
            const size_t length = 8 + random() % 25;
            for (size_t i = 0; i < length; ++i)
            {
                v.push_back(static_cast<char>('a' + random() % 26));
            }
        }
        return values;
    }

    template <typename T>
    void PlainCopy(benchmark::State& state)
    {
        const std::vector<T> values = Numbers<T>();
        std::vector<T> out(kValues);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                std::memcpy(&out[i], &values[i], sizeof(T));
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }

    template <typename T>
    void ConverterCopy(benchmark::State& state, talvo_int16 in_sqlType, talvo_int16 in_cType)
    {
        const std::vector<T> values = Numbers<T>();
        Column column(in_sqlType, in_cType, sizeof(T));
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                std::memcpy(column.m_source->GetBuffer(), &values[i], sizeof(T));
                column.Convert(i);
            }
            benchmark::ClobberMemory();
        }
    }

    void Integer_Plain(benchmark::State& state) { PlainCopy<int>(state); }
    void Integer_Converter(benchmark::State& state) { ConverterCopy<int>(state, SQL_INTEGER, SQL_C_SLONG); }
    void Bigint_Plain(benchmark::State& state) { PlainCopy<long long>(state); }
    void Bigint_Converter(benchmark::State& state) { ConverterCopy<long long>(state, SQL_BIGINT, SQL_C_SBIGINT); }
    void Double_Plain(benchmark::State& state) { PlainCopy<double>(state); }
    void Double_Converter(benchmark::State& state) { ConverterCopy<double>(state, SQL_DOUBLE, SQL_C_DOUBLE); }

    std::vector<TDWTimestamp> Timestamps()
    {
        std::vector<TDWTimestamp> values;
        values.reserve(kValues);
        for (size_t i = 0; i < kValues; ++i)
        {
            values.emplace_back(static_cast<talvo_int16>(1970 + i % 50), static_cast<talvo_uint16>(1 + i % 12), static_cast<talvo_uint16>(1 + i % 28),
                                static_cast<talvo_uint16>(i % 24), static_cast<talvo_uint16>(i % 60), static_cast<talvo_uint16>(i % 60),
                                static_cast<talvo_uint32>((i % 1000000) * 1000));
        }
        return values;
    }

    void Timestamp_Plain(benchmark::State& state)
    {
        const std::vector<TDWTimestamp> values = Timestamps();
        std::vector<SQL_TIMESTAMP_STRUCT> out(kValues);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                std::memcpy(&out[i], &values[i], sizeof(SQL_TIMESTAMP_STRUCT));
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }

    void Timestamp_Converter(benchmark::State& state)
    {
        const std::vector<TDWTimestamp> values = Timestamps();
        Column column(SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT));
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                std::memcpy(column.m_source->GetBuffer(), &values[i], sizeof(TDWTimestamp));
                column.Convert(i);
            }
            benchmark::ClobberMemory();
        }
    }

    // DECIMAL(18,4) kept as an unscaled 64-bit integer by the plain loop.
    std::vector<long long> Decimals()
    {
        std::mt19937_64 random(11);
        std::vector<long long> values(kValues);
        for (long long& v : values)
        {
            v = static_cast<long long>(random() % 1000000000000000000ULL) - 500000000000000000LL;
        }
        return values;
    }

    void Decimal_Plain(benchmark::State& state)
    {
        const std::vector<long long> values = Decimals();
        std::vector<char> out(kValues * 24);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                char digits[24];
                char* end = std::to_chars(digits, digits + sizeof(digits), values[i]).ptr;
                char* at = &out[i * 24];
                const size_t whole = static_cast<size_t>(end - digits) - 4;
                std::memcpy(at, digits, whole);
                at[whole] = '.';
                std::memcpy(at + whole + 1, digits + whole, 4);
                at[whole + 5] = '\0';
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }

    void Decimal_Converter(benchmark::State& state)
    {
        const std::vector<long long> raw = Decimals();
        std::vector<TDWExactNumericType> values;
        values.reserve(kValues);
        for (long long v : raw)
        {
            values.emplace_back(static_cast<unsigned long long>((v < 0) ? -v : v), 4, static_cast<short>((v < 0) ? -1 : 1));
        }
        Column column(SQL_DECIMAL, SQL_C_CHAR, 24);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                *static_cast<TDWExactNumericType*>(column.m_source->GetBuffer()) = values[i];
                column.Convert(i);
            }
            benchmark::ClobberMemory();
        }
    }

    void Varchar_Plain(benchmark::State& state)
    {
        const std::vector<std::string> values = Texts();
        std::vector<char> out(kValues * 33);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                std::memcpy(&out[i * 33], values[i].data(), values[i].size());
                out[i * 33 + values[i].size()] = '\0';
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }

    void Varchar_Converter(benchmark::State& state)
    {
        const std::vector<std::string> values = Texts();
        Column column(SQL_VARCHAR, SQL_C_CHAR, 33, TDW_BUFFER_ATTACHED);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                column.m_source->AttachBuffer(reinterpret_cast<talvo_uint8*>(const_cast<char*>(values[i].data())), static_cast<talvo_uint32>(values[i].size()));
                column.Convert(i);
            }
            benchmark::ClobberMemory();
        }
    }

    void VarcharWide_Plain(benchmark::State& state)
    {
        const std::vector<std::string> values = Texts();
        std::vector<char16_t> out(kValues * 33);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                // UTF-8 to UTF-16 by hand (the values are ASCII, but the loop decodes in full).
                const unsigned char* s = reinterpret_cast<const unsigned char*>(values[i].data());
                const unsigned char* end = s + values[i].size();
                char16_t* d = &out[i * 33];
                while (s < end)
                {
                    unsigned int c = *s++;
                    if (c >= 0xC0)
                    {
                        const int extra = (c >= 0xF0) ? 3 : ((c >= 0xE0) ? 2 : 1);
                        c &= (0x3F >> extra);
                        for (int k = 0; (k < extra) && (s < end); ++k)
                        {
                            c = (c << 6) | (*s++ & 0x3F);
                        }
                    }
                    if (c >= 0x10000)
                    {
                        c -= 0x10000;
                        *d++ = static_cast<char16_t>(0xD800 + (c >> 10));
                        *d++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
                    }
                    else
                    {
                        *d++ = static_cast<char16_t>(c);
                    }
                }
                *d = 0;
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }

    void VarcharWide_Converter(benchmark::State& state)
    {
        const std::vector<std::string> values = Texts();
        Column column(SQL_VARCHAR, SQL_C_WCHAR, 66, TDW_BUFFER_ATTACHED);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kValues; ++i)
            {
                column.m_source->AttachBuffer(reinterpret_cast<talvo_uint8*>(const_cast<char*>(values[i].data())), static_cast<talvo_uint32>(values[i].size()));
                column.Convert(i);
            }
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK(Integer_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Integer_Converter)->Unit(benchmark::kMillisecond);
BENCHMARK(Bigint_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Bigint_Converter)->Unit(benchmark::kMillisecond);
BENCHMARK(Double_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Double_Converter)->Unit(benchmark::kMillisecond);
BENCHMARK(Timestamp_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Timestamp_Converter)->Unit(benchmark::kMillisecond);
BENCHMARK(Decimal_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Decimal_Converter)->Unit(benchmark::kMillisecond);
BENCHMARK(Varchar_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Varchar_Converter)->Unit(benchmark::kMillisecond);
BENCHMARK(VarcharWide_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(VarcharWide_Converter)->Unit(benchmark::kMillisecond);
