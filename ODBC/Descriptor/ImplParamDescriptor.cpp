#include "ODBC/Descriptor/ImplParamDescriptor.h"

#include "DSI/Core/IConnection.h"
#include "DSI/Core/IQueryExecutor.h"
#include "ODBC/Descriptor/DataParamSource.h"
#include "ODBC/Descriptor/ImplParamSource.h"
#include "Support/Exceptions/CallbackException.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/VoidPtrConverter.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <vector>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    [[noreturn]] void ThrowInvalidField()
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "InvalidDescFieldIdent"));
    }

    [[noreturn]] void ThrowNoBookmark()
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "BookmarkColumnNotSupported"));
    }
}

ImplParamDescriptor::ImplParamDescriptor(IMessageSource* in_messageSource, ILogger* in_log, Statement& in_statement)
    : Descriptor(in_messageSource, in_log, in_statement.GetCriticalSection(), &in_statement.GetParentConnection()),
      m_records(1, nullptr),
      m_defaultRecord(*in_statement.GetParentConnection().GetDSIConnection(), 0),
      m_statement(&in_statement),
      m_callbackState(NOT_IN_POPULATE_OR_UPDATE_PARAMETERS),
      m_numParameters(0)
{
    m_header.SetAllocType(SQL_DESC_ALLOC_AUTO);
}

ImplParamDescriptor::~ImplParamDescriptor()
{
    m_paramSources.clear();
    for (ImplParamDescriptorRecord* record : m_records)
    {
        delete record;
    }
}

bool ImplParamDescriptor::IsSupportedHeaderField(short in_fieldId) const
{
    return (SQL_DESC_COUNT == in_fieldId) || (SQL_DESC_ALLOC_TYPE == in_fieldId) ||
           (SQL_DESC_ARRAY_STATUS_PTR == in_fieldId) || (SQL_DESC_ROWS_PROCESSED_PTR == in_fieldId);
}

void ImplParamDescriptor::RejectReadOnlyField(short in_fieldId) const
{
    switch (in_fieldId)
    {
        case SQL_DESC_UNSIGNED:
        case SQL_DESC_FIXED_PREC_SCALE:
        case SQL_DESC_CASE_SENSITIVE:
        case SQL_DESC_TYPE_NAME:
        case SQL_DESC_LOCAL_TYPE_NAME:
        case SQL_DESC_NUM_PREC_RADIX:
        case SQL_DESC_NULLABLE:
        case SQL_DESC_ALLOC_TYPE:
            TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "ReadOnlyDescField"));
        default:
            return;
    }
}

bool ImplParamDescriptor::IsRecordField(short in_fieldId) const
{
    return ImplParamDescriptorRecord::IsSupportedField(in_fieldId) || ImplParamDescriptorRecord::IsSupportedSDKField(in_fieldId);
}

bool ImplParamDescriptor::DynamicHasRecord(unsigned short in_recNumber) const
{
    return (in_recNumber < m_records.size()) && (nullptr != m_records[in_recNumber]);
}

ImplParamDescriptorRecord* ImplParamDescriptor::FindOrCreateRecord(unsigned short in_recNumber)
{
    DescriptorHelper::CheckRecordNumber(in_recNumber);
    if (in_recNumber >= m_records.size())
    {
        m_records.resize(static_cast<size_t>(in_recNumber) + 1, nullptr);
        m_header.SetCount(static_cast<talvo_int16>(in_recNumber));
    }
    if (nullptr == m_records[in_recNumber])
    {
        m_records[in_recNumber] = new ImplParamDescriptorRecord(*m_parentConnection->GetDSIConnection(), in_recNumber);
    }
    return m_records[in_recNumber];
}

const ImplParamDescriptorRecord& ImplParamDescriptor::GetRecordOrDefault(unsigned short in_recNumber) const
{
    if (in_recNumber >= m_records.size())
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "InvalidDescIndex"));
    }
    return (nullptr != m_records[in_recNumber]) ? *m_records[in_recNumber] : m_defaultRecord;
}

void ImplParamDescriptor::DropRecord(unsigned short in_recNumber)
{
    CriticalSectionLock lock(m_criticalSection);
    if (!DynamicHasRecord(in_recNumber))
    {
        return;
    }
    m_header.SetCount(DescriptorHelper::DropRecordFromVector(m_records, in_recNumber, m_header.GetCount()));
}

void ImplParamDescriptor::DropRecords()
{
    CriticalSectionLock lock(m_criticalSection);
    for (ImplParamDescriptorRecord* record : m_records)
    {
        delete record;
    }
    m_records.assign(1, nullptr);
    m_header.SetCount(0);
    m_header.SetAllocType(SQL_DESC_ALLOC_AUTO);
}

void ImplParamDescriptor::DropAutomaticRecords()
{
    CriticalSectionLock lock(m_criticalSection);
    size_t kept = 0;
    for (size_t i = 1; i < m_records.size(); ++i)
    {
        if ((nullptr != m_records[i]) && !m_records[i]->IsSetByApplication())
        {
            delete m_records[i];
            m_records[i] = nullptr;
        }
        kept = (nullptr != m_records[i]) ? i : kept;
    }
    m_records.resize(kept + 1);
    m_header.SetCount(static_cast<talvo_int16>(kept));
    if (0 == kept)
    {
        m_header.SetAllocType(SQL_DESC_ALLOC_AUTO);
    }
}

void ImplParamDescriptor::ReleaseApplicationRecords()
{
    CriticalSectionLock lock(m_criticalSection);
    for (ImplParamDescriptorRecord* record : m_records)
    {
        if (nullptr != record)
        {
            record->SetSetByApplication(false);
        }
    }
}

ImplParamDescriptorRecord* ImplParamDescriptor::FindCustomFieldRecord(unsigned short in_recNumber, short in_fieldId) const
{
    if (!DynamicHasRecord(in_recNumber))
    {
        return nullptr;
    }
    ImplParamDescriptorRecord* record = m_records[in_recNumber];
    const SqlDataTypeUtilities& utilities = m_parentConnection->GetDSIConnection()->GetSqlDataTypeUtilities();
    const talvo_int16 type = record->GetMetadata().GetSqlType();
    return (utilities.IsSupportedType(type) && utilities.IsSupportedCustomMetadataField(type, in_fieldId)) ? record : nullptr;
}

void ImplParamDescriptor::GetField(IWarningListener* in_listener, unsigned short in_recNumber, short in_fieldId,
                                   void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars) const
{
    CriticalSectionLock lock(m_criticalSection);
    if (IsSupportedHeaderField(in_fieldId))
    {
        m_header.GetField(in_fieldId, out_value, out_length);
        return;
    }
    if (!IsRecordField(in_fieldId))
    {
        ImplParamDescriptorRecord* record = FindCustomFieldRecord(in_recNumber, in_fieldId);
        if (nullptr == record)
        {
            ThrowInvalidField();
        }
        record->GetCustomField(in_listener, in_fieldId, out_value, in_bufferLength, out_length, in_lengthsInChars);
        return;
    }
    if (0 == in_recNumber)
    {
        ThrowNoBookmark();
    }
    GetRecordOrDefault(in_recNumber).GetField(in_listener, in_fieldId, out_value, in_bufferLength, out_length,
                                              in_lengthsInChars);
    if ((SQL_DESC_CONCISE_TYPE == in_fieldId) && (nullptr != out_value))
    {
        // Date and time types in the numbers of the application's ODBC version.
        talvo_int16* type = static_cast<talvo_int16*>(out_value);
        *type = DescriptorHelper::AdaptConciseTypeWithOdbcVersion(*type, m_statement->GetDiagManager()->GetODBCVersion());
    }
}

void ImplParamDescriptor::SetField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length)
{
    CriticalSectionLock lock(m_criticalSection);
    if (IsSupportedHeaderField(in_fieldId))
    {
        m_header.SetField(in_fieldId, in_value);
        if (SQL_DESC_COUNT == in_fieldId)
        {
            const size_t size = static_cast<size_t>(m_header.GetCount()) + 1;
            for (size_t i = size; i < m_records.size(); ++i)
            {
                delete m_records[i];
            }
            m_records.resize(size, nullptr);
        }
        return;
    }
    if (!ImplParamDescriptorRecord::IsSupportedField(in_fieldId) && (SQL_DESC_DATA_PTR != in_fieldId))
    {
        ThrowInvalidField();
    }
    if (0 == in_recNumber)
    {
        ThrowNoBookmark();
    }
    ImplParamDescriptorRecord* record = FindOrCreateRecord(in_recNumber);
    record->SetField(in_fieldId, in_value, in_length);
    record->SetSetByApplication(true);
}

void ImplParamDescriptor::SetDescField(unsigned short in_recNumber, short in_fieldId, void* in_value, int in_length)
{
    if (SQL_DESC_UNNAMED == in_fieldId)
    {
        if (0 == in_recNumber)
        {
            ThrowNoBookmark();
        }
        if (SQL_NAMED == VoidPtrConverter::GetInt16FromVoidPtr(in_value))
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, "DescUnnamedNotAllowed"));
        }
    }
    else
    {
        CriticalSectionLock lock(m_criticalSection);
        ImplParamDescriptorRecord* record = FindCustomFieldRecord(in_recNumber, in_fieldId);
        if (nullptr != record)
        {
            record->SetCustomField(in_fieldId, in_value, in_length);
            record->SetSetByApplication(true);
            return;
        }
    }
    Descriptor::SetDescField(in_recNumber, in_fieldId, in_value, in_length);
}

void ImplParamDescriptor::GetRecord(IWarningListener* in_listener, unsigned short in_recNumber, wchar_t* out_name,
                                    short in_bufferLength, short* out_stringLength, short* out_type, short* out_subType,
                                    SQLLEN* out_length, short* out_precision, short* out_scale, short* out_nullable) const
{
    CriticalSectionLock lock(m_criticalSection);
    if (0 == in_recNumber)
    {
        ThrowNoBookmark();
    }
    const ImplParamDescriptorRecord& record = GetRecordOrDefault(in_recNumber);
    if ((nullptr != out_name) || (nullptr != out_stringLength))
    {
        int length = 0;
        GetField(in_listener, in_recNumber, SQL_DESC_NAME, out_name, in_bufferLength, &length, true);
        if (nullptr != out_stringLength)
        {
            *out_stringLength = static_cast<short>(length);
        }
    }
    const struct
    {
        short m_field;
        void* m_out;
    } outputs[] = {{SQL_DESC_TYPE, out_type},           {SQL_DESC_DATETIME_INTERVAL_CODE, out_subType},
                   {SQL_DESC_OCTET_LENGTH, out_length}, {SQL_DESC_PRECISION, out_precision},
                   {SQL_DESC_SCALE, out_scale},         {SQL_DESC_NULLABLE, out_nullable}};
    for (const auto& output : outputs)
    {
        if (nullptr != output.m_out)
        {
            record.GetField(in_listener, output.m_field, output.m_out, 0, nullptr, false);
        }
    }
}

void ImplParamDescriptor::SetRecord(unsigned short in_recNumber, short in_type, short in_subType, SQLLEN in_length,
                                    short in_precision, short in_scale, void* in_data, SQLLEN* /*in_stringLength*/,
                                    SQLLEN* /*in_indicator*/)
{
    if (0 == in_recNumber)
    {
        ThrowNoBookmark();
    }
    CriticalSectionLock lock(m_criticalSection);
    ImplParamDescriptorRecord* record = FindOrCreateRecord(in_recNumber);
    if ((SQL_DATETIME == in_type) || (SQL_INTERVAL == in_type))
    {
        talvo_int16 concise = (SQL_DATETIME == in_type) ? DescriptorHelper::GetConciseTypeForDatetimeSubcode(in_subType)
                                                        : DescriptorHelper::GetConciseTypeForIntervalSubcode(in_subType);
        record->SetField(SQL_DESC_CONCISE_TYPE, &concise, 0);
    }
    else
    {
        talvo_int16 type = in_type;
        record->SetField(SQL_DESC_TYPE, &type, 0);
    }
    talvo_int64 length = in_length;
    record->SetField(SQL_DESC_OCTET_LENGTH, &length, 0);
    talvo_int16 precision = in_precision;
    record->SetField(SQL_DESC_PRECISION, &precision, 0);
    talvo_int16 scale = in_scale;
    record->SetField(SQL_DESC_SCALE, &scale, 0);
    record->SetField(SQL_DESC_DATA_PTR, in_data, 0);
    record->SetSetByApplication(true);
}

void ImplParamDescriptor::CopyDesc(const Descriptor* in_source)
{
    CriticalSectionLock lock(m_criticalSection);
    CopyCommonHeaderFields(in_source);
    const talvo_int16 count = m_header.GetCount();
    for (ImplParamDescriptorRecord* record : m_records)
    {
        delete record;
    }
    m_records.assign(1, nullptr);
    try
    {
        SQLULEN* processed = nullptr;
        in_source->GetNonStringField(0, SQL_DESC_ROWS_PROCESSED_PTR, &processed);
        m_header.SetRowsProcessedPtr(processed);
    }
    catch (const ErrorException& e)
    {
        if (DIAG_INVALID_DSCPTR_FIELD_IDENT != e.GetStateKey())
        {
            throw;
        }
    }
    const size_t unit = EncodingInfo::GetNumBytesInCodeUnit(talvo_wstring::s_driverManagerEncoding);
    for (talvo_int32 n = 1; n <= count; ++n)
    {
        const unsigned short recNumber = static_cast<unsigned short>(n);
        if (!in_source->DynamicHasRecord(recNumber))
        {
            continue;
        }
        CopyCommonRecordFields(in_source, recNumber, recNumber);
        static const short ATTRIBUTES[] = {SQL_DESC_UNSIGNED, SQL_DESC_PARAMETER_TYPE, SQL_DESC_CASE_SENSITIVE,
                                           SQL_DESC_UNNAMED};
        for (short field : ATTRIBUTES)
        {
            try
            {
                talvo_int64 value = 0;
                in_source->GetNonStringField(recNumber, field, &value);
                SetField(recNumber, field, &value, 0);
            }
            catch (const ErrorException& e)
            {
                if (DIAG_INVALID_DSCPTR_FIELD_IDENT != e.GetStateKey())
                {
                    throw;
                }
            }
        }
        try
        {
            int length = 0;
            in_source->GetField(&m_diagMgr, recNumber, SQL_DESC_NAME, nullptr, 0, &length, false);
            std::vector<talvo_uint8> name(static_cast<size_t>(length) + unit, 0);
            in_source->GetField(&m_diagMgr, recNumber, SQL_DESC_NAME, name.data(), static_cast<int>(name.size()), &length,
                                false);
            TALVO_ASSERT_MSG(!m_diagMgr.HasWarning(), "!m_diagMgr.HasWarning()");
            SetField(recNumber, SQL_DESC_NAME, name.data(), length);
        }
        catch (const ErrorException& e)
        {
            if (DIAG_INVALID_DSCPTR_FIELD_IDENT != e.GetStateKey())
            {
                throw;
            }
        }
    }
}

void ImplParamDescriptor::CheckSequentialRecordsAndConsistency(unsigned short in_count)
{
    for (unsigned short n = 1; n <= in_count; ++n)
    {
        if ((m_header.GetCount() < static_cast<talvo_int32>(n)) || !DynamicHasRecord(n))
        {
            DescriptorHelper::ThrowParameterNotBound(n);
        }
    }
    for (unsigned short n = 1; n <= in_count; ++n)
    {
        ImplParamDescriptorRecord& record = *m_records[n];
        record.CheckConsistency(record.GetMetadata().GetSqlType(), &record.GetMetadata());
    }
}

ExecuteParamSource* ImplParamDescriptor::MakeNewExecuteParamSource(unsigned short in_recNumber, bool in_isInput)
{
    TALVO_ASSERT_MSG(DynamicHasRecord(in_recNumber), "HasRecord(in_recNumber)");
    return new ExecuteParamSource(*m_records[in_recNumber], in_isInput, false);
}

void ImplParamDescriptor::EndCallback()
{
    m_callbackState = NOT_IN_POPULATE_OR_UPDATE_PARAMETERS;
    m_paramSources.clear();
    m_describedCopies.clear();
}

void ImplParamDescriptor::PopulateParameters(DSI::IQueryExecutor& in_executor)
{
    CriticalSectionLock lock(m_criticalSection);
    TALVO_ASSERT_MSG(NOT_IN_POPULATE_OR_UPDATE_PARAMETERS == m_callbackState, "NOT_IN_POPULATE_OR_UPDATE_PARAMETERS == m_callbackState");
    m_callbackState = IN_POPULATE_PARAMETERS;
    try
    {
        m_numParameters = in_executor.GetNumParams();
        m_paramSources.clear();
        m_paramSources.resize(m_numParameters);
        in_executor.PopulateParameters(this);
        for (unsigned short i = 1; i <= m_numParameters; ++i)
        {
            if (m_paramSources[i - 1].IsNull())
            {
                TALVO_THROW(DSI::CallbackException(
                    LocalizableDiagnostic(ODBC_ERROR, "NotAllParamsPopulated",
                                          {talvo_wstring(std::to_string(i)), talvo_wstring(std::to_string(m_numParameters))})));
            }
        }
        for (unsigned short i = 1; i <= m_numParameters; ++i)
        {
            TALVO_ASSERT_MSG((i < m_records.size()) && (nullptr != m_records[i]), "m_records[i]");
            m_records[i]->CheckConsistency(m_records[i]->GetMetadata().GetSqlType(), &m_records[i]->GetMetadata());
        }
    }
    catch (...)
    {
        EndCallback();
        throw;
    }
    EndCallback();
}

void ImplParamDescriptor::UpdateParameters(DSI::IQueryExecutor& in_executor, unsigned short in_numParams)
{
    CriticalSectionLock lock(m_criticalSection);
    TALVO_ASSERT_MSG(NOT_IN_POPULATE_OR_UPDATE_PARAMETERS == m_callbackState, "NOT_IN_POPULATE_OR_UPDATE_PARAMETERS == m_callbackState");
    TALVO_ASSERT_MSG(in_numParams < m_records.size(), "in_numParams < m_records.size()");
    bool anyChanged = false;
    for (unsigned short i = 1; i <= in_numParams; ++i)
    {
        TALVO_ASSERT_MSG(nullptr != m_records[i],
                         "std::all_of(recBegin, recEnd, [](ImplParamDescriptorRecord* record) { return !!record; })");
        anyChanged = anyChanged || m_records[i]->HasBindingChanged();
    }
    if (!anyChanged)
    {
        return;
    }
    m_callbackState = IN_UPDATE_PARAMETERS;
    try
    {
        m_numParameters = in_numParams;
        m_paramSources.clear();
        m_paramSources.resize(in_numParams);
        in_executor.UpdateParameters(*this);
        for (unsigned short k = 1; k <= m_numParameters; ++k)
        {
            if (!m_paramSources[k - 1].IsNull())
            {
                m_records[k]->CheckConsistency(m_records[k]->GetMetadata().GetSqlType(), &m_records[k]->GetMetadata());
            }
        }
    }
    catch (...)
    {
        EndCallback();
        throw;
    }
    EndCallback();
}

DSI::IParameterSource* ImplParamDescriptor::SourceFor(unsigned short in_paramNumber, ImplParamDescriptorRecord& in_record)
{
    AutoPtr<AutoPopulateParamSource>& slot = m_paramSources[in_paramNumber - 1];
    if (slot.IsNull())
    {
        slot.Attach(new AutoPopulateParamSource(in_record));
    }
    return slot.Get();
}

DSI::IParameterSource* ImplParamDescriptor::RegisterParameter(unsigned short in_paramNumber)
{
    CriticalSectionLock lock(m_criticalSection);
    if (IN_POPULATE_PARAMETERS != m_callbackState)
    {
        TALVO_THROW(DSI::BadStateException(ODBC_ERROR, "ParamRegistNotPermit"));
    }
    if ((0 == in_paramNumber) || (in_paramNumber > m_numParameters))
    {
        TALVO_THROW(DSI::CallbackException(ODBC_ERROR, "InvalidParamRegistIndex"));
    }
    try
    {
        if (m_paramSources[in_paramNumber - 1].IsNull())
        {
            ImplParamDescriptorRecord* record = FindOrCreateRecord(in_paramNumber);
            if (record->IsSetByApplication())
            {
                // The data store describes a copy: the type and size the application gave win.
                m_describedCopies.emplace_back(new ImplParamDescriptorRecord(*record));
                record = m_describedCopies.back().Get();
            }
            return SourceFor(in_paramNumber, *record);
        }
        return m_paramSources[in_paramNumber - 1].Get();
    }
    catch (const DSI::CallbackException&)
    {
        throw;
    }
    catch (const ErrorException& e)
    {
        TALVO_THROW(DSI::CallbackException(e.GetDiagnostic(), e.GetRowNumber(), e.GetColumnNumber()));
    }
}

DSI::IParameterSource* ImplParamDescriptor::GetParameter(unsigned short in_paramNumber)
{
    CriticalSectionLock lock(m_criticalSection);
    if (IN_UPDATE_PARAMETERS != m_callbackState)
    {
        TALVO_THROW(DSI::BadStateException(ODBC_ERROR, "ParamUpdatingNotPermit"));
    }
    if (0 == in_paramNumber)
    {
        TALVO_THROW(DSI::CallbackException(ODBC_ERROR, "InvalidParamUpdateIndex"));
    }
    if (in_paramNumber > m_numParameters)
    {
        return nullptr;
    }
    ImplParamDescriptorRecord* record = m_records[in_paramNumber];
    TALVO_ASSERT_MSG(nullptr != record, "record");
    try
    {
        return SourceFor(in_paramNumber, *record);
    }
    catch (const DSI::CallbackException&)
    {
        throw;
    }
    catch (const ErrorException& e)
    {
        TALVO_THROW(DSI::CallbackException(e.GetDiagnostic(), e.GetRowNumber(), e.GetColumnNumber()));
    }
}
