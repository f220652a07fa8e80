#include "Support/TypedDataWrapper/SqlConverterFactory.h"

namespace Talvo
{
namespace Support
{
    SqlConverterFactory::SqlConverterFactory() :
        m_conversionFlagsSource(nullptr),
        m_typeConversionInfo(nullptr)
    {
    }

    SqlConverterFactory::~SqlConverterFactory()
    {
    }
}
}
