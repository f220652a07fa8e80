/*
 * Drives a converter that takes a parameter value piece by piece, as SQLPutData delivers it, and
 * passes converted chunks to a target. Make picks the kind of conversion from the C and SQL types
 * and their encodings and builds a fresh converter; Put or PutData feeds it, Complete ends the
 * value, and Restart readies the same converter for the next one. RecordingTarget stands in for
 * the data store and keeps what arrives, while StateOf turns a thrown ErrorException into its
 * SQLSTATE for comparison. A cut character or an odd hexadecimal digit is reported only at
 * Complete.
 */
#include "ODBC/QueryManager/PushedValueConverter.h"

#include "ODBC/QueryManager/ParamValueConverter.h"
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"
#include "Support/TypedDataWrapper/CToSqlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Talvo::ODBC;
using namespace ConvTest;

namespace
{
    typedef std::vector<unsigned char> ByteVec;

    // Keeps every chunk the data store would receive; "NULL" and "DEFAULT" mark those values.
    class RecordingTarget : public ConversionTarget
    {
    public:
        // A null pointer means DEFAULT and has to be tested before IsNull is called on it. Bytes
        // are copied out, so a recorded chunk stays as it was whatever the caller later does with
        // in_data. Marks gets one entry per call in order of arrival, while Chunks grows only for
        // data.
        void Process(SqlData* in_data) override
        {
            if (nullptr == in_data)
            {
                Marks.push_back("DEFAULT");
                return;
            }
            if (in_data->IsNull())
            {
                Marks.push_back("NULL");
                return;
            }
            const unsigned char* bytes = static_cast<const unsigned char*>(in_data->GetBuffer());
            Chunks.push_back(ByteVec(bytes, bytes + in_data->GetLength()));
            Marks.push_back("data");
        }

        // Lets a test compare the whole value without depending on where the converter cut the
        // chunks. An empty chunk adds nothing here, so a test for an empty value has to look at
        // Chunks.
        ByteVec Joined() const
        {
            ByteVec all;
            for (const ByteVec& chunk : Chunks)
            {
                all.insert(all.end(), chunk.begin(), chunk.end());
            }
            return all;
        }

        std::vector<ByteVec> Chunks;
        std::vector<std::string> Marks;
    };

    // Gives the SQLSTATE of the ErrorException thrown by the call, or an empty string if it
    // returns normally. Other exception types pass through and fail the test.
    std::string StateOf(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const ErrorException& e)
        {
            // The returned std::string is built before the temporary SQLState goes away, so
            // c_str() is still valid when it is copied.
            return SQLState(e.GetStateKey()).c_str();
        }
        return "";
    }

    class PushedValueConverterTest : public CToSqlFixture, public ::testing::Test
    {
    protected:
        PushedValueConverterTest() : m_valueConverter(&m_listener, &m_converterFactory, &m_typeInfo) {}

        /// Readies a converter of C type in_cType (encoding in_cEncoding) into in_sqlType.
        PushedValueConverter& Make(talvo_int16 in_cType, EncodingType in_cEncoding, talvo_int16 in_sqlType,
                                   talvo_uint64 in_columnSize, EncodingType in_sqlEncoding, talvo_uint32 in_chunk = 65532)
        {
            m_sqlMeta = Column(in_sqlType, in_columnSize, in_sqlEncoding);
            // The former converter was built on objects that are replaced from here on, so it must
            // not be called until the new one takes its place below.
            m_target = m_dataFactory.CreateNewSqlData(*m_sqlMeta);
            m_cMeta = CType(in_cType);
            // ChooseKind looks at the encoding as well as the type, so the encoding has to be set
            // before it is called.
            m_cMeta->SetEncoding(in_cEncoding);
            m_cData.reset(new SqlCData(m_cTypeFactory, *m_cMeta));
            const PushedValueConverter::Kind kind = PushedValueConverter::ChooseKind(*m_cMeta, *m_sqlMeta);
            m_stream.Clear();
            // Converters are kept per parameter for one execution; each case is a new one.
            m_valueConverter.Reset();
            if (PushedValueConverter::STRING_CONVERTER == kind)
            {
                // Only this kind gets a stream converter; for the others m_stream stays cleared,
                // so one from an earlier case is not passed on.
                m_stream = WideStreamConverterFactory().MakeNewWStreamConverter(in_cEncoding, in_sqlEncoding, false);
            }
            m_converter.reset(new PushedValueConverter(kind, PushedParamCoord{3, 2}, false, &m_listener, *m_target, *m_cData,
                                                       m_valueConverter, m_stream.Get(), in_chunk));
            // Drops what an earlier case recorded, so a test can call Make several times and count
            // chunks from zero.
            m_recorder = RecordingTarget();
            return *m_converter;
        }

        /// One piece; an empty piece still comes with a buffer (a null one would mean NULL).
        void Put(const ByteVec& in_bytes)
        {
            // data() of an empty vector may be null, so a real address is passed along with length
            // 0.
            static const unsigned char empty = 0;
            m_converter->PutData(in_bytes.empty() ? &empty : in_bytes.data(), static_cast<talvo_int64>(in_bytes.size()), m_recorder);
        }

        ParamValueConverter m_valueConverter;
        AutoPtr<SqlTypeMetadata> m_sqlMeta;
        AutoPtr<SqlData> m_target;
        AutoPtr<SqlCTypeMetadata> m_cMeta;
        std::unique_ptr<SqlCData> m_cData;
        AutoPtr<IWStreamConverter> m_stream;
        // Declared after the target, C data, value converter and stream it is built on, so it is
        // destroyed before them.
        std::unique_ptr<PushedValueConverter> m_converter;
        RecordingTarget m_recorder;
    };

    TEST_F(PushedValueConverterTest, KindFollowsTheTypesAndEncodings)
    {
        struct Case
        {
            talvo_int16 CType;
            EncodingType CEncoding;
            talvo_int16 SqlType;
            EncodingType SqlEncoding;
            PushedValueConverter::Kind Kind;
        };
        // Binary data is copied even into a UTF-16 column. For text into text the encodings
        // decide, and US-ASCII into Latin-1 is still a copy because ASCII bytes mean the same
        // there. SQL_C_DEFAULT follows the SQL type, giving COPIER for SQL_VARBINARY but
        // SINGLE_VALUE for SQL_INTEGER. A number into text is BOUNDED_VALUE, while text into a
        // number is SINGLE_VALUE.
        const Case cases[] = {
            {SQL_C_BINARY, ENC_UTF8, SQL_VARBINARY, ENC_UTF8, PushedValueConverter::COPIER},
            {SQL_C_BINARY, ENC_UTF8, SQL_WVARCHAR, ENC_UTF16_LE, PushedValueConverter::COPIER},
            {SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, ENC_UTF8, PushedValueConverter::COPIER},
            {SQL_C_CHAR, ENC_US_ASCII, SQL_VARCHAR, ENC_LATIN1, PushedValueConverter::COPIER},
            {SQL_C_CHAR, ENC_UTF8, SQL_WVARCHAR, ENC_UTF16_LE, PushedValueConverter::STRING_CONVERTER},
            {SQL_C_WCHAR, ENC_UTF16_LE, SQL_VARCHAR, ENC_UTF8, PushedValueConverter::STRING_CONVERTER},
            {SQL_C_DEFAULT, ENC_UTF16_LE, SQL_WVARCHAR, ENC_UTF16_LE, PushedValueConverter::COPIER},
            {SQL_C_DEFAULT, ENC_UTF8, SQL_VARBINARY, ENC_UTF8, PushedValueConverter::COPIER},
            {SQL_C_CHAR, ENC_UTF8, SQL_BINARY, ENC_UTF8, PushedValueConverter::STRING_TO_BINARY},
            {SQL_C_SLONG, ENC_UTF8, SQL_VARCHAR, ENC_UTF8, PushedValueConverter::BOUNDED_VALUE},
            {SQL_C_CHAR, ENC_UTF8, SQL_INTEGER, ENC_UTF8, PushedValueConverter::SINGLE_VALUE},
            {SQL_C_DEFAULT, ENC_UTF8, SQL_INTEGER, ENC_UTF8, PushedValueConverter::SINGLE_VALUE},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.CType << " -> " << c.SqlType);
            AutoPtr<SqlTypeMetadata> sqlMeta = Column(c.SqlType, 10, c.SqlEncoding);
            AutoPtr<SqlCTypeMetadata> cMeta = CType(c.CType);
            cMeta->SetEncoding(c.CEncoding);
            EXPECT_EQ(c.Kind, PushedValueConverter::ChooseKind(*cMeta, *sqlMeta));
        }
    }

    TEST_F(PushedValueConverterTest, BinaryIsPushedInChunks)
    {
        // Column size 0 sets no limit here: all 200000 bytes are accepted.
        Make(SQL_C_BINARY, ENC_UTF8, SQL_VARBINARY, 0, ENC_UTF8);
        ByteVec value(200000);
        for (size_t i = 0; i < value.size(); ++i)
        {
            // The pattern repeats every 256 bytes and 65532 is not a multiple of that, so lost or
            // swapped chunks would change the joined value.
            value[i] = static_cast<unsigned char>(i * 7);
        }
        Put(value);
        m_converter->Complete(m_recorder);
        // 200000 = 3 * 65532 + 3404, hence three full chunks and a short one. The ASSERT ends the
        // test on a wrong count, before Chunks[3] is read.
        ASSERT_EQ(4u, m_recorder.Chunks.size());
        EXPECT_EQ(65532u, m_recorder.Chunks[0].size());
        EXPECT_EQ(3404u, m_recorder.Chunks[3].size());
        EXPECT_EQ(value, m_recorder.Joined());
    }

    // A character cut between two SQLPutData calls reaches the data store whole, for every
    // split point and every pair of encodings.
    TEST_F(PushedValueConverterTest, CharacterSplitBetweenPiecesIsReassembled)
    {
        // "aé€😀" (1, 2, 3 and 4 UTF-8 bytes; the last one a surrogate pair in UTF-16).
        const ByteVec utf8 = {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
        // The last character, U+1F600, does not fit 16 bits: less 0x10000 it is 0xF600, whose
        // upper ten bits give 0xD83D and lower ten 0xDE00. A split can therefore fall between the
        // halves of the pair as well as inside one.
        const ByteVec utf16le = {0x61, 0, 0xE9, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE};
        const ByteVec utf16be = {0, 0x61, 0, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00};
        const ByteVec utf32le = {0x61, 0, 0, 0, 0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0, 0x00, 0xF6, 0x01, 0};
        const ByteVec utf32be = {0, 0, 0, 0x61, 0, 0, 0, 0xE9, 0, 0, 0x20, 0xAC, 0, 0x01, 0xF6, 0x00};
        // "aあ漢" in Shift_JIS and "aあ汉" in GB18030, whose lead bytes say nothing on their own.
        const ByteVec sjis = {0x61, 0x82, 0xA0, 0x8A, 0xBF};
        const ByteVec sjisUtf16 = {0x61, 0, 0x42, 0x30, 0x22, 0x6F};
        // Both bytes of the last character are 0xBA, so only the position tells lead byte from
        // trail byte, and the converter must remember across pieces which it has seen.
        const ByteVec gb18030 = {0x61, 0xA4, 0xA2, 0xBA, 0xBA};
        const ByteVec gb18030Utf16 = {0x61, 0, 0x42, 0x30, 0x49, 0x6C};
        struct Form
        {
            const char* Name;
            EncodingType Encoding;
            const ByteVec* Text;
        };
        const Form unicode[] = {
            {"UTF-8", ENC_UTF8, &utf8},          {"UTF-16LE", ENC_UTF16_LE, &utf16le}, {"UTF-16BE", ENC_UTF16_BE, &utf16be},
            {"UTF-32LE", ENC_UTF32_LE, &utf32le}, {"UTF-32BE", ENC_UTF32_BE, &utf32be},
        };
        struct Pair
        {
            Form From;
            Form To;
        };
        std::vector<Pair> pairs;
        for (const Form& from : unicode)
        {
            for (const Form& to : unicode)
            {
                // Equal encodings are copied, not converted, and would fail the GetKind check
                // below. That leaves 5 * 5 - 5 = 20 pairs, and the two added after the loop make
                // 22.
                if (from.Encoding != to.Encoding)
                {
                    pairs.push_back({from, to});
                }
            }
        }
        pairs.push_back({{"Shift_JIS", 17, &sjis}, {"UTF-16LE", ENC_UTF16_LE, &sjisUtf16}});
        pairs.push_back({{"GB18030", 23, &gb18030}, {"UTF-16LE", ENC_UTF16_LE, &gb18030Utf16}});

        for (const Pair& pair : pairs)
        {
            // Both ends are included: split 0 makes the first piece empty and split size() the
            // second, so an empty piece must neither end the value nor count as NULL. Ten bytes of
            // UTF-8 give eleven runs.
            for (size_t split = 0; split <= pair.From.Text->size(); ++split)
            {
                SCOPED_TRACE(::testing::Message() << pair.From.Name << " -> " << pair.To.Name << ", split at " << split);
                // UTF-8 and encodings numbered above ENC_UTF32_BE are sent as SQL_C_CHAR, UTF-16
                // and UTF-32 as SQL_C_WCHAR. This leans on the numeric order of EncodingType, so
                // an encoding added to the pairs has to fit it.
                const talvo_int16 cType = (ENC_UTF8 == pair.From.Encoding || pair.From.Encoding > ENC_UTF32_BE) ? SQL_C_CHAR : SQL_C_WCHAR;
                const talvo_int16 sqlType = (ENC_UTF8 == pair.To.Encoding) ? SQL_VARCHAR : SQL_WVARCHAR;
                // Every split gets a new converter, so bytes held back in one run cannot reach the
                // next.
                Make(cType, pair.From.Encoding, sqlType, 0, pair.To.Encoding);
                ASSERT_EQ(PushedValueConverter::STRING_CONVERTER, m_converter->GetKind());
                const ByteVec& text = *pair.From.Text;
                Put(ByteVec(text.begin(), text.begin() + split));
                Put(ByteVec(text.begin() + split, text.end()));
                m_converter->Complete(m_recorder);
                EXPECT_EQ(*pair.To.Text, m_recorder.Joined());
            }
        }
    }

    // A text column's size counts characters, a binary column's bytes: a value of exactly the
    // size fits and one character (or byte) more is refused, whatever the encodings and however
    // the pieces cut the characters.
    TEST_F(PushedValueConverterTest, ColumnSizeCountsCharactersOfTextAndBytesOfBinary)
    {
        struct Case
        {
            const char* Name;
            talvo_int16 CType;
            EncodingType CEncoding;
            ByteVec Unit; // one character (or byte) as the application sends it
            talvo_int16 SqlType;
            EncodingType SqlEncoding;
            // Must be greater than 1: the test also uses Count - 1 as the column size, and 0 would
            // mean no limit.
            talvo_uint64 Count;
        };
        const EncodingType gb18030 = 23;
        // Byte lengths can far exceed the size that is checked: 300 characters of two GB18030
        // bytes become 900 bytes of UTF-8 yet fit a column of 300, and 30 surrogate pairs are 60
        // code units but count as 30. In the last case 128 digits of input make 64 bytes of
        // column.
        const Case cases[] = {
            {"ü wide into UTF-8", SQL_C_WCHAR, ENC_UTF16_LE, {0xFC, 0x00}, SQL_WLONGVARCHAR, ENC_UTF8, 100},
            {"ü narrow UTF-8 into UTF-8", SQL_C_CHAR, ENC_UTF8, {0xC3, 0xBC}, SQL_WLONGVARCHAR, ENC_UTF8, 100},
            {"漢 in GB18030 into UTF-8", SQL_C_CHAR, gb18030, {0x9D, 0x68}, SQL_VARCHAR, ENC_UTF8, 300},
            {"€ UTF-8 into UTF-16LE", SQL_C_CHAR, ENC_UTF8, {0xE2, 0x82, 0xAC}, SQL_WVARCHAR, ENC_UTF16_LE, 40},
            {"😀 into UTF-16LE", SQL_C_CHAR, ENC_UTF8, {0xF0, 0x9F, 0x98, 0x80}, SQL_WVARCHAR, ENC_UTF16_LE, 30},
            {"😀 UTF-16LE into UTF-16LE", SQL_C_WCHAR, ENC_UTF16_LE, {0x3D, 0xD8, 0x00, 0xDE}, SQL_WVARCHAR, ENC_UTF16_LE, 30},
            {"😀 into UTF-16BE", SQL_C_WCHAR, ENC_UTF16_LE, {0x3D, 0xD8, 0x00, 0xDE}, SQL_WVARCHAR, ENC_UTF16_BE, 30},
            {"😀 into UTF-32LE", SQL_C_CHAR, ENC_UTF8, {0xF0, 0x9F, 0x98, 0x80}, SQL_WVARCHAR, ENC_UTF32_LE, 20},
            {"é into Latin-1", SQL_C_CHAR, ENC_UTF8, {0xC3, 0xA9}, SQL_VARCHAR, ENC_LATIN1, 50},
            {"bytes", SQL_C_BINARY, ENC_UTF8, {0xC3}, SQL_VARBINARY, ENC_UTF8, 64},
            {"hexadecimal text into bytes", SQL_C_CHAR, ENC_UTF8, {'C', '3'}, SQL_VARBINARY, ENC_UTF8, 64},
        };
        for (const Case& c : cases)
        {
            // With pieces of 1 or 3 bytes a four-byte character is spread over several calls and
            // must still be counted once.
            for (const size_t piece : {size_t(0), size_t(1), size_t(3)})
            {
                for (const talvo_uint64 columnSize : {c.Count, c.Count - 1})
                {
                    SCOPED_TRACE(::testing::Message() << c.Name << ", column size " << columnSize << ", pieces of "
                                                      << piece << " bytes (0: whole)");
                    ByteVec value;
                    for (talvo_uint64 i = 0; i < c.Count; ++i)
                    {
                        value.insert(value.end(), c.Unit.begin(), c.Unit.end());
                    }
                    // A chunk of 3 bytes also cuts a copied value inside its characters.
                    Make(c.CType, c.CEncoding, c.SqlType, columnSize, c.SqlEncoding, (0 == piece) ? 65532 : 3);
                    std::string state;
                    // Stops at the first error, since which piece goes over the limit depends on
                    // the encodings and the piece size.
                    for (size_t at = 0; (at < value.size()) && state.empty();)
                    {
                        // The last piece is cut to what is left: 100 two-byte characters in pieces
                        // of 3 end with 200 - 66 * 3 = 2 bytes.
                        const size_t length = (0 == piece) ? value.size() : std::min(piece, value.size() - at);
                        state = StateOf([&] { Put(ByteVec(value.begin() + at, value.begin() + at + length)); });
                        at += length;
                    }
                    if (state.empty())
                    {
                        // An excess that no piece has reported must be reported here at the
                        // latest. After a failed piece the value is not completed.
                        state = StateOf([&] { m_converter->Complete(m_recorder); });
                    }
                    EXPECT_EQ((columnSize == c.Count) ? "" : "22001", state);
                }
            }
        }
    }

    TEST_F(PushedValueConverterTest, TextEndingInsideACharacterIsAnError)
    {
        Make(SQL_C_CHAR, ENC_UTF8, SQL_WVARCHAR, 0, ENC_UTF16_LE);
        // 0x61 is a whole character and goes out at once as 61 00. E2 82 begins a three-byte
        // character and is held back, since another piece could finish it; only Complete settles
        // that nothing follows.
        Put({0x61, 0xE2, 0x82});
        EXPECT_EQ(ByteVec({0x61, 0}), m_recorder.Joined());
        EXPECT_THROW(m_converter->Complete(m_recorder), ErrorException);
    }

    TEST_F(PushedValueConverterTest, HexadecimalPairsSplitBetweenPieces)
    {
        struct Case
        {
            const char* Name;
            EncodingType Encoding;
            talvo_int16 CType;
            std::vector<ByteVec> Pieces;
        };
        // All cases spell 0A1B and must give the bytes 0A 1B. A digit without its partner is kept
        // for the next piece, and so is half a UTF-16 code unit: the fourth case ends its first
        // piece after the low byte of 'A'.
        const Case cases[] = {
            {"whole", ENC_UTF8, SQL_C_CHAR, {{'0', 'A', '1', 'B'}}},
            {"pair cut", ENC_UTF8, SQL_C_CHAR, {{'0', 'A', '1'}, {'B'}}},
            {"one digit at a time", ENC_UTF8, SQL_C_CHAR, {{'0'}, {'A'}, {'1'}, {'B'}}},
            {"UTF-16 cut inside a code unit", ENC_UTF16_LE, SQL_C_WCHAR, {{'0', 0, 'A'}, {0, '1', 0, 'B', 0}}},
            {"UTF-16 byte by byte", ENC_UTF16_LE, SQL_C_WCHAR, {{'0'}, {0}, {'A'}, {0}, {'1'}, {0}, {'B'}, {0}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            Make(c.CType, c.Encoding, SQL_VARBINARY, 0, ENC_UTF8);
            ASSERT_EQ(PushedValueConverter::STRING_TO_BINARY, m_converter->GetKind());
            for (const ByteVec& piece : c.Pieces)
            {
                ASSERT_EQ("", StateOf([&] { Put(piece); }));
            }
            ASSERT_EQ("", StateOf([&] { m_converter->Complete(m_recorder); }));
            EXPECT_EQ(ByteVec({0x0A, 0x1B}), m_recorder.Joined());
        }

        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARBINARY, 0, ENC_UTF8);
        // 0A makes a byte and the digit 1 is left over. A later piece could still pair it, so the
        // odd count becomes an error only at Complete.
        Put({'0', 'A', '1'});
        EXPECT_EQ("22018", StateOf([&] { m_converter->Complete(m_recorder); }));
    }

    TEST_F(PushedValueConverterTest, PieceSequencesAndLengths)
    {
        talvo_int32 number = 12345;
        const char* text6 = "abcdef";
        const char* text5 = "ghijk";

        // NULL, then more data.
        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8);
        m_converter->PutData(nullptr, SQL_NULL_DATA, m_recorder);
        EXPECT_EQ("HY020", StateOf([&] { m_converter->PutData(text5, 5, m_recorder); }));
        // The refused piece left no trace: NULL is still the only mark.
        EXPECT_EQ(std::vector<std::string>{"NULL"}, m_recorder.Marks);

        // Data, then NULL or DEFAULT.
        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8);
        m_converter->PutData(text5, 5, m_recorder);
        EXPECT_EQ("HY020", StateOf([&] { m_converter->PutData(nullptr, SQL_NULL_DATA, m_recorder); }));
        // The valid pointer does not matter: SQL_DEFAULT_PARAM as the length asks for DEFAULT,
        // which cannot follow data.
        EXPECT_EQ("HY020", StateOf([&] { m_converter->PutData(text5, SQL_DEFAULT_PARAM, m_recorder); }));
        // Once data has come, a null pointer with a positive length gives HY020; as the first
        // piece, such a call gives HY009, as checked further down.
        EXPECT_EQ("HY020", StateOf([&] { m_converter->PutData(nullptr, 3, m_recorder); }));

        // DEFAULT closes the value.
        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8);
        m_converter->PutData(nullptr, SQL_DEFAULT_PARAM, m_recorder);
        EXPECT_EQ(std::vector<std::string>{"DEFAULT"}, m_recorder.Marks);
        EXPECT_EQ("HY020", StateOf([&] { m_converter->PutData(text5, 5, m_recorder); }));

        // A number comes whole.
        Make(SQL_C_SLONG, ENC_UTF8, SQL_INTEGER, 0, ENC_UTF8);
        m_converter->PutData(&number, 4, m_recorder);
        // A fixed-size C value cannot be sent in pieces, so a second call gets HY019 where text
        // after NULL gets HY020. The chunk already passed on stays the only one.
        EXPECT_EQ("HY019", StateOf([&] { m_converter->PutData(&number, 4, m_recorder); }));
        EXPECT_EQ(1u, m_recorder.Chunks.size());

        // Too long across pieces: refused before the data store sees the chunk.
        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8);
        // SQL_NTS takes the length from the terminator, 6 here. The next 5 characters make 11
        // against a column size of 10, so only the first chunk may be recorded.
        m_converter->PutData(text6, SQL_NTS, m_recorder);
        EXPECT_EQ("22001", StateOf([&] { m_converter->PutData(text5, 5, m_recorder); }));
        EXPECT_EQ(std::vector<ByteVec>{ByteVec(text6, text6 + 6)}, m_recorder.Chunks);

        // A number that becomes too long text (the number converter itself refuses it as out of range).
        Make(SQL_C_SLONG, ENC_UTF8, SQL_VARCHAR, 3, ENC_UTF8);
        // 12345 needs five characters and the column has three. Either state is accepted, but
        // nothing may reach the target.
        const std::string tooLong = StateOf([&] { m_converter->PutData(&number, 4, m_recorder); });
        EXPECT_TRUE(("22001" == tooLong) || ("22003" == tooLong)) << tooLong;
        EXPECT_TRUE(m_recorder.Chunks.empty());

        // Invalid lengths and pointers.
        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8);
        // -7 is neither a byte count nor one of the special values SQL_NTS, SQL_NULL_DATA and
        // SQL_DEFAULT_PARAM.
        EXPECT_EQ("HY090", StateOf([&] { m_converter->PutData(text5, -7, m_recorder); }));
        EXPECT_EQ("HY009", StateOf([&] { m_converter->PutData(nullptr, 4, m_recorder); }));
        EXPECT_FALSE(m_converter->HasReceivedData()) << "a refused piece leaves the state";

        // An empty value still reaches the data store.
        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8);
        // Length 0 with a valid pointer is an empty value, not NULL, so exactly one chunk without
        // bytes is expected after Complete.
        m_converter->PutData(text5, 0, m_recorder);
        m_converter->Complete(m_recorder);
        EXPECT_EQ(std::vector<ByteVec>{ByteVec()}, m_recorder.Chunks);
    }

    TEST_F(PushedValueConverterTest, NextValueOfTheSameParameterStartsAfresh)
    {
        Make(SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8);
        m_converter->PutData("abcdefgh", 8, m_recorder);
        m_converter->Complete(m_recorder);
        // Restart sets the character count back to zero: the next 8 characters fit a size of 10
        // although 16 have been sent in all. The 3 after them make 11 and are refused.
        m_converter->Restart(PushedParamCoord{4, 2}, false);
        EXPECT_FALSE(m_converter->HasReceivedData());
        m_converter->PutData("ijklmnop", 8, m_recorder);
        EXPECT_EQ("22001", StateOf([&] { m_converter->PutData("qrs", 3, m_recorder); }));

        // Skipped values are checked but never reach the data store.
        m_converter->Restart(PushedParamCoord{5, 2}, true);
        // Only the recorder is replaced, as it still holds the chunks of the earlier values. The
        // converter goes on from Restart, although the value before it failed and never got
        // Complete.
        m_recorder = RecordingTarget();
        m_converter->PutData("abc", 3, m_recorder);
        m_converter->Complete(m_recorder);
        // Marks is checked instead of Chunks because it would also show a NULL or DEFAULT that got
        // through.
        EXPECT_TRUE(m_recorder.Marks.empty());
    }
}
