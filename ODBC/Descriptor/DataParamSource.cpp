#include "ODBC/Descriptor/DataParamSource.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/CallbackException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    [[noreturn]] void ThrowCannotSet()
    {
        TALVO_THROW(BadStateException(ODBC_ERROR, "CannotSetParmSrcAttrDuringPushData"));
    }
}

DataParamSource::DataParamSource(ImplParamDescriptorRecord& in_record, bool in_clone)
    : ImplParamSource(in_record, in_clone),
      m_sqlData(in_record.GetConnection().GetSqlDataFactory().CreateNewSqlData(in_record.GetMetadata()).Detach()),
      m_isInputDefault(false)
{
}

DataParamSource::~DataParamSource()
{
    delete m_sqlData;
}

bool DataParamSource::IsNull()
{
    return m_sqlData->IsNull();
}

const talvo_uint8* DataParamSource::GetInputData(talvo_uint32& out_length)
{
    SqlData* data = GetInputSqlData();
    if (data->IsNull())
    {
        return nullptr;
    }
    out_length = data->GetLength();
    return static_cast<const talvo_uint8*>(data->GetBuffer());
}

void DataParamSource::SetCaseSensitive(bool) { ThrowCannotSet(); }
void DataParamSource::SetIntervalPrecision(talvo_int32) { ThrowCannotSet(); }
void DataParamSource::SetLength(talvo_uint64) { ThrowCannotSet(); }
void DataParamSource::SetName(const talvo_wstring&) { ThrowCannotSet(); }
void DataParamSource::SetParameterType(DSIParameterType) { ThrowCannotSet(); }
void DataParamSource::SetPrecision(talvo_int16) { ThrowCannotSet(); }
void DataParamSource::SetScale(talvo_int16) { ThrowCannotSet(); }
void DataParamSource::SetEncoding(EncodingType) { ThrowCannotSet(); }
void DataParamSource::SetNullable(DSINullable) { ThrowCannotSet(); }
void DataParamSource::SetSQLType(talvo_int16) { ThrowCannotSet(); }
void DataParamSource::SetUnnamed(bool) { ThrowCannotSet(); }
void DataParamSource::SetMetadata(AutoPtr<SqlTypeMetadata>) { ThrowCannotSet(); }
void DataParamSource::SetUnsigned(bool) { ThrowCannotSet(); }
void DataParamSource::SetCustomField(talvo_int16, AutoPtr<AttributeData>) { ThrowCannotSet(); }

ExecuteParamSource::ExecuteParamSource(ImplParamDescriptorRecord& in_record, bool in_isInput, bool in_clone)
    : DataParamSource(in_record, in_clone), m_isInput(in_isInput), m_isPushed(false), m_isOutputRequested(false)
{
    m_sqlData->SetNull(true);
    // An input/output parameter has two sources; only the output one clears the mark, so both see it.
    if (!((SQL_PARAM_INPUT_OUTPUT == in_record.GetParameterType()) && in_isInput))
    {
        in_record.SetBindingChanged(false);
    }
}

SqlData* ExecuteParamSource::GetInputSqlData()
{
    if (!m_isInput)
    {
        TALVO_THROW(ReadFromOutputParamException(ODBC_ERROR, "CannotReadFromOutputParam"));
    }
    if (m_isPushed)
    {
        TALVO_THROW(NoDataInputParamException(ODBC_ERROR, "CannotReadFromPushedParam"));
    }
    return m_sqlData;
}

SqlData* ExecuteParamSource::GetSqlDataForOutput()
{
    if (m_isInput)
    {
        if (m_isInputDefault)
        {
            TALVO_THROW(WriteToDefaultParamException(ODBC_ERROR, "WriteToDefaultParam"));
        }
        TALVO_THROW(WriteToInputParamException(ODBC_ERROR, "WriteToInputParam"));
    }
    m_isOutputRequested = true;
    return m_sqlData;
}

PushParamSource::PushParamSource(ImplParamDescriptorRecord& in_record) : DataParamSource(in_record, false)
{
    in_record.SetBindingChanged(false);
}

SqlData* PushParamSource::GetInputSqlData()
{
    if (m_isInputDefault)
    {
        TALVO_THROW(NoDataInputParamException(ODBC_ERROR, "CannotReadFromDefaultParam"));
    }
    return m_sqlData;
}

bool PushParamSource::IsPushedValue()
{
    TALVO_THROW(BadStateException(ODBC_ERROR, "PushValueStatusUnknown"));
}

SqlData* PushParamSource::GetSqlDataForOutput()
{
    ThrowCannotSet();
}
