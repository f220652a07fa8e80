// The catalog-only and schema-only row sources.

#include "DriverSupport/DataEngine/Metadata/DSNameListMetadataSource.h"

#include "DriverSupport/DataEngine/Metadata/DSMetadataHelpers.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>

using namespace Talvo::DriverSupport;
using namespace Talvo::Support;

namespace
{
// Each test builds a source from a list of names, steps it with Move and fetches the current name
// through Read, which reuses the one m_value buffer.
class DSNameListMetadataSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The steps build on each other: the platform and the type utilities come first, then the
        // factory, the metadata it creates, and the value made from that metadata.
        Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
        SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
        m_factory.reset(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF16_LE));
        // Detach gives up the returned pointer's ownership, so m_metadata becomes the only owner
        // and the object is not deleted twice.
        m_metadata.reset(m_factory->CreateNewSqlTypeMetadata(SQL_WVARCHAR).Detach());
        m_value.reset(new SqlVarLengthOwnedType(*m_metadata));
    }

    void TearDown() override
    {
        // Releases in the reverse order of SetUp, so the value goes before its metadata, and the
        // objects go before the singleton and the platform.
        m_value.reset();
        m_metadata.reset();
        m_factory.reset();
        SqlDataTypeUtilitiesSingleton::DeleteInstance();
        Platform::UninitializePlatform();
    }

    std::string Read(DSNameListMetadataSource& in_source, Talvo::DSI::DSIOutputMetadataColumnTag in_tag)
    {
        // The buffer is shared between reads. Clearing the null flag and the length keeps an
        // earlier name from passing as the result when the source writes nothing.
        m_value->SetNull(false);
        m_value->SetLength(0);
        in_source.GetMetadata(in_tag, m_value.get(), 0, -1);
        return talvo_wstring(m_value->GetBuffer(), static_cast<talvo_int32>(m_value->GetLength()), ENC_UTF16_LE)
            .GetAsAnsiString(ENC_UTF8);
    }

    std::unique_ptr<SqlTypeMetadataFactory> m_factory;
    std::unique_ptr<SqlTypeMetadata> m_metadata;
    std::unique_ptr<SqlData> m_value;
    // Stays empty in these tests; it is there because the sources take a restriction map.
    std::map<Talvo::DSI::DSIOutputMetadataColumnTag, talvo_wstring> m_restrictions;
};

TEST_F(DSNameListMetadataSourceTest, CatalogsInOrderAndAgainAfterClose)
{
    DSCatalogOnlyMetadataSource source(m_restrictions, {L"A", L"B"});
    // A new source stands before its first row, so Move has to come before the first read.
    ASSERT_TRUE(source.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    EXPECT_EQ("A", Read(source, Talvo::DSI::DSI_CATALOG_NAME_COLUMN_TAG));
    ASSERT_TRUE(source.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    EXPECT_EQ("B", Read(source, Talvo::DSI::DSI_CATALOG_NAME_COLUMN_TAG));
    EXPECT_FALSE(source.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    // The second call past the end checks that the source stays there and does not wrap around to
    // "A".
    EXPECT_FALSE(source.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    // Closing the cursor puts the source back before the first row, so the next Move gives "A"
    // again and not the end.
    source.CloseCursor();
    ASSERT_TRUE(source.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    EXPECT_EQ("A", Read(source, Talvo::DSI::DSI_CATALOG_NAME_COLUMN_TAG));
    // Another tag is left alone.
    m_value->SetLength(0);
    // The preceding read left the length of "A" in the buffer. With the length reset first, a
    // length of 0 afterwards shows that nothing was written for this tag.
    EXPECT_FALSE(source.GetMetadata(Talvo::DSI::DSI_SCHEMA_NAME_COLUMN_TAG, m_value.get(), 0, -1));
    EXPECT_EQ(0u, m_value->GetLength());
}

TEST_F(DSNameListMetadataSourceTest, SchemasAndEmptyLists)
{
    DSSchemaOnlyMetadataSource schemas(m_restrictions, {L"default"});
    ASSERT_TRUE(schemas.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    EXPECT_EQ("default", Read(schemas, Talvo::DSI::DSI_SCHEMA_NAME_COLUMN_TAG));
    // The mirror case: the schema source does not answer for the catalog tag, even while it stands
    // on a row.
    EXPECT_FALSE(schemas.GetMetadata(Talvo::DSI::DSI_CATALOG_NAME_COLUMN_TAG, m_value.get(), 0, -1));
    DSCatalogOnlyMetadataSource empty(m_restrictions, {});
    EXPECT_FALSE(empty.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    // There is no current row here, so even the source's own tag must give false and not reach
    // into the empty list.
    EXPECT_FALSE(empty.GetMetadata(Talvo::DSI::DSI_CATALOG_NAME_COLUMN_TAG, m_value.get(), 0, -1));
}
}
