#pragma once
// Helpers of the exported functions between the driver manager's conventions and the handles.

#include "DSI/Client/DSIMetadataTableID.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/AttributeType.h"

#include <sqltypes.h>

#include <vector>

namespace Talvo
{
namespace ODBC
{
    class DiagManager;
    class Driver;
    class ObjectWithHandle;
    class Statement;

    /// A handle's diagnostics, with a call entered on the object for the scope (looked up and
    /// entered in one step), so a free waits for the use. Records stay reachable while the
    /// handle is being freed. Null for an unknown handle.
    class EnteredDiagnostics
    {
    public:
        EnteredDiagnostics(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
        ~EnteredDiagnostics();
        DiagManager* Get() const { return m_diagnostics; }

        EnteredDiagnostics(const EnteredDiagnostics&) = delete;
        EnteredDiagnostics& operator=(const EnteredDiagnostics&) = delete;

    private:
        ObjectWithHandle* m_object;
        DiagManager* m_diagnostics;
    };

    class CInterfaceUtilities
    {
    public:
        /// The diagnostics of a handle of in_handleType, or null when there is no such handle.
        static DiagManager* GetDiagManager(Driver* in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle);

        /// SQLGetDiagFieldW on a handle; row and column numbers exist only on statements.
        static SQLRETURN DoGetDiagFieldW(SQLSMALLINT in_handleType, SQLHANDLE in_handle, SQLSMALLINT in_recNumber,
                                         SQLSMALLINT in_diagIdent, SQLPOINTER out_diagInfo, SQLSMALLINT in_bufferLength,
                                         SQLSMALLINT* out_stringLength);

        static SQLRETURN DoGetDiagRecW(SQLSMALLINT in_handleType, SQLHANDLE in_handle, SQLSMALLINT in_recNumber,
                                       SQLWCHAR* out_sqlState, SQLINTEGER* out_nativeError, SQLWCHAR* out_messageText,
                                       SQLSMALLINT in_bufferLength, SQLSMALLINT* out_textLength);

        /// The value type of an SQLGetInfo information type; unknown types throw
        /// "InvalidGetInfoField".
        static Support::AttributeType GetInfoSqlType(SQLUSMALLINT in_infoType);

        /// Narrow application text into a NUL-terminated wide buffer; returns the code units (or
        /// bytes) written without the NUL. A null input returns 0 and changes nothing.
        static int ConvertSQLCHARBufferToSQLWCHARBuffer(const unsigned char* in_buffer, int in_length,
                                                        SQLWCHAR* out_buffer, int in_bufferLength,
                                                        bool in_isLengthInBytes, bool& out_isTruncated);

        /// Wide text back to narrow application text (NUL-terminated, cut at a byte boundary);
        /// out_length gets the whole narrow length. A null output buffer does nothing.
        static void ConvertSQLWCHARBufferToSQLCHARBuffer(const SQLWCHAR* in_buffer, SQLSMALLINT in_length,
                                                         unsigned char* out_buffer, SQLSMALLINT in_bufferLength,
                                                         SQLSMALLINT* out_length, bool in_isLengthInBytes,
                                                         Support::EncodingType in_encoding, bool& out_isTruncated);

        /// Copies wide text as it is into owned storage (reused when the size matches); returns
        /// its length in code units.
        static int CopySQLWCHARBufferFromDriverManager(const SQLWCHAR* in_buffer, int in_length,
                                                       Support::AutoArrayPtr<unsigned char>& out_buffer);

        /// Copies owned wide text back into the application's buffer, whole code units only;
        /// with in_nulTerminate the copy ends in a NUL code unit. A buffer too small for even the
        /// NUL receives nothing and reports truncation.
        static void CopySQLWCHARBufferToDriverManager(const Support::AutoArrayPtr<unsigned char>& in_buffer,
                                                      int in_length, SQLWCHAR* out_buffer, int in_bufferLength,
                                                      bool in_isLengthInBytes, bool& out_isTruncated,
                                                      bool in_nulTerminate);

        /// Appends a catalog function's catalog argument: a given value as it is; NULL becomes the
        /// null-catalog filter when the data source has catalogs and SQL_ATTR_METADATA_ID is off.
        static void AddCatalogParameter(DSI::DSIMetadataTableID in_tableId, Statement& in_statement,
                                        const Support::talvo_wstring& in_value, bool in_isPattern,
                                        std::vector<Support::Variant>& io_restrictions);

        /// Bytes of one code unit of the driver manager's wide text.
        static int GetCodeUnitSize(Support::EncodingType in_encoding);
    };
}
}
