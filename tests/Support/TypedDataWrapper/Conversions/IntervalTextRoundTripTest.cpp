// Every interval kind survives value -> text -> value through the SQL-to-SQL converters, at the
// edges of its leading precision and with fractions, negative values included.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    struct Case
    {
        talvo_int16 m_type;
        talvo_int32 m_leading;
        talvo_int16 m_fraction;
        talvo_uint32 m_fields[5];
        bool m_negative;
    };

    /// A value of in_type from raw fields (leading first, fraction last) in the shared layout.
    std::vector<unsigned char> Image(const Case& in_case, size_t in_count)
    {
        std::vector<unsigned char> bytes(((in_count * 4 + 1 + 3) / 4) * 4, 0);
        std::memcpy(bytes.data(), in_case.m_fields, in_count * 4);
        bytes[in_count * 4] = in_case.m_negative ? 1 : 0;
        return bytes;
    }
}

TEST(IntervalTextRoundTripTest, EveryKindReadsBackAsItWasWritten)
{
    const Case cases[] = {
        { SQL_INTERVAL_YEAR, 9, 0, { 999999999 }, false },
        { SQL_INTERVAL_MONTH, 2, 0, { 99 }, true },
        { SQL_INTERVAL_DAY, 1, 0, { 0 }, false },
        { SQL_INTERVAL_HOUR, 3, 0, { 123 }, true },
        { SQL_INTERVAL_MINUTE, 9, 0, { 1 }, false },
        { SQL_INTERVAL_SECOND, 9, 9, { 999999999, 999999999 }, true },
        { SQL_INTERVAL_YEAR_TO_MONTH, 4, 0, { 2024, 11 }, true },
        { SQL_INTERVAL_DAY_TO_HOUR, 2, 0, { 99, 23 }, false },
        { SQL_INTERVAL_DAY_TO_MINUTE, 2, 0, { 5, 0, 59 }, true },
        { SQL_INTERVAL_DAY_TO_SECOND, 9, 9, { 999999999, 23, 59, 59, 1 }, true },
        { SQL_INTERVAL_HOUR_TO_MINUTE, 2, 0, { 7, 5 }, false },
        { SQL_INTERVAL_HOUR_TO_SECOND, 2, 6, { 7, 5, 6, 123 }, false },
        { SQL_INTERVAL_MINUTE_TO_SECOND, 2, 3, { 5, 6, 789 }, true },
    };
    for (bool pad : { false, true })
    {
        ConversionFixture fx;
        fx.m_flags.m_padInterval = pad;
        fx.m_converterFactory.AssociateConversionFlagsSource(fx.m_flags);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_type) + (pad ? " padded" : ""));
            AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_type);
            meta->SetIntervalPrecision(c.m_leading);
            meta->SetPrecision(c.m_fraction);
            const IntervalKindShape shape = ShapeOfIntervalKind(static_cast<TDWType>(meta->GetTDWType()));
            const size_t count = shape.m_count + (shape.m_hasSecond ? 1 : 0);
            const std::vector<unsigned char> image = Image(c, count);
            AutoPtr<SqlData> value = fx.Value(*meta, image.data(), static_cast<talvo_uint32>(image.size()));

            AutoPtr<SqlTypeMetadata> textMeta = fx.SqlType(SQL_VARCHAR);
            AutoPtr<SqlData> text = fx.m_dataFactory.CreateNewSqlData(*textMeta);
            AutoPtr<ISqlToSqlConverter> toText = fx.m_converterFactory.CreateNewSqlToSqlConverter(*value, *text, &fx.m_listener);
            EXPECT_TRUE(toText->Convert(*value, *text).IsNull());

            AutoPtr<SqlData> back = fx.m_dataFactory.CreateNewSqlData(*meta);
            AutoPtr<ISqlToSqlConverter> fromText = fx.m_converterFactory.CreateNewSqlToSqlConverter(*text, *back, &fx.m_listener);
            AutoPtr<ConversionResult> result = fromText->Convert(*text, *back);
            EXPECT_EQ("", StateOf(result.Get())) << std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength());
            EXPECT_EQ(0, std::memcmp(image.data(), back->GetBuffer(), image.size()))
                << std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength());
        }
    }
}
