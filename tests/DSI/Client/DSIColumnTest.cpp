/*
 * Checks column metadata and the columns that answer from it. Metadata is tested first for its
 * defaults, cloning and equality; a column then takes over a type object and a metadata object,
 * and its getters read from them. Raw pointers are saved before each handover, so the tests can
 * compare identities or change the metadata afterwards. The constructor insists on a collation,
 * while ReplaceMetadata later accepts metadata without one.
 */
#include "DSI/Client/DSIColumn.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>

// The file's own names, apart from the other test files of its unity batch.
namespace DSIColumnTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    /// A metadata class that reports another type id.
    class TypedMetadata : public DSIColumnMetadata
    {
    public:
        // Everything but the type id keeps its default, so a comparison with plain metadata turns
        // on the id alone.
        explicit TypedMetadata(talvo_int32 in_type) : m_type(in_type) {}
        talvo_int32 GetType() const override { return m_type; }

    private:
        talvo_int32 m_type;
    };

    /// A collation that is equal to no other collation.
    class OtherCollation : public DSIBinaryCollation
    {
    public:
        // Compares object identity, so two metadata objects with this collation match only when
        // they share the same instance.
        bool IsEqual(const ICollation& in_other) const override { return this == &in_other; }
    };
}

TEST(DSIColumnMetadataTest, DefaultsAfterConstruction)
{
    DSIColumnMetadata metadata;

    // Stops the test on failure, because the lines below dereference the collation.
    ASSERT_FALSE(metadata.m_collation.IsNull());
    // Default construction shares one collation object instead of creating its own, so the
    // pointers themselves must match.
    EXPECT_EQ(DSIColumnMetadata::GetDefaultCollation().Get(), metadata.m_collation.Get());
    EXPECT_EQ("BINARY", Narrow(metadata.m_collation->GetCollationName()));

    // Label and base names start NULL, the other names empty.
    EXPECT_TRUE(metadata.m_label.IsNull());
    EXPECT_TRUE(metadata.m_baseColumnName.IsNull());
    EXPECT_TRUE(metadata.m_baseTableName.IsNull());
    for (const talvo_wstring* name :
         {&metadata.m_name, &metadata.m_tableName, &metadata.m_schemaName, &metadata.m_catalogName})
    {
        EXPECT_FALSE(name->IsNull());
        EXPECT_EQ(0u, name->GetLength());
    }

    EXPECT_EQ(DSI_NULLABLE_UNKNOWN, metadata.m_nullable);
    EXPECT_EQ(3, metadata.m_searchable);
    EXPECT_EQ(0, metadata.m_updatable);
    EXPECT_EQ(2, metadata.m_collatingCoercibility);
    EXPECT_FALSE(metadata.m_autoUnique);
    EXPECT_TRUE(metadata.m_caseSensitive);
    EXPECT_TRUE(metadata.m_unnamed);
    EXPECT_TRUE(metadata.m_sortable);
    // The base class reports 0, an id inside the reserved range, so plain metadata can be compared
    // without tripping the range assertion.
    EXPECT_EQ(0, metadata.GetType());
}

TEST(DSIColumnMetadataTest, KeepsTheCollationGivenAndClonesShareIt)
{
    // This collation equals nothing but itself, so the equality check below also proves that the
    // clone shares the object. A copied collation would make it fail.
    SharedPtr<ICollation> collation(new OtherCollation());
    DSIColumnMetadata metadata(collation);
    metadata.m_name = talvo_wstring("c1");
    EXPECT_EQ(collation.Get(), metadata.m_collation.Get());

    AutoPtr<DSIColumnMetadata> clone = metadata.Clone();
    EXPECT_EQ(collation.Get(), clone->m_collation.Get());
    EXPECT_TRUE(*clone == metadata);
    EXPECT_EQ("c1", Narrow(clone->m_name));
}

TEST(DSIColumnMetadataTest, EqualityComparesCollationNamesAndCodes)
{
    struct Case
    {
        const char* name;
        std::function<void(DSIColumnMetadata&)> change;
    };
    // Each entry changes a single field, so a field left out of the comparison shows up under its
    // own case name. A new field that takes part in equality needs an entry here.
    const Case cases[] = {
        {"schema name differs in case", [](DSIColumnMetadata& m) { m.m_schemaName = talvo_wstring("Sales"); }},
        {"empty label against NULL label", [](DSIColumnMetadata& m) { m.m_label = talvo_wstring::Empty(); }},
        {"base column name", [](DSIColumnMetadata& m) { m.m_baseColumnName = talvo_wstring("b"); }},
        {"name", [](DSIColumnMetadata& m) { m.m_name = talvo_wstring("other"); }},
        {"base table name", [](DSIColumnMetadata& m) { m.m_baseTableName = talvo_wstring("t"); }},
        {"table name", [](DSIColumnMetadata& m) { m.m_tableName = talvo_wstring("t"); }},
        {"catalog name", [](DSIColumnMetadata& m) { m.m_catalogName = talvo_wstring("c"); }},
        {"nullable", [](DSIColumnMetadata& m) { m.m_nullable = DSI_NO_NULLS; }},
        {"searchable", [](DSIColumnMetadata& m) { m.m_searchable = 0; }},
        {"updatable", [](DSIColumnMetadata& m) { m.m_updatable = 1; }},
        {"coercibility", [](DSIColumnMetadata& m) { m.m_collatingCoercibility = 1; }},
        {"auto unique", [](DSIColumnMetadata& m) { m.m_autoUnique = true; }},
        {"case sensitive", [](DSIColumnMetadata& m) { m.m_caseSensitive = false; }},
        {"unnamed", [](DSIColumnMetadata& m) { m.m_unnamed = false; }},
        {"sortable", [](DSIColumnMetadata& m) { m.m_sortable = false; }},
        {"collation", [](DSIColumnMetadata& m) { m.m_collation = SharedPtr<ICollation>(new OtherCollation()); }},
    };

    DSIColumnMetadata base;
    // Set in upper case so that "Sales" in the first case differs by case alone. The label stays
    // NULL, which the second case sets against an empty one.
    base.m_schemaName = talvo_wstring("SALES");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DSIColumnMetadata changed(base);
        // The untouched copy must be equal first; otherwise the inequality below could come from
        // the copying and not from the change.
        EXPECT_TRUE(changed == base);
        c.change(changed);
        // The left side's collation decides whether the collations match.
        EXPECT_FALSE(changed == base);
    }

    // Two binary collations are the same collation even as different objects.
    DSIColumnMetadata separate(SharedPtr<ICollation>(new DSIBinaryCollation()));
    // Brings the schema name in line with the base, leaving the separate collation object as the
    // one difference.
    separate.m_schemaName = talvo_wstring("SALES");
    EXPECT_TRUE(separate == base);
}

TEST(DSIColumnMetadataTest, EqualityNeedsSameTypeIdWithinTheReservedRange)
{
    DSIColumnMetadata plain;
    TypedMetadata reserved(5);
    // The upper bound itself still counts as reserved; one above it does not.
    TypedMetadata top(TALVO_RESERVED_TYPE_UPPER);
    EXPECT_FALSE(plain == reserved);
    EXPECT_TRUE(top == TypedMetadata(TALVO_RESERVED_TYPE_UPPER));

    TypedMetadata above(TALVO_RESERVED_TYPE_UPPER + 1);
    TypedMetadata negative(-1);
    // The out-of-range id is on the right here and on the left in the next check, so both operands
    // are covered. Such ids assert instead of comparing unequal.
    ExpectAssertion([&] { (void)(plain == above); }, "IsReservedType(thisType) && IsReservedType(otherType)");
    ExpectAssertion([&] { (void)(negative == plain); }, "IsReservedType(thisType) && IsReservedType(otherType)");
}

TEST(DSIColumnTest, AnswersFromItsMetadata)
{
    ColumnMaker maker;
    AutoPtr<DSIColumnMetadata> metadata = maker.Named("amount");
    // The values set here differ from the defaults of DSIColumnMetadata, so a getter that ignored
    // its field would be noticed. Label and name differ just in the case of one letter, which
    // exposes a mix-up between the two.
    metadata->m_label = talvo_wstring("Amount");
    metadata->m_tableName = talvo_wstring("orders");
    metadata->m_schemaName = talvo_wstring("sales");
    metadata->m_catalogName = talvo_wstring("main");
    metadata->m_nullable = DSI_NULLABLE;
    metadata->m_searchable = 2;
    metadata->m_updatable = 1;
    metadata->m_collatingCoercibility = 4;
    metadata->m_autoUnique = true;
    metadata->m_caseSensitive = false;
    metadata->m_unnamed = false;
    metadata->m_sortable = false;
    // Saved before the move, since the AutoPtr gives up its object to the column. The column owns
    // both objects from then on, so these pointers are good for as long as it lives.
    DSIColumnMetadata* metadataPtr = metadata.Get();
    AutoPtr<SqlTypeMetadata> type = maker.Type(4);
    SqlTypeMetadata* typePtr = type.Get();

    DSIResultSetColumn column(std::move(type), std::move(metadata));

    // Reused for each getter, which must replace the previous text and not append to it.
    talvo_wstring text;
    column.GetLabel(text);
    EXPECT_EQ("Amount", Narrow(text));
    column.GetName(text);
    EXPECT_EQ("amount", Narrow(text));
    column.GetTableName(text);
    EXPECT_EQ("orders", Narrow(text));
    column.GetSchemaName(text);
    EXPECT_EQ("sales", Narrow(text));
    column.GetCatalogName(text);
    EXPECT_EQ("main", Narrow(text));
    // The column hands back the very objects it was given, not copies.
    EXPECT_EQ(typePtr, column.GetMetadata());
    EXPECT_EQ(metadataPtr, column.GetColumnMetadata());
    EXPECT_EQ(DSI_NULLABLE, column.IsNullable());
    EXPECT_EQ(2, column.GetSearchable());
    EXPECT_EQ(1, column.GetUpdatable());
    EXPECT_EQ(4, column.GetCollatingCoercibility());
    EXPECT_TRUE(column.IsAutoUnique());
    EXPECT_FALSE(column.IsCaseSensitive());
    EXPECT_FALSE(column.IsUnnamed());
    EXPECT_FALSE(column.IsSortable());
    EXPECT_EQ(metadataPtr->m_collation.Get(), column.GetCollation().Get());
}

TEST(DSIColumnTest, BaseNamesFallBackOnlyWhenNull)
{
    ColumnMaker maker;
    AutoPtr<DSIColumnMetadata> metadata = maker.Named("c");
    metadata->m_tableName = talvo_wstring("t");
    // Lets the test edit the metadata after the column has taken it over. The edits show through
    // because the base names are worked out on each call.
    DSIColumnMetadata* raw = metadata.Get();
    DSIResultSetColumn column(maker.Type(), std::move(metadata));

    // Both base names are still NULL, so the column's own name and table name stand in for them.
    EXPECT_EQ("c", Narrow(column.GetBaseName()));
    EXPECT_EQ("t", Narrow(column.GetBaseTableName()));

    // Empty is a value in its own right: the result is an empty, non-NULL string and not "c" or
    // "t".
    raw->m_baseColumnName = talvo_wstring::Empty();
    raw->m_baseTableName = talvo_wstring::Empty();
    EXPECT_FALSE(column.GetBaseName().IsNull());
    EXPECT_EQ(0u, column.GetBaseName().GetLength());
    EXPECT_EQ(0u, column.GetBaseTableName().GetLength());

    raw->m_baseColumnName = talvo_wstring("bc");
    raw->m_baseTableName = talvo_wstring("bt");
    EXPECT_EQ("bc", Narrow(column.GetBaseName()));
    EXPECT_EQ("bt", Narrow(column.GetBaseTableName()));
}

TEST(DSIColumnTest, RefusesMetadataWithoutCollation)
{
    ColumnMaker maker;
    AutoPtr<DSIColumnMetadata> metadata = maker.Named("c");
    // Takes away the one part the constructor insists on.
    metadata->m_collation.Reset();
    try
    {
        DSIResultSetColumn column(maker.Type(), std::move(metadata));
        // Reached only when the constructor does not throw, which would otherwise let the test
        // pass without a check.
        ADD_FAILURE() << "built a column without a collation";
    }
    catch (const InvalidArgumentException& e)
    {
        EXPECT_EQ("InvalidArgument", Narrow(e.GetMessageKeyOrText()));
        EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
        // Must stop the test on a wrong count, because the next line reads element 0. That element
        // contains the name of the source file that raised the error.
        ASSERT_EQ(2u, e.GetMessageParams().size());
        EXPECT_NE(std::string::npos, Narrow(e.GetMessageParams()[0].GetText()).find("DSIColumn.cpp"));
    }
    // Under the sanitizer a leak of the parts taken over would fail the run.
}

TEST(DSIColumnTest, LogColumnTracesNameAndType)
{
    ColumnMaker maker;
    AutoPtr<DSIResultSetColumn> column(maker.Column("price", 8));
    RecordingLogger log;
    column->LogColumn(&log);

    // The type text is taken from the column itself, so the test does not depend on how the type
    // name is spelled.
    const std::vector<std::string> expected = {
        "TRACE Talvo::DSI::DSIColumn::LogColumn: +++++ enter +++++",
        "TRACE Talvo::DSI::DSIColumn::LogColumn: \tName: price",
        "TRACE Talvo::DSI::DSIColumn::LogColumn: \tType: " + Narrow(column->GetMetadata()->GetTypeName()),
    };
    EXPECT_EQ(expected, log.GetRecords());

    // The logger filters by its own level.
    RecordingLogger quiet(LOG_DEBUG);
    column->LogColumn(&quiet);
    EXPECT_TRUE(quiet.GetRecords().empty());

    ExpectAssertion([&] { column->LogColumn(nullptr); }, "in_log");
}

TEST(DSIOutputMetadataColumnTest, ReplaceMetadataSwapsOnlyTheGivenParts)
{
    ColumnMaker maker;
    DSIOutputMetadataColumn column(maker.Type(4), maker.Named("TABLE_NAME"), DSI_TABLE_NAME_COLUMN_TAG, DSI_DERIVED_NONE);
    EXPECT_EQ(DSI_TABLE_NAME_COLUMN_TAG, column.m_columnTag);
    EXPECT_EQ(DSI_DERIVED_NONE, column.m_derivedColumnID);
    // Kept to show by identity that the next call leaves the type object alone.
    SqlTypeMetadata* originalType = column.GetMetadata();

    // An empty AutoPtr means "keep the current part". Here the type stays and the column metadata
    // is swapped, so the name read back changes.
    column.ReplaceMetadata(AutoPtr<SqlTypeMetadata>(), maker.Named("RENAMED"));
    EXPECT_EQ(originalType, column.GetMetadata());
    talvo_wstring name;
    column.GetName(name);
    EXPECT_EQ("RENAMED", Narrow(name));

    AutoPtr<SqlTypeMetadata> replacement = maker.Type(-9);
    SqlTypeMetadata* replacementPtr = replacement.Get();
    // Read after the first replacement, which put a new metadata object in the column. A pointer
    // saved earlier would not match.
    DSIColumnMetadata* metadataBefore = column.GetColumnMetadata();
    column.ReplaceMetadata(std::move(replacement), AutoPtr<DSIColumnMetadata>());
    EXPECT_EQ(replacementPtr, column.GetMetadata());
    EXPECT_EQ(metadataBefore, column.GetColumnMetadata());

    // A replacing column metadata is taken as it is, even without a collation.
    AutoPtr<DSIColumnMetadata> bare = maker.Named("bare");
    bare->m_collation.Reset();
    // The constructor would throw for this metadata, but ReplaceMetadata does not repeat that
    // check. GetCollation can therefore return a null pointer after such a call.
    column.ReplaceMetadata(AutoPtr<SqlTypeMetadata>(), std::move(bare));
    EXPECT_TRUE(column.GetCollation().IsNull());
}
}  // namespace DSIColumnTestScope
