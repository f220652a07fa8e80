// Number text conversion against the standard library's std::to_chars / std::from_chars in the
// same run, and exact numeric text parsing and printing.

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Talvo::Support;

namespace
{
    // Each generator returns exactly this many values. The SetItemsProcessed calls multiply it by
    // the iteration count, so a data set of another size would falsify the per-item rates.
    const size_t kCount = 1024;

    // The seed is fixed, so each call yields the same sequence and the competing integer
    // benchmarks work on identical numbers.
    std::vector<long long> Integers()
    {
        std::mt19937_64 random(1);
        std::vector<long long> values(kCount);
        for (long long& value : values)
        {
            // The random shift of 0 to 63 bits spreads the values over all lengths. Unshifted,
            // nearly all would have 18 or 19 digits; a shift of 60 leaves -8 to 7, and a shift of
            // 63 leaves 0 or -1. The sign survives because the cast comes before the shift.
            value = static_cast<long long>(random()) >> (random() % 64);
        }
        return values;
    }

    // Input classes of the floating-point benchmarks (the benchmark argument).
    enum DoubleClass
    {
        CLASS_EVERYDAY = 0, // magnitudes below 1000, fixed notation
        CLASS_MIXED = 1,    // everyday, one value in eight far outside the fixed-notation range
        CLASS_ZERO = 2,     // 0.0 only
        CLASS_LARGE = 3,    // about 1.7e12: above the fixed range, printed without exponent
        CLASS_HUGE = 4,     // about 1e200
        CLASS_TINY = 5,     // about 1e-200
        // Not an input class: it sizes kClassNames and ends the loop in AllClasses, so a new class
        // goes before it.
        CLASS_COUNT = 6
    };

    // Indexed by the benchmark argument, so the order must match DoubleClass.
    const char* const kClassNames[CLASS_COUNT] = {"everyday", "mixed", "zero", "large 1.7e12", "huge 1e200",
                                                  "tiny 1e-200"};

    // One mantissa is drawn per element whatever the class, so the classes differ in scaling and
    // not in the underlying random sequence.
    std::vector<double> Doubles(int in_class)
    {
        std::mt19937_64 random(2);
        std::uniform_real_distribution<double> mantissa(-1000.0, 1000.0);
        std::vector<double> values(kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            const double m = mantissa(random);
            switch (in_class)
            {
                // Indexes 0, 8, 16 and so on are scaled, which makes 128 of the 1024 values huge
                // and spreads them evenly among the everyday ones.
                case CLASS_MIXED: values[i] = (i % 8 == 0) ? m * 1e200 : m; break;
                case CLASS_ZERO: values[i] = 0.0; break;
                // The offset is at most 1e12 either way, so the values run from about 0.7e12 to
                // 2.7e12.
                case CLASS_LARGE: values[i] = 1.7e12 + m * 1e9; break;
                case CLASS_HUGE: values[i] = m * 1e200; break;
                case CLASS_TINY: values[i] = m * 1e-200; break;
                // Serves CLASS_EVERYDAY, and any number outside the enum.
                default: values[i] = m; break;
            }
        }
        return values;
    }

    // Passed to Apply at registration. Each Arg makes a separate run, which reads its class back
    // through state.range(0).
    void AllClasses(benchmark::internal::Benchmark* in_benchmark)
    {
        for (int c = 0; c < CLASS_COUNT; ++c)
        {
            in_benchmark->Arg(c);
        }
    }

    // The parsing benchmarks get their input here, so both parsers read the same text, written by
    // std::to_chars in its shortest form.
    template <typename T>
    std::vector<std::string> AsText(const std::vector<T>& in_values)
    {
        std::vector<std::string> texts;
        for (const T& value : in_values)
        {
            // Ample for both types in use: a long long needs at most 20 characters and a
            // shortest-form double at most 24, so the error code needs no check.
            char buffer[64];
            const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
            // std::to_chars writes no terminator; the end of the text is known only from
            // result.ptr.
            texts.emplace_back(buffer, result.ptr);
        }
        return texts;
    }

    void IntegerToText_NumberConverter(benchmark::State& state)
    {
        // Made before the timed loop, so generating the numbers does not count towards the result.
        const std::vector<long long> values = Integers();
        for (auto _ : state)
        {
            for (long long value : values)
            {
                // Without DoNotOptimize the compiler could drop a conversion whose result nobody
                // reads.
                benchmark::DoNotOptimize(NumberConverter::ConvertInt64ToString(value));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(IntegerToText_NumberConverter);

    void IntegerToText_ToChars(benchmark::State& state)
    {
        const std::vector<long long> values = Integers();
        for (auto _ : state)
        {
            for (long long value : values)
            {
                char buffer[24];
                const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
                // Constructing the string is part of the timed work here, including any allocation
                // for texts too long for the string's internal buffer.
                benchmark::DoNotOptimize(std::string(buffer, result.ptr));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(IntegerToText_ToChars);

    void IntegerToBuffer_NumberConverter(benchmark::State& state)
    {
        const std::vector<long long> values = Integers();
        for (auto _ : state)
        {
            for (long long value : values)
            {
                // The longest int, -2147483648, takes 11 characters, which leaves one for the
                // terminator.
                char buffer[12];
                // The cast keeps the low 32 bits, so 4294967297 is converted as 1.
                // IntegerToBuffer_ToChars casts the same way, which keeps the inputs equal.
                benchmark::DoNotOptimize(NumberConverter::Int_And_Float_Impl<int>::ConvertToString(
                    static_cast<int>(value), sizeof(buffer), buffer, true));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(IntegerToBuffer_NumberConverter);

    void IntegerToBuffer_ToChars(benchmark::State& state)
    {
        const std::vector<long long> values = Integers();
        for (auto _ : state)
        {
            for (long long value : values)
            {
                char buffer[12];
                // The range stops one byte short so that the terminator written next fits even
                // after 11 characters.
                const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, static_cast<int>(value));
                *result.ptr = '\0';
                benchmark::DoNotOptimize(buffer);
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(IntegerToBuffer_ToChars);

    void TextToInteger_NumberConverter(benchmark::State& state)
    {
        const std::vector<std::string> texts = AsText(Integers());
        for (auto _ : state)
        {
            for (const std::string& text : texts)
            {
                benchmark::DoNotOptimize(NumberConverter::ConvertStringToInt64(text.data(), text.size(), true));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(TextToInteger_NumberConverter);

    void TextToInteger_FromChars(benchmark::State& state)
    {
        const std::vector<std::string> texts = AsText(Integers());
        for (auto _ : state)
        {
            for (const std::string& text : texts)
            {
                long long value = 0;
                // The result is not checked: each text came from std::to_chars for the same type,
                // so it parses completely.
                std::from_chars(text.data(), text.data() + text.size(), value);
                benchmark::DoNotOptimize(value);
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(TextToInteger_FromChars);

    void DoubleToText_NumberConverter(benchmark::State& state)
    {
        // The argument selects the input class here and the label on the next line.
        const std::vector<double> values = Doubles(static_cast<int>(state.range(0)));
        state.SetLabel(kClassNames[state.range(0)]);
        for (auto _ : state)
        {
            for (double value : values)
            {
                benchmark::DoNotOptimize(NumberConverter::ConvertDouble64ToString(value));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(DoubleToText_NumberConverter)->Apply(AllClasses);

    void DoubleToText_ToChars(benchmark::State& state)
    {
        const std::vector<double> values = Doubles(static_cast<int>(state.range(0)));
        state.SetLabel(kClassNames[state.range(0)]);
        for (auto _ : state)
        {
            for (double value : values)
            {
                // The longest shortest-form double has 24 characters, such as
                // -2.2250738585072014e-308.
                char buffer[32];
                // The shortest round-trip digits, as the converter writes them.
                const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
                benchmark::DoNotOptimize(std::string(buffer, result.ptr));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(DoubleToText_ToChars)->Apply(AllClasses);

    void TextToDouble_NumberConverter(benchmark::State& state)
    {
        const std::vector<std::string> texts = AsText(Doubles(static_cast<int>(state.range(0))));
        state.SetLabel(kClassNames[state.range(0)]);
        for (auto _ : state)
        {
            for (const std::string& text : texts)
            {
                benchmark::DoNotOptimize(
                    NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(text.data(), text.size(), true));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(TextToDouble_NumberConverter)->Apply(AllClasses);

    void TextToDouble_FromChars(benchmark::State& state)
    {
        const std::vector<std::string> texts = AsText(Doubles(static_cast<int>(state.range(0))));
        state.SetLabel(kClassNames[state.range(0)]);
        for (auto _ : state)
        {
            for (const std::string& text : texts)
            {
                double value = 0;
                // The default format accepts fixed and exponent notation alike, which is needed
                // because the texts mix both.
                std::from_chars(text.data(), text.data() + text.size(), value);
                benchmark::DoNotOptimize(value);
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(TextToDouble_FromChars)->Apply(AllClasses);

    // Makes unsigned texts with in_digits digits in all, leading zeros possible, from a fixed seed
    // so that parsing and printing use the same numbers.
    std::vector<std::string> DecimalTexts(int in_digits)
    {
        std::mt19937 random(3);
        std::vector<std::string> texts(kCount);
        for (std::string& text : texts)
        {
            for (int i = 0; i < in_digits; ++i)
            {
                text += static_cast<char>('0' + random() % 10);
            }
            // The last third of the digits, rounded down, becomes the fraction: 18 digits split
            // into 12 and 6, and 38 into 26 and 12.
            text.insert(text.size() - in_digits / 3, ".");
        }
        return texts;
    }

    // Exact numerics of 18 and 38 digits, the common DECIMAL sizes.
    void ExactNumericParse(benchmark::State& state)
    {
        const std::vector<std::string> texts = DecimalTexts(static_cast<int>(state.range(0)));
        for (auto _ : state)
        {
            for (const std::string& text : texts)
            {
                // Each pass constructs and destroys a temporary, so both are in the measured time.
                benchmark::DoNotOptimize(TDWExactNumericType(text.data(), text.size(), true));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(ExactNumericParse)->Arg(18)->Arg(38);

    void ExactNumericPrint(benchmark::State& state)
    {
        // Parsed once before the loop, so that only printing is timed.
        std::vector<TDWExactNumericType> values;
        for (const std::string& text : DecimalTexts(static_cast<int>(state.range(0))))
        {
            values.emplace_back(text.data(), text.size(), true);
        }
        for (auto _ : state)
        {
            for (const TDWExactNumericType& value : values)
            {
                // 38 digits, a point and a sign come to 40 characters.
                char buffer[64];
                benchmark::DoNotOptimize(value.ToCharArray(talvo_thirdparty_zrk::span<char>(buffer, sizeof(buffer)), true));
            }
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(ExactNumericPrint)->Arg(18)->Arg(38);
}
