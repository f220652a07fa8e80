// Typed data buffers: the kind and default of each SQL type, owned buffer growth, attached buffers,
// pass-through wrappers and data requests.

#include "Support/TypedDataWrapper/SqlData.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/ComputeCIntervalToSqlCharSize.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataWrappers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "TypeFrameworkTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

using namespace Talvo::Support;
using TypeTest::ExpectError;

namespace
{
// Shared setup for the data tests. The metadata factory is given the address of m_utilities, so
// m_utilities must stay declared before it.
class SqlDataTest : public ::testing::Test
{
protected:
    SqlDataTest() : m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE) {}

    // The data objects keep a pointer to their metadata rather than a copy, so the caller must
    // hold the returned pointer for as long as it uses data created from it.
    AutoPtr<SqlTypeMetadata> Metadata(talvo_int16 in_sqlType, bool in_isUnsigned = false,
                                      TDWBufferOwnership in_ownership = TDW_BUFFER_OWNED)
    {
        return m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned, in_ownership);
    }

    // The allocated size, as opposed to GetLength, which is the part in use. The growth tests
    // depend on telling the two apart.
    static talvo_size_t Capacity(SqlVarLengthOwnedType& in_data) { return in_data.GetOwnedBuffer().GetLength(); }

    SqlDataTypeUtilities m_utilities;
    SqlTypeMetadataFactory m_metadataFactory;
    SqlDataFactory m_factory;
};

// Casting the address gives null on a mismatch instead of throwing. The size check then makes sure
// that the reported length is that of the stored C++ type.
template <typename T>
bool IsKind(SqlData& in_data)
{
    return (nullptr != dynamic_cast<SqlFixedLengthType<T>*>(&in_data)) && (sizeof(T) == in_data.GetLength());
}

TEST_F(SqlDataTest, FixedSizeKindPerSqlType)
{
    const struct
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        // Holds one instance of IsKind, which lets a plain table carry a C++ type per row. Types 6
        // and 8 both expect double while 7 expects float, and the wrapper rules further down build
        // on that.
        std::function<bool(SqlData&)> m_check;
    } cases[] = {
        {-7, false, IsKind<unsigned char>},
        {-6, false, IsKind<signed char>},
        {-6, true, IsKind<unsigned char>},
        {5, false, IsKind<talvo_int16>},
        {5, true, IsKind<talvo_uint16>},
        {4, false, IsKind<talvo_int32>},
        {4, true, IsKind<talvo_uint32>},
        {-5, false, IsKind<talvo_int64>},
        {-5, true, IsKind<talvo_uint64>},
        {7, false, IsKind<float>},
        {6, false, IsKind<double>},
        {8, false, IsKind<double>},
        {2, false, IsKind<TDWExactNumericType>},
        {3, false, IsKind<TDWExactNumericType>},
        {9, false, IsKind<TDWDate>},
        {91, false, IsKind<TDWDate>},
        {92, false, IsKind<TDWTime>},
        {11, false, IsKind<TDWTimestamp>},
        {101, false, IsKind<TDWSingleFieldInterval>},
        {102, false, IsKind<TDWSingleFieldInterval>},
        {103, false, IsKind<TDWSingleFieldInterval>},
        {104, false, IsKind<TDWSingleFieldInterval>},
        {105, false, IsKind<TDWSingleFieldInterval>},
        {106, false, IsKind<TDWSecondInterval>},
        {107, false, IsKind<TDWYearMonthInterval>},
        {108, false, IsKind<TDWDayHourInterval>},
        {109, false, IsKind<TDWDayMinuteInterval>},
        {110, false, IsKind<TDWDaySecondInterval>},
        {111, false, IsKind<TDWHourMinuteInterval>},
        {112, false, IsKind<TDWHourSecondInterval>},
        {113, false, IsKind<TDWMinuteSecondInterval>},
        {-11, false, IsKind<TDWGuid>},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_sqlType << (c.m_isUnsigned ? " unsigned" : ""));
        // Kept in a local declared before the data, so that it is destroyed after the object that
        // points to it.
        AutoPtr<SqlTypeMetadata> metadata = Metadata(c.m_sqlType, c.m_isUnsigned);
        AutoPtr<SqlData> data = m_factory.CreateNewSqlData(*metadata);
        EXPECT_TRUE(c.m_check(*data));
        EXPECT_EQ(metadata.Get(), data->GetMetadata());
        EXPECT_FALSE(data->IsNull());
        EXPECT_EQ(0, data->GetConvertedLength());
        // Fixed sizes never change, and only attached bytes can be attached.
        const talvo_uint32 length = data->GetLength();
        // Ignored without an error. Variable-length data reacts differently to the same call:
        // owned data grows and attached data throws.
        data->SetLength(length + 10);
        EXPECT_EQ(length, data->GetLength());
        ExpectError<InvalidOperationException>([&] { data->AttachBuffer(nullptr, 0); }, "InvalidOperation",
                                               {"AttachBuffer", "TypedDataWrapper/SqlData", "*"});
    }
}

TEST_F(SqlDataTest, FixedSizeDefaults)
{
    // The second argument only selects the type to cast to, and its value is not used. Most calls
    // pass a value that differs from the expected default, such as 2000-02-02 against 1900-01-01,
    // so a mix-up of the two would show.
    const auto valueOf = [this](talvo_int16 in_sqlType, auto in_typeTag) {
        using T = decltype(in_typeTag);
        AutoPtr<SqlTypeMetadata> metadata = Metadata(in_sqlType);
        AutoPtr<SqlData> data = m_factory.CreateNewSqlData(*metadata);
        // Returns a copy, because the data and its metadata are destroyed when the lambda ends.
        // The reference cast throws if the factory made another kind.
        return T(dynamic_cast<SqlFixedLengthType<T>&>(*data).GetValue());
    };
    EXPECT_TRUE(TDWDate(1900, 1, 1) == valueOf(91, TDWDate(2000, 2, 2)));
    EXPECT_TRUE(TDWTime(0, 0, 0, 0) == valueOf(92, TDWTime(1, 1, 1, 1)));
    EXPECT_TRUE(TDWTimestamp(1900, 1, 1, 0, 0, 0, 0) == valueOf(93, TDWTimestamp(2000, 2, 2, 1, 1, 1, 1)));
    EXPECT_TRUE(valueOf(2, TDWExactNumericType()).IsZero());
    // Read in place: a copy of a GUID counts as valid.
    AutoPtr<SqlTypeMetadata> guidMetadata = Metadata(-11);
    AutoPtr<SqlData> guid = m_factory.CreateNewSqlData(*guidMetadata);
    EXPECT_FALSE(dynamic_cast<SqlFixedLengthType<TDWGuid>&>(*guid).GetValue().IsValid());
    const talvo_uint32 zero = 0;
    EXPECT_TRUE(TDWSingleFieldInterval(zero, false) == valueOf(103, TDWSingleFieldInterval(7u, true)));
    EXPECT_TRUE(TDWDaySecondInterval(zero, zero, zero, zero, zero, false) ==
                valueOf(110, TDWDaySecondInterval(1u, 1u, 1u, 1u, 1u, true)));
    EXPECT_EQ(0, valueOf(4, talvo_int32(5)));
    EXPECT_EQ(0.0, valueOf(8, double(5)));
}

TEST_F(SqlDataTest, TypesWithoutAStandardKind)
{
    AutoPtr<SqlTypeMetadata> noType = Metadata(0);
    ExpectError<SupportException>([&] { m_factory.CreateNewSqlData(*noType); }, "SQLTDWTypeNotSupported", {"TDW_SQL_NOTYPE"});
    // Only the TDW type changes and the SQL code stays 0. The new name in the error shows that the
    // factory chooses the kind by the TDW type.
    noType->SetTDWType(TDW_SQL_CUSTOM);
    ExpectError<SupportException>([&] { m_factory.CreateNewSqlData(*noType); }, "SQLTDWTypeNotSupported", {"TDW_SQL_CUSTOM"});
    // A C type has no place in SQL metadata. This is reported as a different exception from the
    // one for an SQL type without a standard kind.
    noType->SetTDWType(TDW_C_CHAR);
    EXPECT_THROW(m_factory.CreateNewSqlData(*noType), std::runtime_error);

    AutoPtr<SqlTypeMetadata> varchar = Metadata(12);
    // A value that is neither owned nor attached must be refused, not treated as one of them.
    varchar->SetBufferOwnership(static_cast<TDWBufferOwnership>(2));
    EXPECT_THROW(m_factory.CreateNewSqlData(*varchar), std::runtime_error);
}

TEST_F(SqlDataTest, CharacterAndBinaryKindsFollowOwnership)
{
    // Character codes (1, 12, -1), wide character codes (-8, -9, -10) and binary codes (-2, -3,
    // -4) follow the same rule: the ownership in the metadata picks the class, not the SQL type.
    for (talvo_int16 sqlType : {1, 12, -1, -8, -9, -10, -2, -3, -4})
    {
        SCOPED_TRACE(sqlType);
        AutoPtr<SqlTypeMetadata> owned = Metadata(sqlType);
        AutoPtr<SqlData> ownedData = m_factory.CreateNewSqlData(*owned);
        EXPECT_NE(nullptr, dynamic_cast<SqlVarLengthOwnedType*>(ownedData.Get()));
        AutoPtr<SqlTypeMetadata> attached = Metadata(sqlType, false, TDW_BUFFER_ATTACHED);
        AutoPtr<SqlData> attachedData = m_factory.CreateNewSqlData(*attached);
        EXPECT_NE(nullptr, dynamic_cast<SqlVarLengthAttachedType*>(attachedData.Get()));
    }
}

TEST_F(SqlDataTest, OwnedBufferGrowth)
{
    AutoPtr<SqlTypeMetadata> metadata = Metadata(12);
    metadata->SetLength(10);
    SqlVarLengthOwnedType data(*metadata);
    EXPECT_EQ(10u, Capacity(data));
    EXPECT_EQ(10u, data.GetLength());
    // Known bytes to prove that growth carries the old contents over.
    std::memcpy(data.GetBuffer(), "0123456789", 10);

    // One byte more than fits. The capacity grows by half, 10 x 1.5 = 15, while the length becomes
    // exactly 11.
    data.SetLength(11);
    EXPECT_EQ(15u, Capacity(data));
    EXPECT_EQ(11u, data.GetLength());
    EXPECT_EQ(0, std::memcmp(data.GetBuffer(), "0123456789", 10));

    // 15 x 1.5^k: 22, 33, 50, 75, 113.
    data.SetLength(100);
    // The fraction is carried from step to step and cut off only at the end: 15 x 1.5^5 is 113.9,
    // hence 113. Rounding down at each step would give 22, 33, 49, 73, 109 and stop there.
    EXPECT_EQ(113u, Capacity(data));
    EXPECT_EQ(0, std::memcmp(data.GetBuffer(), "0123456789", 10));

    // Shrinking only changes the length.
    data.SetLength(3);
    // The capacity is kept, so a buffer reused for many values settles at the size of the largest
    // one instead of being allocated again.
    EXPECT_EQ(113u, Capacity(data));
    EXPECT_EQ(3u, data.GetLength());
    EXPECT_EQ(data.GetOwnedBuffer().Get(), data.GetBuffer());
}

TEST_F(SqlDataTest, OwnedBufferBeyond64KiBIsSizedExactlyAndNotCopied)
{
    AutoPtr<SqlTypeMetadata> metadata = Metadata(-3);
    metadata->SetLength(1000);
    SqlVarLengthOwnedType data(*metadata);
    // The first allocation is limited to 256 bytes although 1000 are declared, so a large declared
    // length costs nothing until data of that size arrives.
    EXPECT_EQ(256u, Capacity(data));
    std::memset(data.GetBuffer(), 'x', 256);

    // Above 65536 bytes the growth factor is dropped. Growing 256 by halves would end at 74733,
    // but the buffer gets exactly 70000.
    data.SetLength(70000);
    EXPECT_EQ(70000u, Capacity(data));
    // The old bytes are not carried over on this path. Whoever grows a value past the limit must
    // write all of it again, unlike in the growth test above.
    EXPECT_NE('x', static_cast<char*>(data.GetBuffer())[0]);
    data.SetLength(5);
    EXPECT_EQ(70000u, Capacity(data));

    // A declared length too large to count still starts small.
    AutoPtr<SqlTypeMetadata> huge = Metadata(12);
    huge->SetEncoding(ENC_UTF32_LE);
    // Four bytes per character make 2^62 characters 2^64 bytes, more than a signed 64-bit length
    // can hold. The metadata stops at the largest such value, 2^63 - 1, instead of wrapping to
    // zero.
    huge->SetLength(talvo_uint64(1) << 62);
    // An assertion that ends the test on failure, because the buffer check below means something
    // only if the length really is at its limit.
    ASSERT_EQ(9223372036854775807ULL, huge->GetOctetLength());
    SqlVarLengthOwnedType hugeData(*huge);
    EXPECT_EQ(256u, Capacity(hugeData));

    // So does an empty one, which then grows to exactly what is asked.
    AutoPtr<SqlTypeMetadata> empty = Metadata(12);
    empty->SetLength(0);
    SqlVarLengthOwnedType emptyData(*empty);
    EXPECT_EQ(0u, Capacity(emptyData));
    // Multiplying a capacity of 0 by 1.5 would stay at 0, so an empty buffer takes the requested
    // size directly.
    emptyData.SetLength(7);
    EXPECT_EQ(7u, Capacity(emptyData));
}

TEST_F(SqlDataTest, OwnedBufferHandOverAndOverride)
{
    AutoPtr<SqlTypeMetadata> metadata = Metadata(12);
    metadata->SetLength(8);
    SqlVarLengthOwnedType data(*metadata);

    // The length given with a buffer is limited to the size of that buffer: 200 is cut to 100. The
    // object takes the array over from the temporary.
    data.SetBuffer(AutoArrayPtr<unsigned char>(100), 200);
    EXPECT_EQ(100u, data.GetLength());
    EXPECT_EQ(100u, Capacity(data));

    // Handing back the buffer already in use changes nothing and frees nothing.
    unsigned char* inUse = data.GetOwnedBuffer().Get();
    // The temporary claims an array that the object already owns. Treating it as a new buffer
    // would release the memory while it is still in use. The length of 10 is ignored as well.
    data.SetBuffer(AutoArrayPtr<unsigned char>(inUse, 100), 10);
    EXPECT_EQ(inUse, data.GetBuffer());
    EXPECT_EQ(100u, data.GetLength());

    // Ownership moves to the caller and the object is left with no buffer and length 0. It remains
    // usable, as the next SetLength shows by allocating 1 byte.
    AutoArrayPtr<unsigned char> taken = data.TakeBuffer();
    EXPECT_EQ(100u, taken.GetLength());
    EXPECT_EQ(0u, data.GetLength());
    EXPECT_EQ(0u, Capacity(data));
    EXPECT_EQ(nullptr, data.GetBuffer());
    data.SetLength(1);
    EXPECT_EQ(1u, Capacity(data));

    AutoArrayPtr<unsigned char> other(40);
    // The object now works in an array that belongs to someone else, which must live until the
    // override ends. Its length starts again at 0, and its own buffer of 1 byte is set aside, not
    // freed.
    data.OverrideDataBuffer(other);
    EXPECT_EQ(0u, data.GetLength());
    EXPECT_EQ(other.Get(), data.GetBuffer());
    data.SetLength(60);
    EXPECT_EQ(60u, other.GetLength());   // grown in place of its owner: 40 x 1.5
    EXPECT_EQ(other.Get(), data.GetBuffer());
    // Brings back the object's own buffer with its old capacity of 1, but not its old length. The
    // grown array stays with its owner.
    data.StopOverridingDataBuffer();
    EXPECT_EQ(0u, data.GetLength());
    EXPECT_NE(other.Get(), data.GetBuffer());
    EXPECT_EQ(1u, Capacity(data));
}

TEST_F(SqlDataTest, AttachedBytes)
{
    AutoPtr<SqlTypeMetadata> metadata = Metadata(-9, false, TDW_BUFFER_ATTACHED);
    SqlVarLengthAttachedType data(*metadata);
    EXPECT_EQ(nullptr, data.GetBuffer());
    EXPECT_EQ(0u, data.GetLength());
    talvo_uint8 bytes[6] = {1, 2, 3, 4, 5, 6};
    // Stores the pointer without copying the bytes, so the array must outlive the use of the data.
    data.AttachBuffer(bytes, 6);
    EXPECT_EQ(bytes, data.GetBuffer());
    EXPECT_EQ(6u, data.GetLength());
    // The size of foreign memory is not the object's to change. The refusal comes before any
    // change, so the length is still 6 afterwards.
    ExpectError<InvalidOperationException>([&] { data.SetLength(3); }, "InvalidOperation",
                                           {"SetLength", "TypedDataWrapper/SqlData", "*"});
    EXPECT_EQ(6u, data.GetLength());

    // Each kind insists on its ownership.
    AutoPtr<SqlTypeMetadata> owned = Metadata(-9);
    // The braces are needed. With parentheses, the statement inside the macro would declare a new
    // pointer named owned instead of constructing an object from the metadata.
    EXPECT_THROW(SqlVarLengthAttachedType{*owned}, std::runtime_error);
    EXPECT_THROW(SqlVarLengthOwnedType{*metadata}, std::runtime_error);
}

// A data store that keeps its own value for every INTEGER and DOUBLE.
class OverridingFactory : public SqlDataFactory
{
public:
    // An empty result leaves the choice to the standard kinds. Only SQL types 4 and 8 are answered
    // here.
    AutoPtr<SqlData> CreateNewCustomSqlData(const SqlTypeMetadata& in_metadata) override
    {
        if ((4 != in_metadata.GetSqlType()) && (8 != in_metadata.GetSqlType()))
        {
            return AutoPtr<SqlData>();
        }
        // An 8-byte integer matches the standard kind of neither INTEGER nor DOUBLE, so a test can
        // tell by the type alone which factory path was taken.
        return AutoPtr<SqlData>(new SqlFixedLengthType<talvo_int64>(in_metadata));
    }
};

TEST_F(SqlDataTest, CustomKindsComeFirst)
{
    OverridingFactory factory;
    AutoPtr<SqlTypeMetadata> integer = Metadata(4);
    // The question goes to the factory and not to the metadata: the same INTEGER metadata gives
    // false for the plain factory in the last line of this test.
    EXPECT_TRUE(factory.OverridesStandardType(*integer));
    EXPECT_TRUE(IsKind<talvo_int64>(*factory.CreateNewSqlData(*integer)));
    AutoPtr<SqlTypeMetadata> smallint = Metadata(5);
    EXPECT_FALSE(factory.OverridesStandardType(*smallint));
    EXPECT_TRUE(IsKind<talvo_int16>(*factory.CreateNewSqlData(*smallint)));
    EXPECT_FALSE(m_factory.OverridesStandardType(*integer));
}

// Tests the shortcut for two SQL types that store a value in the same form. Data written for the
// source type then goes to the target's data without a conversion step.
class WrapperTest : public SqlDataTest
{
protected:
    // Metadata of in_sqlType with precision and scale, or with an encoding for character types.
    AutoPtr<SqlTypeMetadata> Exact(talvo_int16 in_sqlType, talvo_int16 in_precision, talvo_int16 in_scale)
    {
        // Precision and scale are set after creation, replacing the defaults that the factory
        // gives for the type.
        AutoPtr<SqlTypeMetadata> m = Metadata(in_sqlType);
        m->SetPrecision(in_precision);
        m->SetScale(in_scale);
        return m;
    }

    AutoPtr<SqlTypeMetadata> Text(talvo_int16 in_sqlType, EncodingType in_encoding,
                                  TDWBufferOwnership in_ownership = TDW_BUFFER_OWNED)
    {
        AutoPtr<SqlTypeMetadata> m = Metadata(in_sqlType, false, in_ownership);
        m->SetEncoding(in_encoding);
        return m;
    }

    bool Wraps(const SqlTypeMetadata& in_source, const SqlTypeMetadata& in_target, SqlDataFactory* in_factory = nullptr)
    {
        // Starts with an unrelated object, so that an empty pointer afterwards proves that a
        // refusal clears the output and does not just leave it alone.
        AutoPtr<SqlData> out(new SqlFixedLengthType<int>(in_source));
        SqlDataFactory& factory = (nullptr != in_factory) ? *in_factory : m_factory;
        SqlDataWrapperBase* wrapper = factory.CreateWrapperForStandardEquivalentTypes(in_source, in_target, out);
        // The returned pointer and the output belong together: either both are set or both are
        // empty. The output owns the object, so the returned pointer must not be deleted or used
        // after the output is gone.
        EXPECT_EQ(nullptr == wrapper, out.IsNull());
        if (nullptr != wrapper)
        {
            // The wrapper poses as data of the source type, so code that fills it needs to know
            // nothing about the target.
            EXPECT_EQ(&in_source, out->GetMetadata());
        }
        return nullptr != wrapper;
    }
};

TEST_F(WrapperTest, WhichPairsShareAStorageForm)
{
    // Exact numerics need equal scales and a target precision at least as large as the source's.
    // Precision 10 fits into 12 but 12 does not fit into 10, and scale 2 does not match scale 3.
    EXPECT_TRUE(Wraps(*Exact(3, 10, 2), *Exact(2, 12, 2)));
    EXPECT_TRUE(Wraps(*Exact(2, 10, 2), *Exact(3, 10, 2)));
    EXPECT_FALSE(Wraps(*Exact(3, 12, 2), *Exact(2, 10, 2)));
    EXPECT_FALSE(Wraps(*Exact(3, 10, 2), *Exact(2, 10, 3)));
    // FLOAT (6) and DOUBLE (8) are both held as a C++ double. REAL (7) is held as a float, so its
    // bytes cannot be passed on.
    EXPECT_TRUE(Wraps(*Metadata(6), *Metadata(8)));
    EXPECT_TRUE(Wraps(*Metadata(8), *Metadata(6)));
    EXPECT_FALSE(Wraps(*Metadata(7), *Metadata(8)));
    // TINYINT and BIT are both one byte, whatever the sign. The pair works only from TINYINT to
    // BIT; the reverse is refused at the end of this group.
    EXPECT_TRUE(Wraps(*Metadata(-6, false), *Metadata(-7)));
    EXPECT_TRUE(Wraps(*Metadata(-6, true), *Metadata(-7)));
    EXPECT_FALSE(Wraps(*Metadata(4), *Metadata(-7)));
    // Equal types are no guarantee of a wrapper: INTEGER to INTEGER is refused, while the death
    // test below gets one for DOUBLE to DOUBLE. Callers must check for null in any case.
    EXPECT_FALSE(Wraps(*Metadata(4), *Metadata(4)));
    EXPECT_FALSE(Wraps(*Metadata(-7), *Metadata(-6)));

    // For text the encoding decides and not the SQL type, so a VARCHAR can pass into a wide type
    // if both are UTF-16.
    EXPECT_TRUE(Wraps(*Text(12, ENC_UTF8), *Text(-1, ENC_UTF8)));
    EXPECT_TRUE(Wraps(*Text(12, ENC_UTF16_LE), *Text(-9, ENC_UTF16_LE)));
    EXPECT_FALSE(Wraps(*Text(12, ENC_UTF8), *Text(12, ENC_UTF16_LE)));
    // ASCII bytes are already valid UTF-8, so this direction needs no conversion. The reverse is
    // refused because UTF-8 text may hold characters that ASCII lacks.
    EXPECT_TRUE(Wraps(*Text(12, ENC_US_ASCII), *Text(12, ENC_UTF8)));
    EXPECT_FALSE(Wraps(*Text(12, ENC_UTF8), *Text(12, ENC_US_ASCII)));
    EXPECT_FALSE(Wraps(*Text(12, ENC_US_ASCII), *Text(12, ENC_UTF16_LE)));
    // These two code pages count as the same form, and unlike ASCII and UTF-8 they pass in both
    // directions.
    EXPECT_TRUE(Wraps(*Text(1, ENC_CP1252), *Text(12, ENC_IBM_5348)));
    EXPECT_TRUE(Wraps(*Text(1, ENC_IBM_5348), *Text(12, ENC_CP1252)));
    EXPECT_TRUE(Wraps(*Metadata(-2), *Metadata(-4)));
    EXPECT_FALSE(Wraps(*Metadata(-2), *Text(12, ENC_UTF8)));
    EXPECT_FALSE(Wraps(*Text(12, ENC_UTF8), *Metadata(-3)));
    // Writing through needs a buffer that can grow, so attached memory rules the wrapper out even
    // if only the target uses it.
    EXPECT_FALSE(Wraps(*Text(12, ENC_UTF8, TDW_BUFFER_ATTACHED), *Text(12, ENC_UTF8, TDW_BUFFER_ATTACHED)));
    EXPECT_FALSE(Wraps(*Text(12, ENC_UTF8), *Text(12, ENC_UTF8, TDW_BUFFER_ATTACHED)));

    // A data store's variant or own kind never passes through.
    AutoPtr<SqlTypeMetadata> variant = Text(12, ENC_UTF8);
    // A user data type marks the column as a variant with its own meaning. It blocks the shortcut
    // on either side, although the encodings are equal.
    variant->SetUserDataType(1);
    EXPECT_FALSE(Wraps(*variant, *Text(12, ENC_UTF8)));
    EXPECT_FALSE(Wraps(*Text(12, ENC_UTF8), *variant));
    OverridingFactory overriding;
    // This factory replaces the kind used for type 8, so its storage is no longer a double. Any
    // pair with 8 in it is refused, while 6 to 6 still passes.
    EXPECT_FALSE(Wraps(*Metadata(6), *Metadata(8), &overriding));
    EXPECT_FALSE(Wraps(*Metadata(8), *Metadata(6), &overriding));
    EXPECT_TRUE(Wraps(*Metadata(6), *Metadata(6), &overriding));
}

TEST_F(WrapperTest, FixedValuesPassThroughOnFinalize)
{
    AutoPtr<SqlTypeMetadata> source = Metadata(-6, false);
    AutoPtr<SqlTypeMetadata> target = Metadata(-7);
    AutoPtr<SqlData> targetData = m_factory.CreateNewSqlData(*target);
    AutoPtr<SqlData> wrapperData;
    SqlDataWrapperBase* wrapper = m_factory.CreateWrapperForStandardEquivalentTypes(*source, *target, wrapperData);
    ASSERT_NE(nullptr, wrapper);

    // Binds the wrapper to the data that receives the value. This has to come before Finalize, and
    // the test does it again for the second value.
    wrapper->SetWrappedSqlData(*targetData);
    *static_cast<signed char*>(wrapperData->GetBuffer()) = 1;
    // Fixed-size values are held in the wrapper's own storage and reach the target only here.
    wrapper->Finalize();
    EXPECT_EQ(1, *static_cast<unsigned char*>(targetData->GetBuffer()));
    EXPECT_FALSE(targetData->IsNull());

    // A null value leaves the target's bytes alone but marks it null.
    wrapper->SetWrappedSqlData(*targetData);
    *static_cast<signed char*>(wrapperData->GetBuffer()) = 0;
    // The byte is set to 0 before the value is marked null. The target still holding 1 afterwards
    // shows that the null path copies the mark and not the bytes.
    wrapperData->SetNull(true);
    wrapper->Finalize();
    EXPECT_EQ(1, *static_cast<unsigned char*>(targetData->GetBuffer()));
    EXPECT_TRUE(targetData->IsNull());

    // Exact numerics are copied whole.
    AutoPtr<SqlTypeMetadata> decimal = Exact(3, 10, 2);
    AutoPtr<SqlTypeMetadata> numeric = Exact(2, 12, 2);
    AutoPtr<SqlData> numericData = m_factory.CreateNewSqlData(*numeric);
    // Reuses wrapperData, which replaces the first wrapper. The pointer named wrapper must not be
    // used from here on.
    SqlDataWrapperBase* exact = m_factory.CreateWrapperForStandardEquivalentTypes(*decimal, *numeric, wrapperData);
    ASSERT_NE(nullptr, exact);
    exact->SetWrappedSqlData(*numericData);
    // The static cast relies on the wrapper being derived from the ordinary data class of its
    // source type, so a value is set through it in the usual way.
    static_cast<SqlFixedLengthType<TDWExactNumericType>&>(*wrapperData).GetValue().Set(talvo_wstring("-123.45"), true);
    exact->Finalize();
    EXPECT_TRUE(static_cast<SqlFixedLengthType<TDWExactNumericType>&>(*numericData).GetValue() ==
                TDWExactNumericType(talvo_wstring("-123.45"), true));
}

TEST_F(WrapperTest, CharactersAreWrittenStraightIntoTheTarget)
{
    AutoPtr<SqlTypeMetadata> source = Text(1, ENC_UTF8);
    AutoPtr<SqlTypeMetadata> target = Text(12, ENC_UTF8);
    // A small target, so that the 11 bytes written later have to make it grow.
    target->SetLength(4);
    AutoPtr<SqlData> targetData = m_factory.CreateNewSqlData(*target);
    AutoPtr<SqlData> wrapperData;
    SqlDataWrapperBase* wrapper = m_factory.CreateWrapperForStandardEquivalentTypes(*source, *target, wrapperData);
    ASSERT_NE(nullptr, wrapper);

    // Without a target the forwarding operations are refused.
    EXPECT_THROW(wrapperData->SetLength(2), std::runtime_error);

    wrapper->SetWrappedSqlData(*targetData);
    // Binding resets the length to 0 although the target was declared with 4, so nothing left in
    // the target counts as part of the new value.
    EXPECT_EQ(0u, wrapperData->GetLength());
    // Grows the target's buffer, not one in the wrapper. The two report the same address, so the
    // copy below lands directly in its final place.
    wrapperData->SetLength(11);
    EXPECT_EQ(11u, wrapperData->GetLength());
    EXPECT_EQ(11u, targetData->GetLength());
    EXPECT_EQ(targetData->GetBuffer(), wrapperData->GetBuffer());
    std::memcpy(wrapperData->GetBuffer(), "hello world", 11);

    SqlVarLengthOwnedType& wrapperBytes = static_cast<SqlVarLengthOwnedType&>(*wrapperData);
    // Taking the buffer through the wrapper empties the target, since there is just one buffer
    // between them.
    AutoArrayPtr<unsigned char> taken = wrapperBytes.TakeBuffer();
    EXPECT_EQ(0u, targetData->GetLength());
    // Gives the same bytes back with a length of 5, so of "hello world" only "hello" counts.
    wrapperBytes.SetBuffer(std::move(taken), 5);
    EXPECT_EQ(5u, targetData->GetLength());
    EXPECT_EQ(5u, wrapperData->GetLength());

    wrapper->Finalize();
    EXPECT_EQ(0, std::memcmp(targetData->GetBuffer(), "hello", 5));
    EXPECT_EQ(5u, targetData->GetLength());
    EXPECT_FALSE(targetData->IsNull());
    // Finalize also ends the binding. The target keeps its bytes, and the wrapper no longer points
    // at them.
    EXPECT_NE(targetData->GetBuffer(), wrapperData->GetBuffer());
}

TEST_F(WrapperTest, FinalizeWithoutTargetStopsTheProcess)
{
    // The threadsafe style runs the test program again for the child process instead of continuing
    // after a fork, which is the more reliable way if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AutoPtr<SqlTypeMetadata> source = Metadata(8);
    AutoPtr<SqlData> wrapperData;
    SqlDataWrapperBase* wrapper = m_factory.CreateWrapperForStandardEquivalentTypes(*source, *source, wrapperData);
    ASSERT_NE(nullptr, wrapper);
    // A missing target stops the process here, while SetLength in the test above throws. The
    // pattern is looked for in the error output and must match the text of the failed check.
    EXPECT_DEATH(wrapper->Finalize(), "this->m_wrapped");
}

class DataRequestTest : public SqlDataTest
{
protected:
    void SetUp() override
    {
        // A DataRequest built from a type code is given no factories, so it takes them from these
        // process-wide instances. The utilities are installed first because the other two build on
        // them.
        SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
        SqlTypeMetadataFactorySingleton::SetInstance(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF16_LE));
        SqlDataFactorySingleton::SetInstance(new SqlDataFactory());
    }

    void TearDown() override
    {
        // Removes the instances in the reverse order, so that none is deleted while one that
        // depends on it is still installed.
        SqlDataFactorySingleton::DeleteInstance();
        SqlTypeMetadataFactorySingleton::DeleteInstance();
        SqlDataTypeUtilitiesSingleton::DeleteInstance();
    }

    // Returns a reference into the request's data, which lets a test both read and write the
    // value. It is valid until the request replaces its data. A request of another type makes the
    // cast throw.
    static talvo_int32& IntegerOf(const DataRequest& in_request)
    {
        return dynamic_cast<SqlFixedLengthType<talvo_int32>&>(*in_request.GetSqlData()).GetValue();
    }
};

TEST_F(DataRequestTest, CopyGetsItsOwnDefaultValue)
{
    DataRequest request(4, false);
    IntegerOf(request) = 42;
    request.SetOffset(7);
    request.SetMaxSize(100);
    request.SetIsDefault(true);

    DataRequest copy(request);
    EXPECT_NE(request.GetSqlData(), copy.GetSqlData());
    EXPECT_NE(request.GetMetadata(), copy.GetMetadata());
    EXPECT_EQ(4, copy.GetMetadata()->GetSqlType());
    // A copy takes over the type and the settings but not the value: the source holds 42 and the
    // copy starts at the default of 0.
    EXPECT_EQ(0, IntegerOf(copy));
    EXPECT_EQ(42, IntegerOf(request));
    EXPECT_EQ(7, copy.GetOffset());
    EXPECT_EQ(100, copy.GetMaxSize());
    EXPECT_TRUE(copy.IsDefault());
    // The copied data must point to the metadata of the copy. Pointing to that of the source would
    // leave it dangling once the source is destroyed.
    EXPECT_EQ(copy.GetMetadata(), copy.GetSqlData()->GetMetadata());

    // Borrowed metadata stays borrowed in the copy.
    AutoPtr<SqlTypeMetadata> metadata = Metadata(5);
    // With false the request refers to the caller's metadata, which must then outlive it and its
    // copies. The data is still created separately for each of them.
    DataRequest borrowed(*metadata, false);
    DataRequest borrowedCopy(borrowed);
    EXPECT_EQ(metadata.Get(), borrowedCopy.GetMetadata());
    EXPECT_NE(borrowed.GetSqlData(), borrowedCopy.GetSqlData());

    DataRequest assigned(12, false);
    // Assignment replaces the VARCHAR set up by the constructor with the type and the offset of
    // the source.
    assigned = request;
    EXPECT_EQ(4, assigned.GetMetadata()->GetSqlType());
    EXPECT_EQ(7, assigned.GetOffset());
}

TEST_F(DataRequestTest, BorrowedDataIsShared)
{
    AutoPtr<SqlTypeMetadata> metadata = Metadata(4);
    SqlFixedLengthType<talvo_int32> value(*metadata);
    DataRequest request(12, false);
    request.SetOffset(5);
    request.SetIsDefault(true);
    // Drops the metadata and the data that the request made for itself and resets its settings.
    // The type now has to be read from the data, because GetMetadata returns null.
    request.SetSqlData(value);
    EXPECT_EQ(&value, request.GetSqlData());
    EXPECT_EQ(nullptr, request.GetMetadata());
    EXPECT_EQ(0, request.GetOffset());
    EXPECT_FALSE(request.IsDefault());

    // In contrast to data that a request created itself, borrowed data is shared by the copy, so
    // value must outlive both requests.
    DataRequest copy(request);
    EXPECT_EQ(&value, copy.GetSqlData());
}

TEST_F(DataRequestTest, OwnCopyOfMetadataAndRebuilding)
{
    AutoPtr<SqlTypeMetadata> metadata = Metadata(12);
    metadata->SetLength(20);
    DataRequest request(*metadata, true);
    EXPECT_NE(metadata.Get(), request.GetMetadata());
    // Destroys the original, so the length of 20 read next can come only from the request's own
    // copy.
    metadata.Clear();
    EXPECT_EQ(20u, request.GetMetadata()->GetLength());
    EXPECT_NE(nullptr, dynamic_cast<SqlVarLengthOwnedType*>(request.GetSqlData()));

    request.SetOffset(3);
    request.SetMaxSize(9);
    // Rebuilds the request for another type. The offset of 3 and the maximum size of 9 belonged to
    // the old data and go back to 0. The second argument asks for the unsigned form of BIGINT.
    request.CreateSqlData(-5, true);
    EXPECT_EQ(TDW_SQL_UBIGINT, request.GetMetadata()->GetTDWType());
    EXPECT_TRUE(IsKind<talvo_uint64>(*request.GetSqlData()));
    EXPECT_EQ(0, request.GetOffset());
    EXPECT_EQ(0, request.GetMaxSize());

    DataRequest moved(std::move(request));
    // Moving leaves the source with null pointers but still valid, and copying such an empty
    // request gives another empty one.
    EXPECT_EQ(nullptr, request.GetSqlData());
    EXPECT_EQ(nullptr, request.GetMetadata());
    EXPECT_TRUE(IsKind<talvo_uint64>(*moved.GetSqlData()));
    DataRequest copyOfEmpty(request);
    EXPECT_EQ(nullptr, copyOfEmpty.GetSqlData());

    // The type is refused before anything is replaced, so after the exception the request still
    // holds its earlier unsigned BIGINT.
    ExpectError<SupportException>([&] { moved.CreateSqlData(14, false); }, "SQLTypeNotSupported", {"UNKNOWN", "14"});
    EXPECT_TRUE(IsKind<talvo_uint64>(*moved.GetSqlData()));
}

TEST(ComputeCIntervalToSqlCharSizeTest, CharactersPerCIntervalType)
{
    // Checked at compile time, which shows that the function can be used to size an array. One
    // field needs its precision plus 2: 2 + 2 = 4 here, 9 + 2 = 11 for the month below.
    static_assert(ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_YEAR>(2, 0) == 4, "sign and two digits and slack");
    EXPECT_EQ(11, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_MONTH>(9, 6));
    EXPECT_EQ(4, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY>(2, 0));
    EXPECT_EQ(4, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_HOUR>(2, 3));
    EXPECT_EQ(4, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_MINUTE>(2, 0));
    EXPECT_EQ(4, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_SECOND>(2, 0));
    // Fractional seconds add their digits and a decimal point: 4 + 6 + 1 = 11. Types without
    // seconds ignore the second argument, as in the hour case with 3.
    EXPECT_EQ(11, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_SECOND>(2, 6));
    EXPECT_EQ(7, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_YEAR_TO_MONTH>(2, 0));
    EXPECT_EQ(7, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_HOUR>(2, 6));
    EXPECT_EQ(7, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_HOUR_TO_MINUTE>(2, 0));
    // Each further field adds a separator and two digits, so with a leading precision of 2 the
    // sizes are 4, 7, 10 and 13 for one to four fields. Day to second with 6 fractional digits
    // comes to 13 + 7 = 20.
    EXPECT_EQ(10, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_MINUTE>(2, 0));
    EXPECT_EQ(7, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_MINUTE_TO_SECOND>(2, 0));
    EXPECT_EQ(14, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_MINUTE_TO_SECOND>(2, 6));
    EXPECT_EQ(10, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_HOUR_TO_SECOND>(2, 0));
    EXPECT_EQ(17, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_HOUR_TO_SECOND>(2, 6));
    EXPECT_EQ(13, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_SECOND>(2, 0));
    EXPECT_EQ(20, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_SECOND>(2, 6));
}
}
