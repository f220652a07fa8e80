// The walk of the bulk converter over a column segment, with a routine of the tests' own: NULL
// rows, the lengths it hands on and gives back, both segment kinds, invalid and custom kinds,
// the row numbering, and a routine that throws in the middle of a segment.

#include "ConversionTestSupport.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CharacterConversions.h"
#include "Support/TypedDataWrapper/SqlToCBulkConverter.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlToCBulkConverterTestScope
{
using namespace Talvo::Support;
using namespace ConvTest;

constexpr talvo_int64 NULL_LENGTH = std::numeric_limits<talvo_int64>::min();
constexpr talvo_int64 UNTOUCHED = 0x5A5A5A5A5A5A5A5ALL;

/// What the routine was handed, row by row.
struct Call
{
    std::string m_value;
    talvo_int64 m_sourceLength;
    void* m_target;
    talvo_int64 m_lengthOnEntry;
};

/// Copies the first byte of each value and reports as its length the value's first byte read
/// as a digit count ("-" for -1 and "?" for no total); "!" posts a truncation and "x" throws.
class RecordingRoutine
{
public:
    RecordingRoutine(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

    void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        const char* text = static_cast<const char*>(in_source);
        const std::string value = (in_sourceLength > 0) ? std::string(text, static_cast<size_t>(in_sourceLength)) : std::string();
        m_calls.push_back({value, in_sourceLength, in_target, io_targetLength});
        if ("x" == value)
        {
            throw std::runtime_error("routine failed");
        }
        if ("!" == value)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
        if (nullptr != in_target && !value.empty())
        {
            *static_cast<char*>(in_target) = value[0];
        }
        io_targetLength = ("-" == value) ? -1 : (("?" == value) ? NULL_LENGTH + 5 : static_cast<talvo_int64>(value.size()) * 10);
    }

    std::vector<Call> m_calls;
};

/// A converter that knows one custom kind and leaves the given raw lengths in the slots.
class CustomConverter : public SqlToCBulkConverter<RecordingRoutine>
{
public:
    using SqlToCBulkConverter<RecordingRoutine>::SqlToCBulkConverter;

    talvo_uint64 ConvertCustom(const AbstractColumnSegment&, void*, talvo_int64, talvo_int64, talvo_int64* io_lengths, talvo_int64 in_lengthStride,
                               IBulkConversionListener&) override
    {
        for (size_t i = 0; i < m_raw.size(); ++i)
        {
            *reinterpret_cast<talvo_int64*>(reinterpret_cast<char*>(io_lengths) + i * in_lengthStride) = m_raw[i];
        }
        return m_converted;
    }

    std::vector<talvo_int64> m_raw;
    talvo_uint64 m_converted = 0;
};

class CountingListener : public IBulkConversionListener
{
public:
    void Post(const ConversionResult& in_result) override { m_posts.push_back(m_row); (void)in_result; }
    unsigned long& GetRowNumberSource() const override { return m_row; }
    void RegisterRowNumberSource(unsigned long& in_row) override { m_row = in_row; }

    mutable unsigned long m_row = 1;
    std::vector<unsigned long> m_posts;
};

class SqlToCBulkConverterTest : public ::testing::Test
{
protected:
    SqlToCBulkConverterTest() : m_sql(m_fx.SqlType(SQL_VARCHAR)), m_c(m_fx.CType(SQL_C_CHAR, 4)), m_converter(*m_sql, *m_c, nullptr) {}

    /// A pair segment over m_values (nullptr a NULL row).
    AbstractColumnSegment Pairs(const std::vector<const char*>& in_values)
    {
        m_pairs.clear();
        for (const char* value : in_values)
        {
            m_pairs.push_back({value, (nullptr == value) ? NULL_LENGTH : static_cast<talvo_int64>(std::strlen(value))});
        }
        AbstractColumnSegment segment;
        segment.m_kind = AbstractColumnSegment::KIND_PAIRS;
        segment.m_rowCount = m_pairs.size();
        segment.m_pairs = m_pairs.data();
        return segment;
    }

    talvo_uint64 Convert(const AbstractColumnSegment& in_segment, bool in_output = true, ISqlToCBulkConverter* in_converter = nullptr)
    {
        ISqlToCBulkConverter& converter = (nullptr != in_converter) ? *in_converter : m_converter;
        return converter.Convert(in_segment, in_output ? m_out : nullptr, 4, 4, m_slots, 16, m_listener);
    }

    talvo_int64 Slot(size_t in_row) const { return m_slots[2 * in_row]; }

    const std::vector<Call>& Calls() { return m_converter.GetFunctor().m_calls; }

    ConversionFixture m_fx;
    AutoPtr<SqlTypeMetadata> m_sql;
    AutoPtr<SqlCTypeMetadata> m_c;
    SqlToCBulkConverter<RecordingRoutine> m_converter;
    std::vector<AbstractColumnSegment::Pair> m_pairs;
    char m_out[41] = "........................................";
    talvo_int64 m_slots[20] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED,
                               UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
    CountingListener m_listener;
};

TEST_F(SqlToCBulkConverterTest, ZeroRowsTouchNothing)
{
    m_listener.m_row = 7;
    EXPECT_EQ(0u, Convert(Pairs({})));
    EXPECT_EQ(UNTOUCHED, Slot(0));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(7u, m_listener.m_row);
}

TEST_F(SqlToCBulkConverterTest, NullRowsGetTheNullIndicatorWithoutTheRoutine)
{
    EXPECT_EQ(3u, Convert(Pairs({nullptr, nullptr, nullptr})));
    for (size_t row = 0; row < 3; ++row)
    {
        EXPECT_EQ(SQL_NULL_DATA, Slot(row));
        EXPECT_EQ(UNTOUCHED, m_slots[2 * row + 1]);
    }
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(std::string(40, '.'), std::string(m_out, 40));
    EXPECT_EQ(4u, m_listener.m_row);
}

TEST_F(SqlToCBulkConverterTest, LengthsGoToTheRoutineAndComeBackInOdbcForm)
{
    // Only the NULL marker stops at the walk; other negative source lengths are the routine's.
    m_pairs = {{"ab", 2}, {"-", 1}, {"?", 1}, {"zz", NULL_LENGTH}, {"??", -7}, {"", 0}};
    AbstractColumnSegment segment;
    segment.m_kind = AbstractColumnSegment::KIND_PAIRS;
    segment.m_rowCount = m_pairs.size();
    segment.m_pairs = m_pairs.data();
    EXPECT_EQ(6u, Convert(segment));

    ASSERT_EQ(5u, Calls().size());
    EXPECT_EQ(2, Calls()[0].m_sourceLength);
    EXPECT_EQ(-7, Calls()[3].m_sourceLength);
    for (const Call& call : Calls())
    {
        EXPECT_EQ(4, call.m_lengthOnEntry);
    }
    EXPECT_EQ(20, Slot(0));            // more than the buffer: left as reported
    EXPECT_EQ(SQL_NO_TOTAL, Slot(1));  // -1 reported
    EXPECT_EQ(SQL_NO_TOTAL, Slot(2));  // another negative length
    EXPECT_EQ(SQL_NULL_DATA, Slot(3));
    EXPECT_EQ(0, Slot(5));
    EXPECT_EQ(std::string("a...-...?..."), std::string(m_out, 12));
}

TEST_F(SqlToCBulkConverterTest, NoOutputBufferStaysNullForEveryRow)
{
    EXPECT_EQ(3u, Convert(Pairs({"a", "bc", nullptr}), false));
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ(nullptr, Calls()[0].m_target);
    EXPECT_EQ(nullptr, Calls()[1].m_target);
    EXPECT_EQ(10, Slot(0));
    EXPECT_EQ(20, Slot(1));
    EXPECT_EQ(SQL_NULL_DATA, Slot(2));
}

TEST_F(SqlToCBulkConverterTest, StridedValuesAndAZeroStride)
{
    const char data[] = "ab..cd..e...";
    const talvo_int64 lengths[] = {2, 99, 2, 99, NULL_LENGTH, 99};
    AbstractColumnSegment segment;
    segment.m_kind = AbstractColumnSegment::KIND_STRIDED;
    segment.m_rowCount = 3;
    segment.m_data = data;
    segment.m_dataStride = 4;
    segment.m_lengths = lengths;
    segment.m_lengthStride = 16;
    EXPECT_EQ(3u, Convert(segment));
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ("ab", Calls()[0].m_value);
    EXPECT_EQ("cd", Calls()[1].m_value);
    EXPECT_EQ(SQL_NULL_DATA, Slot(2));
    EXPECT_EQ(static_cast<void*>(m_out + 4), Calls()[1].m_target);

    segment.m_dataStride = 0;
    segment.m_lengthStride = 0;
    EXPECT_EQ(3u, Convert(segment));
    ASSERT_EQ(5u, Calls().size());
    EXPECT_EQ("ab", Calls()[3].m_value);
    EXPECT_EQ("ab", Calls()[4].m_value);
}

/// Copies four bytes; with N = 4 it says so and the walk moves the bytes itself.
template <talvo_uint32 N>
class FourByteCopy
{
public:
    static constexpr talvo_uint32 PLAIN_COPY_SIZE = N;
    FourByteCopy(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}
    void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener&)
    {
        io_targetLength = 4;
        if (nullptr != in_target)
        {
            std::memcpy(in_target, in_source, 4);
        }
    }
};

// A plain copy moved without its routine fills the buffers, the slots and the row number as the
// routine does: NULLs among the values, value and length strides, a zero stride, no buffer.
TEST_F(SqlToCBulkConverterTest, PlainCopiesMoveAsTheirRoutineDoes)
{
    const char data[] = "abcdEFGHijklMNOPqrst";
    const talvo_int64 lengths[] = {4, 99, NULL_LENGTH, 99, 4, 99, NULL_LENGTH, 99, 4, 99};
    struct Layout
    {
        talvo_int64 m_dataStride;
        talvo_int64 m_lengthStride;
        talvo_int64 m_targetStride;
        bool m_output;
    };
    const Layout layouts[] = {{4, 16, 4, true}, {8, 16, 8, true}, {0, 0, 4, true}, {4, 16, 0, true}, {4, 16, 4, false}};
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(std::to_string(layout.m_dataStride) + " " + std::to_string(layout.m_lengthStride) + " " +
                     std::to_string(layout.m_targetStride) + (layout.m_output ? "" : " no buffer"));
        AbstractColumnSegment segment;
        segment.m_kind = AbstractColumnSegment::KIND_STRIDED;
        segment.m_rowCount = 2;
        segment.m_data = data;
        segment.m_dataStride = layout.m_dataStride;
        segment.m_lengths = lengths;
        segment.m_lengthStride = layout.m_lengthStride;
        struct Result
        {
            std::string m_out;
            std::vector<talvo_int64> m_slots;
            unsigned long m_row;
        };
        auto run = [&](ISqlToCBulkConverter& in_converter) {
            char out[24];
            std::memset(out, '.', sizeof(out));
            std::vector<talvo_int64> slots(12, UNTOUCHED);
            CountingListener listener;
            for (talvo_uint64 rows : {2u, 3u})
            {
                segment.m_rowCount = rows;
                in_converter.Convert(segment, layout.m_output ? out : nullptr, 4, layout.m_targetStride, slots.data(), 16, listener);
            }
            return Result{std::string(out, sizeof(out)), slots, listener.m_row};
        };
        SqlToCBulkConverter<FourByteCopy<0>> walked(*m_sql, *m_c, nullptr);
        SqlToCBulkConverter<FourByteCopy<4>> copied(*m_sql, *m_c, nullptr);
        const Result expected = run(walked);
        const Result result = run(copied);
        EXPECT_EQ(expected.m_out, result.m_out);
        EXPECT_EQ(expected.m_slots, result.m_slots);
        EXPECT_EQ(expected.m_row, result.m_row);
        EXPECT_EQ(6u, result.m_row);
    }
}

TEST_F(SqlToCBulkConverterTest, RowNumbersGoOnAcrossSegments)
{
    EXPECT_EQ(2u, Convert(Pairs({"!", "a"})));
    EXPECT_EQ(3u, m_listener.m_row);
    EXPECT_EQ(3u, Convert(Pairs({"a", nullptr, "!"})));
    EXPECT_EQ(6u, m_listener.m_row);
    EXPECT_EQ((std::vector<unsigned long>{1, 5}), m_listener.m_posts);
}

TEST_F(SqlToCBulkConverterTest, InvalidKindsThrowBeforeAnythingIsWritten)
{
    for (talvo_uint32 kind : {0u, 7u, 0x7FFFu})
    {
        AbstractColumnSegment segment = Pairs({"a"});
        segment.m_kind = kind;
        try
        {
            Convert(segment);
            ADD_FAILURE() << "kind " << kind << " was converted";
        }
        catch (const InvalidArgumentException& e)
        {
            EXPECT_EQ("InvalidArgument", ConvTest::Narrow(e.GetMessageKeyOrText()));
            ASSERT_EQ(2u, e.GetMessageParams().size());
            EXPECT_NE(std::string::npos, ConvTest::Narrow(e.GetMessageParams()[0].GetText()).find("SqlToCBulkConverter.cpp"));
            EXPECT_LT(0, std::stoi(ConvTest::Narrow(e.GetMessageParams()[1].GetText())));
        }
    }
    AbstractColumnSegment custom = Pairs({"a"});
    custom.m_kind = AbstractColumnSegment::KIND_CUSTOM_FIRST;
    try
    {
        Convert(custom);
        ADD_FAILURE() << "a custom kind was converted";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("InvalidOperation", ConvTest::Narrow(e.GetMessageKeyOrText()));
        ASSERT_EQ(3u, e.GetMessageParams().size());
        EXPECT_EQ("SqlToCBulkConverter::ConvertCustom", ConvTest::Narrow(e.GetMessageParams()[0].GetText()));
    }
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(UNTOUCHED, Slot(0));
    EXPECT_EQ(1u, m_listener.m_row);
}

TEST_F(SqlToCBulkConverterTest, ACustomConversionHasItsFirstSlotsRewritten)
{
    CustomConverter converter(*m_sql, *m_c, nullptr);
    converter.m_raw = {NULL_LENGTH, -1, NULL_LENGTH + 3, NULL_LENGTH + 5, NULL_LENGTH + 6, 0, 17, NULL_LENGTH};
    converter.m_converted = 7;
    AbstractColumnSegment segment;
    segment.m_kind = 0xFFFFFFFFu;
    EXPECT_EQ(7u, Convert(segment, true, &converter));
    const talvo_int64 expected[] = {SQL_NULL_DATA, SQL_NO_TOTAL, NULL_LENGTH + 3, NULL_LENGTH + 5, SQL_NO_TOTAL, 0, 17, NULL_LENGTH};
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(expected[i], Slot(i)) << "slot " << i;
    }
    EXPECT_EQ(1u, m_listener.m_row);

    converter.m_converted = 0;
    m_slots[0] = NULL_LENGTH;
    converter.m_raw.clear();
    EXPECT_EQ(0u, Convert(segment, true, &converter));
    EXPECT_EQ(NULL_LENGTH, Slot(0));
}

TEST_F(SqlToCBulkConverterTest, ARoutineThatThrowsKeepsTheRowsBeforeIt)
{
    EXPECT_THROW(Convert(Pairs({"a", "b", "x", "c"})), std::runtime_error);
    EXPECT_EQ(std::string("a...b..."), std::string(m_out, 8));
    EXPECT_EQ(10, Slot(0));
    EXPECT_EQ(10, Slot(1));
    EXPECT_EQ(4, Slot(2));
    EXPECT_EQ(UNTOUCHED, Slot(3));
    EXPECT_EQ(3u, m_listener.m_row);
}

TEST_F(SqlToCBulkConverterTest, ACharacterTheTargetLacksStopsTheSegmentAtItsRow)
{
    // UTF-8 into US-ASCII goes through the stream converter, which refuses the delta.
    AutoPtr<SqlCTypeMetadata> ascii = m_fx.CType(SQL_C_CHAR, 8);
    ascii->SetEncoding(ENC_US_ASCII);
    SqlToCBulkConverter<CharToFromWCharCvtFunctor> converter(*m_sql, *ascii, nullptr);
    char out[24];
    std::memset(out, '.', sizeof(out));
    const AbstractColumnSegment segment = Pairs({"ab", "c\xCE\x94", "d"});
    EXPECT_THROW(converter.Convert(segment, out, 8, 8, m_slots, 16, m_listener), ErrorException);
    EXPECT_EQ(std::string("ab\0", 3), std::string(out, 3));
    EXPECT_EQ(2, Slot(0));
    EXPECT_EQ(2u, m_listener.m_row);
    EXPECT_EQ(UNTOUCHED, Slot(2));
}
}
