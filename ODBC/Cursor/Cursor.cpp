#include "ODBC/Cursor/Cursor.h"
#include "ODBC/Cursor/CursorReadyData.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

FixedWidthCellConverter::FixedWidthCellConverter(DSI::IConnection& in_connection, DSI::IResult& in_result,
                                                 DiagManager& in_diagMgr, unsigned short in_column)
    : m_result(in_result),
      m_sqlData(in_connection.GetSqlDataFactory().CreateNewSqlData(
          *in_result.GetSelectColumns()->GetColumn(static_cast<talvo_uint16>(in_column - 1))->GetMetadata())),
      m_cData(nullptr),
      m_warningListener(in_diagMgr),
      m_plainCopySize(0),
      m_columnIndex(static_cast<talvo_uint16>(in_column - 1)),
      m_cType(0),
      m_connection(in_connection)
{
}

FixedWidthCellConverter::~FixedWidthCellConverter() = default;

void FixedWidthCellConverter::SetTarget(SqlCData& in_target)
{
    m_cData = &in_target;
    m_converter = m_connection.GetSqlConverterFactory().CreateNewSqlToCConverter(*m_sqlData, in_target, &m_warningListener);
    m_cType = in_target.GetMetadata()->GetCType();
    m_plainCopySize = m_converter->GetPlainCopySize();
}

Cursor::Cursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagMgr, bool in_useBookmarks,
               bool in_restrictGetData)
    : m_statement(in_statement),
      m_result(in_result),
      m_diagMgr(in_diagMgr),
      m_columnCount(0),
      m_highestBoundRecord(0),
      m_location(BEFORE_RESULT_SET),
      m_useBookmarks(in_useBookmarks),
      m_restrictGetData(in_restrictGetData),
      m_dsiConnection(in_statement.GetParentConnection().GetDSIConnection()),
      m_typeConversionInfo(&m_dsiConnection->GetTypeConversionInfo()),
      m_cTypes(&m_dsiConnection->GetSqlCDataTypeUtilities()),
      m_semantics(Driver::GetDriverUnchecked()->GetSemantics()),
      m_dsiStatement(in_statement.GetDSIStatement()),
      m_hasArdIdentity(false),
      m_ardIdentity(),
      m_ardChangeCount(0),
      m_ardBindingChangeCount(0),
      m_lastGetDataColumn(0),
      m_lastGetDataOk(true),
      m_hasLastGetDataColumn(false),
      m_boundColumnsValidatedForFetch(false),
      m_needToUpdateConvertersForBoundColumns(true)
{
    TALVO_ASSERT_MSG(nullptr != in_result, "in_result");
    TALVO_ASSERT_MSG(nullptr != in_diagMgr, "m_diagMgr");
    m_callsGetDataPreHook = m_semantics->HasSqlGetDataPreHook();
    const DSI::IColumns* columns = in_result->GetSelectColumns();
    m_columnCount = (nullptr != columns) ? columns->GetColumnCount() : 0;
    m_recordCaches.resize(static_cast<size_t>(m_columnCount) + 1);
    m_getDataCaches.resize(m_columnCount);
    for (unsigned short column = 0; column < m_columnCount; ++column)
    {
        const SqlTypeMetadata* metadata = columns->GetColumn(column)->GetMetadata();
        m_columnTypeInfo.push_back({metadata, metadata->GetSqlType(), metadata->IsCharacterOrBinaryType()});
    }
    if (0 == m_columnCount)
    {
        TALVO_LOG_WARNING(in_statement.GetLog(), "Talvo::ODBC", "Cursor", "Cursor", "%s",
                          "Treating the result set as a row count because no columns have been returned.");
    }
}

Cursor::~Cursor()
{
    for (GetDataCache& cache : m_getDataCaches)
    {
        if (!cache.m_cData.IsNull())
        {
            m_dsiConnection->GetSqlCDataPool().Release(std::move(cache.m_cData));
        }
    }
    try
    {
        m_result->CloseCursor();
    }
    catch (const ErrorException& e)
    {
        if (e.HasCustomState())
        {
            m_diagMgr->PostWarning(e, e.GetCustomState());
        }
        else
        {
            m_diagMgr->PostWarning(e, e.GetStateKey());
        }
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_statement.GetLog(), __FILE__, "Talvo::ODBC", "Cursor", "~Cursor", __LINE__);
        m_diagMgr->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "GenErr1",
                             std::vector<talvo_wstring>{ talvo_wstring("closing the cursor failed") }, NO_ROW_NUMBER,
                             NO_COLUMN_NUMBER);
    }
}

SQLRETURN Cursor::FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize, AppDescriptor& in_ard,
                              SQLUSMALLINT* io_rowStatusArray, SQLULEN* out_rowsFetched)
{
    // A fetch that throws leaves the flag down: SQLGetData then checks everything.
    m_getDataRowReady = false;
    const SQLRETURN result = DoFetchRowset(in_orientation, in_offset, in_rowsetSize, in_ard, io_rowStatusArray, out_rowsFetched);
    m_hasLastGetDataColumn = false;
    m_lastGetDataColumn = 0;
    m_getDataRowReady = (IN_RESULT_SET == m_location) && RowsetAllowsGetData();
    // The ready road checks only the column's range: every column must be one SQLGetData may read.
    m_getDataReadyColumns = (m_getDataRowReady && !m_restrictGetData && (m_getDataAllowed.size() > m_columnCount))
                                ? m_columnCount
                                : 0;
    return result;
}

void Cursor::CheckForIllegalConversion(talvo_int16 in_sqlType, talvo_int16 in_cType, unsigned short in_column)
{
    if (SQL_C_DEFAULT == in_cType)
    {
        return;
    }
    const TDWType source = m_typeConversionInfo->GetTDWTypeForSqlType(in_sqlType);
    const TDWType target = m_typeConversionInfo->GetTDWTypeForCType(in_cType);
    if (!m_typeConversionInfo->CanConvert(source, target))
    {
        TALVO_THROW(ErrorException(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR, "DataConvNotSupported", 0, in_column));
    }
}

bool Cursor::CheckBoundColumns(AppDescriptor& in_ard)
{
    const bool ardChanged = !m_hasArdIdentity || (m_ardIdentity != in_ard.GetIdentity());
    if (!ardChanged && m_boundColumnsValidatedForFetch && (in_ard.GetChangeCount() == m_ardChangeCount) &&
        (in_ard.GetBindingChangeCount() == m_ardBindingChangeCount))
    {
        return false;
    }
    return RecheckBoundColumns(in_ard, ardChanged);
}

// Out of line: the check above runs on every fetch, this only after a binding changed.
__attribute__((noinline)) bool Cursor::RecheckBoundColumns(AppDescriptor& in_ard, bool in_ardChanged)
{
    const bool ardChanged = in_ardChanged;
    m_boundColumnsValidatedForFetch = false;
    bool anyChanged = false;
    unsigned short highest = 0;
    const std::vector<talvo_uint64>& changeCounts = in_ard.GetRecordChangeCounts();
    for (unsigned short column = 1; column <= m_columnCount; ++column)
    {
        RecordCache& cache = m_recordCaches[column];
        if (ardChanged)
        {
            cache.m_changed = cache.m_changed || (nullptr != cache.m_record);
            cache.m_record = nullptr;
            cache.m_cData = nullptr;
            cache.m_versionValid = false;
        }
        AppDescriptorRecord* record = in_ard.DynamicHasRecord(column) ? in_ard.GetRecord(column) : nullptr;
        if ((nullptr != record) && (nullptr != record->GetSqlCData().GetDataPointer()))
        {
            highest = column;
            const talvo_uint64 version = (column < changeCounts.size()) ? changeCounts[column] : 0;
            if ((nullptr == cache.m_record) || !cache.m_versionValid || (cache.m_version != version))
            {
                CheckForIllegalConversion(m_columnTypeInfo[column - 1].m_sqlType, record->GetConciseType(), column);
                cache.m_record = record;
                cache.m_cData = &record->GetSqlCData();
                cache.m_version = version;
                cache.m_versionValid = true;
                cache.m_changed = true;
            }
        }
        else if (nullptr != cache.m_record)
        {
            cache.m_record = nullptr;
            cache.m_cData = nullptr;
            cache.m_versionValid = false;
            cache.m_changed = true;
        }
        if (cache.m_changed)
        {
            m_needToUpdateConvertersForBoundColumns = true;
            anyChanged = true;
        }
        if (!m_restrictGetData)
        {
            m_result->SetDataNeeded(static_cast<talvo_uint16>(column - 1), true);
        }
    }
    m_highestBoundRecord = highest;

    const size_t previous = m_getDataAllowed.size();
    m_getDataAllowed.resize(static_cast<size_t>(m_columnCount) + 1, m_restrictGetData ? 0 : 1);
    if (!m_restrictGetData)
    {
        if (0 == previous)
        {
            m_getDataAllowed[0] = m_useBookmarks ? 1 : 0;
        }
    }
    else
    {
        m_getDataAllowed[0] = (m_useBookmarks && (0 == m_highestBoundRecord)) ? 1 : 0;
        for (size_t column = static_cast<size_t>(m_highestBoundRecord) + 1; column <= m_columnCount; ++column)
        {
            m_getDataAllowed[column] = 1;
        }
        for (unsigned short column = 1; column <= m_columnCount; ++column)
        {
            m_result->SetDataNeeded(static_cast<talvo_uint16>(column - 1),
                                    (0 != m_getDataAllowed[column]) || (nullptr != m_recordCaches[column].m_record));
        }
    }
    if (ardChanged)
    {
        m_ardIdentity = in_ard.GetIdentity();
        m_hasArdIdentity = true;
    }
    m_ardChangeCount = in_ard.GetChangeCount();
    m_ardBindingChangeCount = in_ard.GetBindingChangeCount();
    m_boundColumnsValidatedForFetch = true;
    return anyChanged;
}

void Cursor::CreateConverters()
{
    TALVO_ASSERT_MSG(m_boundColumnsValidatedForFetch, "m_boundColumnsValidatedForFetch");
    TALVO_ASSERT_MSG(m_needToUpdateConvertersForBoundColumns, "m_needToUpdateConvertersForBoundColumns");
    const SqlCDataTypeUtilities& cTypes = m_dsiConnection->GetSqlCDataTypeUtilities();
    for (unsigned short column = 1; column <= m_columnCount; ++column)
    {
        RecordCache& cache = m_recordCaches[column];
        if (nullptr == cache.m_cData)
        {
            cache.m_multipartConverter.Attach(nullptr);
            cache.m_fixedWidthConverter.Attach(nullptr);
            continue;
        }
        talvo_int16 cType = cache.m_cData->GetMetadata()->GetCType();
        const bool multipart = m_columnTypeInfo[column - 1].m_isCharacterOrBinary &&
                               ((SQL_C_DEFAULT == cType) || cTypes.IsCharacterOrBinaryType(cType));
        if (multipart)
        {
            if (cache.m_multipartConverter.IsNull())
            {
                cache.m_fixedWidthConverter.Attach(nullptr);
                cache.m_multipartConverter = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                    *m_dsiConnection, m_diagMgr, column, m_result, true);
                cache.m_changed = true;
            }
            if (cache.m_changed)
            {
                if (SQL_C_DEFAULT == cType)
                {
                    cType = TypeConversionInfo::GetSqlTypeForTDWType(
                        TypeConversionInfo::GetCDefaultType(m_columnTypeInfo[column - 1].m_metadata->GetTDWType()));
                }
                OutputDataMultipartConverter& converter = *cache.m_multipartConverter;
                if ((nullptr == converter.GetStrategy()) || (converter.GetStrategy()->GetCType() != cType))
                {
                    converter.InitializeStrategy(cType);
                }
                converter.GetStrategy()->SetTarget(cache.m_cData);
            }
        }
        else
        {
            if (cache.m_fixedWidthConverter.IsNull())
            {
                cache.m_multipartConverter.Attach(nullptr);
                cache.m_fixedWidthConverter.Attach(new FixedWidthCellConverter(*m_dsiConnection, *m_result, *m_diagMgr, column));
                cache.m_changed = true;
            }
            if (cache.m_changed)
            {
                cache.m_fixedWidthConverter->SetTarget(*cache.m_cData);
            }
        }
        cache.m_changed = false;
    }
    // Until a binding changes: the next fetches keep these converters.
    m_needToUpdateConvertersForBoundColumns = false;
}

void Cursor::SetBindingOffsets(AppDescriptor& in_ard)
{
    const SQLLEN* offsetPtr = in_ard.GetHeader().GetBindOffsetPtr();
    in_ard.SetBindOffset((nullptr != offsetPtr) ? *offsetPtr : 0);
    for (unsigned short column = 1; column <= m_highestBoundRecord; ++column)
    {
        if (nullptr != m_recordCaches[column].m_record)
        {
            m_recordCaches[column].m_record->SetOffset(1);
        }
    }
}

void Cursor::PrepareBoundCells()
{
    TALVO_ASSERT_MSG(m_highestBoundRecord <= m_columnCount, "m_highestBoundRecord <= m_columnCount");
    m_boundCells.clear();
    for (unsigned short column = 1; column <= m_highestBoundRecord; ++column)
    {
        RecordCache& cache = m_recordCaches[column];
        AppDescriptorRecord* record = cache.m_record;
        if (nullptr == record)
        {
            continue;
        }
        BoundCell cell;
        cell.m_column = column;
        cell.m_record = record;
        cell.m_data = &record->GetSqlCData();
        cell.m_multipartConverter = cache.m_multipartConverter.Get();
        cell.m_strategy = (nullptr != cell.m_multipartConverter) ? cell.m_multipartConverter->GetStrategy() : nullptr;
        cell.m_fixedWidthConverter = cache.m_fixedWidthConverter.Get();
        TALVO_ASSERT_MSG((nullptr != cell.m_fixedWidthConverter) || (nullptr != cell.m_strategy), "cell.m_strategy");
        cell.m_lengthBase = reinterpret_cast<talvo_uint8*>(record->GetOctetLengthPtr());
        cell.m_indicatorBase = reinterpret_cast<talvo_uint8*>(record->GetIndicatorPtr());
        cell.m_lengthOffset = record->GetLengthOffset();
        cell.m_lengthStride = record->GetLengthStride();
        cell.m_dataOffset = cell.m_data->GetOffset();
        cell.m_dataStride = record->GetDataStride();
        m_boundCells.push_back(cell);
    }
}

void Cursor::FinishBoundCells()
{
    for (const BoundCell& cell : m_boundCells)
    {
        cell.m_record->SetLengthOffset(cell.m_lengthOffset);
        cell.m_data->SetOffset(cell.m_dataOffset);
    }
}

SQLUSMALLINT Cursor::FetchRow(talvo_uint64 in_rowInRowset)
{
    bool failed = false;
    bool withInfo = false;
    for (BoundCell& cell : m_boundCells)
    {
        SQLLEN* length =
            (nullptr != cell.m_lengthBase) ? reinterpret_cast<SQLLEN*>(cell.m_lengthBase + cell.m_lengthOffset) : nullptr;
        SQLLEN* indicator = (nullptr != cell.m_indicatorBase)
                                ? reinterpret_cast<SQLLEN*>(cell.m_indicatorBase + cell.m_lengthOffset)
                                : nullptr;
        // The converters write at the target's offset.
        cell.m_data->SetOffset(cell.m_dataOffset);
        int code = OUTPUT_CONVERTED;
        if (nullptr != cell.m_fixedWidthConverter)
        {
            code = cell.m_fixedWidthConverter->ConvertFixedWidthType(length, indicator,
                                                                    static_cast<talvo_int64>(in_rowInRowset));
        }
        else
        {
            cell.m_multipartConverter->SetRowNumber(static_cast<talvo_int64>(in_rowInRowset));
            code = cell.m_strategy->ConvertNewValue(length, indicator);
        }
        if (OUTPUT_CONVERTED != code)
        {
            if (OUTPUT_TRUNCATED == code)
            {
                OnTruncation(in_rowInRowset, cell.m_column);
                withInfo = true;
            }
            else if (OUTPUT_NULL_NO_INDICATOR == code)
            {
                m_diagMgr->PostDataWarningOrError(DataWarningOrError(true, DIAG_INDICATOR_VAR_REQD, "NullIndPtrNotSupplied",
                                                                     static_cast<talvo_int64>(in_rowInRowset),
                                                                     cell.m_column));
                failed = true;
            }
            else
            {
                TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(code));
            }
        }
        cell.m_lengthOffset += cell.m_lengthStride;
        cell.m_dataOffset += cell.m_dataStride;
    }
    return failed ? SQL_ROW_ERROR : (withInfo ? SQL_ROW_SUCCESS_WITH_INFO : SQL_ROW_SUCCESS);
}

namespace
{
    // Refusals of SQLGetData, out of the checks' way: the checks run on every call.
    [[noreturn]] __attribute__((noinline, cold)) void CursorRefuseGetDataPosition()
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, "InvalidCursorPos"));
    }

    [[noreturn]] __attribute__((noinline, cold)) void CursorRefuseBookmarkColumn(bool in_useBookmarks)
    {
        TALVO_ASSERT_MSG(!in_useBookmarks,
                         "We don't support bookmarks yet. It should be impossible to enable the related statement property");
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "BookmarkColumnNotSupported"));
    }
}

__attribute__((noinline, cold)) void Cursor::RefuseGetData(DiagState in_state, const char* in_key,
                                                         unsigned short in_column)
{
    TALVO_THROW(ErrorException(in_state, ODBC_ERROR, in_key, 0, in_column));
}

void Cursor::CheckForGetDataErrors(unsigned short in_column)
{
    if (0 == in_column)
    {
        CursorRefuseBookmarkColumn(m_useBookmarks);
    }
    if ((in_column > m_columnCount) || (in_column >= m_getDataAllowed.size()) || (0 == m_getDataAllowed[in_column]))
    {
        RefuseGetData(DIAG_INVALID_DSCPTR_INDEX, "InvalidColNumInResultSet", in_column);
    }
    if (m_restrictGetData && (m_lastGetDataColumn > in_column))
    {
        m_lastGetDataOk = false;
        RefuseGetData(DIAG_INVALID_DSCPTR_INDEX, "NotAllowedToGetSpecifiedColumn", in_column);
    }
    if (IN_RESULT_SET != m_location)
    {
        CursorRefuseGetDataPosition();
    }
}

talvo_int16 Cursor::EffectiveCType(unsigned short in_column, talvo_int16 in_cType) const
{
    if (SQL_C_DEFAULT != in_cType)
    {
        return in_cType;
    }
    return TypeConversionInfo::GetSqlTypeForTDWType(
        TypeConversionInfo::GetCDefaultType(m_columnTypeInfo[in_column - 1].m_metadata->GetTDWType()));
}

bool Cursor::ResolveGetDataTarget(AppDescriptor& in_ard, unsigned short in_column, SQLSMALLINT in_targetType)
{
    GetDataCache& cache = m_getDataCaches[in_column - 1];
    bool changed = false;
    if ((SQL_C_DEFAULT == in_targetType) || (SQL_ARD_TYPE == in_targetType))
    {
        // A shared ARD may be rebound by another statement meanwhile.
        AutoPtr<CriticalSectionLock> lock;
        if (in_ard.IsExplicit())
        {
            lock.Attach(new CriticalSectionLock(in_ard.GetCriticalSection()));
        }
        AppDescriptorRecord* record = in_ard.DynamicHasRecord(in_column) ? in_ard.GetRecord(in_column) : nullptr;
        if ((nullptr == record) && (SQL_ARD_TYPE == in_targetType))
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "InvalidDescIndex"));
        }
        const talvo_int16 cType = ((nullptr != record) && (SQL_ARD_TYPE == in_targetType)) ? record->GetConciseType()
                                                                                           : static_cast<talvo_int16>(SQL_C_DEFAULT);
        if (cache.m_cData.IsNull())
        {
            cache.m_cData = m_dsiConnection->GetSqlCDataPool().Get(cType);
            cache.m_cData->SetSqlCType(cType);
            changed = true;
        }
        else if (cache.m_cData->GetMetadata()->GetCType() == cType)
        {
            cache.m_cData->SetNull(false);
        }
        else
        {
            cache.m_cData->SetSqlCType(cType);
            changed = true;
        }
        const bool ardChanged = !m_hasArdIdentity || (m_ardIdentity != in_ard.GetIdentity());
        if (nullptr != record)
        {
            const std::vector<talvo_uint64>& counts = in_ard.GetRecordChangeCounts();
            const talvo_uint64 version = (in_column < counts.size()) ? counts[in_column] : 0;
            if (ardChanged || !cache.m_ardBindingValid || (cache.m_ardBindingVersion != version))
            {
                const SqlCTypeMetadata& bound = *record->GetSqlCData().GetMetadata();
                SqlCTypeMetadata& target = *cache.m_cData->GetMetadata();
                target.SetLength(bound.GetLength());
                target.SetIntervalPrecision(bound.GetIntervalPrecision());
                target.SetPrecision(bound.GetPrecision());
                target.SetScale(bound.GetScale());
                cache.m_ardBindingVersion = version;
                cache.m_ardBindingValid = true;
                changed = true;
            }
        }
        else if (cache.m_ardBindingValid)
        {
            cache.m_cData->SetSqlCType(cType);
            // No version matches a record made later: it will be copied again.
            cache.m_ardBindingVersion = ~talvo_uint64(0);
            changed = true;
        }
        if (ardChanged)
        {
            for (size_t i = 0; i < m_getDataCaches.size(); ++i)
            {
                if (i != static_cast<size_t>(in_column - 1))
                {
                    m_getDataCaches[i].m_cTypeValid = false;
                    m_getDataCaches[i].m_ardBindingValid = false;
                    m_getDataCaches[i].m_isReady = false;
                }
            }
            for (RecordCache& recordCache : m_recordCaches)
            {
                recordCache.m_record = nullptr;
                recordCache.m_cData = nullptr;
                recordCache.m_versionValid = false;
                recordCache.m_changed = false;
            }
            m_ardIdentity = in_ard.GetIdentity();
            m_hasArdIdentity = true;
            m_ardChangeCount = in_ard.GetChangeCount();
            m_boundColumnsValidatedForFetch = false;
            m_needToUpdateConvertersForBoundColumns = true;
        }
        else if (in_ard.GetChangeCount() != m_ardChangeCount)
        {
            m_ardChangeCount = in_ard.GetChangeCount();
            m_boundColumnsValidatedForFetch = false;
            m_needToUpdateConvertersForBoundColumns = true;
        }
    }
    else if (cache.m_cData.IsNull())
    {
        cache.m_cData = m_dsiConnection->GetSqlCDataPool().Get(in_targetType);
        cache.m_cData->SetSqlCType(in_targetType);
        changed = true;
    }
    else if (!cache.m_cTypeValid || (cache.m_cType != in_targetType) || cache.m_ardBindingValid)
    {
        cache.m_cTypeValid = false;
        cache.m_ardBindingValid = false;
        cache.m_cData->SetSqlCType(in_targetType);
        changed = true;
    }
    return changed;
}

void Cursor::UpdateGetDataStrategy(unsigned short in_column)
{
    GetDataCache& cache = m_getDataCaches[in_column - 1];
    const talvo_int16 cType = EffectiveCType(in_column, cache.m_cData->GetMetadata()->GetCType());
    OutputDataMultipartConverter& converter = *cache.m_multipartConverter;
    if ((nullptr == converter.GetStrategy()) || (converter.GetStrategy()->GetCType() != cType))
    {
        converter.InitializeStrategy(cType);
    }
    converter.GetStrategy()->SetTarget(cache.m_cData.Get());
}

SQLRETURN Cursor::GetData(AppDescriptor& in_ard, unsigned short in_column, SQLSMALLINT in_targetType,
                          SQLPOINTER out_targetValue, SQLLEN in_bufferLength, SQLLEN* io_strLenOrInd)
{
    // A ready call passes every check below.
    if (IsGetDataReady(in_column, in_targetType, out_targetValue, in_bufferLength))
    {
        return GetReadyData(in_column, out_targetValue, in_bufferLength, io_strLenOrInd);
    }
    // The virtual checks only when one fails: they throw the refusal in their order.
    if (!PassesGetDataChecks(in_column))
    {
        CheckForGetDataErrors(in_column);
    }
    GetDataCache& cache = m_getDataCaches[in_column - 1];
    // Taken again below once the call has come through.
    cache.m_isReady = false;
    // The same concrete C type as this column's last call needs no resolving.
    const bool sameTarget = (SQL_C_DEFAULT != in_targetType) && (SQL_ARD_TYPE != in_targetType) &&
                            !cache.m_cData.IsNull() && cache.m_cTypeValid && (cache.m_cType == in_targetType) &&
                            !cache.m_ardBindingValid;
    bool changed = false;
    // The same target keeps its C type, the cache's already: nothing to read back or store.
    talvo_int16 cType = in_targetType;
    if (!sameTarget)
    {
        changed = ResolveGetDataTarget(in_ard, in_column, in_targetType);
        cType = cache.m_cData->GetMetadata()->GetCType();
        cache.m_cType = cType;
        cache.m_isMultipart = m_columnTypeInfo[in_column - 1].m_isCharacterOrBinary &&
                              ((SQL_C_DEFAULT == cType) || m_cTypes->IsCharacterOrBinaryType(cType));
    }
    SqlCData& target = *cache.m_cData;
    target.SetDataPointer(out_targetValue);
    target.SetOffset(0);
    target.GetMetadata()->SetBufferLength(in_bufferLength);
    if ((SQL_C_CHAR == cType) || (SQL_C_WCHAR == cType))
    {
        target.GetMetadata()->SetLength(static_cast<talvo_uint64>(std::max<SQLLEN>(0, in_bufferLength)));
    }

    // A length without a buffer would have text or bytes written through a null pointer.
    if ((nullptr == out_targetValue) && (0 < in_bufferLength) && !target.GetMetadata()->IsFixedLengthType())
    {
        RefuseGetData(DIAG_INVALID_NULL_PTR, "InvalidNullPointer", in_column);
    }
    const ColumnTypeInfo& column = m_columnTypeInfo[in_column - 1];
    if (m_callsGetDataPreHook)
    {
        m_semantics->SqlGetDataPreHook(*m_dsiStatement, in_column, *column.m_metadata, target);
    }
    // A fixed-size target ignores the buffer length, so only text and bytes can be probed: a
    // zero length for an integer must not make every call a probe that never ends in no data.
    const bool probe = (0 == in_bufferLength) && cache.m_multipartConverter.IsNull() &&
                       !target.GetMetadata()->IsFixedLengthType();
    if (probe)
    {
        CheckForIllegalConversion(column.m_sqlType, cType, in_column);
        if (nullptr != io_strLenOrInd)
        {
            *io_strLenOrInd = SQL_NO_TOTAL;
        }
    }

    int code = OUTPUT_CONVERTED;
    auto convertPiece = [&](bool in_newValue) {
        OutputDataMultipartStrategy& strategy = *cache.m_multipartConverter->GetStrategy();
        cache.m_multipartConverter->SetRowNumber(1);
        strategy.SetComputeTotalLength(false);
        code = in_newValue ? strategy.ConvertNewValue(io_strLenOrInd, io_strLenOrInd)
                           : strategy.Convert(io_strLenOrInd, io_strLenOrInd);
        strategy.SetComputeTotalLength(cache.m_multipartConverter->ComputesTotalLength());
    };
    if (m_hasLastGetDataColumn && (m_lastGetDataColumn == in_column))
    {
        if (cache.m_multipartConverter.IsNull() || !cache.m_multipartConverter->GetStrategy()->HasMoreData())
        {
            if (m_lastGetDataOk)
            {
                TALVO_LOG_WARNING(m_statement.GetLog(), "Talvo::ODBC", "Cursor", "GetData", "%s",
                                  "Tried to fetch past the end of a column?");
                return SQL_NO_DATA;
            }
            TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "NotAllowedToGetSpecifiedColumn", 0, in_column));
        }
        if (EffectiveCType(in_column, cType) != cache.m_multipartConverter->GetStrategy()->GetCType())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "ChangeTypesInMultipartSQLGetDataNotSupported", 0,
                                       in_column));
        }
        if (changed)
        {
            UpdateGetDataStrategy(in_column);
        }
        cache.m_multipartConverter->GetStrategy()->SetTarget(&target);
        convertPiece(false);
    }
    else
    {
        if (cache.m_isMultipart)
        {
            // The piece below starts the value anew.
            if (!cache.m_multipartConverter.IsNull())
            {
                if (changed)
                {
                    CheckForIllegalConversion(column.m_sqlType, cType, in_column);
                    UpdateGetDataStrategy(in_column);
                }
            }
            else
            {
                cache.m_fixedWidthConverter.Attach(nullptr);
                CheckForIllegalConversion(column.m_sqlType, cType, in_column);
                cache.m_multipartConverter = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                    *m_dsiConnection, m_diagMgr, in_column, m_result, false);
                UpdateGetDataStrategy(in_column);
            }
            cache.m_multipartConverter->GetStrategy()->SetTarget(&target);
            convertPiece(true);
        }
        else
        {
            if (cache.m_fixedWidthConverter.IsNull())
            {
                cache.m_multipartConverter.Attach(nullptr);
                CheckForIllegalConversion(column.m_sqlType, cType, in_column);
                cache.m_fixedWidthConverter.Attach(new FixedWidthCellConverter(*m_dsiConnection, *m_result, *m_diagMgr, in_column));
                cache.m_fixedWidthConverter->SetTarget(target);
            }
            else if (changed)
            {
                CheckForIllegalConversion(column.m_sqlType, cType, in_column);
                cache.m_fixedWidthConverter->SetTarget(target);
            }
            code = cache.m_fixedWidthConverter->ConvertFixedWidthType(io_strLenOrInd, io_strLenOrInd, 1);
        }
    }

    // Only a target that came through is kept: after a refusal the next call resolves its
    // target and checks the conversion again, whatever converter an earlier type left.
    cache.m_cTypeValid = true;
    if (probe)
    {
        // The next call starts at the beginning of the value.
        cache.m_multipartConverter.Attach(nullptr);
    }
    else
    {
        NoteGetDataRead(in_column);
        // Only a concrete C type: a default or ARD type follows the ARD, which may change.
        cache.m_isReady = (SQL_C_DEFAULT != in_targetType) && (SQL_ARD_TYPE != in_targetType) &&
                          !cache.m_ardBindingValid &&
                          (cache.m_isMultipart ? !cache.m_multipartConverter.IsNull()
                                               : !cache.m_fixedWidthConverter.IsNull());
        cache.m_isFixedTarget = target.GetMetadata()->IsFixedLengthType();
        cache.m_isTextTarget = (SQL_C_CHAR == cType) || (SQL_C_WCHAR == cType);
    }
    return GetDataReturnCode(code, in_column);
}

SQLRETURN Cursor::PostGetDataOutcome(int in_code, unsigned short in_column)
{
    switch (in_code)
    {
        case OUTPUT_TRUNCATED:
            m_diagMgr->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", 1, in_column);
            return SQL_SUCCESS_WITH_INFO;
        case OUTPUT_NULL_NO_INDICATOR:
            m_diagMgr->PostDataWarningOrError(
                DataWarningOrError(true, DIAG_INDICATOR_VAR_REQD, "NullIndPtrNotSupplied", 1, in_column));
            return SQL_ERROR;
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_code));
            return SQL_ERROR;
    }
}
