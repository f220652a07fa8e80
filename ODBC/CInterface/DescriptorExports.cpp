// The descriptor exports: fields, records and copies.

#include "ODBC/CInterface/CInterface.h"
#include "ODBC/CInterface/NarrowText.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    SQLRETURN RefuseNegativeLength(Descriptor& io_descriptor)
    {
        DiagManager& diagnostics = *io_descriptor.GetDiagManager();
        diagnostics.Clear();
        diagnostics.PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, talvo_wstring("InvalidStrOrBuffLen"),
                              NO_ROW_NUMBER, NO_COLUMN_NUMBER);
        return SQL_ERROR;
    }

    EncodingType NarrowEncodingOf(Descriptor& in_descriptor)
    {
        Connection* connection = in_descriptor.GetParentConnection();
        return (nullptr != connection) ? connection->GetSqlCCharEncoding() : talvo_wstring::s_appCharEncoding;
    }

    template <class V>
    void Zero(V* out_value)
    {
        if (nullptr != out_value)
        {
            *out_value = 0;
        }
    }
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle)
{
    DriverCall driverCall("SQLCopyDesc", __LINE__);
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    ProfileLogger profile("SQLCopyDesc");
    EventHandlerHelper events(SQL_API_SQLCOPYDESC);
    try
    {
        Descriptor* source = GetHandleObject(SourceDescHandle, "SQLCopyDesc");
        Descriptor* target = GetHandleObject(TargetDescHandle, "SQLCopyDesc");
        if ((nullptr == source) || (nullptr == target))
        {
            return SQL_INVALID_HANDLE;
        }
        StartEvent(events, *source);
        return target->SQLCopyDesc(source);
    }
    catch (...)
    {
        LogODBCApiException(SQL_HANDLE_DESC, TargetDescHandle, "SQLCopyDesc");
    }
    return SQL_ERROR;
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                                     SQLSMALLINT FieldIdentifier, SQLPOINTER Value,
                                                     SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    return RunExport<Descriptor>("SQLGetDescFieldW", __LINE__, SQL_API_SQLGETDESCFIELD, DescriptorHandle,
                                 ALLOCATION_AS_GENERAL_ERROR, [&](Descriptor& descriptor) {
                                     return descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, Value,
                                                                        BufferLength, StringLength);
                                 });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                                    SQLSMALLINT FieldIdentifier, SQLPOINTER Value,
                                                    SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    return RunExport<Descriptor>(
        "SQLGetDescField", __LINE__, SQL_API_SQLGETDESCFIELD, DescriptorHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Descriptor& descriptor) -> SQLRETURN {
            if (!DescriptorHelper::IsStringField(FieldIdentifier))
            {
                return descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength, StringLength);
            }
            if (BufferLength < 0)
            {
                return RefuseNegativeLength(descriptor);
            }
            NarrowOutput text(Value, BufferLength, LENGTH_IN_BYTES, WIDE_SIZE_CAPPED_16);
            const SQLRETURN result = descriptor.SQLGetDescFieldW(
                RecNumber, FieldIdentifier, text.GetWideBuffer(), static_cast<SQLINTEGER>(text.GetWideLength()),
                StringLength);
            if (nullptr != StringLength)
            {
                *StringLength /= GetUnitSize();
            }
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            return ConvertOutputBack(text, result, NarrowEncodingOf(descriptor), StringLength,
                                     *descriptor.GetDiagManager());
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLWCHAR* Name,
                                                   SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                                   SQLSMALLINT* TypePtr, SQLSMALLINT* SubTypePtr, SQLLEN* LengthPtr,
                                                   SQLSMALLINT* PrecisionPtr, SQLSMALLINT* ScalePtr,
                                                   SQLSMALLINT* NullablePtr)
{
    return RunExport<Descriptor>(
        "SQLGetDescRecW", __LINE__, SQL_API_SQLGETDESCREC, DescriptorHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Descriptor& descriptor) {
            return descriptor.SQLGetDescRecW(RecNumber, Name, BufferLength, StringLengthPtr, TypePtr, SubTypePtr,
                                             LengthPtr, PrecisionPtr, ScalePtr, NullablePtr);
        },
        [&] {
            Zero(StringLengthPtr);
            Zero(TypePtr);
            Zero(SubTypePtr);
            Zero(LengthPtr);
            Zero(PrecisionPtr);
            Zero(ScalePtr);
            Zero(NullablePtr);
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLCHAR* Name,
                                                  SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                                  SQLSMALLINT* TypePtr, SQLSMALLINT* SubTypePtr, SQLLEN* LengthPtr,
                                                  SQLSMALLINT* PrecisionPtr, SQLSMALLINT* ScalePtr,
                                                  SQLSMALLINT* NullablePtr)
{
    return RunExport<Descriptor>(
        "SQLGetDescRec", __LINE__, SQL_API_SQLGETDESCREC, DescriptorHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Descriptor& descriptor) -> SQLRETURN {
            if ((nullptr != Name) && (BufferLength < 0))
            {
                return RefuseNegativeLength(descriptor);
            }
            NarrowOutput name(Name, BufferLength, LENGTH_IN_CHARACTERS, WIDE_SIZE_CAPPED_16);
            const SQLRETURN result = descriptor.SQLGetDescRecW(
                RecNumber, static_cast<SQLWCHAR*>(name.GetWideBuffer()), static_cast<SQLSMALLINT>(name.GetWideLength()),
                StringLengthPtr, TypePtr, SubTypePtr, LengthPtr, PrecisionPtr, ScalePtr, NullablePtr);
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            return ConvertOutputBack(name, result, NarrowEncodingOf(descriptor), StringLengthPtr,
                                     *descriptor.GetDiagManager());
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                                     SQLSMALLINT FieldIdentifier, SQLPOINTER Value,
                                                     SQLINTEGER BufferLength)
{
    return RunExport<Descriptor>("SQLSetDescFieldW", __LINE__, SQL_API_SQLSETDESCFIELD, DescriptorHandle,
                                 ALLOCATION_AS_GENERAL_ERROR, [&](Descriptor& descriptor) {
                                     return descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, Value,
                                                                        BufferLength);
                                 });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                                    SQLSMALLINT FieldIdentifier, SQLPOINTER Value,
                                                    SQLINTEGER BufferLength)
{
    return RunExport<Descriptor>(
        "SQLSetDescField", __LINE__, SQL_API_SQLSETDESCFIELD, DescriptorHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Descriptor& descriptor) {
            if (!DescriptorHelper::IsStringField(FieldIdentifier) || (nullptr == Value))
            {
                return descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength);
            }
            NarrowInput text(static_cast<SQLCHAR*>(Value), BufferLength, LENGTH_IN_BYTES);
            return descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, text.GetText(),
                                               talvo_number_cast<SQLINTEGER>(text.GetLength()));
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT Type,
                                                  SQLSMALLINT SubType, SQLLEN Length, SQLSMALLINT Precision,
                                                  SQLSMALLINT Scale, SQLPOINTER Data, SQLLEN* StringLength,
                                                  SQLLEN* Indicator)
{
    return RunExport<Descriptor>("SQLSetDescRec", __LINE__, SQL_API_SQLSETDESCREC, DescriptorHandle,
                                 ALLOCATION_AS_GENERAL_ERROR, [&](Descriptor& descriptor) {
                                     return descriptor.SQLSetDescRec(RecNumber, Type, SubType, Length, Precision,
                                                                     Scale, Data, StringLength, Indicator);
                                 });
}
