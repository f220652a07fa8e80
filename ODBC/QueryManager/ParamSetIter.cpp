/*
 * Moves parameter values between the application's bound buffers and the data store, one parameter
 * set at a time. The input iterator steps to a row and converts its buffers into the sources. The
 * output iterator works the other way round: each Next first writes back the set it stands on and
 * then steps, so the last set is written by the call that returns false. Both use the row number
 * to place buffer offsets and the set index for diagnostics. Sources belong to the parameter sets
 * and are reused from row to row.
 */
#include "ODBC/QueryManager/ParamSetIter.h"

#include "DSI/Core/IStatement.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Descriptor/DataParamSource.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/QueryManager/PreConvertedPushedParameterData.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// The length/indicator entry of the row the record stands on.
    SQLLEN* EntryAt(SQLLEN* in_base, const AppDescriptorRecord& in_record)
    {
        if (nullptr == in_base)
        {
            return nullptr;
        }
        // The offset counts bytes, hence the detour through char*: an offset of 40 means 40 bytes
        // past the base, not 40 entries.
        return reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(in_base) + in_record.GetLengthOffset());
    }

    talvo_int16 ParameterTypeOf(ImplParamDescriptor& in_ipd, talvo_uint16 in_paramNumber)
    {
        // Checked first so that a missing record ends in an internal error instead of being
        // treated as a parameter with default settings.
        if (!in_ipd.DynamicHasRecord(in_paramNumber))
        {
            TALVO_THROW(ODBCInternalException("DescRecNotFound"));
        }
        return in_ipd.GetRecordOrDefault(in_paramNumber).GetParameterType();
    }

    /// The diagnostics row of a data-store index (-2, row unknown, when negative).
    talvo_int64 DiagRow(talvo_int64 in_index)
    {
        return (0 > in_index) ? -2 : in_index;
    }
}

ParameterSet::ParameterSet(ImplParamDescriptor& in_ipd, talvo_uint16 in_numParams)
    : m_ipd(in_ipd), m_index(0), m_totalNumParams(in_numParams)
{
    // Derived constructors add at most one source per parameter, so push_back never has to
    // reallocate and can't fail after a source was created.
    m_sources.reserve(in_numParams);
}

// Owns the sources, so pointers handed out by GetParamSources are valid only while this object
// lives. If a derived constructor throws midway, this destructor still runs and frees the sources
// made so far.
ParameterSet::~ParameterSet()
{
    for (ExecuteParamSource* source : m_sources)
    {
        delete source;
    }
}

void ParameterSet::GetParamSources(std::vector<DSI::IParameterSource*>& io_sources)
{
    io_sources.assign(m_sources.begin(), m_sources.end());
}

// Keeps parameters that carry input. For types input, output, input/output the input set holds
// parameters 1 and 3 and the output set 2 and 3. A position in the list is therefore not the
// parameter number, which has to be asked of the source.
InputParameterSet::InputParameterSet(ImplParamDescriptor& in_ipd, talvo_uint16 in_numParams) : ParameterSet(in_ipd, in_numParams)
{
    for (talvo_uint16 i = 1; i <= in_numParams; ++i)
    {
        const talvo_int16 type = ParameterTypeOf(in_ipd, i);
        if ((SQL_PARAM_INPUT == type) || (SQL_PARAM_INPUT_OUTPUT == type))
        {
            m_sources.push_back(in_ipd.MakeNewExecuteParamSource(i, true));
        }
    }
}

OutputParameterSet::OutputParameterSet(ImplParamDescriptor& in_ipd, talvo_uint16 in_numParams) : ParameterSet(in_ipd, in_numParams)
{
    for (talvo_uint16 i = 1; i <= in_numParams; ++i)
    {
        const talvo_int16 type = ParameterTypeOf(in_ipd, i);
        if ((SQL_PARAM_OUTPUT == type) || (SQL_PARAM_INPUT_OUTPUT == type))
        {
            // An input/output parameter gets a separate source here, made with false instead of
            // true, so its output value does not share the input set's object.
            m_sources.push_back(in_ipd.MakeNewExecuteParamSource(i, false));
        }
    }
}

// Moves the caller's value converter into the iterator, so the caller must not count on its
// contents afterwards. The pre-converted data is optional and may be null.
InputParamSetIter::InputParamSetIter(Statement& in_statement, talvo_uint16 in_numParams, const ParameterSets& in_paramSets,
                                     ParamValueConverter& io_valueConverter, PreConvertedPushedParameterData* in_preConverted)
    : m_apd(*in_statement.GetAPD()),
      m_paramSet(*in_statement.GetImplParamDescriptor(), in_numParams),
      m_diagMgr(*in_statement.GetDiagManager()),
      m_paramSets(in_paramSets),
      m_iterator(in_paramSets, false),
      m_preConverted(in_preConverted),
      m_valueConverter(std::move(io_valueConverter)),
      m_numParams(in_numParams)
{
}

bool InputParamSetIter::Next()
{
    talvo_uint64 row = 0;
    if (!m_iterator.GetNextParameterSet(row))
    {
        return false;
    }
    // The set index moves before conversion, so errors raised for this row carry its own index,
    // and a call after a failure goes on with the following set.
    m_paramSet.Next();
    PullInput(row);
    return true;
}

void InputParamSetIter::PullInput(talvo_uint64 in_row)
{
    const std::vector<ExecuteParamSource*>& sources = m_paramSet.GetSources();
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const talvo_uint16 paramNumber = sources[i]->GetParameterNumber();
        try
        {
            AppDescriptorRecord* record = m_apd.GetRecord(paramNumber);
            // The offset must be set before converting, because the length and indicator entries
            // are located through it.
            record->SetOffset(in_row);
            ConvertOne(*sources[i], *record, paramNumber);
        }
        catch (...)
        {
            TALVO_TRACE(1, "Failed to pull input of parameter %u in set %llu", paramNumber,
                        static_cast<unsigned long long>(in_row));
            // The stored data-at-execution values of this row must not be read by the next row.
            if (nullptr != m_preConverted)
            {
                // Starts at the failing parameter, since the ones before it have already taken
                // their values. If parameter 2 of 3 fails, the stored values of 2 and 3 are
                // skipped and the next row begins with its own.
                for (size_t k = i; k < sources.size(); ++k)
                {
                    const talvo_uint16 number = sources[k]->GetParameterNumber();
                    if (!m_preConverted->IsPreConvertedPushedParam(number))
                    {
                        continue;
                    }
                    TALVO_FATAL_ASSERT(m_apd.DynamicHasRecord(number));
                    AppDescriptorRecord& record = *m_apd.GetRecord(number);
                    // Records after the failing one still stand on an earlier row, so they are
                    // moved before their entries are read.
                    record.SetOffset(in_row);
                    const SQLLEN* indicator = EntryAt(record.GetIndicatorPtr(), record);
                    const SQLLEN* length = EntryAt(record.GetOctetLengthPtr(), record);
                    // Skips just where this row has a stored value: not null, and with a
                    // data-at-execution length. Skipping for other parameters would discard a
                    // value that belongs to a later row.
                    if (((nullptr == indicator) || (SQL_NULL_DATA != AppDescriptorRecord::ReadLength(indicator))) &&
                        (nullptr != length) && AppDescriptorRecord::IsDataAtExecLength(AppDescriptorRecord::ReadLength(length)))
                    {
                        m_preConverted->SkipNextConvertedValue(number);
                    }
                }
            }
            throw;
        }
    }
}

// Settles where the value comes from: the bound buffer, a value pushed and converted earlier, or
// data still to be pushed. The converter has first say, and the later cases apply when it returns
// false.
void InputParamSetIter::ConvertOne(ExecuteParamSource& io_source, AppDescriptorRecord& io_record, talvo_uint16 in_paramNumber)
{
    // The source still carries the previous row's state, so null, pushed and default marks are
    // cleared before anything can return.
    io_source.GetSqlData().SetNull(false);
    io_source.SetPushedValue(false);
    io_source.SetInputDefaultValue(false);

    const talvo_int64 setIndex = m_paramSet.GetIndex();
    const SQLLEN* indicator = EntryAt(io_record.GetIndicatorPtr(), io_record);
    const SQLLEN indicatorValue = (nullptr != indicator) ? AppDescriptorRecord::ReadLength(indicator) : 0;
    // A null data pointer is refused when the indicator promises data, that is, a length of 0 or
    // more or SQL_NTS. Other negative values, such as SQL_NULL_DATA or a data-at-execution length,
    // need no buffer and pass.
    if ((nullptr != indicator) && (nullptr == io_record.GetSqlCData().GetDataPointer()) &&
        ((0 <= indicatorValue) || (SQL_NTS == indicatorValue)))
    {
        ParamValueConverter::ThrowInvalidUseOfNullPointerException(setIndex, in_paramNumber);
    }
    const SQLLEN* octetLength = EntryAt(io_record.GetOctetLengthPtr(), io_record);
    if (m_valueConverter.ConvertInputParamValue(octetLength, indicator, io_record.GetSqlCData(), setIndex, in_paramNumber, io_source))
    {
        return;
    }
    if ((nullptr != m_preConverted) && m_preConverted->IsPreConvertedPushedParam(in_paramNumber))
    {
        // False means that no value was stored for this row, so the parameter is marked to use its
        // default.
        if (!m_preConverted->GetNextConvertedValue(in_paramNumber, io_source.GetSqlData()))
        {
            io_source.SetInputDefaultValue(true);
        }
        return;
    }
    // No value is at hand yet; the mark tells users of the source that it will be pushed.
    io_source.SetPushedValue(true);
}

OutputParamSetIter::OutputParamSetIter(Statement& in_statement, ParameterSetStatusSet& in_statusSet,
                                       const ParameterSets& in_paramSets, talvo_uint16 in_numParams)
    : m_apd(nullptr),
      m_paramSet(*in_statement.GetImplParamDescriptor(), in_numParams),
      m_diagMgr(*in_statement.GetDiagManager()),
      m_statusSet(in_statusSet),
      m_paramSets(in_paramSets),
      m_iterator(in_paramSets, false),
      m_hasCurrentSet(false),
      m_currentRow(0)
{
    // Done in the body because it reads m_paramSet, which must already be built.
    UpdateAPD(in_statement.GetAPD());
}

OutputParamSetIter::~OutputParamSetIter()
{
    DropConverters();
}

void OutputParamSetIter::DropConverters()
{
    for (OutputDataConverter* converter : m_converters)
    {
        delete converter;
    }
    // Emptying the list keeps a second call, for example from the destructor after UpdateAPD, from
    // deleting the same converters again.
    m_converters.clear();
}

// Rebinds all outputs to a descriptor, or detaches them when given null. Cached converters go
// first, as they may still refer to the old descriptor's records.
void OutputParamSetIter::UpdateAPD(AppDescriptor* in_apd)
{
    DropConverters();
    // Sized by all parameters, not by outputs alone, because slots are indexed by parameter number
    // minus one. Null marks a converter not yet made.
    m_converters.resize(m_paramSet.GetTotalNumParams(), nullptr);
    m_isMultipart.assign(m_paramSet.GetTotalNumParams(), 0);
    m_apd = in_apd;
    m_outputs.clear();
    if (nullptr == in_apd)
    {
        return;
    }
    for (ExecuteParamSource* source : m_paramSet.GetSources())
    {
        // A parameter without an APD record is unbound and gets no output.
        if (in_apd->DynamicHasRecord(source->GetParameterNumber()))
        {
            m_outputs.emplace_back(source, in_apd->GetRecord(source->GetParameterNumber()));
        }
    }
}

// For rows 0, 1 and 2 it takes four calls: the first writes nothing and moves to row 0, the next
// two write rows 0 and 1 and return true, and the fourth writes row 2 and returns false. A caller
// that stops early leaves the last set unwritten.
bool OutputParamSetIter::Next()
{
    TALVO_ASSERT_MSG(nullptr != m_apd, "APD not set!");
    if (m_hasCurrentSet)
    {
        try
        {
            SetOffsetOnAPD(m_currentRow);
            PushOutput();
        }
        catch (...)
        {
            // Marks the set as failed while its index is still current, then steps on before
            // rethrowing, so the next call continues with the following set instead of repeating
            // this one.
            m_statusSet.SetStatus(static_cast<talvo_uint64>(m_paramSet.GetIndex()), DSI::DSI_PARAMSET_ERROR);
            m_paramSet.Next();
            m_hasCurrentSet = m_iterator.GetNextParameterSet(m_currentRow);
            throw;
        }
    }
    m_paramSet.Next();
    m_hasCurrentSet = m_iterator.GetNextParameterSet(m_currentRow);
    return m_hasCurrentSet;
}

void OutputParamSetIter::SetOffsetOnAPD(talvo_uint64 in_row)
{
    for (auto& output : m_outputs)
    {
        output.second->SetOffset(in_row);
    }
}

void OutputParamSetIter::PushOutput()
{
    const talvo_int64 row = DiagRow(m_paramSet.GetIndex());
    for (auto& output : m_outputs)
    {
        ExecuteParamSource& source = *output.first;
        AppDescriptorRecord& record = *output.second;
        const talvo_uint16 paramNumber = source.GetParameterNumber();
        SQLLEN* indicator = EntryAt(record.GetIndicatorPtr(), record);
        if (nullptr == record.GetSqlCData().GetDataPointer())
        {
            // Without a data buffer the output can be left out only if the application's indicator
            // already holds SQL_NULL_DATA; otherwise it is an error.
            if ((nullptr != indicator) && (SQL_NULL_DATA == AppDescriptorRecord::ReadLength(indicator)))
            {
                continue;
            }
            TALVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, "InvalidStrOrBuffLen", row, paramNumber));
        }
        SQLLEN* octetLength = EntryAt(record.GetOctetLengthPtr(), record);
        // The data store never asked for this input/output parameter's output and there is no
        // indicator to fill, so the application's buffer keeps its input value.
        if ((SQL_PARAM_INPUT_OUTPUT == source.GetRecord().GetParameterType()) && (nullptr == indicator) &&
            !source.WasSqlDataForOutputRequested())
        {
            continue;
        }

        SqlData& data = source.GetSqlData();
        // A reference to the slot, so a converter made below is cached for the following sets.
        OutputDataConverter*& slot = m_converters[paramNumber - 1];
        if (nullptr != slot)
        {
            // A reused converter must be pointed at this set's data, and a multipart one is also
            // reset so that it starts on a new value.
            slot->ResetSqlData(data);
            if (0 != m_isMultipart[paramNumber - 1])
            {
                static_cast<OutputDataMultipartConverter*>(slot)->Reset();
            }
        }
        else
        {
            DSI::IConnection& connection = *m_apd->GetParentConnection()->GetDSIConnection();
            const bool isMultipart = OutputDataMultipartConverter::RequiresMultipartConverter(
                connection, data.GetMetadata()->GetSqlType(), record.GetSqlCData().GetMetadata()->GetCType());
            // This flag records which class the slot points to. The static casts here rely on it,
            // so the two must change together.
            m_isMultipart[paramNumber - 1] = isMultipart ? 1 : 0;
            slot = isMultipart
                ? static_cast<OutputDataConverter*>(
                      OutputDataMultipartConverter::MakeNewOutputParameterMultipartConverter(connection, &m_diagMgr, paramNumber, &data).Detach())
                : static_cast<OutputDataConverter*>(
                      OutputDataFixedWidthConverter::MakeNewOutputParameterFixedWidthConverter(connection, &m_diagMgr, paramNumber, &data).Detach());
        }

        int code = 0;
        if (0 != m_isMultipart[paramNumber - 1])
        {
            OutputDataMultipartConverter& converter = *static_cast<OutputDataMultipartConverter*>(slot);
            talvo_int16 cType = record.GetSqlCData().GetMetadata()->GetCType();
            // The default type is resolved to a concrete one, because the strategy is chosen and
            // compared by its C type.
            if (SQL_C_DEFAULT == cType)
            {
                cType = TypeConversionInfo::GetSqlTypeForTDWType(TypeConversionInfo::GetCDefaultType(data.GetMetadata()->GetTDWType()));
            }
            // The strategy is kept across sets and rebuilt only when the C type differs.
            if ((nullptr == converter.GetStrategy()) || (converter.GetStrategy()->GetCType() != cType))
            {
                converter.InitializeStrategy(cType);
            }
            converter.GetStrategy()->SetTarget(&record.GetSqlCData());
            converter.SetRowNumber(row);
            code = converter.GetStrategy()->Convert(octetLength, indicator);
        }
        else
        {
            OutputDataFixedWidthConverter& converter = *static_cast<OutputDataFixedWidthConverter*>(slot);
            // The target is handed over for each set, as the cached converter outlives a single
            // row.
            converter.UpdateTargetData(&record.GetSqlCData());
            code = converter.ConvertFixedWidthType(octetLength, indicator, row);
        }
        // May throw, which leaves the remaining outputs of this set unwritten; Next then marks the
        // set as failed.
        HandleConversionResult(code, row, slot->GetColumn(), m_diagMgr);
    }
}

namespace Talvo
{
namespace ODBC
{
    // Truncation is posted as a warning and lets the caller carry on, while a null value with no
    // indicator to report it throws. Any code outside the three known ones fails an assertion.
    void HandleConversionResult(int in_result, talvo_int64 in_row, unsigned short in_column, DiagManager& in_diagMgr)
    {
        switch (in_result)
        {
            case OUTPUT_CONVERTED:
                return;
            case OUTPUT_TRUNCATED:
                in_diagMgr.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", in_row, in_column);
                return;
            case OUTPUT_NULL_NO_INDICATOR:
                TALVO_THROW(DataWarningOrError(true, DIAG_INDICATOR_VAR_REQD, "NullIndPtrNotSupplied", in_row, in_column));
            default:
                TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_result));
        }
    }
}
}
