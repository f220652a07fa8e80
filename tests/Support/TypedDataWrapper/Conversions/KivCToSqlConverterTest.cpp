// The C-to-SQL skeleton: preconditions, NULL values, sizing the target before the routine, the
// produced-length rule and the result handed back.

#include "../CToSqlTestSupport.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

#include <limits>
#include <stdexcept>

using namespace ConvTest;

namespace
{
    /// A routine whose size, produced length and posts the test sets beforehand.
    struct ScriptedFunctor
    {
        static talvo_uint64 s_size;
        static talvo_int64 s_produced;
        static int s_posts;
        static bool s_throw;
        static int s_calls;
        static talvo_int64 s_seenLength;

        ScriptedFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource*) {}

        talvo_uint64 PrepareTargetLength(talvo_int64) const { return s_size; }

        void operator()(const void*, talvo_int64, void*, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            ++s_calls;
            s_seenLength = io_targetLength;
            if (s_posts > 0)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
            if (s_posts > 1)
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
            }
            if (s_throw)
            {
                throw std::runtime_error("routine failed");
            }
            io_targetLength = s_produced;
        }
    };
    talvo_uint64 ScriptedFunctor::s_size = 0;
    talvo_int64 ScriptedFunctor::s_produced = 0;
    int ScriptedFunctor::s_posts = 0;
    bool ScriptedFunctor::s_throw = false;
    int ScriptedFunctor::s_calls = 0;
    talvo_int64 ScriptedFunctor::s_seenLength = 0;

    class KivCToSqlConverterTest : public ::testing::Test
    {
    protected:
        KivCToSqlConverterTest() :
            m_cMeta(m_fx.CType(SQL_C_CHAR)),
            m_varchar(m_fx.Column(SQL_VARCHAR, 100, ENC_UTF8)),
            m_integer(m_fx.SqlType(SQL_INTEGER)),
            m_converter(*m_cMeta, *m_varchar, nullptr)
        {
            ScriptedFunctor::s_size = 10;
            ScriptedFunctor::s_produced = 4;
            ScriptedFunctor::s_posts = 0;
            ScriptedFunctor::s_throw = false;
            ScriptedFunctor::s_calls = 0;
        }

        CToSqlOutcome Run(SqlData& io_target, const std::string& in_bytes = "abcd")
        {
            return m_fx.Run(m_converter, *m_cMeta, CToSqlFixture::Bytes(in_bytes), io_target);
        }

        CToSqlFixture m_fx;
        AutoPtr<SqlCTypeMetadata> m_cMeta;
        AutoPtr<SqlTypeMetadata> m_varchar;
        AutoPtr<SqlTypeMetadata> m_integer;
        KivCToSqlConverter<ScriptedFunctor> m_converter;
    };
}

TEST_F(KivCToSqlConverterTest, NullSourceSetsNullAndLeavesTheRestAlone)
{
    AutoPtr<SqlData> target = m_fx.m_dataFactory.CreateNewSqlData(*m_varchar);
    Run(*target);
    ASSERT_EQ(4, target->GetConvertedLength());

    SqlCData source(m_fx.m_cTypeFactory, *m_cMeta);
    source.SetNull(true);
    AutoPtr<ConversionResult> result = m_converter.Convert(source, *target);
    EXPECT_TRUE(result.IsNull());
    EXPECT_TRUE(target->IsNull());
    EXPECT_EQ(4u, target->GetLength());
    EXPECT_EQ(4, target->GetConvertedLength());
    EXPECT_EQ(1, ScriptedFunctor::s_calls);
}

TEST_F(KivCToSqlConverterTest, PreconditionsAreAssertionsThatChangeNothing)
{
    AutoPtr<SqlData> target = m_fx.m_dataFactory.CreateNewSqlData(*m_varchar);
    SqlCData source(m_fx.m_cTypeFactory, *m_cMeta);
    source.SetDataLength(3);
    // Not NULL, no buffer.
    EXPECT_THROW(m_converter.Convert(source, *target), std::runtime_error);
    EXPECT_FALSE(target->IsNull());

    // A character value without storage yet is sized before the routine writes.
    AutoPtr<SqlData> empty = m_fx.m_dataFactory.CreateNewSqlData(*m_varchar);
    static_cast<SqlVarLengthOwnedType&>(*empty).TakeBuffer();
    ASSERT_EQ(nullptr, empty->GetBuffer());
    EXPECT_EQ("", Run(*empty).m_state);
    EXPECT_EQ(1, ScriptedFunctor::s_calls);
    EXPECT_EQ(10, ScriptedFunctor::s_seenLength);
}

TEST_F(KivCToSqlConverterTest, ProducedLengthRule)
{
    struct Case
    {
        talvo_int64 m_produced;
        talvo_int64 m_converted;
        talvo_uint32 m_length;
    };
    const talvo_int64 min = std::numeric_limits<talvo_int64>::min();
    const Case cases[] = {
        { 4, 4, 4 },                 // fewer than sized: the value shrinks
        { 0, 0, 0 },
        { 10, 10, 10 },
        { 25, 25, 10 },              // more than sized: length stays, converted length says more
        { -5, 5, 5 },                // -n stands for n
        { min, 0, 0 },
        { min + 5, 0, 0 },
        { min + 6, std::numeric_limits<talvo_int64>::max() - 5, 10 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_produced);
        ScriptedFunctor::s_produced = c.m_produced;
        AutoPtr<SqlData> target = m_fx.m_dataFactory.CreateNewSqlData(*m_varchar);
        const CToSqlOutcome out = Run(*target);
        EXPECT_EQ(10, ScriptedFunctor::s_seenLength);
        EXPECT_EQ(c.m_converted, out.m_convertedLength);
        EXPECT_EQ(c.m_length, out.m_length);
        EXPECT_FALSE(out.m_isNull);
    }
}

TEST_F(KivCToSqlConverterTest, FixedTargetsKeepTheirSizeAndSizesAreCapped)
{
    ScriptedFunctor::s_produced = 0;
    AutoPtr<SqlData> integer = m_fx.m_dataFactory.CreateNewSqlData(*m_integer);
    const CToSqlOutcome out = Run(*integer);
    EXPECT_EQ(4, ScriptedFunctor::s_seenLength);
    EXPECT_EQ(0, out.m_convertedLength);
    EXPECT_EQ(4u, out.m_length);

    // A size beyond 32 bits is capped before the target is sized (an attached target refuses
    // any size, which shows the cap was applied without allocating 4 GiB here).
    ScriptedFunctor::s_size = 1ULL << 40;
    AutoPtr<SqlData> varchar = m_fx.m_dataFactory.CreateNewSqlData(*m_varchar);
    class CapturingTarget : public SqlVarLengthOwnedType
    {
    public:
        using SqlVarLengthOwnedType::SqlVarLengthOwnedType;
        void SetLength(talvo_uint32 in_length) override { m_lengths.push_back(in_length); SqlVarLengthOwnedType::SetLength(in_length > 64 ? 64 : in_length); }
        std::vector<talvo_uint32> m_lengths;
    } capturing(*m_varchar);
    Run(capturing);
    ASSERT_FALSE(capturing.m_lengths.empty());
    EXPECT_EQ(0xFFFFFFFFu, capturing.m_lengths[0]);
}

TEST_F(KivCToSqlConverterTest, ResultsAndExceptions)
{
    AutoPtr<SqlData> target = m_fx.m_dataFactory.CreateNewSqlData(*m_varchar);
    ScriptedFunctor::s_posts = 1;
    EXPECT_EQ("01004", Run(*target).m_state);

    // The error posted second is the one handed back.
    ScriptedFunctor::s_posts = 2;
    EXPECT_EQ("22003", Run(*target).m_state);

    // A routine that posts and then throws leaves no result behind; the exception passes.
    ScriptedFunctor::s_throw = true;
    target->SetConvertedLength(77);
    EXPECT_THROW(Run(*target), std::runtime_error);
    EXPECT_EQ(77, target->GetConvertedLength());
    EXPECT_FALSE(target->IsNull());
}

TEST_F(KivCToSqlConverterTest, AttachedTargetRefusesSizingBeforeTheRoutine)
{
    AutoPtr<SqlTypeMetadata> attached = m_fx.m_typeFactory.CreateNewSqlTypeMetadata(SQL_VARCHAR, false, TDW_BUFFER_ATTACHED);
    AutoPtr<SqlData> target = m_fx.m_dataFactory.CreateNewSqlData(*attached);
    unsigned char bytes[8];
    target->AttachBuffer(bytes, sizeof(bytes));
    EXPECT_THROW(Run(*target), ErrorException);
    EXPECT_EQ(0, ScriptedFunctor::s_calls);
}

TEST_F(KivCToSqlConverterTest, LengthsOutsideTheApplicationBufferAreRefused)
{
    AutoPtr<SqlData> target = m_fx.m_dataFactory.CreateNewSqlData(*m_varchar);
    std::vector<unsigned char> bytes(8, 'x');
    SqlCData source(m_fx.m_cTypeFactory, *m_cMeta);
    source.SetDataPointer(bytes.data());

    // A negative length (indicators are resolved before converting) is an error, not a read.
    source.SetDataLength(-5);
    EXPECT_THROW(m_converter.Convert(source, *target), ErrorException);

    // A length beyond the bound buffer: 22001, the routine never runs.
    m_cMeta->SetBufferLength(8);
    source.SetDataLength(9);
    AutoPtr<ConversionResult> result = m_converter.Convert(source, *target);
    EXPECT_EQ("22001", StateOf(result.Get()));
    EXPECT_EQ(0u, target->GetLength());
    EXPECT_EQ(0, ScriptedFunctor::s_calls);

    source.SetDataLength(8);
    result = m_converter.Convert(source, *target);
    EXPECT_TRUE(result.IsNull());
    EXPECT_EQ(1, ScriptedFunctor::s_calls);
}
