#include "SQLEngine/ETree/ETParameterData.h"

namespace Talvo
{
namespace SQLEngine
{
ETParameterData::ETParameterData(const void* in_input, talvo_uint32 in_length, bool in_useDefault,
                                 Support::SqlData* in_output)
    : m_output(in_output), m_isNull(nullptr == in_input), m_useDefault(in_useDefault)
{
    if (!m_isNull)
    {
        const talvo_uint8* bytes = static_cast<const talvo_uint8*>(in_input);
        m_data.assign(bytes, bytes + in_length);
    }
}
}
}
