/*
 * Answers whether a connection supports catalogs, schemas or stored procedures by reading its
 * properties, and switches each feature by writing the matching group of properties. The Has and
 * Set methods are built on the same keys, so what a Set method writes is what its Has counterpart
 * evaluates later. All state lives in the connection; the texts and numbers used for it are
 * constants here. Each public method asserts its connection before the helpers take it by
 * reference.
 */
#include "DSI/Core/DSIPropertyUtilities.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    const talvo_wstring g_y(L"Y");
    const talvo_wstring g_n(L"N");
    const talvo_wstring g_catalog(L"catalog");
    const talvo_wstring g_schema(L"schema");
    const talvo_wstring g_procedure(L"procedure");

    // 31 is 1+2+4+8+16, the five lowest bits set; the catalog and the schema usage share it.
    const talvo_uint32 ALL_USAGE_BITS = 31;
    const talvo_uint16 MAX_SCHEMA_NAME_LENGTH = 256;

    // Needs in_key to hold a text value. The result is a reference rather than a copy, so use it
    // at once and do not keep it across a SetProperty on the same key.
    const talvo_wstring& GetText(IConnection& in_connection, DSIConnPropertyKey in_key)
    {
        return in_connection.GetProperty(in_key)->GetWStringValue();
    }

    bool IsEmpty(IConnection& in_connection, DSIConnPropertyKey in_key)
    {
        return 0 == GetText(in_connection, in_key).GetLength();
    }

    void SetText(IConnection& in_connection, DSIConnPropertyKey in_key, const talvo_wstring& in_value)
    {
        // Detach releases the new value from its temporary AutoPtr, which would otherwise delete
        // it at the end of the statement while the connection still refers to it.
        in_connection.SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(in_value).Detach());
    }

    void SetUInt32(IConnection& in_connection, DSIConnPropertyKey in_key, talvo_uint32 in_value)
    {
        in_connection.SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value).Detach());
    }
}

    bool DSIPropertyUtilities::HasCatalogSupport(IConnection* in_connection)
    {
        TALVO_ASSERT(in_connection);
        // Any catalog name other than "N" passes this test, unlike the procedures property below,
        // which has to be exactly "Y".
        if ((GetText(*in_connection, DSI_CONN_CATALOG_NAME) == g_n) || IsEmpty(*in_connection, DSI_CONN_CATALOG_TERM))
        {
            return false;
        }
        // One usage bit is enough: a usage of 1 counts as support just as 31 does.
        return 0 != in_connection->GetProperty(DSI_CONN_CATALOG_USAGE)->GetUInt32Value();
    }

    bool DSIPropertyUtilities::HasSchemaSupport(IConnection* in_connection)
    {
        TALVO_ASSERT(in_connection);
        if (IsEmpty(*in_connection, DSI_CONN_SCHEMA_TERM))
        {
            return false;
        }
        return 0 != in_connection->GetProperty(DSI_CONN_SCHEMA_USAGE)->GetUInt32Value();
    }

    bool DSIPropertyUtilities::HasStoredProcedureSupport(IConnection* in_connection)
    {
        TALVO_ASSERT(in_connection);
        if (IsEmpty(*in_connection, DSI_CONN_PROCEDURE_TERM))
        {
            return false;
        }
        return GetText(*in_connection, DSI_CONN_PROCEDURES) == g_y;
    }

    void DSIPropertyUtilities::SetCatalogSupport(IConnection* in_connection, bool in_isSupported)
    {
        TALVO_ASSERT(NULL != in_connection);
        // These three values are the ones HasCatalogSupport reads: "Y", "catalog" and 31 make it
        // return true; "N", an empty term and 0 make it return false. Change them together.
        SetText(*in_connection, DSI_CONN_CATALOG_NAME, in_isSupported ? g_y : g_n);
        SetText(*in_connection, DSI_CONN_CATALOG_TERM, in_isSupported ? g_catalog : talvo_wstring::Empty());
        SetUInt32(*in_connection, DSI_CONN_CATALOG_USAGE, in_isSupported ? ALL_USAGE_BITS : 0);
    }

    void DSIPropertyUtilities::SetSchemaSupport(IConnection* in_connection, bool in_isSupported)
    {
        TALVO_ASSERT(NULL != in_connection);
        SetText(*in_connection, DSI_CONN_SCHEMA_TERM, in_isSupported ? g_schema : talvo_wstring::Empty());
        SetUInt32(*in_connection, DSI_CONN_SCHEMA_USAGE, in_isSupported ? ALL_USAGE_BITS : 0);
        // HasSchemaSupport does not look at this length. It is stored as a 16-bit value, so
        // SetUInt32 does not fit.
        in_connection->SetProperty(
            DSI_CONN_MAX_SCHEMA_NAME_LEN,
            AttributeData::MakeNewUInt16AttributeData(in_isSupported ? MAX_SCHEMA_NAME_LENGTH : 0).Detach());
    }

    void DSIPropertyUtilities::SetStoredProcedureSupport(IConnection* in_connection, bool in_isSupported)
    {
        TALVO_ASSERT(NULL != in_connection);
        // HasStoredProcedureSupport needs both values: a term without "Y" still means no support.
        SetText(*in_connection, DSI_CONN_PROCEDURE_TERM, in_isSupported ? g_procedure : talvo_wstring::Empty());
        SetText(*in_connection, DSI_CONN_PROCEDURES, in_isSupported ? g_y : g_n);
    }

    void DSIPropertyUtilities::SetReadOnly(IConnection* in_connection, bool in_isReadOnly)
    {
        TALVO_ASSERT(NULL != in_connection);
        // A read-only data source reports SQL_MODE_READ_ONLY (1), otherwise SQL_MODE_READ_WRITE (0).
        SetUInt32(*in_connection, DSI_CONN_ACCESS_MODE, in_isReadOnly ? 1 : 0);
        SetText(*in_connection, DSI_CONN_DATA_SOURCE_READ_ONLY, in_isReadOnly ? g_y : g_n);
    }
}
}
