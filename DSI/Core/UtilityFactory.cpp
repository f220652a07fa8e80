#include "DSI/Core/UtilityFactory.h"

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

namespace Talvo
{
namespace DSI
{
    using namespace Talvo::Support;

    UtilityFactory::UtilityFactory() :
        m_connection(nullptr)
    {
    }

    UtilityFactory::~UtilityFactory()
    {
    }

    SqlConverterFactory* UtilityFactory::CreateSqlConverterFactory()
    {
        return new SqlConverterFactory();
    }

    SqlDataFactory* UtilityFactory::CreateSqlDataFactory()
    {
        return new SqlDataFactory();
    }

    SqlDataTypeUtilities* UtilityFactory::CreateSqlDataTypeUtilities()
    {
        return new SqlDataTypeUtilities();
    }

    SqlTypeMetadataFactory* UtilityFactory::CreateSqlTypeMetadataFactory()
    {
        return CreateSqlTypeMetadataFactory(
            talvo_wstring::s_databaseCharEncoding,
            talvo_wstring::s_databaseWCharEncoding);
    }

    SqlTypeMetadataFactory* UtilityFactory::CreateSqlTypeMetadataFactory(
        EncodingType in_sqlCharEncoding,
        EncodingType in_sqlWCharEncoding)
    {
        return new SqlTypeMetadataFactory(in_sqlCharEncoding, in_sqlWCharEncoding);
    }

    SqlCDataTypeUtilities* UtilityFactory::CreateSqlCDataTypeUtilities()
    {
        return new SqlCDataTypeUtilities();
    }

    SqlCTypeMetadataFactory* UtilityFactory::CreateSqlCTypeMetadataFactory()
    {
        return new SqlCTypeMetadataFactory();
    }

    void UtilityFactory::AssociateConnection(IConnection& in_connection)
    {
        m_connection = &in_connection;
    }
}
}
