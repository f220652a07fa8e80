// The protocol's enumerations, their name tables and the constant tables.

#include "Protocol/TCLIService_constants.h"
#include "Protocol/TCLIService_types.h"

#include <gtest/gtest.h>

#include <string>

using namespace apache::hive::service::cli::thrift;

namespace
{
    // A number with an enumerator gives that enumerator's name, and any other gives its decimal
    // digits, sign included. The rows built from a cast pin the number as well as the name: 42248
    // is 0xA508, the end of the Spark block, so 42249 lies one past it and comes back as digits.
    TEST(ProtocolEnums, ToStringGivesNameOrDecimalNumber)
    {
        struct Case
        {
            // Held as a std::string, so the row owns its text and comparing it with expected
            // compares characters, not pointers.
            std::string actual;
            const char* expected;
        };
        const Case cases[] = {
            {to_string(static_cast<TGetInfoType::type>(3)), "3"},  // a gap in the numbers
            {to_string(TGetInfoType::CLI_ODBC_KEYWORDS), "CLI_ODBC_KEYWORDS"},
            {to_string(static_cast<TProtocolVersion::type>(11)), "11"},
            {to_string(static_cast<TProtocolVersion::type>(42248)), "SPARK_CLI_SERVICE_PROTOCOL_V8"},
            {to_string(static_cast<TProtocolVersion::type>(42249)), "42249"},
            {to_string(static_cast<TStatusCode::type>(-1)), "-1"},
            {to_string(TOperationState::UKNOWN_STATE), "UKNOWN_STATE"},
            {to_string(static_cast<TOperationState::type>(6)), "UKNOWN_STATE"},
            {to_string(static_cast<TOperationType::type>(8)), "UNKNOWN"},
            {to_string(TTypeId::TIMESTAMPLOCALTZ_TYPE), "TIMESTAMPLOCALTZ_TYPE"},
            {to_string(TSparkRowSetType::URL_BASED_SET), "URL_BASED_SET"},
            {to_string(TJobExecutionStatus::NOT_AVAILABLE), "NOT_AVAILABLE"},
            {to_string(TFetchOrientation::FETCH_LAST), "FETCH_LAST"},
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.expected, c.actual);
        }
    }

    TEST(ProtocolEnums, NameTablesHoldEveryValueOnce)
    {
        // The tables are keyed by number, so two enumerators sharing one would lower the size.
        // Adding or removing a protocol value means changing the count here too.
        EXPECT_EQ(19u, _TProtocolVersion_VALUES_TO_NAMES.size());
        EXPECT_EQ(23u, _TTypeId_VALUES_TO_NAMES.size());
        EXPECT_EQ(4u, _TSparkRowSetType_VALUES_TO_NAMES.size());
        EXPECT_EQ(5u, _TStatusCode_VALUES_TO_NAMES.size());
        EXPECT_EQ(9u, _TOperationState_VALUES_TO_NAMES.size());
        EXPECT_EQ(9u, _TOperationType_VALUES_TO_NAMES.size());
        EXPECT_EQ(48u, _TGetInfoType_VALUES_TO_NAMES.size());
        EXPECT_EQ(3u, _TJobExecutionStatus_VALUES_TO_NAMES.size());
        EXPECT_EQ(6u, _TFetchOrientation_VALUES_TO_NAMES.size());

        // The Spark block starts at 0xA501 and runs without gaps to V8.
        for (int v = 0; v < 8; ++v)
        {
            // v = 0 looks up 42241 and expects the suffix V1; v = 7 looks up 42248 and expects V8.
            const auto it = _TProtocolVersion_VALUES_TO_NAMES.find(0xA501 + v);
            // ASSERT leaves the test here on a missing key, before the next line would dereference
            // the end iterator.
            ASSERT_NE(_TProtocolVersion_VALUES_TO_NAMES.end(), it);
            EXPECT_EQ("SPARK_CLI_SERVICE_PROTOCOL_V" + std::to_string(v + 1), it->second);
        }
        // The table holds C strings, so STREQ is needed to compare the text; EXPECT_EQ on two char
        // pointers would compare addresses. A missing key makes at() throw, which fails the test.
        EXPECT_STREQ("CLI_XOPEN_CLI_YEAR", _TGetInfoType_VALUES_TO_NAMES.at(10000));
        EXPECT_STREQ("CLI_OJ_CAPABILITIES", _TGetInfoType_VALUES_TO_NAMES.at(115));
    }

    TEST(ProtocolEnums, ConstantTables)
    {
        const TCLIServiceConstants& k = g_TCLIService_constants;
        EXPECT_EQ(18u, k.PRIMITIVE_TYPES.size());
        EXPECT_EQ(5u, k.COMPLEX_TYPES.size());
        EXPECT_EQ(2u, k.COLLECTION_TYPES.size());
        // The 23 ids split into 10 to 14 (five complex) and the other 18 (primitive). Together
        // with the sizes above, this shows that each id is in exactly one of the two sets and that
        // neither holds a foreign id.
        for (int id = 0; id <= 22; ++id)
        {
            const auto type = static_cast<TTypeId::type>(id);
            const bool complex = id >= 10 && id <= 14;
            EXPECT_EQ(complex, k.COMPLEX_TYPES.count(type) == 1) << id;
            EXPECT_EQ(!complex, k.PRIMITIVE_TYPES.count(type) == 1) << id;
        }
        EXPECT_EQ(1u, k.COLLECTION_TYPES.count(TTypeId::ARRAY_TYPE));
        EXPECT_EQ(1u, k.COLLECTION_TYPES.count(TTypeId::MAP_TYPE));

        // There is one name fewer than there are type ids: USER_DEFINED_TYPE has none, so at()
        // would throw for it.
        EXPECT_EQ(22u, k.TYPE_NAMES.size());
        EXPECT_EQ(0u, k.TYPE_NAMES.count(TTypeId::USER_DEFINED_TYPE));
        // These names are not derived from the enumerators by one rule: UNION_TYPE loses its
        // underscore, INTERVAL_DAY_TIME_TYPE keeps two of its own, and the local time zone type is
        // spelled with spaces. Each is therefore checked literally.
        EXPECT_EQ("UNIONTYPE", k.TYPE_NAMES.at(TTypeId::UNION_TYPE));
        EXPECT_EQ("TIMESTAMP WITH LOCAL TIME ZONE", k.TYPE_NAMES.at(TTypeId::TIMESTAMPLOCALTZ_TYPE));
        EXPECT_EQ("INTERVAL_DAY_TIME", k.TYPE_NAMES.at(TTypeId::INTERVAL_DAY_TIME_TYPE));

        EXPECT_EQ("characterMaximumLength", k.CHARACTER_MAXIMUM_LENGTH);
        EXPECT_EQ("precision", k.PRECISION);
        EXPECT_EQ("scale", k.SCALE);
    }
}
