// The bulk converter factory: which cells hold a converter, the cells only the row path has,
// SQL_C_DEFAULT, the split into two ranges, types outside the tables, fresh converters per
// request, and one factory per connection however many threads ask first.

#include "BulkConverterTestSupport.h"

#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "DSI/Core/DSIBulkConverterHooks.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace DSISqlToCBulkConverterFactoryTestScope
{
using namespace BulkTest;

/// The C types of a row as ranges of TDWTypes.
std::set<int> Columns(std::initializer_list<std::pair<int, int>> in_ranges)
{
    // Both ends of a range belong to it, so {{0, 0}, {2, 3}} gives 0, 2 and 3.
    std::set<int> columns;
    for (const auto& range : in_ranges)
    {
        for (int c = range.first; c <= range.second; ++c)
        {
            columns.insert(c);
        }
    }
    return columns;
}

/// The filled cells of every SQL row, as the bulk tables are specified.
std::set<int> ExpectedColumns(int in_sqlType)
{
    // The numbers in the ranges are the values of the C type enumerators, compared directly with
    // the loop variable of the table test. Renumbering the enumeration therefore means revising
    // these rows.
    switch (in_sqlType)
    {
    case TDW_SQL_CHAR:
    case TDW_SQL_VARCHAR:
    case TDW_SQL_WCHAR:
    case TDW_SQL_WVARCHAR:
    case TDW_SQL_WLONGVARCHAR:
        // Only 15 is left out between 0 and 34: 15 cells plus 19 make 34 for each of these five
        // types.
        return Columns({{0, 14}, {16, 34}});
    case TDW_SQL_LONGVARCHAR:
        // The one text row that also has 15, which gives it 35 cells.
        return Columns({{0, 34}});
    case TDW_SQL_BINARY:
    case TDW_SQL_VARBINARY:
    case TDW_SQL_LONGVARBINARY:
        return Columns({{0, 0}, {2, 3}});
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return Columns({{0, 14}, {16, 17}, {21, 33}});
    case TDW_SQL_SINTEGER:
        // The row of the other integers without 29, so 30 cells where they have 31.
        return Columns({{0, 17}, {21, 28}, {30, 33}});
    case TDW_SQL_TYPE_DATE:
        return Columns({{0, 0}, {2, 3}, {18, 18}, {20, 20}});
    case TDW_SQL_TYPE_TIME:
        return Columns({{0, 0}, {2, 3}, {19, 20}});
    case TDW_SQL_TYPE_TIMESTAMP:
        return Columns({{0, 0}, {2, 3}, {18, 20}});
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_SECOND:
        return Columns({{0, 0}, {2, 15}, {21, 29}, {31, 31}});
    case TDW_SQL_INTERVAL_MINUTE:
        // The row of the other single-field day and time intervals without 7, so 24 cells where
        // they have 25.
        return Columns({{0, 0}, {2, 6}, {8, 15}, {21, 29}, {31, 31}});
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        return Columns({{0, 0}, {2, 3}, {21, 29}, {31, 31}});
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
        return Columns({{0, 0}, {2, 15}, {30, 30}, {32, 33}});
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return Columns({{0, 0}, {2, 3}, {30, 30}, {32, 33}});
    case TDW_SQL_GUID:
        return Columns({{0, 0}, {2, 3}, {34, 34}});
    case TDW_SQL_NOTYPE:
    case TDW_SQL_CUSTOM:
        // The table test still visits these two rows and expects every cell in them to be empty.
        return {};
    // Any type not named above ends up here, so a new SQL type is expected to have these 31 cells
    // (18 plus 13) until it gets a case of its own.
    default:
        // BIT, the integers but SINTEGER, REAL, FLOAT and DOUBLE.
        return Columns({{0, 17}, {21, 33}});
    }
}

// Gives the tests one way to ask a factory for a converter by bare type numbers, including numbers
// that are no SQL or C type at all.
class DSISqlToCBulkConverterFactoryTest : public BulkConverterTest
{
protected:
    void TearDown() override
    {
        // Undone here and not at the end of the test that sets it, so that a failed ASSERT, which
        // leaves the test early, cannot pass the hook on to the next test.
        SetSqlToCBulkConverterFactoryHook(nullptr);
        BulkConverterTest::TearDown();
    }

    AutoPtr<ISqlToCBulkConverter> Create(const ISqlToCBulkConverterFactory& in_factory, int in_sqlType, int in_cType)
    {
        // A reference into the map: the first request for a type creates an empty entry, and
        // filling it below keeps the description for later requests.
        AutoPtr<SqlTypeMetadata>& sql = m_sqlTypes[in_sqlType];
        if (sql.IsNull())
        {
            sql = SqlType(static_cast<TDWType>(in_sqlType));
            // Sets the number outright, so the factory sees exactly what was asked for, even
            // values such as 200 or -7.
            sql->SetTDWType(static_cast<TDWType>(in_sqlType));
        }
        // Only the type number changes; the rest of the description stays that of TDW_C_CHAR. A
        // test that depends on the C type's real encoding has to build its description with CType
        // instead.
        AutoPtr<SqlCTypeMetadata> c = CType(TDW_C_CHAR);
        c->SetTDWType(static_cast<TDWType>(in_cType));
        // The C description ends with this call while the SQL one lives on in m_sqlTypes. Use the
        // returned converter only for its presence, address or class; tests that convert data keep
        // both descriptions themselves.
        return in_factory.Create(*sql, *c, m_warnings);
    }

    /// The text of the std::runtime_error that in_call throws.
    static std::string AssertionOf(const std::function<void()>& in_call)
    {
        // Catches std::runtime_error and what derives from it; any other exception passes through
        // and fails the test.
        try
        {
            in_call();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        // Contains none of the texts the callers search for, so a call that does not throw fails
        // their checks.
        return "no error";
    }

    RecordingWarningListener m_warnings;
    // Keyed by SQL type number. An entry is filled by the first Create for that number and may be
    // read directly afterwards.
    std::map<int, AutoPtr<SqlTypeMetadata>> m_sqlTypes;
};

TEST_F(DSISqlToCBulkConverterFactoryTest, TheCellsAreThoseOfTheTablesAndOfTheRowPathLessThree)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
    const SqlConverterFactory& rowPath = m_connection->GetSqlConverterFactory();
    int cells = 0;
    std::vector<std::pair<int, int>> rowPathOnly;
    // Walks the enumerators by value, so it relies on the SQL types, and likewise the C types
    // below, being numbered without a break in this order.
    for (int s = TDW_SQL_CHAR; s <= TDW_SQL_CUSTOM; ++s)
    {
        const std::set<int> expected = ExpectedColumns(s);
        for (int c = TDW_C_CHAR; c <= TDW_C_NOTYPE; ++c)
        {
            // SQL_C_DEFAULT stands for another C type and is resolved before the lookup, so it has
            // no cell of its own to count.
            if (TDW_C_DEFAULT == c)
            {
                continue;
            }
            const bool bulk = !Create(factory, s, c).IsNull();
            EXPECT_EQ(expected.count(c) > 0, bulk) << "SQL " << s << ", C " << c;
            cells += bulk ? 1 : 0;
            const bool row = nullptr != rowPath.GetSqlToCBuilder(static_cast<TDWType>(s), static_cast<TDWType>(c));
            // Holds one way only: a bulk cell needs a row routine too, while a row routine without
            // a bulk cell is collected below.
            EXPECT_TRUE(row || !bulk) << "SQL " << s << ", C " << c << ": a bulk cell without a routine";
            if (row && !bulk)
            {
                rowPathOnly.emplace_back(s, c);
            }
        }
    }
    // The sum of all rows: 205 for text, 9 for bytes, 60 for NUMERIC and DECIMAL, 30 for SINTEGER,
    // 16 for date and time, 219 for intervals, 4 for GUID, and 341 from eleven rows of 31 in the
    // default branch.
    EXPECT_EQ(884, cells);
    // Listed in the order in which the loops meet them, by SQL type and then by C type, because
    // the vectors are compared element by element.
    const std::vector<std::pair<int, int>> three = {
        {TDW_SQL_CHAR, TDW_C_LONG}, {TDW_SQL_NUMERIC, TDW_C_LONG}, {TDW_SQL_DECIMAL, TDW_C_LONG}};
    EXPECT_EQ(three, rowPathOnly);
}

TEST_F(DSISqlToCBulkConverterFactoryTest, DefaultCTypeIsResolvedPerSource)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
    // Ends at GUID because the two types after it behave differently and are checked after the
    // loop.
    for (int s = TDW_SQL_CHAR; s <= TDW_SQL_GUID; ++s)
    {
        const int resolved = TypeConversionInfo::GetCDefaultType(static_cast<TDWType>(s));
        AutoPtr<ISqlToCBulkConverter> byDefault = Create(factory, s, TDW_C_DEFAULT);
        // Text is chosen by the resolved C type's own description (its encoding).
        AutoPtr<SqlCTypeMetadata> resolvedType = CType(static_cast<TDWType>(resolved));
        // Reads the SQL description that the Create call above has put into the map, so the two
        // requests cannot be swapped.
        AutoPtr<ISqlToCBulkConverter> explicitly = factory.Create(*m_sqlTypes[s], *resolvedType, m_warnings);
        // A row may lack the cell of its default type, but then both requests must come back
        // empty. ASSERT stops here before either pointer is dereferenced.
        ASSERT_EQ(explicitly.IsNull(), byDefault.IsNull()) << "SQL " << s;
        if (!byDefault.IsNull())
        {
            // Bound to references first, since typeid then gives the class of the converter object
            // and not that of the AutoPtr.
            const ISqlToCBulkConverter& expected = *explicitly;
            const ISqlToCBulkConverter& actual = *byDefault;
            EXPECT_EQ(typeid(expected), typeid(actual)) << "SQL " << s;
        }
    }
    // NOTYPE already fails in the search for its default C type. CUSTOM gets past that search and
    // then meets a row without converters.
    EXPECT_THROW(Create(factory, TDW_SQL_NOTYPE, TDW_C_DEFAULT), InvalidArgumentException);
    EXPECT_TRUE(Create(factory, TDW_SQL_CUSTOM, TDW_C_DEFAULT).IsNull());
}

TEST_F(DSISqlToCBulkConverterFactoryTest, DefaultOverTextAndBytesWritesAsTheResolvedCType)
{
    // The SQL_C_DEFAULT description carries the wide encoding; narrow text and bytes must still
    // come out as SQL_C_CHAR and SQL_C_BINARY write them.
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and e is one. The value is five characters in seven UTF-8 bytes.
    const std::string value = "Gr\xC3\xBC\xC3\x9F" "e";
    // Points into value without copying it, and the segment points at this pair, so both must stay
    // in place until the conversions are done.
    AbstractColumnSegment::Pair pair{value.data(), static_cast<talvo_int64>(value.size())};
    AbstractColumnSegment segment;
    segment.m_kind = AbstractColumnSegment::KIND_PAIRS;
    segment.m_rowCount = 1;
    segment.m_pairs = &pair;
    for (TDWType s : {TDW_SQL_VARCHAR, TDW_SQL_VARBINARY})
    {
        SCOPED_TRACE(s);
        AutoPtr<SqlTypeMetadata> sql = SqlType(s);
        AutoPtr<SqlCTypeMetadata> byDefault = CType(TDW_C_DEFAULT);
        AutoPtr<SqlCTypeMetadata> resolved = CType(TypeConversionInfo::GetCDefaultType(s));
        std::string written[2];
        talvo_int64 lengths[2] = {};
        // Index 0 is the default request and index 1 the resolved one, in written and lengths as
        // well.
        const SqlCTypeMetadata* targets[2] = {byDefault.Get(), resolved.Get()};
        for (int t = 0; t < 2; ++t)
        {
            AutoPtr<ISqlToCBulkConverter> converter = factory.Create(*sql, *targets[t], m_warnings);
            ASSERT_FALSE(converter.IsNull());
            // A fill byte that does not occur in the value, so comparing whole buffers also shows
            // any difference in what is written past the text.
            std::string buffer(32, '\xA5');
            RecordingBulkListener listener;
            ASSERT_EQ(1u, converter->Convert(segment, &buffer[0], 32, 32, &lengths[t], 8, listener));
            written[t] = buffer;
        }
        EXPECT_EQ(written[1], written[0]);
        EXPECT_EQ(lengths[1], lengths[0]);
        // The first seven bytes equal the source, so the text was not widened on the way.
        EXPECT_EQ(value, written[0].substr(0, value.size()));
    }
}

TEST_F(DSISqlToCBulkConverterFactoryTest, FloatIsServedByTheFirstRangeAndDoubleByTheSecond)
{
    AutoPtr<ISqlToCBulkConverterFactory> first = InitializeDSIDefaultSqlToCBulkConverterFactory_CharToFloat(*m_connection);
    AutoPtr<ISqlToCBulkConverterFactory> second = InitializeDSIDefaultSqlToCBulkConverterFactory_DoubleToMax(*m_connection);
    EXPECT_FALSE(Create(*first, TDW_SQL_FLOAT, TDW_C_DOUBLE).IsNull());
    // The ranges answer differently beyond their ends: a type above the range gives no converter,
    // while one below its start, as in the last check here, fails an assertion.
    EXPECT_TRUE(Create(*first, TDW_SQL_DOUBLE, TDW_C_DOUBLE).IsNull());
    EXPECT_FALSE(Create(*second, TDW_SQL_DOUBLE, TDW_C_DOUBLE).IsNull());
    EXPECT_NE(std::string::npos, AssertionOf([&] { Create(*second, TDW_SQL_FLOAT, TDW_C_DOUBLE); }).find("sourceType >= StartSqlType"));
}

TEST_F(DSISqlToCBulkConverterFactoryTest, TypesOutsideTheTablesGiveNoConverterOrFailTheAssertion)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
    // The casts give the list a single element type. Each value is tried with VARCHAR and with
    // DOUBLE, so that both ranges of the split are covered.
    for (int c : {int(TDW_C_XML), int(TDW_C_CUSTOM), int(TDW_C_NOTYPE), 39, 80, 81, 500, -1})
    {
        EXPECT_TRUE(Create(factory, TDW_SQL_VARCHAR, c).IsNull()) << "C " << c;
        EXPECT_TRUE(Create(factory, TDW_SQL_DOUBLE, c).IsNull()) << "C " << c;
    }
    for (int s : {81, 200, 32767})
    {
        EXPECT_TRUE(Create(factory, s, TDW_C_CHAR).IsNull()) << "SQL " << s;
    }
    for (int s : {38, 5, 0, -7})
    {
        const std::string text = AssertionOf([&] { Create(factory, s, TDW_C_CHAR); });
        // Position 0 means that the message begins with this text, so the assertion has to come
        // from Create itself.
        EXPECT_EQ(0u, text.find("Assertion Failed at Create:")) << text;
        EXPECT_NE(std::string::npos, text.find("sourceType >= StartSqlType")) << text;
    }
    // SQL_C_DEFAULT is looked up first, and a C type has no default C type.
    EXPECT_THROW(Create(factory, TDW_C_SLONG, TDW_C_DEFAULT), InvalidArgumentException);
}

TEST_F(DSISqlToCBulkConverterFactoryTest, EveryRequestGivesANewConverter)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
    AutoPtr<ISqlToCBulkConverter> first = Create(factory, TDW_SQL_WVARCHAR, TDW_C_SLONG);
    AutoPtr<ISqlToCBulkConverter> second = Create(factory, TDW_SQL_WVARCHAR, TDW_C_SLONG);
    ASSERT_FALSE(first.IsNull());
    ASSERT_FALSE(second.IsNull());
    // Both converters are still alive, so different addresses prove two objects and not one
    // address used again.
    EXPECT_NE(first.Get(), second.Get());
}

TEST_F(DSISqlToCBulkConverterFactoryTest, TwoThreadsAskingFirstGetOneFactory)
{
    // Has to be in place before a connection is first asked, as the connection gets its factory
    // through the hook.
    SetSqlToCBulkConverterFactoryHook(&CreateDSIDefaultSqlToCBulkConverterFactory);
    for (int round = 0; round < 20; ++round)
    {
        // A new connection for each round, because only the first request on a connection can race
        // to create the factory.
        FlagsConnection connection(m_environment.Get());
        std::atomic<int> ready(0);
        ISqlToCBulkConverterFactory* seen[2] = {nullptr, nullptr};
        auto ask = [&](int in_index) {
            ++ready;
            // Each thread spins until the other has arrived, which brings the two requests as
            // close together as possible.
            while (ready.load() < 2)
            {
            }
            // Each thread writes only its own slot, and the slots are read after both joins, so
            // the array needs no lock.
            seen[in_index] = connection.GetSqlToCBulkConverterFactory();
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        ASSERT_NE(nullptr, seen[0]);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_NE(nullptr, dynamic_cast<DSIDefaultSqlToCBulkConverterFactory*>(seen[0]));
    }
}
}
