#include "SQLEngine/ETree/ETParameterData.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
ETParameterData::ETParameterData(const void* in_input, talvo_uint32 in_length, bool in_isDefault,
                                 Support::SqlData* in_output)
    : m_inputLength(0), m_isNull(nullptr == in_input), m_outputData(in_output), m_isDefault(in_isDefault)
{
    if (nullptr != in_input)
    {
        m_inputLength = in_length;
        m_inputData.reset(new talvo_uint8[in_length]);
        std::memcpy(m_inputData.get(), in_input, in_length);
    }
}

void ETParameterData::SetInputData(const void* in_input, talvo_uint32 in_length)
{
    const bool isNull = (nullptr == in_input);
    if (!m_isDefault && (isNull == m_isNull))
    {
        if (isNull || ((in_length == m_inputLength) && (0 == std::memcmp(in_input, m_inputData.get(), in_length))))
        {
            return;
        }
    }
    if (!isNull)
    {
        if (!m_inputData || (in_length != m_inputLength))
        {
            m_inputData.reset(new talvo_uint8[in_length]);
            m_inputLength = in_length;
        }
        std::memcpy(m_inputData.get(), in_input, in_length);
    }
    m_isNull = isNull;
    m_isDefault = false;
    InvalidateListeners();
}

void ETParameterData::SetIsDefaultValue(bool in_isDefault)
{
    if (in_isDefault != m_isDefault)
    {
        m_isDefault = in_isDefault;
        InvalidateListeners();
    }
}

void ETParameterData::RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener)
{
    if (nullptr == in_listener)
    {
        SE_THROW_INVALID_ARG();
    }
    if (m_listeners.end() == std::find(m_listeners.begin(), m_listeners.end(), in_listener))
    {
        m_listeners.push_back(in_listener);
    }
}

bool ETParameterData::RetrieveData(Support::DataRequest& io_request)
{
    if (m_isDefault)
    {
        SE_THROW_INVALID_OPR("RetrieveData");
    }
    Support::SqlData* data = io_request.GetSqlData();
    TALVO_ASSERT(data);
    if (m_isNull)
    {
        data->SetNull(true);
        return false;
    }
    data->SetNull(false);
    if (data->GetMetadata()->IsCharacterOrBinaryType())
    {
        return SatisfyWith(io_request, m_inputData.get(), m_inputLength);
    }
    // The bytes are a value of the parameter's own type; copied only when they are exactly one.
    data->SetLength(m_inputLength);
    TALVO_ASSERT(data->GetLength() == m_inputLength);
    std::memcpy(data->GetBuffer(), m_inputData.get(), m_inputLength);
    return false;
}

void ETParameterData::InvalidateListeners()
{
    for (ETCacheInvalidationListener* listener : m_listeners)
    {
        TALVO_ASSERT(listener);
        listener->SetInvalidated(true);
    }
}
}
}
