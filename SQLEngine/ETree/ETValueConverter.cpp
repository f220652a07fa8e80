/*
 * Converts values in two steps around a read made by the caller: PrepareRead hands out the
 * intermediate request, the caller fills it, and Convert turns its content into the target's type.
 * The intermediate value and the converter are reused from row to row, so each value must be
 * converted before the next PrepareRead clears it.
 */
#include "SQLEngine/ETree/ETValueConverter.h"

#include "DSI/Core/IConnection.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETValueConverter::ETValueConverter(const Support::SqlTypeMetadata& in_sourceMetadata,
                                   Support::IWarningListener* in_listener, DSI::IConnection* in_connection)
    : m_intermediate(in_sourceMetadata, false), m_listener(in_listener), m_connection(in_connection)
{
    m_intermediate.SetMaxSize(-1);
}

Support::DataRequest& ETValueConverter::PrepareRead(talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    Support::SqlData* data = m_intermediate.GetSqlData();
    data->SetNull(false);
    data->SetLength(0);
    m_intermediate.SetOffset(in_offset);
    m_intermediate.SetMaxSize(in_maxSize);
    return m_intermediate;
}

void ETValueConverter::Convert(Support::SqlData& io_target)
{
    Support::SqlData& source = *m_intermediate.GetSqlData();
    // Created on the first call from the metadata of both sides, then kept; later targets must
    // therefore have the same type as the first one.
    if (m_converter.IsNull())
    {
        Support::SqlConverterFactory& factory = (nullptr != m_connection)
                                                    ? m_connection->GetSqlConverterFactory()
                                                    : *Support::SqlConverterFactorySingleton::GetInstance();
        m_converter = factory.CreateNewSqlToSqlConverter(source, io_target, m_listener);
    }
    Support::AutoPtr<Support::ConversionResult> result = m_converter->Convert(source, io_target);
    // No result object means the conversion has nothing to report.
    if (result.IsNull())
    {
        return;
    }
    // The conversion's own error names neither type.
    if (Support::CONV_NUMERIC_OUT_OF_RANGE == result->GetConversionState())
    {
        // Handled ahead of the general check so that the error can name the source and target
        // types.
        SEThrowOutOfTypeRange(*source.GetMetadata(), *io_target.GetMetadata());
    }
    Support::ConversionUtilities::CheckConversionResultUnsafe(m_listener, result.Get(), 0, 0);
}
}
}
