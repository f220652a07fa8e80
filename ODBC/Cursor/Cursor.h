#pragma once
// The cursor over one result of a statement: it watches the ARD for new bindings, checks that
// each bound conversion is legal, builds the converters once per binding change, and converts
// one row into the bound buffers at a position of the rowset.

#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/PlatformAbstraction/Uuid.h"

#include <sqltypes.h>

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IConnection;
    class IResult;
    class IStatement;
    class ODBCSemantics;
}
namespace Support
{
    class ISqlToCConverter;
    class SqlCData;
    class SqlCDataTypeUtilities;
    class SqlData;
    class SqlTypeMetadata;
    class TypeConversionInfo;
}
namespace ODBC
{
    class AppDescriptor;
    class AppDescriptorRecord;
    class DiagManager;
    class Statement;

    /// Converts one fixed-size cell, always retrieved whole.
    class FixedWidthCellConverter
    {
    public:
        FixedWidthCellConverter(DSI::IConnection& in_connection, DSI::IResult& in_result, DiagManager& in_diagMgr,
                                unsigned short in_column);
        ~FixedWidthCellConverter();

        /// The target buffer; the converter is made for its C type.
        void SetTarget(Support::SqlCData& in_target);
        /// OUTPUT_CONVERTED, or OUTPUT_NULL_NO_INDICATOR for a NULL without an indicator.
        int ConvertFixedWidthType(SQLLEN* io_length, SQLLEN* io_indicator, talvo_int64 in_row);

    private:
        DSI::IResult& m_result;
        Support::AutoPtr<Support::SqlData> m_sqlData;
        Support::SqlCData* m_cData;
        DiagManager& m_warningListener;
        Support::AutoPtr<Support::ISqlToCConverter> m_converter;
        /// The converter's plain copy size, taken once per target: such cells are copied here.
        talvo_uint32 m_plainCopySize;
        talvo_uint16 m_columnIndex;
        talvo_int16 m_cType;
        DSI::IConnection& m_connection;
    };

    class Cursor
    {
    public:
        /// A truncated cell of a fetch: 1-based row of the rowset and column.
        struct CellCoordinate
        {
            talvo_int64 m_row;
            talvo_uint16 m_column;
        };

        Cursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagMgr, bool in_useBookmarks,
               bool in_restrictGetData);
        virtual ~Cursor();

        virtual talvo_uint64 GetCurrentRow() = 0;
        /// Positioned on a fetched rowset (not before the first fetch, not after the end).
        bool IsOnRow() const { return IN_RESULT_SET == m_location; }

        /// Fetches one rowset into the ARD's bindings; the ODBC return code.
        SQLRETURN FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize, AppDescriptor& in_ard,
                              SQLUSMALLINT* io_rowStatusArray, SQLULEN* out_rowsFetched);

        /// Compares the bindings with the ARD; true when a bound column changed.
        bool CheckBoundColumns(AppDescriptor& in_ard);
        /// Builds the converters of the changed bound columns.
        void CreateConverters();
        /// Takes each bound column's converter and buffer positions once for the next rowset;
        /// call after SetBindingOffsets and CreateConverters.
        void PrepareBoundCells();
        /// Converts the current row into the next row of the bindings (row in_rowInRowset of
        /// the rowset, as diagnostics name it); its row status.
        SQLUSMALLINT FetchRow(talvo_uint64 in_rowInRowset);
        /// Leaves each bound record at the position after the last row fetched.
        void FinishBoundCells();
        /// 07006 "DataConvNotSupported" when the SQL type cannot reach the C type.
        void CheckForIllegalConversion(talvo_int16 in_sqlType, talvo_int16 in_cType, unsigned short in_column);

        unsigned short GetColumnCount() const { return m_columnCount; }

        /// SQLGetData on the current row: the value of a column whole, or its next piece.
        SQLRETURN GetData(AppDescriptor& in_ard, unsigned short in_column, SQLSMALLINT in_targetType,
                          SQLPOINTER out_targetValue, SQLLEN in_bufferLength, SQLLEN* io_strLenOrInd);

        /// True when GetReadyData may serve the call: the column's last call on this cursor came
        /// through with the same concrete C type and its converter, the column is not yet read on
        /// this row, and a text or byte target has a buffer (no probe, no refusal to make).
        bool IsGetDataReady(unsigned short in_column, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue,
                            SQLLEN in_bufferLength) const
        {
            // One compare refuses column 0, a column past the end, and a cursor whose row
            // SQLGetData may not read or whose columns it reads only in order.
            if (static_cast<unsigned>(in_column) - 1 >= m_getDataReadyColumns)
            {
                return false;
            }
            const GetDataCache& cache = m_getDataCaches[in_column - 1];
            return cache.m_isReady && (cache.m_cType == in_targetType) && (m_lastGetDataColumn != in_column) &&
                   (cache.m_isFixedTarget || ((nullptr != in_targetValue) && (0 < in_bufferLength)));
        }
        /// GetData for a call IsGetDataReady admits: the target's buffer set and the value
        /// converted whole or its first piece, with the converter the column's last call kept.
        SQLRETURN GetReadyData(unsigned short in_column, SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                               SQLLEN* io_strLenOrInd);

    protected:
        enum Location
        {
            BEFORE_RESULT_SET = 0,
            IN_RESULT_SET = 1,
            AFTER_RESULT_SET = 2
        };

        struct ColumnTypeInfo
        {
            const Support::SqlTypeMetadata* m_metadata;
            talvo_int16 m_sqlType;
            bool m_isCharacterOrBinary;
        };

        struct RecordCache
        {
            AppDescriptorRecord* m_record = nullptr;
            Support::SqlCData* m_cData = nullptr;
            bool m_versionValid = false;
            talvo_uint64 m_version = 0;
            bool m_changed = false;
            Support::AutoPtr<OutputDataMultipartConverter> m_multipartConverter;
            Support::AutoPtr<FixedWidthCellConverter> m_fixedWidthConverter;
        };

        virtual SQLRETURN DoFetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize,
                                        AppDescriptor& in_ard, SQLUSMALLINT* io_rowStatusArray,
                                        SQLULEN* out_rowsFetched) = 0;
        virtual void OnTruncation(talvo_uint64 in_row, unsigned short in_column) = 0;
        /// Refuses SQLGetData on a column it may not read now.
        virtual void CheckForGetDataErrors(unsigned short in_column);
        /// Whether the rowset's shape lets SQLGetData read its row; asked once per fetch.
        virtual bool RowsetAllowsGetData() const { return true; }
        /// True when every check of CheckForGetDataErrors passes for the column: the position
        /// was checked when the row was fetched, so a call checks only its column here.
        bool PassesGetDataChecks(unsigned short in_column) const
        {
            return m_getDataRowReady && (0 != in_column) && (in_column <= m_columnCount) &&
                   (in_column < m_getDataAllowed.size()) && (0 != m_getDataAllowed[in_column]) &&
                   !(m_restrictGetData && (m_lastGetDataColumn > in_column));
        }
        /// Throws a SQLGetData refusal naming the column; kept out of line, off the checks'
        /// path that every call takes.
        [[noreturn]] static void RefuseGetData(Support::DiagState in_state, const char* in_key,
                                               unsigned short in_column);
        virtual void FlushTruncationWarnings() = 0;

        /// A bound column of the rowset being fetched: what FetchRow needs per cell, taken from
        /// the record and the cache once per rowset.
        struct BoundCell
        {
            unsigned short m_column;
            AppDescriptorRecord* m_record;
            Support::SqlCData* m_data;
            OutputDataMultipartConverter* m_multipartConverter;
            /// The multipart converter's strategy.
            OutputDataMultipartStrategy* m_strategy;
            FixedWidthCellConverter* m_fixedWidthConverter;
            /// The octet-length and indicator pointers as bound (null when not bound).
            talvo_uint8* m_lengthBase;
            talvo_uint8* m_indicatorBase;
            talvo_int64 m_lengthOffset;
            talvo_int64 m_lengthStride;
            talvo_int64 m_dataOffset;
            talvo_int64 m_dataStride;
        };

        /// One per column read with SQLGetData: its target and converters, kept across rows.
        struct GetDataCache
        {
            bool m_cTypeValid = false;
            talvo_int16 m_cType = 0;
            Support::AutoPtr<Support::SqlCData> m_cData;
            Support::AutoPtr<OutputDataMultipartConverter> m_multipartConverter;
            Support::AutoPtr<FixedWidthCellConverter> m_fixedWidthConverter;
            bool m_ardBindingValid = false;
            talvo_uint64 m_ardBindingVersion = 0;
            /// The target's C type takes the column in pieces; taken again when the target changes.
            bool m_isMultipart = false;
            /// The last call came through with the concrete C type m_cType and its converter: the
            /// same type on a new value needs only the buffer and the conversion (GetReadyData).
            bool m_isReady = false;
            /// The target's C type has a fixed size: its buffer length is ignored.
            bool m_isFixedTarget = false;
            /// The target is SQL_C_CHAR or SQL_C_WCHAR, whose length is the buffer's.
            bool m_isTextTarget = false;
        };

        /// Resolves the target of a SQLGetData call; true when it changed since the last call.
        bool ResolveGetDataTarget(AppDescriptor& in_ard, unsigned short in_column, SQLSMALLINT in_targetType);
        /// Notes that a call on in_column came through: the next call on it continues the value.
        void NoteGetDataRead(unsigned short in_column)
        {
            m_lastGetDataColumn = in_column;
            m_lastGetDataOk = true;
            m_hasLastGetDataColumn = true;
        }
        /// SQLGetData's return for a conversion's outcome, with its record.
        SQLRETURN GetDataReturnCode(int in_code, unsigned short in_column);
        /// GetDataReturnCode for an outcome other than OUTPUT_CONVERTED: posts its record.
        SQLRETURN PostGetDataOutcome(int in_code, unsigned short in_column);
        /// Points a multipart converter's strategy at the column's target.
        void UpdateGetDataStrategy(unsigned short in_column);
        /// The C type a target of type in_cType receives for the column.
        talvo_int16 EffectiveCType(unsigned short in_column, talvo_int16 in_cType) const;

        /// CheckBoundColumns after a change: every binding compared and checked again.
        bool RecheckBoundColumns(AppDescriptor& in_ard, bool in_ardChanged);

        /// Places every bound record on the first row of the rowset at the bind offset.
        void SetBindingOffsets(AppDescriptor& in_ard);

        Statement& m_statement;
        DSI::IResult* m_result;
        DiagManager* m_diagMgr;
        unsigned short m_columnCount;
        std::vector<ColumnTypeInfo> m_columnTypeInfo;
        unsigned short m_highestBoundRecord;
        std::vector<RecordCache> m_recordCaches;
        std::vector<BoundCell> m_boundCells;
        std::vector<GetDataCache> m_getDataCaches;
        Location m_location;
        bool m_useBookmarks;
        bool m_restrictGetData;
        DSI::IConnection* m_dsiConnection;
        Support::TypeConversionInfo* m_typeConversionInfo;
        // Looked up once: SQLGetData uses them on every call.
        const Support::SqlCDataTypeUtilities* m_cTypes;
        DSI::ODBCSemantics* m_semantics;
        DSI::IStatement* m_dsiStatement;
        bool m_hasArdIdentity;
        UUID m_ardIdentity;
        std::vector<talvo_uint8> m_getDataAllowed;
        talvo_uint64 m_ardChangeCount;
        /// The ARD's count of buffers bound or unbound when the bindings were last checked.
        talvo_uint64 m_ardBindingChangeCount;
        unsigned short m_lastGetDataColumn;
        bool m_lastGetDataOk;
        bool m_hasLastGetDataColumn;
        bool m_boundColumnsValidatedForFetch;
        bool m_needToUpdateConvertersForBoundColumns;
        /// The last fetch left the cursor on a row of a rowset SQLGetData may read.
        bool m_getDataRowReady = false;
        /// The columns IsGetDataReady may admit: all when the row is ready and SQLGetData may read
        /// any column in any order, else none. Taken at each fetch.
        unsigned m_getDataReadyColumns = 0;
        /// The data store's SQLGetData hook is its own, not the default that does nothing.
        bool m_callsGetDataPreHook = true;

    private:
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;
    };
}
}
