#include "Support/TypedDataWrapper/MultiRowsConversionListener.h"

#include "Support/TypedDataWrapper/ConversionResult.h"

namespace Talvo
{
namespace Support
{
    MultiRowsConversionListener::MultiRowsConversionListener(
        talvo_uint16 in_column, unsigned long& in_rowNumber, IWarningListener& in_warningListener) :
        m_column(static_cast<talvo_uint16>(in_column + 1)),
        m_rowNumber(in_rowNumber),
        m_warningListener(in_warningListener)
    {
    }

    MultiRowsConversionListener::~MultiRowsConversionListener()
    {
    }

    void MultiRowsConversionListener::Post(const ConversionResult& in_result)
    {
        const unsigned long row = m_rowNumber;
        if (in_result.Check(m_warningListener, m_column, static_cast<talvo_int64>(row), false))
        {
            m_rowsWithErrors.insert(row);
        }
        else
        {
            m_rowsWithWarnings.insert(row);
        }
    }

    void MultiRowsConversionListener::Reset()
    {
        m_rowsWithWarnings.clear();
        m_rowsWithErrors.clear();
    }
}
}
