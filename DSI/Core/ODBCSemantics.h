#pragma once
// Hooks through which a data store adjusts how the ODBC layer behaves.

#include "DSI/Client/DSIMetadataTableID.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>

namespace Talvo
{
namespace Support
{
    class SqlCData;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
}
namespace DSI
{
    class IColumn;
    class IConnection;
    class IQueryExecutor;
    class IStatement;

    /// The default hooks; a data store overrides the ones it needs. Made by the driver.
    class ODBCSemantics
    {
    public:
        ODBCSemantics();

        virtual ~ODBCSemantics();

        /// The catalog filter a catalog function uses when the application passes a null
        /// catalog name: the statement's connection's current catalog.
        virtual Support::talvo_wstring GetFilterForNullCatalog(DSIMetadataTableID in_tableId, IStatement& in_statement);

        /// How the application connects: 0 SQLBrowseConnect, 1 SQLConnect, 2 SQLDriverConnect.
        enum ConnectionMethod : talvo_int32
        {
            CONNECTION_METHOD_BROWSE_CONNECT = 0,
            CONNECTION_METHOD_CONNECT = 1,
            CONNECTION_METHOD_DRIVER_CONNECT = 2
        };

        /// Told before a connect function works on the connection; the default does nothing.
        virtual void NotifyConnectionMethod(IConnection&, ConnectionMethod) {}

        /// Whether an empty SQLConnect user name or password counts as absent; the default keeps
        /// both as given.
        virtual void SQLConnectEmptyStringAsNull(bool& out_userNameEmptyIsNull, bool& out_passwordEmptyIsNull)
        {
            out_userNameEmptyIsNull = false;
            out_passwordEmptyIsNull = false;
        }

        /// May replace the value of a sensitive data-source setting as it is read (a secret kept
        /// elsewhere, for example); the default leaves it unchanged.
        virtual void GetSensitiveKeyValue(IConnection&, const Support::talvo_wstring&, Support::Variant&,
                                          const std::map<Support::talvo_wstring, Support::Variant,
                                                         Support::talvo_wstring::CaseInsensitiveComparator>&)
        {
        }

        /// Whether autocommit may be switched off on a data store without transactions (the
        /// transactions are then not real). The default answers no.
        virtual bool AllowFakeTransactions(IConnection&) { return false; }

        /// True when the data store keeps the parameter-set statuses itself, so the ODBC layer
        /// records them in an array of its own instead of the application's; the default
        /// answers no.
        virtual bool HandleParameterSetStatuses(IQueryExecutor&, talvo_uint16* /*in_ipdStatusArray*/,
                                                talvo_uint16* /*in_apdOperationArray*/, talvo_uint64 /*in_count*/)
        {
            return false;
        }

        /// Where a value is read whole or in pieces into an application buffer.
        enum ConversionContext : talvo_int32
        {
            CONTEXT_RESULT_SET = 0,
            CONTEXT_OUTPUT_PARAMETER = 1
        };

        /// Whether the total length of a value cut to fit its buffer is worked out by reading
        /// ahead (bounded by the driver's read-ahead limit); the default reads ahead for
        /// result-set values and output parameters.
        virtual bool FetchAndConvertExtraDataToComputeConvertedLength(ConversionContext in_context,
                                                                       const Support::SqlTypeMetadata& /*in_metadata*/)
        {
            return (CONTEXT_RESULT_SET == in_context) || (CONTEXT_OUTPUT_PARAMETER == in_context);
        }

        /// Told before SQLGetData converts a column into its target, which it may adjust; the
        /// default does nothing.
        virtual void SqlGetDataPreHook(IStatement&, talvo_uint16 /*in_column*/, const Support::SqlTypeMetadata&,
                                       Support::SqlCData&)
        {
        }
        /// Whether SqlGetDataPreHook does anything: a data store that overrides it answers true
        /// here as well. With the default, SQLGetData skips the empty call on every cell.
        virtual bool HasSqlGetDataPreHook() const { return false; }

        /// True when a forward-only cursor accepts only SQL_FETCH_NEXT; false lets it reach the
        /// rows a forward FETCH_RELATIVE or FETCH_ABSOLUTE names by skipping. The default is
        /// strict: results here move forward one row at a time.
        virtual bool StrictFowardOnlyCursorOrientation(IConnection&) { return true; }

        /// A row limit of the data store's own, applied when it is below SQL_ATTR_MAX_ROWS; 0
        /// for none (the default).
        virtual talvo_uint64 GetRowLimit(IStatement&) { return 0; }

        /// Told when a cursor stops at the limit GetRowLimit gave. A data store that sets a
        /// limit must say what happens then; the default, which sets none, is never called.
        virtual void OnRowLimitReached(IStatement&);

        /// Told when SQLDescribeParam answers a parameter size of 0; the default does nothing.
        virtual void OnSqlDescribeParamReturnsZeroSize(IStatement&) {}

        /// May adjust what SQLDescribeParam answers; the default does nothing.
        virtual void SQLDescribeParamPostHook(IStatement&, talvo_uint16 /*in_parameter*/, talvo_int16* /*io_dataType*/,
                                              talvo_uint64* /*io_parameterSize*/, talvo_int16* /*io_decimalDigits*/,
                                              talvo_int16* /*io_nullable*/, const Support::SqlTypeMetadata&)
        {
        }

        /// May change any of the SQLBindParameter arguments before they are checked and
        /// stored; the default changes nothing.
        virtual void SQLBindParameterPreHook(IStatement&, talvo_uint16* /*io_parameterNumber*/,
                                             talvo_int16* /*io_inputOutputType*/, talvo_int16* /*io_cType*/,
                                             talvo_int16* /*io_sqlType*/, talvo_uint64* /*io_columnSize*/,
                                             talvo_int16* /*io_decimalDigits*/, void** /*io_buffer*/,
                                             talvo_int64* /*io_bufferLength*/, talvo_int64** /*io_strLenOrInd*/)
        {
        }

        /// Told after a parameter is bound into the APD and the IPD; the default does nothing.
        virtual void SQLBindParameterPostHook(IStatement&, talvo_uint16 /*in_parameterNumber*/,
                                              talvo_int16 /*in_parameterType*/, talvo_int16 /*in_cType*/,
                                              talvo_int16 /*in_sqlType*/, talvo_uint64 /*in_columnSize*/,
                                              talvo_int16 /*in_decimalDigits*/, bool /*in_bufferIsNull*/,
                                              talvo_int64 /*in_bufferLength*/, const Support::SqlTypeMetadata&,
                                              const Support::SqlCTypeMetadata&)
        {
        }

        /// May change a numeric column attribute SQLColAttribute answers; the default does
        /// nothing.
        virtual void SQLColAttributePostHook(IStatement&, IColumn*, talvo_uint16 /*in_fieldIdentifier*/,
                                             talvo_int64* /*io_numericAttribute*/)
        {
        }

    private:
        ODBCSemantics(const ODBCSemantics&) = delete;
        ODBCSemantics& operator=(const ODBCSemantics&) = delete;
    };
}
}
