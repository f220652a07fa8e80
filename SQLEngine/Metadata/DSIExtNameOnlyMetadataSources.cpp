#include "SQLEngine/Metadata/DSIExtNameOnlyMetadataSources.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    AutoPtr<DSIExtMetadataHelper> NonNullHelper(AutoPtr<DSIExtMetadataHelper> in_helper)
    {
        if (in_helper.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        return in_helper;
    }

    [[noreturn]] void ThrowInvalidTag(DSI::DSIOutputMetadataColumnTag in_columnTag)
    {
        DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}

DSIExtCatalogsOnlyMetadataSource::DSIExtCatalogsOnlyMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper) :
    DSIMetadataSource(in_restrictions),
    m_metadataHelper(NonNullHelper(std::move(in_metadataHelper)))
{
}

DSIExtCatalogsOnlyMetadataSource::~DSIExtCatalogsOnlyMetadataSource()
{
}

void DSIExtCatalogsOnlyMetadataSource::CloseCursor()
{
}

bool DSIExtCatalogsOnlyMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    if (DSI::DSI_CATALOG_NAME_COLUMN_TAG == in_columnTag)
    {
        return DSI::DSITypeUtilities::OutputWVarCharStringData(m_currentIdentifier.m_catalog, io_data, in_offset, in_maxSize);
    }
    if (DSI::DSI_REMARKS_COLUMN_TAG == in_columnTag)
    {
        return DSIExtOutputNull(io_data);
    }
    ThrowInvalidTag(in_columnTag);
}

bool DSIExtCatalogsOnlyMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    while (m_metadataHelper->GetNextTable(m_currentIdentifier))
    {
        if (m_seenCatalogs.insert(m_currentIdentifier.m_catalog).second)
        {
            return true;
        }
    }
    return false;
}

DSIExtSchemasOnlyMetadataSource::DSIExtSchemasOnlyMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper) :
    DSIMetadataSource(in_restrictions),
    m_metadataHelper(NonNullHelper(std::move(in_metadataHelper)))
{
    const auto found = in_restrictions.find(DSI::DSI_CATALOG_NAME_COLUMN_TAG);
    if (in_restrictions.end() != found)
    {
        m_catalogRestriction = found->second;
    }
}

DSIExtSchemasOnlyMetadataSource::~DSIExtSchemasOnlyMetadataSource()
{
}

void DSIExtSchemasOnlyMetadataSource::CloseCursor()
{
}

bool DSIExtSchemasOnlyMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    switch (in_columnTag)
    {
        case DSI::DSI_SCHEMA_NAME_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(m_currentIdentifier.m_schema, io_data, in_offset, in_maxSize);
        case DSI::DSI_CHARACTER_SET_CATALOG_COLUMN_TAG:
        case DSI::DSI_CHARACTER_SET_SCHEMA_COLUMN_TAG:
        case DSI::DSI_CHARACTER_SET_NAME_COLUMN_TAG:
        case DSI::DSI_SCHEMA_OWNER_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            ThrowInvalidTag(in_columnTag);
    }
}

bool DSIExtSchemasOnlyMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    while (m_metadataHelper->GetNextTable(m_currentIdentifier))
    {
        const bool catalogPasses = m_catalogRestriction.IsNull() ||
            (!m_currentIdentifier.m_catalog.IsNull() && m_catalogRestriction.IsEqual(m_currentIdentifier.m_catalog, false));
        if (catalogPasses && m_seenSchemas.insert(m_currentIdentifier.m_schema).second)
        {
            return true;
        }
    }
    return false;
}

DSIExtCatalogSchemasOnlyMetadataSource::DSIExtCatalogSchemasOnlyMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper) :
    DSIMetadataSource(in_restrictions),
    m_metadataHelper(NonNullHelper(std::move(in_metadataHelper)))
{
}

DSIExtCatalogSchemasOnlyMetadataSource::~DSIExtCatalogSchemasOnlyMetadataSource()
{
}

void DSIExtCatalogSchemasOnlyMetadataSource::CloseCursor()
{
}

bool DSIExtCatalogSchemasOnlyMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    if (DSI::DSI_CATALOG_NAME_COLUMN_TAG == in_columnTag)
    {
        return DSI::DSITypeUtilities::OutputWVarCharStringData(m_currentIdentifier.m_catalog, io_data, in_offset, in_maxSize);
    }
    if (DSI::DSI_SCHEMA_NAME_COLUMN_TAG == in_columnTag)
    {
        return DSI::DSITypeUtilities::OutputWVarCharStringData(m_currentIdentifier.m_schema, io_data, in_offset, in_maxSize);
    }
    ThrowInvalidTag(in_columnTag);
}

bool DSIExtCatalogSchemasOnlyMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    while (m_metadataHelper->GetNextTable(m_currentIdentifier))
    {
        if (m_seenCatalogSchemas[m_currentIdentifier.m_catalog].insert(m_currentIdentifier.m_schema).second)
        {
            return true;
        }
    }
    return false;
}
}
}
