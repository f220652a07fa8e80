/*
 * Presents a parameter's descriptor record to the data store as a parameter source. The base
 * source reads from the record, either the descriptor's own or a private clone, and turns stored
 * ODBC numbers into the data store's enums and booleans. The auto-populate source always works on
 * the descriptor's own record and adds setters, so what the data store describes lands there
 * directly. Some setters go through the record's SetField and mark the binding as changed; others
 * write the metadata without doing so. Requests for parameter values throw in the auto-populate
 * source, because it serves only to describe parameters.
 */
#include "ODBC/Descriptor/ImplParamSource.h"

#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/CallbackException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <limits>
#include <stdexcept>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// Runs in_body; a descriptor error leaves as a CallbackException with the same diagnostic.
    template <typename Body>
    auto AsCallback(Body in_body) -> decltype(in_body())
    {
        try
        {
            return in_body();
        }
        catch (const CallbackException&)
        {
            // Already in the form the data store's side expects, so it passes unchanged instead of
            // being rebuilt by the next handler.
            throw;
        }
        catch (const ErrorException& e)
        {
            // Diagnostic, row and column are carried over, so the reported error stays the same
            // and only the exception type differs.
            TALVO_THROW(CallbackException(e.GetDiagnostic(), e.GetRowNumber(), e.GetColumnNumber()));
        }
    }

    // Being noreturn, this and ThrowCannotQuery can end a function that has a return type without
    // a return statement.
    [[noreturn]] void ThrowNotRecognized()
    {
        TALVO_THROW(CallbackException(ODBC_ERROR, "DescFieldNotRecg"));
    }

    [[noreturn]] void ThrowCannotQuery()
    {
        TALVO_THROW(BadStateException(ODBC_ERROR, "CannotQueryParmSrcDuringPopulate"));
    }
}

// m_clonedRecord has to be declared before m_record, since members are initialised in declaration
// order and m_record reads it. The changed flag is saved from the original record, before anyone
// clears it.
ImplParamSource::ImplParamSource(ImplParamDescriptorRecord& in_record, bool in_clone)
    : m_clonedRecord(in_clone ? new ImplParamDescriptorRecord(in_record) : nullptr),
      m_record(in_clone ? m_clonedRecord : &in_record),
      m_bindingChanged(in_record.HasBindingChanged())
{
    // Only the clone's flag is cleared. For a changed input parameter the source still remembers
    // true, the clone says false and the descriptor's record keeps true; an input/output clone
    // keeps its flag.
    if (in_clone && (SQL_PARAM_INPUT_OUTPUT != m_clonedRecord->GetParameterType()))
    {
        m_clonedRecord->SetBindingChanged(false);
    }
}

ImplParamSource::ImplParamSource(const ImplParamSource& in_other)
    : IParameterSource(), m_clonedRecord(nullptr), m_record(in_other.m_record), m_bindingChanged(in_other.m_bindingChanged)
{
    // A copy shares the record without owning it. That works for a borrowed record, but a clone is
    // deleted with the source that made it and would leave the copy pointing at freed memory.
    if (nullptr != in_other.m_clonedRecord)
    {
        throw std::runtime_error("Talvo::ODBC::ImplParamSource::ImplParamSource(const ImplParamSource&): Cannot copy an "
                                 "ImplParamSource with a cloned IPD record.");
    }
}

ImplParamSource::~ImplParamSource()
{
    // Null for a borrowed record, where the delete does nothing and the descriptor keeps its
    // record.
    delete m_clonedRecord;
}

talvo_int32 ImplParamSource::GetIntervalPrecision()
{
    return m_record->GetMetadata().GetIntervalPrecision();
}

talvo_uint64 ImplParamSource::GetLength()
{
    return m_record->GetMetadata().GetLength();
}

const talvo_wstring& ImplParamSource::GetName()
{
    return m_record->GetName();
}

talvo_int32 ImplParamSource::GetNumPrecRadix()
{
    return m_record->GetMetadata().GetNumPrecRadix();
}

talvo_int64 ImplParamSource::GetOctetLength()
{
    // Returns the number in the metadata as it is; unlike the record's GetField, it does not
    // substitute SQL_NO_TOTAL for an undefined length.
    return static_cast<talvo_int64>(m_record->GetMetadata().GetOctetLength());
}

DSIParameterType ImplParamSource::GetParameterType()
{
    return AsCallback([this] {
        const talvo_int16 type = m_record->GetParameterType();
        if ((SQL_PARAM_INPUT != type) && (SQL_PARAM_INPUT_OUTPUT != type) && (SQL_PARAM_OUTPUT != type))
        {
            TALVO_THROW(CallbackException(ODBC_ERROR, "InvalidParameterType"));
        }
        // A plain cast, so the enum's values for the three directions have to equal the ODBC
        // constants.
        return static_cast<DSIParameterType>(type);
    });
}

talvo_int16 ImplParamSource::GetPrecision()
{
    return m_record->GetMetadata().GetPrecision();
}

talvo_int16 ImplParamSource::GetScale()
{
    return m_record->GetMetadata().GetScale();
}

EncodingType ImplParamSource::GetEncoding()
{
    return m_record->GetMetadata().GetEncoding();
}

talvo_int16 ImplParamSource::GetSqlType()
{
    return m_record->GetMetadata().GetSqlType();
}

talvo_int16 ImplParamSource::GetDataSourceType() const
{
    return m_record->GetMetadata().GetDataSourceType();
}

DSINullable ImplParamSource::IsNullable()
{
    const talvo_int16 nullable = m_record->GetNullable();
    // The record's SetField stores any 16-bit number for nullability, so the range is checked when
    // it is read here.
    if ((SQL_NO_NULLS != nullable) && (SQL_NULLABLE != nullable) && (SQL_NULLABLE_UNKNOWN != nullable))
    {
        ThrowNotRecognized();
    }
    return static_cast<DSINullable>(nullable);
}

bool ImplParamSource::IsUnsigned()
{
    return m_record->GetMetadata().IsUnsigned();
}

talvo_uint16 ImplParamSource::GetParameterNumber()
{
    return m_record->GetRecordNumber();
}

bool ImplParamSource::IsCaseSensitive()
{
    const talvo_int32 value = m_record->GetCaseSensitive();
    // A stored value such as 5 is accepted by SetField and shows up only here, as
    // "DescFieldNotRecg".
    if ((SQL_FALSE != value) && (SQL_TRUE != value))
    {
        ThrowNotRecognized();
    }
    return SQL_TRUE == value;
}

bool ImplParamSource::IsUnnamed()
{
    const talvo_int16 value = m_record->GetUnnamed();
    if ((SQL_NAMED != value) && (SQL_UNNAMED != value))
    {
        ThrowNotRecognized();
    }
    return SQL_UNNAMED == value;
}

// Gives access to the record's live metadata, which the record still owns. Changes made through it
// do not mark the binding as changed, and SetMetadata makes the pointer invalid.
SqlTypeMetadata* ImplParamSource::GetMetadata() const
{
    return &m_record->GetMetadata();
}

const AttributeData* ImplParamSource::GetCustomField(talvo_int16 in_fieldId) const
{
    return AsCallback([this, in_fieldId] { return m_record->GetCustomField(in_fieldId); });
}

AutoPopulateParamSource::AutoPopulateParamSource(ImplParamDescriptorRecord& in_record) : ImplParamSource(in_record, false)
{
    // The base constructor has already saved the old flag in m_bindingChanged, so clearing it here
    // loses nothing. Setters that use SetField, SetMetadata or SetCustomField on the record turn
    // it on again.
    in_record.SetBindingChanged(false);
}

const AttributeData* AutoPopulateParamSource::GetCustomField(talvo_int16 /*in_fieldId*/) const
{
    ThrowCannotQuery();
}

void AutoPopulateParamSource::SetCaseSensitive(bool in_isCaseSensitive)
{
    AsCallback([&] {
        // 32 bits wide because SetField reads this field as talvo_int32; the other flags set below
        // are read as 16 bits.
        talvo_int32 value = in_isCaseSensitive ? SQL_TRUE : SQL_FALSE;
        m_record->SetField(SQL_DESC_CASE_SENSITIVE, &value, SQL_IS_INTEGER);
    });
}

void AutoPopulateParamSource::SetIntervalPrecision(talvo_int32 in_precision)
{
    m_record->GetMetadata().SetIntervalPrecision(in_precision);
}

// Uses the type, length unit and encoding in force at the time of the call, so these should be set
// first; a later SetEncoding does not recompute the octets. The octet length is stored only for
// metadata in stored-octets mode.
void AutoPopulateParamSource::SetLength(talvo_uint64 in_length)
{
    SqlTypeMetadata& metadata = m_record->GetMetadata();
    metadata.SetLength(in_length);
    // Octet lengths are handed out as signed 64-bit numbers, so larger ones are capped here to
    // keep them from turning negative.
    constexpr talvo_uint64 maxOctets = static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max());
    if (metadata.IsBinaryType() && (BINARY_LENGTH_STORED_OCTETS == metadata.GetBinaryLengthUnit()))
    {
        metadata.SetOctetLength(std::min(in_length, maxOctets));
    }
    else if (metadata.IsAnyCharacterType() && (CHARACTER_LENGTH_STORED_OCTETS == metadata.GetCharacterLengthUnit()))
    {
        const talvo_uint64 width = EncodingInfo::GetNumBytesInCodeUnit(metadata.GetEncoding());
        // Dividing first avoids overflow in the product. With 2 bytes per code unit, length 20
        // gives 40 octets, while a length above 4611686018427387903 gives the cap.
        metadata.SetOctetLength((in_length > maxOctets / width) ? maxOctets : in_length * width);
    }
}

void AutoPopulateParamSource::SetName(const talvo_wstring& in_name)
{
    // Stores just the text. The named or unnamed state is separate and changes through SetUnnamed.
    m_record->SetName(in_name);
}

void AutoPopulateParamSource::SetParameterType(DSIParameterType in_type)
{
    talvo_int16 value = 0;
    switch (in_type)
    {
        case PARAMETER_TYPE_INPUT: value = SQL_PARAM_INPUT; break;
        case PARAMETER_TYPE_INPUT_OUTPUT: value = SQL_PARAM_INPUT_OUTPUT; break;
        case PARAMETER_TYPE_OUTPUT:
        // A return value is stored as an output parameter, so the record no longer tells the two
        // apart.
        case PARAMETER_TYPE_RETURN_VALUE: value = SQL_PARAM_OUTPUT; break;
        default: TALVO_THROW(CallbackException(ODBC_ERROR, "InvalidParameterType"));
    }
    AsCallback([&] { m_record->SetField(SQL_DESC_PARAMETER_TYPE, &value, SQL_IS_SMALLINT); });
}

void AutoPopulateParamSource::SetPrecision(talvo_int16 in_precision)
{
    // Writes the metadata directly and so also sets the precision of approximate types, which
    // SetField would leave alone.
    m_record->GetMetadata().SetPrecision(in_precision);
}

void AutoPopulateParamSource::SetScale(talvo_int16 in_scale)
{
    m_record->GetMetadata().SetScale(in_scale);
}

void AutoPopulateParamSource::SetEncoding(EncodingType in_encoding)
{
    m_record->GetMetadata().SetEncoding(in_encoding);
}

void AutoPopulateParamSource::SetNullable(DSINullable in_nullable)
{
    // Any value other than the two tested below is stored as unknown instead of raising an error.
    talvo_int16 value = SQL_NULLABLE_UNKNOWN;
    if (DSI_NO_NULLS == in_nullable)
    {
        value = SQL_NO_NULLS;
    }
    else if (DSI_NULLABLE == in_nullable)
    {
        value = SQL_NULLABLE;
    }
    AsCallback([&] { m_record->SetField(SQL_DESC_NULLABLE, &value, SQL_IS_SMALLINT); });
}

// Ends in the record's SetConciseType, which applies the type's defaults to the metadata. Call it
// before the setters for length, precision and scale.
void AutoPopulateParamSource::SetSQLType(talvo_int16 in_sqlType)
{
    AsCallback([&] { m_record->SetField(SQL_DESC_CONCISE_TYPE, &in_sqlType, SQL_IS_SMALLINT); });
}

void AutoPopulateParamSource::SetUnnamed(bool in_isUnnamed)
{
    talvo_int16 value = in_isUnnamed ? SQL_UNNAMED : SQL_NAMED;
    AsCallback([&] { m_record->SetField(SQL_DESC_UNNAMED, &value, SQL_IS_SMALLINT); });
}

void AutoPopulateParamSource::SetMetadata(AutoPtr<SqlTypeMetadata> in_metadata)
{
    // Ownership moves to the record, whose previous metadata is replaced as a whole, including
    // values set earlier through this source.
    AsCallback([&] { m_record->SetMetadata(std::move(in_metadata)); });
}

void AutoPopulateParamSource::SetUnsigned(bool in_isUnsigned)
{
    // Must be exactly SQL_TRUE for unsigned, since SetField compares against that value.
    talvo_int16 value = in_isUnsigned ? SQL_TRUE : SQL_FALSE;
    AsCallback([&] { m_record->SetField(SQL_DESC_UNSIGNED, &value, SQL_IS_SMALLINT); });
}

void AutoPopulateParamSource::SetCustomField(talvo_int16 in_fieldId, AutoPtr<AttributeData> in_value)
{
    AsCallback([&] { m_record->SetCustomField(in_fieldId, std::move(in_value)); });
}

SqlData* AutoPopulateParamSource::GetSqlDataForOutput()
{
    ThrowCannotQuery();
}

bool AutoPopulateParamSource::IsPushedValue()
{
    // Whether a value will be pushed is not known while parameters are being described, so this
    // has its own message rather than the one for value queries.
    TALVO_THROW(BadStateException(ODBC_ERROR, "PushValueStatusUnknown"));
}

bool AutoPopulateParamSource::IsNull()
{
    ThrowCannotQuery();
}

bool AutoPopulateParamSource::IsInputDefaultValue()
{
    ThrowCannotQuery();
}

const talvo_uint8* AutoPopulateParamSource::GetInputData(talvo_uint32& /*out_length*/)
{
    ThrowCannotQuery();
}

SqlData* AutoPopulateParamSource::GetInputSqlData()
{
    ThrowCannotQuery();
}
