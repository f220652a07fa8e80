/*
 * Runs the conversion of pushed parameter values, one current value at a time. Initialize has to
 * size the slots first; then OnNewPushedParam selects a value, PutData passes its pieces to the
 * converter, and CompleteValue lets the converter finish. The current converter is owned by its
 * parameter's slot and m_current merely points at it, so Discard clears both together. A slot's
 * source and C data survive from value to value until the next Initialize, and the stream
 * converters stay cached for the life of the object.
 */
#include "ODBC/QueryManager/PushedParamConverter.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Descriptor/DataParamSource.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/PlatformAbstraction/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/Platform.h"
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
    /// The chunk size when the data store's driver set none.
    constexpr talvo_uint32 DEFAULT_PUSH_CHUNK_SIZE = 65532;
}

// The chunk size is taken once, here, so a later change of the driver's setting does not reach
// this object. A setting of zero or below selects the default.
PushedParamConverter::PushedParamConverter(Statement& in_statement)
    : m_statement(in_statement),
      m_valueConverter(in_statement),
      m_current(nullptr),
      m_coord{0, 0},
      m_chunkSize((0 < DSI::DSIDriverSingleton::m_maxPushParamDataChunkSize)
                      ? static_cast<talvo_uint32>(DSI::DSIDriverSingleton::m_maxPushParamDataChunkSize)
                      : DEFAULT_PUSH_CHUNK_SIZE)
{
}

// Defined here because the header merely forward-declares PushParamSource and SqlCData, and
// unique_ptr needs the complete types to delete them.
PushedParamConverter::~PushedParamConverter() = default;

void PushedParamConverter::Initialize(talvo_uint16 in_numParams)
{
    // Must precede the clearing of the slots, which own the converter m_current points at.
    // Clearing also drops the sources and C data, so they are built afresh from the current
    // descriptor records.
    Discard();
    m_slots.clear();
    m_slots.resize(in_numParams);
    m_valueConverter.Reset();
}

// Leaves each slot's source and C data in place for reuse. m_coord keeps its old content too, so
// it describes a current value only while IsActive() is true.
void PushedParamConverter::Discard()
{
    m_current = nullptr;
    for (Slot& slot : m_slots)
    {
        slot.m_converter.reset();
    }
}

// The returned reference stays valid until the next Initialize, which destroys the slots.
PushParamSource& PushedParamConverter::GetPushParamSource(talvo_uint16 in_paramNumber)
{
    TALVO_ASSERT((0 < in_paramNumber) && (in_paramNumber <= m_slots.size()));
    Slot& slot = m_slots[in_paramNumber - 1];
    if (!slot.m_source)
    {
        ImplParamDescriptor& ipd = *m_statement.GetImplParamDescriptor();
        TALVO_ASSERT_MSG(ipd.DynamicHasRecord(in_paramNumber), "m_records[in_recNumber]");
        slot.m_source.reset(new PushParamSource(*ipd.FindOrCreateRecord(in_paramNumber)));
    }
    return *slot.m_source;
}

IWStreamConverter* PushedParamConverter::GetStreamConverter(EncodingType in_source, EncodingType in_target)
{
    // A new pair of encodings inserts a null entry that is filled in place through the reference.
    // If creation throws, the entry stays null and the next call tries again. The map keeps
    // ownership of the returned pointer.
    AutoPtr<IWStreamConverter>& cached = m_streamConverters[std::make_pair(in_source, in_target)];
    if (cached.IsNull())
    {
        cached = Platform::GetPlatform()->GetWStreamConverterFactory()->MakeNewWStreamConverter(in_source, in_target, false);
    }
    return cached.Get();
}

void PushedParamConverter::OnNewPushedParam(const PushedParamCoord& in_coord, const ParameterSets& in_sets, bool in_skip)
{
    const talvo_uint16 paramNumber = in_coord.ParameterNumber;
    AppDescriptor& apd = *m_statement.GetAPD();
    AppDescriptorRecord& record = *apd.GetRecord(paramNumber);
    // Ignored rows make the two numberings differ: with application row 2 ignored, data-store set
    // 2 is application row 3. An invalid set raises its error here, before the previous value is
    // discarded.
    record.SetOffset(in_sets.MapDSIIParameterSetToApplicationParameterSetStrict(in_coord.ParameterSet));

    // The types were checked when this converter was made, so the check is not repeated. After
    // Deactivate m_current is null, and even the same parameter takes the full path below.
    if ((nullptr != m_current) && (m_coord.ParameterNumber == paramNumber))
    {
        // The next row of the same parameter: kind, source and SQL data stay.
        m_coord = in_coord;
        m_current->Restart(in_coord, in_skip);
        return;
    }
    Discard();
    try
    {
        Slot& slot = m_slots[paramNumber - 1];
        PushParamSource& source = GetPushParamSource(paramNumber);
        // The source is reused between values, so a DEFAULT mark from an earlier one must not
        // carry over.
        source.SetInputDefaultValue(false);
        SqlData& sqlData = source.GetSqlData();
        const SqlCTypeMetadata& cType = *record.GetSqlCData().GetMetadata();
        const SqlTypeMetadata& sqlType = *sqlData.GetMetadata();
        if (!IsConvertibleCToSql(m_statement, cType, sqlType))
        {
            // The row passed to the error is the data-store set number, not the application row
            // computed above.
            TALVO_THROW(ErrorException(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR, "DataConvNotSupported",
                                       static_cast<talvo_int64>(in_coord.ParameterSet), paramNumber));
        }
        if (!slot.m_cData)
        {
            // The converters point this C data at each piece; the application's binding stays.
            slot.m_cData.reset(new SqlCData(record.GetSqlCData().GetFactory(), *record.GetSqlCData().GetMetadata()));
        }
        const PushedValueConverter::Kind kind = PushedValueConverter::ChooseKind(cType, sqlType);
        // Other kinds receive a null stream converter. Parameters with the same pair of encodings
        // share one, which works because Discard has dropped the previous value's converter by
        // now.
        IWStreamConverter* streamConverter = (PushedValueConverter::STRING_CONVERTER == kind)
                                                 ? GetStreamConverter(cType.GetEncoding(), sqlType.GetEncoding())
                                                 : nullptr;
        slot.m_converter.reset(new PushedValueConverter(kind, in_coord, in_skip, m_statement.GetDiagManager(), sqlData,
                                                        *slot.m_cData, m_valueConverter, streamConverter, m_chunkSize));
        // Set after construction has succeeded, so m_current does not refer to a half-made
        // converter.
        m_current = slot.m_converter.get();
        m_coord = in_coord;
    }
    catch (...)
    {
        // After a failure no value is current: IsActive() returns false and a further PutData
        // raises an internal error.
        Discard();
        throw;
    }
}

void PushedParamConverter::PutData(const void* in_data, SQLLEN in_length, ConversionTarget& io_target)
{
    TALVO_ASSERT(nullptr != m_current);
    m_current->PutData(in_data, in_length, io_target);
}

void PushedParamConverter::CompleteValue(ConversionTarget& io_target)
{
    // Having no current value is accepted here, unlike in PutData, and a value that received no
    // piece has nothing to finish. The value stays current afterwards, until Deactivate or the
    // next OnNewPushedParam.
    if ((nullptr != m_current) && m_current->HasReceivedData())
    {
        m_current->Complete(io_target);
    }
}

namespace
{
    bool IsConvertible(Statement& in_statement, const SqlCTypeMetadata& in_cType, TDWType in_source, TDWType in_target)
    {
        // The C type is passed separately because it may be the source or the target.
        // SQL_C_DEFAULT names no specific C type, so the connection's conversion table is not
        // consulted.
        if (SQL_C_DEFAULT == in_cType.GetCType())
        {
            return true;
        }
        return in_statement.GetParentConnection().GetDSIConnection()->GetTypeConversionInfo().CanConvert(in_source, in_target);
    }
}

bool PushedParamConverter::IsConvertibleCToSql(Statement& in_statement, const SqlCTypeMetadata& in_cType,
                                               const SqlTypeMetadata& in_sqlType)
{
    return IsConvertible(in_statement, in_cType, in_cType.GetTDWType(), in_sqlType.GetTDWType());
}

// Source and target change places compared with IsConvertibleCToSql, since a conversion may be
// supported in one direction and not in the other.
bool PushedParamConverter::IsConvertibleSqlToC(Statement& in_statement, const SqlTypeMetadata& in_sqlType,
                                               const SqlCTypeMetadata& in_cType)
{
    return IsConvertible(in_statement, in_cType, in_sqlType.GetTDWType(), in_cType.GetTDWType());
}
