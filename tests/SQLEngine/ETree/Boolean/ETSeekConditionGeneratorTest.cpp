// Seek-condition generators: equality keys, value sets and ranges built from seek-value sources,
// what they report from one generation to the next, and the values that match nothing.

#include "SQLEngine/ETree/Boolean/ETSeekConditionGenerator.h"
#include "SQLEngine/DSIExt/SeekOnlyIndexMetadata.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"
#include "SQLEngine/ETree/ETreeTestNodes.h"
#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"
#include "common/ErrorText.h"

#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::AutoVector;
using Talvo::Support::SharedPtr;

// Stands for SQL NULL wherever these tests write seek values as plain ints, so -999 cannot be used
// as a real value. The number below it is taken too, for an IS NULL key.
const int NULL_VALUE = -999;

/// INTEGER index columns; every position takes every condition type unless listed as refused.
class IndexDouble : public TalvoTest::SeekOnlyIndexMetadata
{
public:
    // in_noRange lists zero-based column positions. m_owned keeps the columns alive, and m_columns
    // holds the same pointers in the same order for GetIndexColumns.
    explicit IndexDouble(size_t in_columns, std::set<talvo_uint16> in_noRange = {})
        : m_noRange(std::move(in_noRange))
    {
        for (size_t i = 0; i < in_columns; ++i)
        {
            m_owned.push_back(m_maker.Column("k", SQL_INTEGER));
            m_columns.push_back(m_owned.back());
        }
    }

    const std::vector<Talvo::DSI::IColumn*>& GetIndexColumns() const override { return m_columns; }
    bool SupportsPartialKeySeek() const override { return true; }
    // Refuses nothing but ranges, and does not compare the position with the number of columns. A
    // generator given a position past the last column therefore has to notice that from
    // GetIndexColumns.
    bool SupportsColumnCondition(DSIExtColumnConditionType in_type,
                                 talvo_uint16 in_column) const override
    {
        return (DSIEXT_CONDITION_RANGE != in_type) || (0 == m_noRange.count(in_column));
    }
    const std::map<talvo_uint16, talvo_uint16>& GetColumnMap() const override { return m_columnMap; }
    bool HasOrderedBookmarks() const override { return false; }

private:
    TalvoTest::ColumnMaker m_maker;
    AutoVector<Talvo::DSI::IColumn> m_owned;
    std::vector<Talvo::DSI::IColumn*> m_columns;
    std::set<talvo_uint16> m_noRange;
    std::map<talvo_uint16, talvo_uint16> m_columnMap;
};

/// The type a test's seek values are read in; the source keeps a copy.
Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> IntegerSeekType()
{
    // Runs for every ValueSource, because the source's constructor calls this function, so it has
    // to tolerate repeated calls.
    ETreeTest::InstallValueTypes();
    return Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER);
}

/// A seek value set by the test: each Set invalidates it, as an outer row or parameter would.
class ValueSource : public ETSeekConditionDataSource
{
public:
    // The value and its status wait in the pending fields until the first UpdateData takes them
    // over. The tests count on a new source starting out invalidated, since their first generation
    // must report "changed".
    explicit ValueSource(int in_value,
                         ETSeekConditionDataConversionStatus in_status = ET_SEEK_DATA_EXACT)
        : ETSeekConditionDataSource(SharedPtr<ETValueExpr>(new ETreeTest::CountingValue()), *IntegerSeekType(), false),
          m_pending(in_value),
          m_pendingStatus(in_status)
    {
    }

    // Leaves the current value in place until the next UpdateData. The source is invalidated even
    // if the new value equals the old one, so "moved on" means that Set was called, not that the
    // number differs.
    void Set(int in_value, ETSeekConditionDataConversionStatus in_status = ET_SEEK_DATA_EXACT)
    {
        m_pending = in_value;
        m_pendingStatus = in_status;
        SetInvalidated(true);
    }

    // Returns true only when a pending value was taken over by this call. The status is handed out
    // in both cases, so a generator asking again still learns that, say, the value was rounded.
    bool UpdateData(ETSeekConditionDataConversionStatus& out_status) override
    {
        ++m_updates;
        if (!IsInvalidated())
        {
            out_status = m_conversionStatus;
            return false;
        }
        m_value = m_pending;
        m_conversionStatus = m_pendingStatus;
        // A default-constructed segment stands for NULL. Otherwise the segment is given the
        // address of a member and not of m_pending or a local, so the bytes it was built from
        // change only here and last as long as the source.
        m_seekData = (NULL_VALUE == m_value) ? DSIExtKeySegment()
                                             : DSIExtKeySegment(&m_value, sizeof(m_value));
        // Without this the next call would take the same value over again and report a change each
        // time.
        SetInvalidated(false);
        out_status = m_conversionStatus;
        return true;
    }

    int m_updates = 0;

private:
    int m_value = 0;
    int m_pending;
    ETSeekConditionDataConversionStatus m_pendingStatus;
};

// Expects a segment holding an INTEGER, since sizeof(int) bytes are taken whatever its length.
// Copying them avoids any assumption about the alignment of the key data.
std::string Key(const DSIExtKeySegment& in_segment)
{
    if (in_segment.IsNull())
    {
        return "NULL";
    }
    int value = 0;
    std::memcpy(&value, in_segment.m_data, sizeof(value));
    return std::to_string(value);
}

// A missing buffer prints "none", which keeps it apart from a buffer whose segment is NULL.
std::string Key(const DSIExtKeyBuffer* in_buffer)
{
    return (nullptr == in_buffer) ? "none" : Key(in_buffer->GetSegment());
}

/// The keys and last-column condition of a generated seek, e.g. "3 NULL | [5,+inf)".
std::string Describe(const DSIExtSeekCondition& in_condition)
{
    std::string text;
    for (const DSIExtKeySegment& segment : in_condition.GetSegments())
    {
        // Every key brings its own trailing space, so two keys give "3 4 |" and no keys give a
        // bare "|".
        text += Key(segment) + " ";
    }
    text += "|";
    if (!in_condition.HasLastColumnCondition())
    {
        return text;
    }
    const DSIExtColumnCondition& last = in_condition.GetLastColumnCondition();
    switch (last.GetConditionType())
    {
        case DSIEXT_CONDITION_NOT_NULL:
            return text + " not null";
        case DSIEXT_CONDITION_IN_SET:
        {
            text += " in";
            // Prints the values in the order the condition holds them, so the expected strings
            // check sorting and removal of duplicates too.
            for (const DSIExtKeySegment& segment : last.GetAsColumnInSet()->GetKeyData())
            {
                text += " " + Key(segment);
            }
            return text;
        }
        case DSIEXT_CONDITION_RANGE:
        {
            const DSIExtColumnRangeCondition& range = *last.GetAsColumnRange();
            text += " ";
            // The endpoint's type alone decides whether its value is looked at. An inclusive 2
            // gives "[2" and an exclusive 2 gives "(2"; for the maximum the bracket follows the
            // value.
            text += (DSIEXT_ENDPOINT_NONE == range.GetMinimumType())
                        ? "(-inf"
                        : ((DSIEXT_ENDPOINT_INCLUSIVE == range.GetMinimumType()) ? "[" : "(") +
                              Key(range.GetMinimumValue());
            text += ",";
            text += (DSIEXT_ENDPOINT_NONE == range.GetMaximumType())
                        ? "+inf)"
                        : Key(range.GetMaximumValue()) +
                              ((DSIEXT_ENDPOINT_INCLUSIVE == range.GetMaximumType()) ? "]" : ")");
            return text;
        }
        default:
            // Gives a condition type that no test expects a text that matches no expected string.
            return text + " other";
    }
}

// Reduces a generation to one comparable string. The condition is fetched only after a changed or
// unchanged status, because asking for it after "no match" is refused.
std::string Generate(ETSeekConditionGenerator& io_generator)
{
    switch (io_generator.GenerateSeekCondition())
    {
        case ET_SEEK_CONDITION_CHANGED:
            return "changed: " + Describe(io_generator.GetGeneratedSeekCondition());
        case ET_SEEK_CONDITION_UNCHANGED:
            return "unchanged: " + Describe(io_generator.GetGeneratedSeekCondition());
        case ET_SEEK_CONDITION_NO_MATCH:
            return "no match";
    }
    return "bad status";
}

/// Equality sources over the values; NULL_VALUE - 1 gives an empty entry (IS NULL).
AutoVector<ETSeekConditionDataSource> Sources(const std::vector<int>& in_values,
                                              std::vector<ValueSource*>* out_sources = nullptr)
{
    AutoVector<ETSeekConditionDataSource> sources;
    for (int value : in_values)
    {
        // An empty entry is pushed to both vectors, so positions agree with in_values and a caller
        // may find a null pointer in out_sources. The pointers there are borrowed; the returned
        // vector, and later the generator, owns the sources.
        ValueSource* source = (NULL_VALUE - 1 == value) ? nullptr : new ValueSource(value);
        sources.push_back(source);
        if (nullptr != out_sources)
        {
            out_sources->push_back(source);
        }
    }
    return sources;
}

// Passed to Sources to get an entry without a source, as opposed to NULL_VALUE, which gives a
// source whose value is NULL. The first is a key that seeks NULL, the second a comparison that
// matches nothing.
const int IS_NULL = NULL_VALUE - 1;

class ETSeekConditionGeneratorTest : public ::testing::Test
{
protected:
    ETSeekConditionGeneratorTest() { ETreeTest::InstallValueTypes(); }

    // Three INTEGER columns at positions 0 to 2, each of which accepts a range.
    IndexDouble m_index{3};
};

// An equality key must be converted exactly. A rounded or out-of-range value cannot equal any
// value of the column, so the whole seek matches nothing, even though the other key is fine.
TEST_F(ETSeekConditionGeneratorTest, EqualityKeysMatchNothingOnNullOrOnAValueTheColumnCannotHold)
{
    struct Case
    {
        const char* name;
        std::vector<int> values;
        // Applies to the second key only; the first one always converts exactly.
        ETSeekConditionDataConversionStatus secondStatus;
        std::string expected;
    };
    const Case cases[] = {
        {"two keys", {3, 4}, ET_SEEK_DATA_EXACT, "changed: 3 4 |"},
        {"an IS NULL key keeps its NULL segment",
         {IS_NULL, 4},
         ET_SEEK_DATA_EXACT,
         "changed: NULL 4 |"},
        {"a NULL value", {3, NULL_VALUE}, ET_SEEK_DATA_EXACT, "no match"},
        {"below the column type", {3, 4}, ET_SEEK_DATA_BELOW_RANGE, "no match"},
        {"above the column type", {3, 4}, ET_SEEK_DATA_ABOVE_RANGE, "no match"},
        {"rounded down", {3, 4}, ET_SEEK_DATA_ROUNDED_DOWN, "no match"},
        {"rounded up", {3, 4}, ET_SEEK_DATA_ROUNDED_UP, "no match"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ValueSource*> raw;
        AutoVector<ETSeekConditionDataSource> sources = Sources(c.values, &raw);
        if (nullptr != raw[1])
        {
            // Sources starts every value as exact, so the status under test is set here, before
            // the first generation reads it.
            raw[1]->Set(c.values[1], c.secondStatus);
        }
        ETSeekConditionGenerator generator(m_index, sources, AutoPtr<DSIExtColumnCondition>());
        // The constructor takes the sources over and leaves the caller's vector empty. The IS NULL
        // entry still counts as a data source, so {IS_NULL, 4} also gives 2.
        EXPECT_TRUE(sources.empty());
        EXPECT_EQ(2u, generator.GetDataSourceCount());
        EXPECT_EQ(c.expected, Generate(generator));
        if ("no match" == c.expected)
        {
            // No earlier or half-built condition may be handed out once a generation matched
            // nothing.
            EXPECT_EQ("GetGeneratedSeekCondition",
                      ETreeTest::RefusedOperation([&] { generator.GetGeneratedSeekCondition(); }));
        }
    }
}

// Follows one generator through a series of changes. The NOT NULL condition on the third column is
// fixed, so only the two equality keys can cause a change.
TEST_F(ETSeekConditionGeneratorTest, AGenerationReportsWhetherAnyValueMovedOn)
{
    std::vector<ValueSource*> raw;
    AutoVector<ETSeekConditionDataSource> sources = Sources({3, 4}, &raw);
    ETSeekConditionGenerator generator(
        m_index, sources,
        AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL)));
    // Nothing has been generated yet, so there is no condition to return.
    EXPECT_EQ("GetGeneratedSeekCondition",
              ETreeTest::RefusedOperation([&] { generator.GetGeneratedSeekCondition(); }));
    EXPECT_EQ("changed: 3 4 | not null", Generate(generator));
    EXPECT_EQ("unchanged: 3 4 | not null", Generate(generator));
    raw[1]->Set(5);
    EXPECT_EQ("changed: 3 5 | not null", Generate(generator));
    raw[0]->Set(NULL_VALUE);
    EXPECT_EQ("no match", Generate(generator));
    // The first key is back at 3 and the second still holds 5, which was set before the failed
    // generation. The result must be complete and reported as changed, although it equals the last
    // condition that was built.
    raw[0]->Set(3);
    EXPECT_EQ("changed: 3 5 | not null", Generate(generator));
    EXPECT_EQ("unchanged: 3 5 | not null", Generate(generator));
}

TEST_F(ETSeekConditionGeneratorTest, TheGeneratorIsANodeOverItsSourcesValues)
{
    std::vector<ValueSource*> raw;
    AutoVector<ETSeekConditionDataSource> sources = Sources({1, IS_NULL}, &raw);
    AutoVector<ETSeekConditionDataSource> set = Sources({7, 8});
    DSIExtCustomBehaviorProvider provider;
    ETInSCG generator(m_index, sources, 2, set, &provider);
    EXPECT_EQ(ET_NT_SEEK_CONDITION_GENERATOR, generator.GetNodeType());
    EXPECT_EQ(Talvo::Support::talvo_wstring(L"ETSeekConditionGenerator"), generator.GetLogString());
    // The children are value expressions, not sources: one for the key 1, none for the IS NULL
    // entry, and two for the set, which makes 3.
    ASSERT_EQ(3u, generator.GetChildCount());
    EXPECT_EQ(raw[0]->GetValueExpr(), generator.GetChild(0));
    EXPECT_EQ("HY000|4|InvalidArgument", TalvoTest::ErrorPrefix([&] { generator.GetChild(3); }, 3));

    generator.Open();
    // Opening and closing the generator has to reach the children from the equality keys and those
    // from the set alike.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(static_cast<ETValueExpr*>(generator.GetChild(i))->IsOpen()) << i;
    }
    generator.Close();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(static_cast<ETValueExpr*>(generator.GetChild(i))->IsOpen()) << i;
    }
}

// Unlike an equality key, a set value that is NULL or inexact drops out alone. Only when none is
// left does the seek match nothing.
TEST_F(ETSeekConditionGeneratorTest, AValueSetSeeksEachDistinctExactValueOnceInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> values;
        /// Index of a value converted with a rounding, or -1.
        int rounded;
        std::string expected;
    };
    // In the first case the two NULLs fall away, 5 and -2 are each kept once, and the rest is
    // ordered as signed numbers: -2, 5, 9.
    const Case cases[] = {
        {"duplicates and NULLs",
         {5, NULL_VALUE, -2, 5, 9, -2, NULL_VALUE},
         -1,
         "changed: 1 | in -2 5 9"},
        {"one value", {4}, -1, "changed: 1 | in 4"},
        {"a rounded value is left out", {5, 6}, 0, "changed: 1 | in 6"},
        {"only NULLs", {NULL_VALUE, NULL_VALUE}, -1, "no match"},
        {"only a rounded value", {5}, 0, "no match"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoVector<ETSeekConditionDataSource> sources = Sources({1});
        std::vector<ValueSource*> raw;
        AutoVector<ETSeekConditionDataSource> set = Sources(c.values, &raw);
        if (c.rounded >= 0)
        {
            // Replaces the status before anything is generated; the value itself stays the same,
            // so only the rounding can be the reason it is left out.
            raw[c.rounded]->Set(c.values[c.rounded], ET_SEEK_DATA_ROUNDED_UP);
        }
        DSIExtCustomBehaviorProvider provider;
        ETInSCG generator(m_index, sources, 1, set, &provider);
        EXPECT_EQ(c.expected, Generate(generator));
    }
}

// With no equality keys the set applies to column 0, and the text before the bar is empty.
TEST_F(ETSeekConditionGeneratorTest, AValueSetIsRebuiltOnlyWhenAValueMovedOn)
{
    AutoVector<ETSeekConditionDataSource> sources;
    std::vector<ValueSource*> raw;
    AutoVector<ETSeekConditionDataSource> set = Sources({3, 1}, &raw);
    DSIExtCustomBehaviorProvider provider;
    ETInSCG generator(m_index, sources, 0, set, &provider);
    EXPECT_EQ("changed: | in 1 3", Generate(generator));
    EXPECT_EQ("unchanged: | in 1 3", Generate(generator));
    // The first source goes from 3 to 0, so the set must be sorted again and not merely patched in
    // place: the other source's 1 now comes second.
    raw[0]->Set(0);
    EXPECT_EQ("changed: | in 0 1", Generate(generator));
    // Both values are NULL now, which empties the set; the earlier values 0 and 1 must not survive
    // from the last generation.
    raw[0]->Set(NULL_VALUE);
    raw[1]->Set(NULL_VALUE);
    EXPECT_EQ("no match", Generate(generator));
}

TEST_F(ETSeekConditionGeneratorTest, AValueSetNeedsValuesAfterItsEqualityKeys)
{
    DSIExtCustomBehaviorProvider provider;
    {
        // One equality key and a matching column position, so the empty set is the only reason for
        // the refusal.
        AutoVector<ETSeekConditionDataSource> sources = Sources({1});
        AutoVector<ETSeekConditionDataSource> set;
        EXPECT_EQ("HY000|4|InvalidArgument",
                  TalvoTest::ErrorPrefix(
                      [&] { ETInSCG generator(m_index, sources, 1, set, &provider); }, 3));
    }
    {
        AutoVector<ETSeekConditionDataSource> sources = Sources({1});
        AutoVector<ETSeekConditionDataSource> set = Sources({2});
        // The set column must follow the equality keys.
        EXPECT_ANY_THROW(ETInSCG generator(m_index, sources, 2, set, &provider));
    }
}

// One side of a range as a test states it. With DSIEXT_ENDPOINT_NONE no source is made, so value
// and status are then ignored.
struct Endpoint
{
    DSIExtRangeEndpointType type;
    int value;
    ETSeekConditionDataConversionStatus status;
};

AutoPtr<ETSeekConditionDataSource> EndpointSource(const Endpoint& in_endpoint,
                                                  ValueSource** out_source = nullptr)
{
    // An unbounded side has a null source, and *out_source is left untouched, so the caller should
    // initialise its pointer.
    if (DSIEXT_ENDPOINT_NONE == in_endpoint.type)
    {
        return AutoPtr<ETSeekConditionDataSource>();
    }
    ValueSource* source = new ValueSource(in_endpoint.value, in_endpoint.status);
    if (nullptr != out_source)
    {
        *out_source = source;
    }
    return AutoPtr<ETSeekConditionDataSource>(source);
}

// Rounding during conversion can change whether an endpoint is included, and a value outside the
// column's type either removes the bound or rules out every row.
TEST_F(ETSeekConditionGeneratorTest, RangeEndpointsFollowHowTheirValuesConverted)
{
    const DSIExtRangeEndpointType IN = DSIEXT_ENDPOINT_INCLUSIVE;
    const DSIExtRangeEndpointType EX = DSIEXT_ENDPOINT_EXCLUSIVE;
    const DSIExtRangeEndpointType NO = DSIEXT_ENDPOINT_NONE;
    const ETSeekConditionDataConversionStatus OK = ET_SEEK_DATA_EXACT;
    struct Case
    {
        const char* name;
        Endpoint minimum;
        Endpoint maximum;
        std::string expected;
    };
    // With 2.5 as the original value, v >= 2.5 rounded down to 2 becomes v > 2, and v > 2.5
    // rounded up to 3 becomes v >= 3. The maximum mirrors this: v < 8.5 rounded down gives v <= 8,
    // and v <= 8.5 rounded up gives v < 9. When both bounds fall away, NOT NULL remains, because a
    // comparison is never true for a NULL.
    const Case cases[] = {
        {"closed", {IN, 2, OK}, {IN, 8, OK}, "changed: 7 | [2,8]"},
        {"open", {EX, 2, OK}, {EX, 8, OK}, "changed: 7 | (2,8)"},
        {"a minimum only", {IN, 2, OK}, {NO, 0, OK}, "changed: 7 | [2,+inf)"},
        {"a maximum only", {NO, 0, OK}, {EX, 8, OK}, "changed: 7 | (-inf,8)"},
        {"a NULL minimum", {IN, NULL_VALUE, OK}, {IN, 8, OK}, "no match"},
        {"a NULL maximum", {IN, 2, OK}, {IN, NULL_VALUE, OK}, "no match"},
        {"a minimum below the type falls away",
         {IN, 0, ET_SEEK_DATA_BELOW_RANGE},
         {IN, 8, OK},
         "changed: 7 | (-inf,8]"},
        {"a minimum above the type", {IN, 0, ET_SEEK_DATA_ABOVE_RANGE}, {NO, 0, OK}, "no match"},
        {"a maximum above the type falls away",
         {EX, 2, OK},
         {IN, 0, ET_SEEK_DATA_ABOVE_RANGE},
         "changed: 7 | (2,+inf)"},
        {"a maximum below the type", {NO, 0, OK}, {IN, 0, ET_SEEK_DATA_BELOW_RANGE}, "no match"},
        {"both fall away",
         {IN, 0, ET_SEEK_DATA_BELOW_RANGE},
         {EX, 0, ET_SEEK_DATA_ABOVE_RANGE},
         "changed: 7 | not null"},
        {"an inclusive minimum rounded down",
         {IN, 2, ET_SEEK_DATA_ROUNDED_DOWN},
         {NO, 0, OK},
         "changed: 7 | (2,+inf)"},
        {"an exclusive minimum rounded up",
         {EX, 3, ET_SEEK_DATA_ROUNDED_UP},
         {NO, 0, OK},
         "changed: 7 | [3,+inf)"},
        {"an exclusive maximum rounded down",
         {NO, 0, OK},
         {EX, 8, ET_SEEK_DATA_ROUNDED_DOWN},
         "changed: 7 | (-inf,8]"},
        {"an inclusive maximum rounded up",
         {NO, 0, OK},
         {IN, 9, ET_SEEK_DATA_ROUNDED_UP},
         "changed: 7 | (-inf,9)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The key 7 takes the first column, which puts the range on the second.
        AutoVector<ETSeekConditionDataSource> sources = Sources({7});
        ETRangeSCG generator(m_index, sources, c.minimum.type, EndpointSource(c.minimum),
                             c.maximum.type, EndpointSource(c.maximum));
        EXPECT_EQ(c.expected, Generate(generator));
        // Nothing was set in between, so prefixing "un" turns "changed: ..." into the expected
        // "unchanged: ...". A seek without a match has no such distinction and reports the same
        // again.
        EXPECT_EQ(c.expected == "no match" ? "no match" : "un" + c.expected, Generate(generator));
    }
}

// Changes one endpoint at a time to show that bounds which fell away, and generations that matched
// nothing, leave no trace in later ones.
TEST_F(ETSeekConditionGeneratorTest, ARangeRecoversFromAGenerationThatMatchedNothing)
{
    AutoVector<ETSeekConditionDataSource> sources;
    // Borrowed pointers, filled in by EndpointSource; the generator owns the sources and must
    // outlive their use.
    ValueSource* minimum = nullptr;
    ValueSource* maximum = nullptr;
    ETRangeSCG generator(
        m_index, sources, DSIEXT_ENDPOINT_INCLUSIVE,
        EndpointSource({DSIEXT_ENDPOINT_INCLUSIVE, 2, ET_SEEK_DATA_EXACT}, &minimum),
        DSIEXT_ENDPOINT_INCLUSIVE,
        EndpointSource({DSIEXT_ENDPOINT_INCLUSIVE, 8, ET_SEEK_DATA_EXACT}, &maximum));
    EXPECT_EQ("changed: | [2,8]", Generate(generator));
    minimum->Set(NULL_VALUE);
    EXPECT_EQ("no match", Generate(generator));
    minimum->Set(4);
    EXPECT_EQ("changed: | [4,8]", Generate(generator));
    // The value 0 is irrelevant here, since the status alone decides that both bounds fall away.
    minimum->Set(0, ET_SEEK_DATA_BELOW_RANGE);
    maximum->Set(0, ET_SEEK_DATA_ABOVE_RANGE);
    EXPECT_EQ("changed: | not null", Generate(generator));
    // The same source that was just unbounded now rules out every row: no column value can be at
    // or below a maximum that lies under the type's range.
    maximum->Set(0, ET_SEEK_DATA_BELOW_RANGE);
    EXPECT_EQ("no match", Generate(generator));
    // Set defaults to an exact status, so the maximum counts again. The minimum was not touched
    // and is still below the range, which keeps the lower side open.
    maximum->Set(6);
    EXPECT_EQ("changed: | (-inf,6]", Generate(generator));
    // The lower bound returns with its original inclusive type, although it had been dropped in
    // the generations before.
    minimum->Set(1);
    EXPECT_EQ("changed: | [1,6]", Generate(generator));
}

// Checks the constructor's refusals one at a time. The maximum is valid in every case, so a
// refusal comes from the index, the column position or the minimum.
TEST_F(ETSeekConditionGeneratorTest,
       ARangeIsRefusedWhereTheIndexTakesNoneOrTheSourcesDoNotFitTheEndpoints)
{
    // Refuses a range at position 1, the column that follows a single equality key.
    IndexDouble noRangeOnSecond(3, {1});
    struct Case
    {
        const char* name;
        const IUseableIndexMetadata* index;
        // Number of equality keys and so also the position of the range column: 3 keys on three
        // columns put it at position 3, one past the last.
        size_t keys;
        Endpoint minimum;
        // Kept apart from the endpoint's type so that a case can pair a bounded type with no
        // source, or an unbounded one with a source.
        bool minimumSource;
        std::string expected;
    };
    const Endpoint bounded{DSIEXT_ENDPOINT_INCLUSIVE, 1, ET_SEEK_DATA_EXACT};
    const Endpoint unbounded{DSIEXT_ENDPOINT_NONE, 0, ET_SEEK_DATA_EXACT};
    const Case cases[] = {
        {"accepted", &m_index, 1, bounded, true, "no error"},
        {"the index takes no range there", &noRangeOnSecond, 1, bounded, true,
         "HY000|4|InvalidArgument"},
        {"past the index columns", &m_index, 3, bounded, true, "HY000|4|InvalidArgument"},
        {"a bounded endpoint without a source", &m_index, 1, bounded, false,
         "HY000|4|InvalidArgument"},
        {"an unbounded endpoint with a source", &m_index, 1, unbounded, true,
         "HY000|4|InvalidArgument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoVector<ETSeekConditionDataSource> sources = Sources(std::vector<int>(c.keys, 1));
        AutoPtr<ETSeekConditionDataSource> minimum(c.minimumSource ? new ValueSource(1) : nullptr);
        EXPECT_EQ(c.expected,
                  TalvoTest::ErrorPrefix(
                      [&]
                      {
                          ETRangeSCG generator(
                              *c.index, sources, c.minimum.type, std::move(minimum),
                              DSIEXT_ENDPOINT_INCLUSIVE,
                              EndpointSource({DSIEXT_ENDPOINT_INCLUSIVE, 9, ET_SEEK_DATA_EXACT}));
                          // Reached only in the accepted case, as the constructor throws in the
                          // others. One key and two endpoints give 3 children.
                          EXPECT_EQ(c.keys + 2, generator.GetChildCount());
                      },
                      3));
    }
}
}  // namespace
