// A table's index list: lookups by position and by name under either case sensitivity, the
// columns each index keeps, and the list owning what it holds.

#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <string>

namespace
{
using namespace Talvo::SQLEngine;
using TalvoTest::TableDescription;
using TalvoTest::TableResultSetDouble;

// Columns are given by 0-based position in the table, so {2, 0} is c followed by a, and the last
// field of an index says whether it is unique. ByB and byb differ only in case, which makes the
// outcome of a lookup depend on the flag.
TableDescription IndexedTable(bool in_caseSensitive)
{
    TableDescription description{"c", "s", "t", {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}, {"c", SQL_DOUBLE}}};
    description.indexNamesCaseSensitive = in_caseSensitive;
    description.indexes = {{"ByB", {1}, false}, {"by_ca", {2, 0}, true}, {"byb", {0}, false}};
    return description;
}

std::string NameOf(const IIndexMetadata* in_index)
{
    // Turns a failed lookup into text, so that "none" can stand in the expected column.
    return (nullptr == in_index) ? "none" : in_index->GetName().GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

TEST(DSIExtIndexMetadataListTest, IndexesByPositionAndByName)
{
    struct Case
    {
        bool caseSensitive;
        const char* name;
        const char* found;
    };
    // Without case sensitivity the first match in list order wins: "byb" finds ByB at position 0
    // although byb at position 2 matches exactly. "by" finds nothing, so a prefix is not enough.
    const Case cases[] = {
        {false, "BYB", "ByB"}, {false, "byb", "ByB"}, {false, "BY_CA", "by_ca"}, {false, "by", "none"},
        {true, "BYB", "none"}, {true, "byb", "byb"},  {true, "ByB", "ByB"},      {true, "", "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.caseSensitive ? " case-sensitive" : ""));
        TableResultSetDouble table(IndexedTable(c.caseSensitive));
        const DSIExtIndexMetadataList& indexes = table.GetIndexes();
        EXPECT_EQ(c.caseSensitive, indexes.IsCaseSensitive());
        EXPECT_EQ(c.found, NameOf(indexes.GetIndexMetadata(Talvo::Support::talvo_wstring(c.name))));
    }

    TableResultSetDouble table(IndexedTable(false));
    const DSIExtIndexMetadataList& indexes = table.GetIndexes();
    ASSERT_EQ(3u, indexes.GetIndexCount());
    EXPECT_EQ("by_ca", NameOf(indexes.GetIndexMetadata(1)));
    // Position 3 equals the count and throws, whereas an unknown name gives null.
    EXPECT_THROW(indexes.GetIndexMetadata(3), SEInvalidArgumentException);

    // The index columns are the table's own, in index order.
    const std::vector<DSIExtIndexColumn>& columns = indexes.GetIndexMetadata(1)->GetIndexColumns();
    ASSERT_EQ(2u, columns.size());
    // Compares pointers, not contents: {2, 0} must lead to the very column objects the table
    // holds.
    EXPECT_EQ(table.GetSelectColumns()->GetColumn(2), columns[0].GetColumn());
    EXPECT_EQ(table.GetSelectColumns()->GetColumn(0), columns[1].GetColumn());
    Talvo::Support::talvo_wstring name;
    columns[0].GetName(name);
    EXPECT_EQ("c", name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    EXPECT_TRUE(indexes.GetIndexMetadata(1)->IsUnique());
    TalvoTest::ExpectAssertion([&] { columns[0].LogColumn(nullptr); }, "in_log");
}

// Starts from an empty list, where a name gives null and any position is out of range, and where a
// null entry is refused.
TEST(DSIExtIndexMetadataListTest, TheListOwnsWhatItHolds)
{
    DSIExtIndexMetadataList list(false);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetIndexMetadata(Talvo::Support::talvo_wstring("x")));
    EXPECT_THROW(list.GetIndexMetadata(0), SEInvalidArgumentException);
    EXPECT_THROW(list.AddIndexMetadata(Talvo::Support::AutoPtr<IIndexMetadata>()), SEInvalidArgumentException);
    // Entries are deleted with the list: a leak would fail the sanitized run.
    TableResultSetDouble table(IndexedTable(false));
    list.AddIndexMetadata(Talvo::Support::AutoPtr<IIndexMetadata>(new TalvoTest::IndexMetadataDouble(
        TableDescription::Index{"x", {0}, false}, *table.GetSelectColumns())));
    // The list was made with false, so "X" finds x.
    EXPECT_EQ("x", NameOf(list.GetIndexMetadata(Talvo::Support::talvo_wstring("X"))));
}
}
