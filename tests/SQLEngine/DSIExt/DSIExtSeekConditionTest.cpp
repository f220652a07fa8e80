// Seek conditions and column conditions: what an index accepts, how key values are attached or
// copied, refreshing the last column condition, and the errors of each.

#include "SQLEngine/DSIExt/DSIExtSeekCondition.h"
#include "SQLEngine/DSIExt/SeekOnlyIndexMetadata.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "SQLEngine/DSIExt/KeySegmentText.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlTypeMetadata;
using TalvoTest::BytesOf;
using TalvoTest::SegmentOf;

/// An index over columns of the given types that accepts the listed (condition, position) pairs.
class IndexDouble : public TalvoTest::SeekOnlyIndexMetadata
{
public:
    // One column is made for each type, so the length of in_types is the column count that seeks
    // are checked against. With in_accepted left out, the index refuses every column condition.
    IndexDouble(const std::vector<talvo_int16>& in_types, bool in_partial,
                std::set<std::pair<DSIExtColumnConditionType, talvo_uint16>> in_accepted = {}) :
        m_partial(in_partial), m_accepted(std::move(in_accepted))
    {
        for (talvo_int16 type : in_types)
        {
            // Ownership and access are split: m_owned frees the column, while m_columns holds the
            // plain pointer that GetIndexColumns has to return.
            m_owned.push_back(m_maker.Column("k", type));
            m_columns.push_back(m_owned.back());
        }
    }

    const std::vector<Talvo::DSI::IColumn*>& GetIndexColumns() const override { return m_columns; }
    bool SupportsPartialKeySeek() const override { return m_partial; }
    bool SupportsColumnCondition(DSIExtColumnConditionType in_type, talvo_uint16 in_indexColumn) const override
    {
        // Type and position must match as a pair. Positions count from zero, so
        // {DSIEXT_CONDITION_RANGE, 2} accepts a range on the third column and nowhere else.
        return 0 != m_accepted.count({in_type, in_indexColumn});
    }
    const std::map<talvo_uint16, talvo_uint16>& GetColumnMap() const override { return m_columnMap; }
    bool HasOrderedBookmarks() const override { return false; }

private:
    // Declared before the columns it makes, so that they are destroyed first.
    TalvoTest::ColumnMaker m_maker;
    Talvo::Support::AutoVector<Talvo::DSI::IColumn> m_owned;
    std::vector<Talvo::DSI::IColumn*> m_columns;
    bool m_partial;
    std::set<std::pair<DSIExtColumnConditionType, talvo_uint16>> m_accepted;
    std::map<talvo_uint16, talvo_uint16> m_columnMap;
};

// Reduces an error to its first three parts, the form of INVALID_ARG, and gives "no error" when
// the call does not throw.
std::string ErrorKey(const std::function<void()>& in_call)
{
    return TalvoTest::ErrorPrefix(in_call, 3);
}

// Keeps a fourth part as well, the operation that refused the call, as in
// "HY000|3|InvalidOperation|SetSegment". This tells apart calls that fail with the same kind of
// error.
std::string OperationOf(const std::function<void()>& in_call)
{
    return TalvoTest::ErrorPrefix(in_call, 4);
}

const std::string INVALID_ARG = "HY000|4|InvalidArgument";
const std::string INVALID_OPR = "HY000|3|InvalidOperation";

class DSIExtSeekConditionTest : public ::testing::Test
{
protected:
    AutoPtr<SqlTypeMetadata> Type(talvo_int16 in_sqlType) { return m_maker.Type(in_sqlType); }

    TalvoTest::ColumnMaker m_maker;
};

TEST_F(DSIExtSeekConditionTest, TheIndexDecidesWhichSeeksItTakes)
{
    // Two key values use positions 0 and 1, so a condition that follows them is asked about at
    // position 2.
    const std::set<std::pair<DSIExtColumnConditionType, talvo_uint16>> rangeAfterTwo = {{DSIEXT_CONDITION_RANGE, 2}};
    // Here segments is the number of leading key values, and condition is a condition type or 0.
    struct Case
    {
        const char* name;
        size_t columns;
        bool partial;
        talvo_uint16 segments;
        /// 0: no last column condition.
        talvo_int32 condition;
        bool valid;
    };
    // A condition takes the column right after the keys, so two keys and a range need three
    // columns. Fewer keys than columns, with or without a condition, need partial-key support.
    // With no keys there must at least be a condition. One key and a range fails because the index
    // is then asked about position 1, and it accepts a range only at 2.
    const Case cases[] = {
        {"two keys and a range on three columns", 3, true, 2, DSIEXT_CONDITION_RANGE, true},
        {"two keys and a range on two columns", 2, true, 2, DSIEXT_CONDITION_RANGE, false},
        {"two keys and a range on a full-key index", 3, false, 2, DSIEXT_CONDITION_RANGE, false},
        {"a full key on a full-key index", 3, false, 3, 0, true},
        {"a partial key on a full-key index", 3, false, 1, 0, false},
        {"a partial key", 3, true, 1, 0, true},
        {"nothing to seek", 3, true, 0, 0, false},
        {"more keys than columns", 2, true, 3, 0, false},
        {"a condition the index does not take there", 3, true, 1, DSIEXT_CONDITION_RANGE, false},
        {"a condition type the index does not take", 3, true, 2, DSIEXT_CONDITION_IN_SET, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The index is rebuilt for each row, with c.columns integer columns and the same single
        // accepted condition.
        IndexDouble index(std::vector<talvo_int16>(c.columns, SQL_INTEGER), c.partial, rangeAfterTwo);
        AutoPtr<SqlTypeMetadata> type = Type(SQL_INTEGER);
        // This stays null when c.condition is 0, which is how the seek is told that there is no
        // last column condition.
        AutoPtr<DSIExtColumnCondition> condition;
        if (DSIEXT_CONDITION_RANGE == c.condition)
        {
            condition = AutoPtr<DSIExtColumnCondition>(
                new DSIExtColumnRangeCondition(*type, DSIEXT_ENDPOINT_INCLUSIVE, DSIEXT_ENDPOINT_NONE));
        }
        else if (DSIEXT_CONDITION_IN_SET == c.condition)
        {
            condition = AutoPtr<DSIExtColumnCondition>(new DSIExtColumnInSetCondition(*type));
        }
        // A refused condition is released with the seek (the sanitized run finds a leak).
        const std::string error = ErrorKey([&] { DSIExtSeekCondition seek(index, c.segments, std::move(condition)); });
        EXPECT_EQ(c.valid ? "no error" : INVALID_ARG, error);
    }

    // An in-set condition alone on the first column.
    IndexDouble index({SQL_VARCHAR}, true, {{DSIEXT_CONDITION_IN_SET, 0}});
    AutoPtr<SqlTypeMetadata> text = Type(SQL_VARCHAR);
    // Zero key values are enough here because the condition itself gives the index something to
    // seek, unlike the "nothing to seek" row above. The index is asked about position 0.
    DSIExtSeekCondition seek(index, 0, AutoPtr<DSIExtColumnCondition>(new DSIExtColumnInSetCondition(*text)));
    EXPECT_TRUE(seek.HasLastColumnCondition());
    EXPECT_TRUE(seek.GetSegments().empty());
}

TEST_F(DSIExtSeekConditionTest, SegmentsAttachUntilACopyIsAskedFor)
{
    // Without partial-key support the seek has to cover both columns, hence the two segments
    // below.
    IndexDouble index({SQL_VARCHAR, SQL_INTEGER}, false);
    DSIExtSeekCondition seek(index, 2, AutoPtr<DSIExtColumnCondition>());
    // Both segments exist from construction and read as NULL until SetSegment fills them.
    ASSERT_EQ(2u, seek.GetSegments().size());
    EXPECT_TRUE(seek.GetSegments()[0].IsNull());
    EXPECT_TRUE(seek.GetSegments()[1].IsNull());

    std::string source = "abc";
    seek.SetSegment(0, SegmentOf(source), false);
    // Comparing addresses, not bytes, proves that the segment was attached: it points straight
    // into the source string.
    EXPECT_EQ(source.data(), seek.GetSegments()[0].m_data);

    seek.SetSegment(0, SegmentOf(source), true);
    // The address of the owned buffer is remembered so that the next SetSegment can be shown to
    // reuse it.
    const void* owned = seek.GetSegments()[0].m_data;
    EXPECT_NE(source.data(), owned);
    // An owning buffer stays owning and copies in place.
    source = "xyz";
    // The false flag does not turn an owning buffer back into an attached one. It asks for no
    // copy, but a buffer that already owns its memory still makes one.
    seek.SetSegment(0, SegmentOf(source), false);
    EXPECT_EQ(owned, seek.GetSegments()[0].m_data);
    // The source is overwritten after the call. A segment still pointing into it would now read
    // "---" instead of "xyz".
    source = "---";
    EXPECT_EQ("xyz", BytesOf(seek.GetSegments()[0]));

    // The second column's type picks a record buffer.
    const int value = 9;
    // No copy is asked for, yet the integer column's buffer takes the value into its own storage.
    // Code that expects the caller's address back would be wrong for this type.
    seek.SetSegment(1, DSIExtKeySegment(&value, sizeof(value)), false);
    EXPECT_NE(static_cast<const void*>(&value), seek.GetSegments()[1].m_data);
    EXPECT_EQ(sizeof(int), seek.GetSegments()[1].m_length);
    // A default-constructed segment stands for NULL. It resets the length to 0 too, so the size of
    // the earlier integer does not linger.
    seek.SetSegment(1, DSIExtKeySegment(), false);
    EXPECT_TRUE(seek.GetSegments()[1].IsNull());
    EXPECT_EQ(0u, seek.GetSegments()[1].m_length);

    // The seek has segments 0 and 1, so index 2 is one past the end and is refused as an invalid
    // operation.
    EXPECT_EQ(INVALID_OPR + "|SetSegment", OperationOf([&] { seek.SetSegment(2, SegmentOf(source), false); }));
}

TEST_F(DSIExtSeekConditionTest, TheLastColumnConditionIsTakenOutAndSetBack)
{
    // The seek below has one key value, so its condition falls on position 1, the only place where
    // this index accepts NOT_NULL.
    IndexDouble index({SQL_INTEGER, SQL_INTEGER}, true, {{DSIEXT_CONDITION_NOT_NULL, 1}});
    DSIExtSeekCondition seek(index, 1, AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL)));
    EXPECT_EQ(DSIEXT_CONDITION_NOT_NULL, seek.GetLastColumnCondition().GetConditionType());
    // A condition in place is not silently replaced. It has to be taken out before another can be
    // set.
    EXPECT_EQ(INVALID_OPR + "|SetLastColumnCondition", OperationOf([&] {
                  seek.SetLastColumnCondition(
                      AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL)));
              }));

    // Taking the condition moves its ownership to the caller and leaves the seek without one.
    // Until it is set back, both getters and a second take throw.
    AutoPtr<DSIExtColumnCondition> taken = seek.TakeLastColumnCondition();
    ASSERT_FALSE(taken.IsNull());
    EXPECT_FALSE(seek.HasLastColumnCondition());
    EXPECT_EQ(INVALID_OPR + "|GetLastColumnCondition", OperationOf([&] { seek.GetLastColumnCondition(); }));
    // The const reference selects the const overload of the getter, which has to make the same
    // check.
    const DSIExtSeekCondition& constSeek = seek;
    EXPECT_EQ(INVALID_OPR + "|GetLastColumnCondition", OperationOf([&] { constSeek.GetLastColumnCondition(); }));
    EXPECT_EQ(INVALID_OPR + "|TakeLastColumnCondition", OperationOf([&] { seek.TakeLastColumnCondition(); }));
    // The place is empty at this point, so the refusal is due to the null argument and not to a
    // condition already being there.
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { seek.SetLastColumnCondition(AutoPtr<DSIExtColumnCondition>()); }));

    // Setting succeeds now because the earlier take emptied the place.
    seek.SetLastColumnCondition(std::move(taken));
    EXPECT_TRUE(seek.HasLastColumnCondition());
}

TEST_F(DSIExtSeekConditionTest, AnInSetConditionReusesItsBuffersAndItsCloneOwnsCopies)
{
    AutoPtr<SqlTypeMetadata> text = Type(SQL_VARCHAR);
    DSIExtColumnInSetCondition inSet(*text);
    EXPECT_EQ(DSIEXT_CONDITION_IN_SET, inSet.GetConditionType());
    EXPECT_EQ(&inSet, inSet.GetAsColumnInSet());

    // The segments point into these strings, so the vector must not grow or be reordered while
    // attached values are in use.
    std::vector<std::string> sources = {"a", "bb", "ccc", "dddd", "eeeee"};
    std::vector<DSIExtKeySegment> values;
    for (const std::string& source : sources)
    {
        values.push_back(SegmentOf(source));
    }
    // Copying gives the condition five owning buffers, which the shorter list below then partly
    // reuses.
    inSet.SetKeyData(values, true);
    ASSERT_EQ(5u, inSet.GetKeyData().size());
    const void* firstBuffer = inSet.GetKeyData()[0].m_data;

    values.resize(3);
    // Going from five values to three drops the surplus buffers. The false flag does not attach
    // the remaining three, because their buffers already own memory.
    inSet.SetKeyData(values, false);
    ASSERT_EQ(3u, inSet.GetKeyData().size());
    // The owning buffers that stay take the values in place.
    EXPECT_EQ(firstBuffer, inSet.GetKeyData()[0].m_data);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sources[i], BytesOf(inSet.GetKeyData()[i]));
    }

    // Attached values: the clone keeps its own copies when the sources change.
    DSIExtColumnInSetCondition attached(*text);
    // This condition is new and has no owning buffers, so here the same false flag does attach the
    // values.
    attached.SetKeyData(values, false);
    EXPECT_EQ(sources[1].data(), attached.GetKeyData()[1].m_data);
    AutoPtr<DSIExtColumnCondition> clone = attached.Clone();
    // The new text is as long as "bb", so the attached segment's length still fits. The original
    // now reads "zz" and the clone keeps "bb", which shows that Clone copied the bytes and not the
    // pointer.
    sources[1] = "zz";
    EXPECT_EQ("zz", BytesOf(attached.GetKeyData()[1]));
    ASSERT_EQ(3u, clone->GetAsColumnInSet()->GetKeyData().size());
    EXPECT_EQ("bb", BytesOf(clone->GetAsColumnInSet()->GetKeyData()[1]));

    // No values, or a NULL one: refused, after the values before it are in place.
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { inSet.SetKeyData({}, true); }));
    std::string first = "first";
    // Values are stored one at a time. The first goes in, the NULL at position 1 throws, and the
    // third is never reached, so one value remains. A caller that catches the error must not
    // expect the earlier list to be intact.
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { inSet.SetKeyData({SegmentOf(first), DSIExtKeySegment(), SegmentOf(first)}, true); }));
    ASSERT_EQ(1u, inSet.GetKeyData().size());
    EXPECT_EQ("first", BytesOf(inSet.GetKeyData()[0]));
}

TEST_F(DSIExtSeekConditionTest, RangeEndpointsKeepTheirBuffers)
{
    AutoPtr<SqlTypeMetadata> text = Type(SQL_VARCHAR);
    DSIExtColumnRangeCondition lower(*text, DSIEXT_ENDPOINT_INCLUSIVE, DSIEXT_ENDPOINT_NONE);
    // The constructor makes a buffer only for a side that has a bound. The minimum therefore
    // exists but is still NULL, while the maximum is a null pointer.
    ASSERT_NE(nullptr, lower.GetMinimumValue());
    EXPECT_EQ(nullptr, lower.GetMaximumValue());
    EXPECT_TRUE(lower.GetMinimumValue()->IsNull());
    // A copy has the same buffers.
    AutoPtr<DSIExtColumnCondition> copy = lower.Clone();
    EXPECT_NE(nullptr, copy->GetAsColumnRange()->GetMinimumValue());
    EXPECT_EQ(nullptr, copy->GetAsColumnRange()->GetMaximumValue());

    std::string source = "m";
    // Without a copy the buffer points into the source. The same call with true turns it into an
    // owning buffer, which IsOwning reports.
    lower.SetMinimumSegment(SegmentOf(source), false);
    EXPECT_FALSE(lower.GetMinimumValue()->IsOwning());
    EXPECT_EQ(source.data(), lower.GetMinimumValue()->GetSegment().m_data);
    lower.SetMinimumSegment(SegmentOf(source), true);
    EXPECT_TRUE(lower.GetMinimumValue()->IsOwning());
    // The clone is taken before the source changes from "m" to "q", so it must still hold "m".
    AutoPtr<DSIExtColumnCondition> valued = lower.Clone();
    source = "q";
    EXPECT_EQ("m", BytesOf(valued->GetAsColumnRange()->GetMinimumValue()->GetSegment()));

    // The minimum may drop its bound while the maximum has one, and keeps its buffer.
    DSIExtColumnRangeCondition both(*text, DSIEXT_ENDPOINT_EXCLUSIVE, DSIEXT_ENDPOINT_INCLUSIVE);
    both.SetMinimumType(DSIEXT_ENDPOINT_NONE);
    EXPECT_NE(nullptr, both.GetMinimumValue());
    // The minimum is already without a bound, so dropping the maximum as well would leave a range
    // that limits nothing.
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { both.SetMaximumType(DSIEXT_ENDPOINT_NONE); }));
    // The type of the side decides, not the presence of a buffer: the minimum still has one, but
    // with no bound it takes no value.
    EXPECT_EQ(INVALID_OPR + "|SetMinimumSegment", OperationOf([&] { both.SetMinimumSegment(SegmentOf(source), false); }));
    // Giving the bound back makes the kept buffer usable again, so the value can be set without
    // building a new condition.
    both.SetMinimumType(DSIEXT_ENDPOINT_INCLUSIVE);
    both.SetMinimumSegment(SegmentOf(source), false);
    EXPECT_EQ("q", BytesOf(both.GetMinimumValue()->GetSegment()));

    // The constructor applies the same rule as the type setters: at least one side must have a
    // bound.
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { DSIExtColumnRangeCondition(*text, DSIEXT_ENDPOINT_NONE, DSIEXT_ENDPOINT_NONE); }));
    // This range was built with a minimum only, so its maximum has no bound and refuses a value
    // with an ordinary error.
    EXPECT_EQ(INVALID_OPR + "|SetMaximumSegment", OperationOf([&] { lower.SetMaximumSegment(SegmentOf(source), false); }));
    // A side given a bound after construction has no buffer for a value.
    lower.SetMaximumType(DSIEXT_ENDPOINT_INCLUSIVE);
    // The maximum has a bound now, so the check that failed above passes, and the assertion on the
    // missing buffer stops the call instead.
    TalvoTest::ExpectAssertion([&] { lower.SetMaximumSegment(SegmentOf(source), false); }, "!m_maximumValue.IsNull()");
    // Cloning asserts too, because copying a side that has a bound expects a buffer to copy from.
    TalvoTest::ExpectAssertion([&] { lower.Clone(); }, "!in_other.m_maximumValue.IsNull()");
}

TEST_F(DSIExtSeekConditionTest, ConditionsAnswerOnlyForTheirOwnKind)
{
    AutoPtr<SqlTypeMetadata> text = Type(SQL_VARCHAR);
    DSIExtSimpleColumnCondition notNull(DSIEXT_CONDITION_NOT_NULL);
    DSIExtColumnPrefixCondition prefix(Talvo::Support::talvo_wstring(L"ab"));
    DSIExtColumnRangeCondition range(*text, DSIEXT_ENDPOINT_NONE, DSIEXT_ENDPOINT_EXCLUSIVE);
    DSIExtColumnInSetCondition inSet(*text);

    // Each accessor returns the object itself when the kind matches. Otherwise it throws an error
    // naming the accessor, so callers should check GetConditionType first.
    EXPECT_EQ(&prefix, prefix.GetAsColumnPrefix());
    EXPECT_EQ(&range, range.GetAsColumnRange());
    // The clone is a temporary that lives until the end of the statement, long enough for its
    // prefix to be converted and compared.
    EXPECT_EQ("ab", prefix.Clone()->GetAsColumnPrefix()->GetPrefix().GetAsAnsiString(Talvo::Support::ENC_UTF8));
    EXPECT_EQ(DSIEXT_CONDITION_NOT_NULL, notNull.Clone()->GetConditionType());

    // The accessors come in const and non-const forms, and this reference reaches the const ones.
    const DSIExtColumnCondition& constNotNull = notNull;
    EXPECT_EQ(INVALID_OPR + "|GetAsColumnInSet", OperationOf([&] { notNull.GetAsColumnInSet(); }));
    EXPECT_EQ(INVALID_OPR + "|GetAsColumnInSet", OperationOf([&] { constNotNull.GetAsColumnInSet(); }));
    EXPECT_EQ(INVALID_OPR + "|GetAsColumnPrefix", OperationOf([&] { range.GetAsColumnPrefix(); }));
    EXPECT_EQ(INVALID_OPR + "|GetAsColumnRange", OperationOf([&] { inSet.GetAsColumnRange(); }));
    EXPECT_EQ(INVALID_OPR + "|GetAsColumnRange", OperationOf([&] { constNotNull.GetAsColumnRange(); }));

    // The cast forces in a type value that the simple condition refuses at construction.
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { DSIExtSimpleColumnCondition(static_cast<DSIExtColumnConditionType>(64)); }));
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { DSIExtColumnPrefixCondition(Talvo::Support::talvo_wstring(L"")); }));
    // The braces keep this an expression; with parentheses the statement would parse as a
    // declaration. A default-constructed string is refused just like an empty one.
    EXPECT_EQ(INVALID_ARG, ErrorKey([&] { DSIExtColumnPrefixCondition{Talvo::Support::talvo_wstring()}; }));
}

/// An index whose position the test sets.
class IndexOnARow : public DSIExtIndex
{
public:
    // Stores the pointer in the base class member that GetTableBookmark returns. The bytes are not
    // copied, so the caller's array must outlive the use of the index.
    void MoveTo(const talvo_uint8* in_bookmark) { m_tableBookmark = in_bookmark; }

    void Open() override {}
    void Close() override {}
    void Seek(const DSIExtSeekCondition*) override {}
    void Reset() override {}
    bool MoveNext() override { return false; }
    bool RetrieveData(talvo_uint16, Talvo::Support::SqlData*, talvo_int64, talvo_int64) override { return false; }
    // A reference cannot be null, so the stub throws. The test would fail visibly if getting a
    // bookmark ever needed the metadata.
    const IUseableIndexMetadata& GetMetadata() const override { throw std::logic_error("no metadata"); }
    IBookmarkComparator* GetBookmarkComparator() const override { return nullptr; }
    bool CanProduceTableBookmarks() const override { return true; }
    bool IsInBookmarkOrder() const override { return true; }
};

TEST_F(DSIExtSeekConditionTest, AnIndexGivesTheTableBookmarkOfItsRow)
{
    IndexOnARow index;
    // This has to come before MoveTo: an index that is not on a row has no bookmark to give and
    // must report an error, not return null.
    EXPECT_EQ(INVALID_OPR + "|GetTableBookmark", OperationOf([&] { index.GetTableBookmark(); }));
    const talvo_uint8 bookmark[4] = {1, 2, 3, 4};
    index.MoveTo(bookmark);
    // Addresses are compared, so the index must hand back the very pointer it was given and not a
    // copy of the four bytes.
    EXPECT_EQ(bookmark, index.GetTableBookmark());
}
}
