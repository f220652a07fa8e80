/*
 * Checks how a parameter's stored bytes reach a request and when a change invalidates the
 * listeners that depend on it. ETParameterData holds the bytes, the default flag and the
 * registered listeners; ETParameter is the tree node that forwards to it, and several nodes may
 * share one data object. ListenedData joins a fresh data object to a valid listener, so that a
 * test makes one change, then looks at the listener's flag and at the value read back. The flag
 * stays set until SetInvalidated(false), so a test with several steps must reset it between them.
 */
#include "ValueTestSupport.h"

#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETParameterData.h"
#include "SQLEngine/ETree/Value/ETParameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sqlext.h>

using namespace ValueTest;

namespace
{
    // Starts out valid; the rows that expect no invalidation depend on that.
    class Listener : public ETCacheInvalidationListener
    {
    public:
        Listener() : ETCacheInvalidationListener(false) {}
    };

    enum class Start
    {
        Value,    // "abc"
        Null,
        Default,  // "abc", then marked default
    };

    // A parameter's data in a chosen state, with one listener registered and still valid.
    struct ListenedData
    {
        // A null pointer makes the value NULL whatever length comes with it, so the 3 matters only
        // for "abc".
        explicit ListenedData(Start in_start)
            : m_data(new ETParameterData(Start::Null == in_start ? nullptr : "abc", 3, false, nullptr))
        {
            if (Start::Default == in_start)
            {
                m_data->SetIsDefaultValue(true);
            }
            // Registered only after the default flag is set, because that change would invalidate
            // the listener before the test begins.
            m_data->RegisterCacheInvalidationListener(&m_listener);
        }

        // The value as a narrow character request reads it; nullopt for NULL.
        std::optional<std::string> Read()
        {
            // The length of 20 leaves room for the longest value read here, "abcdef".
            AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_VARCHAR);
            type->SetLength(20);
            Support::DataRequest request = MakeRequest(*type);
            m_data->RetrieveData(request);
            if (request.GetSqlData()->IsNull())
            {
                return std::nullopt;
            }
            return Held(request);
        }

        // Declared before m_data and so destroyed after it: the data keeps this member's address.
        // For the same reason a ListenedData must not be copied or moved once registered.
        Listener m_listener;
        SharedPtr<ETParameterData> m_data;
    };
}

TEST(ETParameterTest, OnlyAChangedValueInvalidatesTheListeners)
{
    struct Case
    {
        const char* m_name;
        Start m_start;
        const char* m_input;  // null for NULL
        talvo_uint32 m_length;
        bool m_invalidates;
        std::optional<std::string> m_read;
    };
    // Only the first m_length bytes count, so "abcx" with length 3 equals the stored "abc" and
    // invalidates nothing. A non-null pointer with length 0 is an empty string, which differs from
    // NULL. After a default even the same bytes invalidate, since the parameter stops being a
    // default.
    const Case cases[] = {
        {"the same bytes", Start::Value, "abc", 3, false, std::string("abc")},
        {"other bytes of that length", Start::Value, "abd", 3, true, std::string("abd")},
        {"a shorter value", Start::Value, "ab", 2, true, std::string("ab")},
        {"a longer value", Start::Value, "abcdef", 6, true, std::string("abcdef")},
        {"a prefix of the old bytes", Start::Value, "abcx", 3, false, std::string("abc")},
        {"an empty value", Start::Value, "", 0, true, std::string()},
        {"NULL after a value", Start::Value, nullptr, 0, true, std::nullopt},
        {"NULL again", Start::Null, nullptr, 0, false, std::nullopt},
        {"a value after NULL", Start::Null, "abc", 3, true, std::string("abc")},
        {"the same bytes after a default", Start::Default, "abc", 3, true, std::string("abc")},
        {"NULL after a default", Start::Default, nullptr, 0, true, std::nullopt},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        ListenedData parameter(test.m_start);
        parameter.m_data->SetInputData(test.m_input, test.m_length);
        EXPECT_EQ(test.m_invalidates, parameter.m_listener.IsInvalidated());
        EXPECT_FALSE(parameter.m_data->IsDefaultValue()) << "a value set is no default";
        // Reading works in the default rows only because SetInputData has cleared the flag; a
        // parameter still marked default refuses RetrieveData.
        EXPECT_EQ(test.m_read, parameter.Read());
    }
}

TEST(ETParameterTest, TheDefaultFlagInvalidatesWhenItChanges)
{
    ListenedData parameter(Start::Value);
    parameter.m_data->SetIsDefaultValue(false);
    EXPECT_FALSE(parameter.m_listener.IsInvalidated()) << "unchanged";
    parameter.m_data->SetIsDefaultValue(true);
    EXPECT_TRUE(parameter.m_listener.IsInvalidated());
    // Reset by hand so that the next check shows whether the repeated call itself invalidates.
    parameter.m_listener.SetInvalidated(false);
    parameter.m_data->SetIsDefaultValue(true);
    EXPECT_FALSE(parameter.m_listener.IsInvalidated()) << "marked default twice, invalidated once";
    EXPECT_EQ("RetrieveData", ETreeTest::RefusedOperation([&] { parameter.Read(); }))
        << "a default value cannot be read";
    parameter.m_data->SetIsDefaultValue(false);
    EXPECT_TRUE(parameter.m_listener.IsInvalidated());
    EXPECT_EQ(std::string("abc"), parameter.Read()) << "the value stays under the default";
}

TEST(ETParameterTest, EveryListenerIsToldAndANullOneIsRefused)
{
    ListenedData parameter(Start::Value);
    Listener second;
    parameter.m_data->RegisterCacheInvalidationListener(&second);
    // A second registration of the same listener is accepted, and the listener is still told.
    parameter.m_data->RegisterCacheInvalidationListener(&second);
    EXPECT_EQ("InvalidArgument", Raised([&] { parameter.m_data->RegisterCacheInvalidationListener(nullptr); }));
    parameter.m_data->SetInputData("xyz", 3);
    EXPECT_TRUE(parameter.m_listener.IsInvalidated());
    EXPECT_TRUE(second.IsInvalidated());
}

TEST(ETParameterTest, TheDataKeepsItsOwnCopyOfTheBytes)
{
    char bytes[] = "abc";
    ETParameterData data(bytes, 3, false, nullptr);
    // Overwrites the caller's buffer after construction; data that kept only the pointer would now
    // show "xyz". The same is repeated below for SetInputData.
    std::strcpy(bytes, "xyz");
    EXPECT_EQ(0, std::memcmp("abc", data.GetData(), 3));
    data.SetInputData(bytes, 3);
    std::strcpy(bytes, "123");
    EXPECT_EQ(0, std::memcmp("xyz", data.GetData(), 3));
}

TEST(ETParameterTest, CharacterAndBinaryValuesComeInPiecesOthersWhole)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        std::string m_stored;
        // The most bytes per retrieval; -1 sets no limit.
        talvo_int64 m_pieceSize;
        std::vector<std::string> m_pieces;
    };
    const talvo_int32 seven = 7;
    // Taken from memory rather than spelled out, so the row holds for either byte order.
    const std::string sevenBytes(reinterpret_cast<const char*>(&seven), sizeof(seven));
    // Strings with embedded NULs carry explicit lengths, as a plain literal would stop at the
    // first one. The six wide bytes are three UTF-16 units, split as two and one. The integer
    // arrives whole, all four bytes, despite a piece size of 1.
    const Case cases[] = {
        {SQL_VARCHAR, "abcdef", 4, {"abcd", "ef"}},
        {SQL_CHAR, "abcdef", -1, {"abcdef"}},
        {SQL_WVARCHAR, std::string("a\0b\0c\0", 6), 4, {std::string("a\0b\0", 4), std::string("c\0", 2)}},
        {SQL_VARBINARY, std::string("\x01\x00\x02", 3), 2, {std::string("\x01\x00", 2), std::string("\x02", 1)}},
        {SQL_INTEGER, sevenBytes, 1, {sevenBytes}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_sqlType);
        ETParameter parameter(SharedPtr<ETParameterData>(
            new ETParameterData(test.m_stored.data(), static_cast<talvo_uint32>(test.m_stored.size()), false, nullptr)));
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(test.m_sqlType);
        type->SetLength(20);
        Support::DataRequest request = MakeRequest(*type);
        // Set to NULL beforehand, so the retrieval has to clear the flag itself.
        request.GetSqlData()->SetNull(true);
        request.SetMaxSize(test.m_pieceSize);
        talvo_int64 offset = 0;
        for (size_t i = 0; i < test.m_pieces.size(); ++i)
        {
            request.SetOffset(offset);
            // True means more data follows. For "abcdef" in pieces of 4, the call at offset 0
            // returns true with "abcd" and the call at offset 4 returns false with "ef".
            EXPECT_EQ(i + 1 < test.m_pieces.size(), parameter.RetrieveData(request)) << "piece " << i;
            EXPECT_FALSE(request.GetSqlData()->IsNull());
            EXPECT_EQ(test.m_pieces[i], Held(request)) << "piece " << i;
            // Advances by the bytes delivered, not by the piece size.
            offset += request.GetSqlData()->GetLength();
        }
    }
}

TEST(ETParameterTest, BytesOfAnotherSizeThanAFixedTypeAreRefused)
{
    ETParameter parameter(SharedPtr<ETParameterData>(new ETParameterData("ab", 2, false, nullptr)));
    Support::DataRequest request = MakeRequest(*MakeType(SQL_INTEGER));
    // Two bytes cannot fill a four-byte integer, and the mismatch is raised on retrieval, not when
    // the value is stored.
    EXPECT_EQ("Assertion", Raised([&] { parameter.RetrieveData(request); }));
}

TEST(ETParameterTest, TheNodeForwardsToItsData)
{
    Support::DataRequest output = MakeRequest(*MakeType(SQL_INTEGER));
    // The output data belongs to the request above, which is declared first and so outlives this
    // object.
    SharedPtr<ETParameterData> data(new ETParameterData(nullptr, 0, false, output.GetSqlData()));
    ETParameter parameter(data);
    ETParameter other(data);
    EXPECT_EQ(ET_NT_PARAMETER, parameter.GetNodeType());
    EXPECT_EQ("ETParameter", parameter.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(&parameter, parameter.GetAsParameter());
    EXPECT_EQ(output.GetSqlData(), parameter.GetOutputData());
    EXPECT_TRUE(parameter.IsOpen());
    EXPECT_EQ(0u, parameter.GetChildCount());
    EXPECT_EQ("InvalidArgument", Raised([&] { parameter.GetChild(0); }));

    Support::DataRequest request = MakeRequest(*MakeType(SQL_INTEGER));
    // A NULL has nothing left to fetch, so the call returns false and marks the request NULL.
    EXPECT_FALSE(parameter.RetrieveData(request));
    EXPECT_TRUE(request.GetSqlData()->IsNull());

    Listener listener;
    parameter.RegisterCacheInvalidationListener(&listener);
    // Set through one node but registered through the other: the listener is reached only because
    // the registration lives in the shared data.
    other.SetIsDefaultValue(true);
    EXPECT_TRUE(parameter.IsDefaultValue()) << "both nodes share the data";
    EXPECT_TRUE(listener.IsInvalidated());
}
