#include "SQLEngine/ETree/ETParameterData.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
ETParameterData::ETParameterData(const void* in_input, talvo_uint32 in_length, bool in_useDefault,
                                 Support::SqlData* in_output)
    : m_output(in_output), m_isNull(true), m_useDefault(in_useDefault)
{
    SetInputData(in_input, in_length);
}

void ETParameterData::SetInputData(const void* in_input, talvo_uint32 in_length)
{
    m_isNull = (nullptr == in_input);
    m_data.clear();
    if (!m_isNull)
    {
        const talvo_uint8* bytes = static_cast<const talvo_uint8*>(in_input);
        m_data.assign(bytes, bytes + in_length);
    }
    NotifyListeners();
}

void ETParameterData::SetIsDefaultValue(bool in_useDefault)
{
    if (in_useDefault != m_useDefault)
    {
        m_useDefault = in_useDefault;
        NotifyListeners();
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

void ETParameterData::NotifyListeners()
{
    for (ETCacheInvalidationListener* listener : m_listeners)
    {
        listener->SetInvalidated(true);
    }
}
}
}
