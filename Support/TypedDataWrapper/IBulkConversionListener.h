#pragma once
// The listener of conversions that run over many rows of one column.

#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Talvo
{
namespace Support
{
    /// A conversion listener that knows the row being converted.
    class IBulkConversionListener : public IConversionListener
    {
    public:
        /// The counter holding the number of the row being converted.
        virtual unsigned long& GetRowNumberSource() const = 0;

        /// Copies the value of in_rowNumber into the row number source.
        virtual void RegisterRowNumberSource(unsigned long& in_rowNumber) = 0;
    };
}
}
