#include "Support/TypedDataWrapper/SqlCData.h"

#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"

namespace Talvo
{
namespace Support
{
    SqlCData::SqlCData(SqlCTypeMetadataFactory& in_factory, talvo_int16 in_cType) :
        m_factory(in_factory),
        m_metadata(nullptr),
        m_data(nullptr),
        m_dataLength(0),
        m_offset(0),
        m_resultLength(0),
        m_isNull(false),
        m_isBufferValid(true),
        m_ownsMetadata(true)
    {
        m_metadata = in_factory.CreateNewSqlCTypeMetadata(in_cType).Detach();
    }

    SqlCData::SqlCData(SqlCTypeMetadataFactory& in_factory, SqlCTypeMetadata& in_metadata) :
        m_factory(in_factory),
        m_metadata(&in_metadata),
        m_data(nullptr),
        m_dataLength(0),
        m_offset(0),
        m_resultLength(0),
        m_isNull(false),
        m_isBufferValid(true),
        m_ownsMetadata(false)
    {
    }

    SqlCData::~SqlCData()
    {
        if (m_ownsMetadata)
        {
            delete m_metadata;
        }
    }

    void SqlCData::SetSqlCType(talvo_int16 in_cType)
    {
        m_data = nullptr;
        m_offset = 0;
        m_resultLength = 0;
        m_isNull = false;
        m_isBufferValid = true;

        if (in_cType == m_metadata->GetCType())
        {
            m_factory.ResetTypeDefaults(m_metadata);
            return;
        }
        // Made before the old one goes, so a failure leaves the object as it was.
        SqlCTypeMetadata* metadata = m_factory.CreateNewSqlCTypeMetadata(in_cType).Detach();
        if (m_ownsMetadata)
        {
            delete m_metadata;
        }
        m_metadata = metadata;
        m_ownsMetadata = true;
    }
}
}
