/*
 * Checks how FinalizePushedParamSet joins the pieces of one parameter and which error it raises
 * when they cannot be joined. Each case builds its pieces with Piece, and Finalized runs them
 * through the set and turns either outcome into a string. Success and failure can thus share one
 * table and one comparison.
 */
#include "EngineTestSupport.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/PushedParamData.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    // A piece of in_type with the given bytes; nullptr: a piece without bytes that reports
    // in_length.
    PushedParamData Piece(talvo_int16 in_type, const char* in_bytes, talvo_uint32 in_length = 0)
    {
        PushedParamData piece;
        piece.m_sqlType = in_type;
        if (nullptr == in_bytes)
        {
            // Returns before any allocation, so m_data stays empty while the length claims
            // otherwise.
            piece.m_length = in_length;
            return piece;
        }
        const talvo_uint32 size = static_cast<talvo_uint32>(std::strlen(in_bytes));
        // Zero means the real size. Another value changes only the reported length: "a" with
        // 0xFFFFFFFF still allocates one byte.
        piece.m_length = (0 == in_length) ? size : in_length;
        // The piece takes over the array. For "" this is a zero-length array, which keeps an empty
        // piece distinct from one without bytes.
        piece.m_data.Attach(new talvo_uint8[size], size);
        std::memcpy(piece.m_data.Get(), in_bytes, size);
        return piece;
    }

    // The joined value as text, or the message key of the error raised.
    std::string Finalized(std::vector<PushedParamData> in_pieces)
    {
        PushedParamSet set;
        set[1] = std::move(in_pieces);
        try
        {
            FinalizePushedParamSet(set);
        }
        catch (const SESqlErrorException& e)
        {
            // Other exception types are not caught here and fail the test through the framework.
            return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        const std::vector<PushedParamData>& joined = set[1];
        // Checked before front(), which must not be called on an empty vector.
        if (1 != joined.size())
        {
            return "pieces left: " + std::to_string(joined.size());
        }
        const PushedParamData& piece = joined.front();
        // Reads exactly m_length bytes, so a wrong joined length shows up in the text. SQL_VARCHAR
        // is 12, so "ab" and "cd" give "12:abcd".
        return std::to_string(piece.m_sqlType) + ":" +
               std::string(reinterpret_cast<const char*>(piece.m_data.Get()), piece.m_length);
    }
}

TEST(PushedParamDataTest, PiecesOfAParameterJoinIntoOne)
{
    TalvoTest::InstallEngineTypes();
    const std::string varchar = std::to_string(SQL_VARCHAR) + ":";
    const std::string binary = std::to_string(SQL_VARBINARY) + ":";
    struct Case
    {
        const char* name;
        // A function instead of a stored vector, so that the const table can yield new pieces for
        // Finalized to take over.
        std::vector<PushedParamData> (*pieces)();
        std::string expected;
    };
    const Case cases[] = {
        {"10, 0 and 5 bytes", [] {
             std::vector<PushedParamData> p;
             p.push_back(Piece(SQL_VARCHAR, "0123456789"));
             p.push_back(Piece(SQL_VARCHAR, ""));
             p.push_back(Piece(SQL_VARCHAR, "abcde"));
             return p;
         }, varchar + "0123456789abcde"},
        {"a piece without bytes adds nothing, whatever its length", [] {
             std::vector<PushedParamData> p;
             p.push_back(Piece(SQL_VARCHAR, "ab"));
             // Reports 7 bytes but holds none; the joined length must be 2 + 2 = 4, not 11.
             p.push_back(Piece(SQL_VARCHAR, nullptr, 7));
             p.push_back(Piece(SQL_VARCHAR, "cd"));
             return p;
         }, varchar + "abcd"},
        {"binary pieces", [] {
             std::vector<PushedParamData> p;
             p.push_back(Piece(SQL_VARBINARY, "xy"));
             p.push_back(Piece(SQL_VARBINARY, "z"));
             return p;
         }, binary + "xyz"},
        {"one integer piece stays", [] {
             std::vector<PushedParamData> p;
             p.push_back(Piece(SQL_INTEGER, "1234"));
             return p;
         }, std::to_string(SQL_INTEGER) + ":1234"},
        {"an integer in two pieces", [] {
             std::vector<PushedParamData> p;
             // The two parts add up to the same four bytes as the case above, yet a fixed-length
             // type is refused once it arrives in more than one piece.
             p.push_back(Piece(SQL_INTEGER, "12"));
             p.push_back(Piece(SQL_INTEGER, "34"));
             return p;
         }, "CantPushFixedLengthDataInParts"},
        {"a character and a binary piece", [] {
             std::vector<PushedParamData> p;
             p.push_back(Piece(SQL_VARCHAR, "ab"));
             p.push_back(Piece(SQL_VARBINARY, "cd"));
             return p;
         }, "InvalidPushedParamConversion"},
        {"no pieces", [] { return std::vector<PushedParamData>(); }, "InvalidPushedParamConversion"},
        {"lengths past 4 GiB", [] {
             std::vector<PushedParamData> p;
             // 0xFFFFFFFF + 1 is 2^32, which would wrap to 0 in a 32-bit length. The error has to
             // come before the bytes are copied, as only one byte stands behind the huge length.
             p.push_back(Piece(SQL_VARCHAR, "a", 0xFFFFFFFFu));
             p.push_back(Piece(SQL_VARCHAR, "b"));
             return p;
         }, "PushedParamDataTooLarge"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Finalized(c.pieces()));
    }
}
