// Whether a comparison value's type narrows on its way to an index column's type, which keeps a
// range bound of that type from seeking an index without the not-NULL condition.

#include "SQLEngine/Materializer/ETTableMaterializer.h"

#include "../ETree/ETreeTestNodes.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <string>

namespace ETTableMaterializerTestScope
{
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlTypeMetadata;

// An aggregate whose members have defaults, so a case names only what it needs: {SQL_DOUBLE} sets
// the type alone. Members fill in order, so an interval has to pass through -1, 0 and false to
// reach its leading precision.
struct TypeOf
{
    talvo_int16 m_type;
    // A negative value leaves the precision and scale the factory gave the type; m_scale is then
    // ignored.
    talvo_int16 m_precision = -1;
    talvo_int16 m_scale = 0;
    bool m_isUnsigned = false;
    /// The leading precision of an interval.
    talvo_int32 m_leading = 0;
};

AutoPtr<SqlTypeMetadata> Make(const TypeOf& in_type)
{
    AutoPtr<SqlTypeMetadata> type =
        Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_type.m_type,
                                                                                                in_type.m_isUnsigned);
    // 0 counts as a given precision; only negative values skip this step.
    if (0 <= in_type.m_precision)
    {
        type->SetPrecision(in_type.m_precision);
        type->SetScale(in_type.m_scale);
    }
    // Here 0 means not given, unlike the precision above, so the interval keeps the leading
    // precision it was created with.
    if (0 < in_type.m_leading)
    {
        type->SetIntervalPrecision(in_type.m_leading);
    }
    return type;
}

TEST(ETTableMaterializerTest, NarrowingConversionsFollowTheDigitsEachTypeHolds)
{
    ETreeTest::InstallValueTypes();
    struct Case
    {
        const char* m_label;
        // The comparison value's type, with the index column's type after it. The order matters:
        // SMALLINT to INTEGER does not narrow, INTEGER to SMALLINT does.
        TypeOf m_from;
        TypeOf m_to;
        bool m_isNarrowing;
    };
    const TypeOf integer{SQL_INTEGER};
    // Integer digits are precision less scale: DECIMAL(10,2) holds 8 and DECIMAL(5,2) only 3, so
    // that narrows, while NUMERIC(10,4) with 6 fits into 8 although two decimals are lost. An
    // integer type accepts the digits it can hold in full: four for SMALLINT, since 9999 fits but
    // 99999 exceeds 32767, and likewise 9 for INTEGER and 18 for BIGINT. The other way, an integer
    // asks for more digits than its largest value has: INTEGER needs 11, so DECIMAL(10,0) narrows
    // and DECIMAL(11,0) does not. An unsigned target narrows any signed value, however short.
    const Case cases[] = {
        {"DECIMAL(10,2) to DECIMAL(5,2) loses integer digits", {SQL_DECIMAL, 10, 2}, {SQL_DECIMAL, 5, 2}, true},
        {"DECIMAL(5,2) to DECIMAL(10,2)", {SQL_DECIMAL, 5, 2}, {SQL_DECIMAL, 10, 2}, false},
        {"only integer digits count between exact types", {SQL_NUMERIC, 10, 4}, {SQL_DECIMAL, 10, 2}, false},
        {"the same type", integer, integer, false},
        {"the same type, signed to unsigned", integer, {SQL_INTEGER, -1, 0, true}, true},
        {"DOUBLE to DOUBLE", {SQL_DOUBLE}, {SQL_DOUBLE}, false},
        {"an approximate value to an integer", {SQL_DOUBLE}, integer, true},
        {"REAL to DOUBLE is approximate all the same", {SQL_REAL}, {SQL_DOUBLE}, true},
        {"SMALLINT to INTEGER", {SQL_SMALLINT}, integer, false},
        {"TINYINT to INTEGER", {SQL_TINYINT}, integer, false},
        {"BIGINT to INTEGER", {SQL_BIGINT}, integer, true},
        {"a DECIMAL of 37 integer digits to INTEGER", {SQL_DECIMAL, 38, 1}, integer, true},
        {"a DECIMAL of 9 integer digits to INTEGER", {SQL_DECIMAL, 9, 0}, integer, false},
        {"a DECIMAL to an unsigned INTEGER", {SQL_DECIMAL, 3, 0}, {SQL_INTEGER, -1, 0, true}, true},
        {"a DECIMAL of 18 integer digits to BIGINT", {SQL_DECIMAL, 20, 2}, {SQL_BIGINT}, false},
        {"a DECIMAL of 19 integer digits to BIGINT", {SQL_DECIMAL, 19, 0}, {SQL_BIGINT}, true},
        {"INTEGER to BIGINT", integer, {SQL_BIGINT}, false},
        {"INTEGER to DECIMAL(10,0): 11 digits are needed", integer, {SQL_DECIMAL, 10, 0}, true},
        {"INTEGER to DECIMAL(11,0)", integer, {SQL_DECIMAL, 11, 0}, false},
        {"SMALLINT to NUMERIC(5,0)", {SQL_SMALLINT}, {SQL_NUMERIC, 5, 0}, true},
        {"SMALLINT to NUMERIC(8,2)", {SQL_SMALLINT}, {SQL_NUMERIC, 8, 2}, false},
        {"BIGINT to DECIMAL(20,0)", {SQL_BIGINT}, {SQL_DECIMAL, 20, 0}, true},
        {"BIT to DECIMAL(2,0)", {SQL_BIT}, {SQL_DECIMAL, 2, 0}, false},
        {"a character value to DECIMAL", {SQL_VARCHAR}, {SQL_DECIMAL, 20, 0}, true},
        {"INTEGER to SMALLINT", integer, {SQL_SMALLINT}, true},
        {"TINYINT to SMALLINT", {SQL_TINYINT}, {SQL_SMALLINT}, false},
        {"a DECIMAL of 4 integer digits to SMALLINT", {SQL_DECIMAL, 6, 2}, {SQL_SMALLINT}, false},
        {"a DECIMAL of 5 integer digits to SMALLINT", {SQL_DECIMAL, 7, 2}, {SQL_SMALLINT}, true},
        {"SMALLINT to TINYINT", {SQL_SMALLINT}, {SQL_TINYINT}, true},
        {"BIT to TINYINT", {SQL_BIT}, {SQL_TINYINT}, false},
        {"an integer to DOUBLE", {SQL_BIGINT}, {SQL_DOUBLE}, false},
        {"a DECIMAL to DOUBLE", {SQL_DECIMAL, 5, 2}, {SQL_DOUBLE}, true},
        {"INTEGER to BIT", integer, {SQL_BIT}, true},
        {"anything to a character type", integer, {SQL_VARCHAR}, false},
        {"an interval of leading precision 5 to SMALLINT", {SQL_INTERVAL_DAY, -1, 0, false, 5}, {SQL_SMALLINT}, true},
        {"an interval of leading precision 4 to SMALLINT", {SQL_INTERVAL_DAY, -1, 0, false, 4}, {SQL_SMALLINT}, false},
        {"an interval to INTEGER", {SQL_INTERVAL_DAY, -1, 0, false, 9}, integer, false},
        {"an interval to an unsigned INTEGER", {SQL_INTERVAL_DAY, -1, 0, false, 2}, {SQL_INTEGER, -1, 0, true}, true},
        {"an interval of leading precision 5 to DECIMAL(4,0)", {SQL_INTERVAL_DAY, -1, 0, false, 5}, {SQL_DECIMAL, 4, 0},
         true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_label);
        // Both types are temporaries that live to the end of this full expression, so the
        // references stay valid during the call.
        EXPECT_EQ(test.m_isNarrowing,
                  Talvo::SQLEngine::ETTableMaterializer::IsNarrowingConversion(*Make(test.m_from), *Make(test.m_to)));
    }
}
}
