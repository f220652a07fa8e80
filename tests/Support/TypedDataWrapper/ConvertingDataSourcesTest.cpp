// Converting data sources: a long text value re-encoded piece by piece, skipping to offsets,
// NULL and default values, the pass-through choice and the whole-value conversion.

#include "ConversionTestSupport.h"

#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/DataSource.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"

#include <gtest/gtest.h>
#include <sqlext.h>
#include <unicode/ucnv.h>

#include <stdexcept>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    /// Serves one stored value in whatever pieces are asked for.
    class BytesSource : public DataSource
    {
    public:
        std::string m_value;
        bool m_isNull = false;
        bool m_isDefault = false;
        // Counts the calls that reach the source, so a test can tell an answer the converting data
        // source kept from one it fetched again.
        int m_calls = 0;

        // Returns the bytes left from the offset on, the delivered piece included, so an answer
        // above the piece length means more follows. With 13 bytes stored, offset 4 and a maximum
        // of 5, the piece holds 5 bytes and the answer is 9. A default or NULL value answers 0 and
        // leaves the length and buffer alone; the default flag is looked at first.
        talvo_int64 RetrieveData(DataRequest& io_request) override
        {
            ++m_calls;
            SqlData& data = *io_request.GetSqlData();
            if (m_isDefault)
            {
                io_request.SetIsDefault(true);
                return 0;
            }
            if (m_isNull)
            {
                data.SetNull(true);
                return 0;
            }
            const talvo_int64 offset = io_request.GetOffset();
            const talvo_int64 left = static_cast<talvo_int64>(m_value.size()) - offset;
            // A negative maximum asks for all that is left.
            const talvo_int64 piece = (io_request.GetMaxSize() < 0) ? left : std::min(left, io_request.GetMaxSize());
            // The length is set before the buffer pointer is fetched, so the copy goes to the
            // buffer as it stands after any resizing.
            data.SetLength(static_cast<talvo_uint32>(piece));
            std::memcpy(data.GetBuffer(), m_value.data() + offset, static_cast<size_t>(piece));
            return left;
        }
    };

    std::string Utf16Of(const std::string& in_utf8)
    {
        UErrorCode status = U_ZERO_ERROR;
        // Twice the input is enough: one UTF-8 byte becomes at most two UTF-16 bytes, and a
        // four-byte character stays at four. The 8 spare bytes leave room for the terminator ICU
        // adds and keep the buffer from being empty.
        std::vector<char> out(in_utf8.size() * 2 + 8);
        const int32_t n = ucnv_convert("UTF-16LE", "UTF-8", out.data(), static_cast<int32_t>(out.size()), in_utf8.data(),
                                       static_cast<int32_t>(in_utf8.size()), &status);
        // The length is passed along because UTF-16 text is full of zero bytes, which would end a
        // plain C string early.
        return std::string(out.data(), n);
    }

    // Repeats a 14-byte group until 200000 bytes are reached, giving 14286 groups or 200004 bytes.
    // Each group mixes characters of one, two, three and four UTF-8 bytes and takes 18 bytes in
    // UTF-16, the last character there being a surrogate pair.
    std::string LongText()
    {
        std::string text;
        while (text.size() < 200000)
        {
            text += "abc \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ";  // characters cut by 64 KiB pieces too
        }
        return text;
    }

    std::string Bytes(SqlData& in_data)
    {
        return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
    }
}

TEST(ConvertingDataSourcesTest, LongTextReEncodedWholeAndInPieces)
{
    ConversionFixture fx;
    BytesSource source;
    source.m_value = LongText();
    const std::string expected = Utf16Of(source.m_value);
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_LONGVARCHAR);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_WLONGVARCHAR);
    // The converting data source sees later changes to this variable: a new count tells it that
    // the source now stands on another value. The variable must therefore outlive it, which the
    // order of declaration ensures.
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);

    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest whole(*target);
    whole.SetMaxSize(-1);
    EXPECT_EQ(static_cast<talvo_int64>(expected.size()), converting->RetrieveData(whole));
    EXPECT_TRUE(expected == Bytes(*target));

    // A new count makes the piecewise pass begin on a fresh value instead of on what the whole
    // read left behind.
    ++counter;
    std::string joined;
    // Readers move on by what they received: a piece never ends inside a character.
    for (talvo_int64 offset = 0;; offset += target->GetLength())
    {
        DataRequest piece(*target);
        piece.SetOffset(offset);
        piece.SetMaxSize(1000);
        const talvo_int64 result = converting->RetrieveData(piece);
        joined += Bytes(*target);
        // While more text follows, the answer is SQL_NO_TOTAL, because the re-encoded length isn't
        // known before the rest of the source is converted. The last piece answers with its own
        // length, and that ends the loop.
        if (SQL_NO_TOTAL != result)
        {
            EXPECT_EQ(static_cast<talvo_int64>(target->GetLength()), result);
            break;
        }
    }
    EXPECT_TRUE(expected == joined);

    ++counter;
    DataRequest skip(*target);
    // Offset 4000 is 222 groups of 18 bytes plus 4, so the read starts at the letter c of a group.
    // Whole characters fill 8 of the 10 bytes, since the surrogate pair that comes next needs 4.
    // The bounds below allow for a piece that stops up to one such pair short.
    skip.SetOffset(4000);
    skip.SetMaxSize(10);
    converting->RetrieveData(skip);
    EXPECT_LE(target->GetLength(), 10u);
    EXPECT_GE(target->GetLength(), 6u);
    EXPECT_TRUE(expected.substr(4000, target->GetLength()) == Bytes(*target));

    ++counter;
    DataRequest beyond(*target);
    // Two bytes past the end is still a whole number of UTF-16 units, so the offset splits no
    // unit; what is wrong with it is that the text ends before it.
    beyond.SetOffset(static_cast<talvo_int64>(expected.size()) + 2);
    beyond.SetMaxSize(10);
    EXPECT_THROW(converting->RetrieveData(beyond), std::runtime_error);
}

// Each whole read of a value that converts to nothing must leave the buffer as it was: it doubled
// on every read, so a comparison over a few hundred rows holding '' ran out of memory.
TEST(ConvertingDataSourcesTest, EmptyValuesReadWholeAgainAndAgain)
{
    ConversionFixture fx;
    BytesSource source;
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_VARCHAR);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_WVARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting =
        fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    // Half of the 64 reads are of an empty value, so a buffer doubling on each of those would grow
    // by a factor of 2^32.
    for (int read = 0; read < 64; ++read)
    {
        SCOPED_TRACE(read);
        ++counter;
        source.m_value = (read % 2) ? std::string("x") : std::string();
        DataRequest whole(*target);
        whole.SetMaxSize(-1);
        // Cleared before the read, so a NULL flag found afterwards was set by this very read: an
        // empty value must not turn into NULL.
        target->SetNull(false);
        // The one ASCII letter becomes 2 bytes of UTF-16, and the empty value answers 0.
        EXPECT_EQ(static_cast<talvo_int64>(2 * source.m_value.size()), converting->RetrieveData(whole));
        EXPECT_FALSE(target->IsNull());
        EXPECT_TRUE(Utf16Of(source.m_value) == Bytes(*target));
    }
}

// NULL is reported on the target data but a default value on the request, so the test has to keep
// the request object to ask it.
TEST(ConvertingDataSourcesTest, NullAndDefaultValues)
{
    ConversionFixture fx;
    BytesSource source;
    source.m_isNull = true;
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_VARCHAR);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_WVARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest first(*target);
    first.SetMaxSize(-1);
    EXPECT_EQ(0, converting->RetrieveData(first));
    EXPECT_TRUE(target->IsNull());
    ++counter;
    DataRequest atTen(*target);
    // A NULL value has no bytes to skip, so an offset other than 0 is an error even though the
    // same value read from 0 is fine.
    atTen.SetOffset(10);
    EXPECT_THROW(converting->RetrieveData(atTen), std::runtime_error);

    source.m_isNull = false;
    source.m_isDefault = true;
    ++counter;
    DataRequest byDefault(*target);
    byDefault.SetMaxSize(-1);
    EXPECT_EQ(0, converting->RetrieveData(byDefault));
    EXPECT_TRUE(byDefault.IsDefault());
}

TEST(ConvertingDataSourcesTest, EquivalentTypesPassThrough)
{
    ConversionFixture fx;
    BytesSource source;
    source.m_value = "passed as it is";
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_VARCHAR);
    // VARCHAR and LONGVARCHAR hold the same bytes here, so the 15 bytes of the source and its own
    // answer must come through unchanged.
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_LONGVARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest request(*target);
    request.SetMaxSize(-1);
    EXPECT_EQ(15, converting->RetrieveData(request));
    EXPECT_EQ("passed as it is", Bytes(*target));
}

namespace
{
    /// Writes an INTEGER as decimal text; stands in for the engine's converter of the pair.
    class IntToText : public ISqlToSqlConverter
    {
    public:
        // Sizes the target before writing to it, and clears the NULL flag in case the same target
        // held NULL before. The empty pointer returned carries no conversion result, which the
        // caller takes as success.
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            const std::string text = std::to_string(*static_cast<int*>(in_source.GetBuffer()));
            io_target.SetLength(static_cast<talvo_uint32>(text.size()));
            std::memcpy(io_target.GetBuffer(), text.data(), text.size());
            io_target.SetNull(false);
            return AutoPtr<ConversionResult>();
        }
    };

    // Supplies the converter through the hook that the base factory's CreateConvertingDataSource
    // calls when it has no piecewise conversion for the pair. It ignores the types it is given, so
    // it fits only tests that turn an INTEGER into text.
    class EngineFactory : public SqlConverterFactory
    {
    public:
        AutoPtr<ISqlToSqlConverter> CreateNewCustomSqlToSqlConverter(const SqlData&, const SqlData&, IWarningListener*) override
        {
            return AutoPtr<ISqlToSqlConverter>(new IntToText());
        }
    };

    class IntegerSource : public DataSource
    {
    public:
        int m_value = 0;
        // Ignores offset and maximum and hands over the full integer each time; cutting the
        // converted text into pieces is left to the converting data source. The target buffer must
        // already have room for an int.
        talvo_int64 RetrieveData(DataRequest& io_request) override
        {
            std::memcpy(io_request.GetSqlData()->GetBuffer(), &m_value, sizeof(int));
            return sizeof(int);
        }
    };
}

TEST(ConvertingDataSourcesTest, OtherPairsConvertTheWholeValueOnce)
{
    ConversionFixture fx;
    EngineFactory factory;
    IntegerSource source;
    source.m_value = 1234567;
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_INTEGER);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_VARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = factory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest request(*target);
    // The offset and maximum apply to the converted text, not to the integer: past the first 2 of
    // the 7 digits of 1234567 there are 5 left, of which "345" is delivered.
    request.SetOffset(2);
    request.SetMaxSize(3);
    EXPECT_EQ(5, converting->RetrieveData(request));
    EXPECT_EQ("345", Bytes(*target));
    DataRequest past(*target);
    // Offset 9 lies behind the 7 digits. This kind of data source answers 0 with an empty piece,
    // where the re-encoding one throws.
    past.SetOffset(9);
    EXPECT_EQ(0, converting->RetrieveData(past));
    EXPECT_EQ(0u, target->GetLength());

    // Without a converter for the pair the data source cannot be made.
    AutoPtr<SqlTypeMetadata> guid = fx.SqlType(SQL_GUID);
    // The fixture's factory is used here because EngineFactory would return a converter for this
    // pair as well.
    EXPECT_THROW(fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *guid, fx.m_dataFactory, fx.m_listener), ErrorException);
}

namespace
{
    std::string Hex(const std::string& in_bytes)
    {
        static const char DIGITS[] = "0123456789ABCDEF";
        std::string out;
        // The bytes are taken as unsigned, since a negative char shifted right would give an index
        // outside DIGITS. 0xF1 becomes "F1".
        for (unsigned char b : in_bytes)
        {
            out += DIGITS[b >> 4];
            out += DIGITS[b & 15];
        }
        return out;
    }

    // Starts F1, 3A, 83 and adds 73 each time; as 73 is odd, 256 bytes pass before the sequence
    // repeats. The first byte has its top bit set, so a sign extension would show at once.
    std::string SomeBytes(size_t in_count)
    {
        std::string bytes;
        for (size_t i = 0; i < in_count; ++i)
        {
            bytes += static_cast<char>((i * 73 + 0xF1) & 0xFF);
        }
        return bytes;
    }

    /// A converting data source over a stored value, read piece by piece as a consumer does.
    struct PiecewiseReader
    {
        // The order of the members matters: the converting data source works on the fixture,
        // source and counter declared before it, and members are destroyed in reverse, so it goes
        // first.
        ConversionFixture m_fx;
        BytesSource m_source;
        unsigned long long m_counter = 1;
        AutoPtr<SqlTypeMetadata> m_from;
        AutoPtr<SqlTypeMetadata> m_to;
        AutoPtr<DataSource> m_converting;
        AutoPtr<SqlData> m_target;

        PiecewiseReader(talvo_int16 in_from, EncodingType in_fromEncoding, talvo_int16 in_to, EncodingType in_toEncoding, const std::string& in_value)
        {
            m_source.m_value = in_value;
            m_from = m_fx.SqlType(in_from);
            m_from->SetEncoding(in_fromEncoding);
            m_to = m_fx.SqlType(in_to);
            m_to->SetEncoding(in_toEncoding);
            // The generic choice: two binary types would otherwise pass through unconverted.
            m_converting = m_fx.m_converterFactory.CreateGenericConvertingDataSource(m_source, m_counter, *m_from, *m_to, m_fx.m_dataFactory, m_fx.m_listener);
            m_target = m_fx.m_dataFactory.CreateNewSqlData(*m_to);
        }

        // Counts up on every call, so each piece is asked for as if of a new value and has to be
        // found from its offset alone. A test that wants a second request under the same count
        // calls m_converting directly.
        talvo_int64 Read(talvo_int64 in_offset, talvo_int64 in_maxSize)
        {
            ++m_counter;
            DataRequest request(*m_target);
            request.SetOffset(in_offset);
            request.SetMaxSize(in_maxSize);
            return m_converting->RetrieveData(request);
        }

        /// Reads the whole value in pieces of at most in_maxSize bytes, moving on by what each
        /// piece held; checks every answer against the bytes still to come.
        std::string ReadAll(talvo_int64 in_maxSize, talvo_int64 in_total, talvo_int64 in_pieceUnit)
        {
            std::string joined;
            for (talvo_int64 offset = 0; offset < in_total;)
            {
                const talvo_int64 answer = Read(offset, in_maxSize);
                const talvo_int64 received = m_target->GetLength();
                // A total of 20 bytes read in pieces of 8 must answer 20, 12 and 4.
                EXPECT_EQ(in_total - offset, answer) << "at offset " << offset;
                EXPECT_LE(received, in_maxSize);
                EXPECT_EQ(0, received % in_pieceUnit) << "a piece ends inside a unit at offset " << offset;
                // An empty piece would leave the offset where it is and the loop would not end.
                if (0 == received)
                {
                    break;
                }
                joined += Bytes(*m_target);
                offset += received;
            }
            return joined;
        }
    };
}

// Binary as hexadecimal text of each width: every piece size around the digit-pair size, and
// the pieces join into the text of the whole value.
TEST(ConvertingDataSourcesTest, BinaryReadAsHexTextInPiecesOfEverySize)
{
    const std::string bytes = SomeBytes(10);
    for (EncodingType encoding : { ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_BE })
    {
        const std::string expected = InEncoding(Hex(bytes), encoding);
        // Bytes of target text for one source byte: two digits of 1, 2 or 4 bytes each, so 2, 4 or
        // 8.
        const talvo_int64 pair = static_cast<talvo_int64>(expected.size() / bytes.size());
        PiecewiseReader reader(SQL_LONGVARBINARY, ENC_UTF8, (ENC_UTF8 == encoding) ? SQL_LONGVARCHAR : SQL_WLONGVARCHAR, encoding, bytes);
        // Runs a little past the full length to cover requests larger than the value. With UTF-16
        // a maximum of 5 yields pieces of 4 bytes.
        for (talvo_int64 maxSize = 1; maxSize <= static_cast<talvo_int64>(expected.size()) + 3; ++maxSize)
        {
            SCOPED_TRACE("encoding " + std::to_string(encoding) + ", pieces of " + std::to_string(maxSize));
            const std::string joined = reader.ReadAll(maxSize, static_cast<talvo_int64>(expected.size()), pair);
            // A piece smaller than one digit pair holds nothing: the reader can never move on.
            EXPECT_TRUE(((maxSize < pair) ? std::string() : expected) == joined);
        }
        EXPECT_EQ(static_cast<talvo_int64>(expected.size()), reader.Read(0, -1));
        EXPECT_TRUE(expected == Bytes(*reader.m_target));
    }

    // An offset between the two digits of one byte is a caller's error.
    PiecewiseReader reader(SQL_VARBINARY, ENC_UTF8, SQL_WVARCHAR, ENC_UTF16_LE, bytes);
    // Caught by hand because the message is checked too: offset 2 falls on the second digit of the
    // first byte, where a pair takes 4 bytes.
    try
    {
        reader.Read(2, 8);
        ADD_FAILURE() << "no error for an offset inside a digit pair";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Fetch offset (= 2) not a multiple of the size of two hexits in the target encoding (= 4 bytes)!"));
    }
}

// Hexadecimal text of each width as binary, in pieces of every size; the source is read only
// up to what each piece needs.
TEST(ConvertingDataSourcesTest, HexTextReadAsBinaryInPiecesOfEverySize)
{
    const std::string bytes = SomeBytes(9);
    for (EncodingType encoding : { ENC_UTF8, ENC_UTF16_BE, ENC_UTF32_LE })
    {
        std::string text = Hex(bytes);
        for (char& c : text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));  // either case reads
        }
        PiecewiseReader reader((ENC_UTF8 == encoding) ? SQL_LONGVARCHAR : SQL_WLONGVARCHAR, encoding, SQL_LONGVARBINARY, ENC_UTF8, InEncoding(text, encoding));
        // The total, the offsets and the piece sizes count decoded bytes here, whatever the width
        // of the digits in the source.
        for (talvo_int64 maxSize = 1; maxSize <= static_cast<talvo_int64>(bytes.size()) + 2; ++maxSize)
        {
            SCOPED_TRACE("encoding " + std::to_string(encoding) + ", pieces of " + std::to_string(maxSize));
            EXPECT_TRUE(bytes == reader.ReadAll(maxSize, static_cast<talvo_int64>(bytes.size()), 1));
        }
        EXPECT_EQ(static_cast<talvo_int64>(bytes.size()), reader.Read(0, -1));
        EXPECT_TRUE(bytes == Bytes(*reader.m_target));
    }
}

// An invalid digit before the requested part fails the request although the consumer skipped
// it; an odd digit count fails the piece that holds the last digit.
TEST(ConvertingDataSourcesTest, HexTextIsCheckedUpToTheRequestedPart)
{
    std::string text = Hex(SomeBytes(1200));
    // Index 3 is the second digit of byte 1, far ahead of the requested bytes 1000 to 1009, which
    // come from digits 2000 to 2019.
    text[3] = 'G';
    PiecewiseReader skipping(SQL_LONGVARCHAR, ENC_UTF8, SQL_LONGVARBINARY, ENC_UTF8, text);
    EXPECT_THROW(skipping.Read(1000, 10), ErrorException);

    const std::string good = Hex(SomeBytes(20));
    // 41 digits make 20 whole bytes and one digit over. The first read stops well before that
    // digit and succeeds; the second asks for more than the 10 bytes left, so it reaches the digit
    // and fails.
    PiecewiseReader odd(SQL_LONGVARCHAR, ENC_UTF8, SQL_LONGVARBINARY, ENC_UTF8, good + "A");
    EXPECT_EQ(20, odd.Read(0, 10));  // the lone last digit counts for no byte
    EXPECT_EQ(10u, odd.m_target->GetLength());
    EXPECT_THROW(odd.Read(10, 20), ErrorException);
}

// Binary into another binary type, piece for piece.
TEST(ConvertingDataSourcesTest, BinaryReadAsBinaryInPiecesOfEverySize)
{
    // 13 is prime, so each piece size from 2 to 12 ends with a shorter last piece.
    const std::string bytes = SomeBytes(13);
    PiecewiseReader reader(SQL_VARBINARY, ENC_UTF8, SQL_LONGVARBINARY, ENC_UTF8, bytes);
    for (talvo_int64 maxSize = 1; maxSize <= static_cast<talvo_int64>(bytes.size()) + 2; ++maxSize)
    {
        SCOPED_TRACE("pieces of " + std::to_string(maxSize));
        EXPECT_TRUE(bytes == reader.ReadAll(maxSize, static_cast<talvo_int64>(bytes.size()), 1));
    }
}

// NULL and default source values, for each piecewise kind.
TEST(ConvertingDataSourcesTest, PiecewiseNullAndDefaultValues)
{
    struct Kind
    {
        talvo_int16 m_from;
        talvo_int16 m_to;
    };
    // One pair for each piecewise conversion: text to binary, binary to text, and binary to
    // binary.
    for (const Kind& kind : { Kind{ SQL_VARCHAR, SQL_VARBINARY }, Kind{ SQL_VARBINARY, SQL_VARCHAR }, Kind{ SQL_VARBINARY, SQL_LONGVARBINARY } })
    {
        SCOPED_TRACE(std::to_string(kind.m_from) + " -> " + std::to_string(kind.m_to));
        PiecewiseReader reader(kind.m_from, ENC_UTF8, kind.m_to, ENC_UTF8, "");
        reader.m_source.m_isNull = true;
        EXPECT_EQ(0, reader.Read(0, 8));
        EXPECT_TRUE(reader.m_target->IsNull());

        reader.m_source.m_isNull = false;
        reader.m_source.m_isDefault = true;
        // Read hides its request, and IsDefault has to be asked of the request, so the count is
        // moved on and the request made by hand.
        ++reader.m_counter;
        DataRequest request(*reader.m_target);
        request.SetMaxSize(8);
        EXPECT_EQ(0, reader.m_converting->RetrieveData(request));
        EXPECT_TRUE(request.IsDefault());
        // The same value asked again is not read again.
        const int calls = reader.m_source.m_calls;
        // The count stays the same, so the converting data source must remember that the value was
        // a default and mark this new request without going to the source.
        DataRequest again(*reader.m_target);
        again.SetMaxSize(8);
        EXPECT_EQ(0, reader.m_converting->RetrieveData(again));
        EXPECT_TRUE(again.IsDefault());
        EXPECT_EQ(calls, reader.m_source.m_calls);
    }
}
